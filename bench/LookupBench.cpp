// Per-keystroke time of the dictionary lookup: the pop-up's query as it runs at every
// change of the search text, on a dictionary of 100,000 rows indexed the way the
// lookup expects (btree on lower(col) text_pattern_ops, gin on lower(col)
// gin_trgm_ops), for each search field and match mode.
//
// Needs the test cluster: run it through scripts/bench.sh, or with the WZ_TEST_*
// variables of a cluster that scripts/test.sh would set up.

#include "common/SqlSession.h"
#include "components/LookupQuery.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;

// Codes half digits only, half a letter and digits; names of two to six characters
// out of 600 common ones; initials of two to six letters.
void buildDictionary(SqlSession &db)
{
    db.exec(u"create table LK_BENCH_DICT ("
            " WZID00 bigint primary key,"
            " WZDMBM varchar(20) not null,"
            " WZMC00 varchar(60) not null,"
            " WZGG00 varchar(50),"
            " PYSM00 varchar(20),"
            " WBSM00 varchar(20),"
            " SFYX00 char(1) not null default 'Y')"_s);
    db.exec(u"insert into LK_BENCH_DICT"
            " select i,"
            "   case when i % 2 = 0 then '' else chr(65 + i % 26) end"
            "     || lpad(((i::bigint * 7919) % 1000000)::text, 6, '0'),"
            "   (select string_agg(chr(19968 + abs(hashtext('n' || i || '.' || g)) % 600), '')"
            "      from generate_series(1, 2 + i % 5) g),"
            "   'G' || (i % 97),"
            "   (select string_agg(chr(97 + abs(hashtext('p' || i || '.' || g)) % 26), '')"
            "      from generate_series(1, 2 + i % 5) g),"
            "   (select string_agg(chr(97 + abs(hashtext('w' || i || '.' || g)) % 25), '')"
            "      from generate_series(1, 2 + (i + 1) % 4) g),"
            "   case when i % 50 = 0 then 'N' else 'Y' end"
            " from generate_series(1, ?) i"_s,
            {kRows});
    for (const QString &c : {u"WZDMBM"_s, u"WZMC00"_s, u"PYSM00"_s, u"WBSM00"_s}) {
        db.exec(u"create index LK_BENCH_DICT_P_"_s + c + u" on LK_BENCH_DICT (lower("_s + c
                + u") text_pattern_ops)"_s);
        db.exec(u"create index LK_BENCH_DICT_T_"_s + c + u" on LK_BENCH_DICT using gin (lower("_s
                + c + u") gin_trgm_ops)"_s);
    }
    db.exec(u"Commit"_s);
    db.exec(u"analyze LK_BENCH_DICT"_s);
    db.exec(u"Commit"_s);
}

LookupRequest dictionaryRequest(TSRMValue field, TPPFXValue mode)
{
    LookupRequest s;
    TQueryOption &o = s.option;
    o.TableName = u"LK_BENCH_DICT"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 120);
    o.addField(u"WZGG00"_s, u"规格"_s, 80);
    o.addField(u"WZDMBM"_s, u"编码"_s, 80);
    o.addField(u"WZID00"_s, u"ID"_s, 0, false);
    o.FilterStr = u"SFYX00='Y'"_s;
    o.InputFieldBM = u"WZDMBM"_s;
    o.InputFieldMC = u"WZMC00"_s;
    o.InputFieldPYM = u"PYSM00"_s;
    o.InputFieldWBM = u"WBSM00"_s;
    o.RecordNumber = 10;
    s.searchField = field;
    s.matchMode = mode;
    return s;
}

// The search texts as a clerk types them: every prefix of a few words taken from the
// dictionary (start, middle, end) and of one word that is not in it.
QStringList keystrokes(SqlSession &db, const QString &column, const QString &absent)
{
    QStringList words;
    for (int id : {17, kRows / 2 + 3, kRows - 11})
        words << db.scalar(u"select lower("_s + column + u") from LK_BENCH_DICT where WZID00 = ?"_s, {id})
                     .toString();
    words << absent;
    QStringList typed{QString()};
    for (const QString &w : std::as_const(words))
        for (qsizetype n = 1; n <= std::min<qsizetype>(w.size(), 4); ++n)
            typed << w.left(n);
    return typed;
}

void lookupPerKeystroke(benchmark::State &state, SqlSession *db, LookupRequest request,
                        QStringList typed)
{
    qsizetype next = 0;
    std::vector<double> times;
    qint64 rows = 0;
    for (auto _ : state) {
        const QString &text = typed.at(next);
        next = (next + 1) % typed.size();
        const auto start = std::chrono::steady_clock::now();
        const LookupRows found = runPopupLookup(*db, request, text);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        rows += found.rows.size();
        benchmark::DoNotOptimize(found);
    }
    // The slowest keystrokes, apart from the plain average: what a clerk notices.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p90_ms"] = times.at(times.size() * 9 / 10);
        state.counters["worst_ms"] = times.back();
    }
    state.counters["rows_per_key"] = benchmark::Counter(double(rows) / double(state.iterations()));
    state.counters["keys"] = double(typed.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        TestDatabase database;
        SqlSession db(u"lookup_bench"_s);
        QString error;
        if (!db.open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        std::fprintf(stderr, "building a dictionary of %d rows ...\n", kRows);
        buildDictionary(db);

        struct Field
        {
            const char *name;
            TSRMValue field;
            QString column;
            QString absent;
        };
        const Field fields[] = {
            {"Code", svBM, u"WZDMBM"_s, u"z9x8"_s},
            {"Name", svMC, u"WZMC00"_s, u"龘龘龘龘"_s},
            {"Pinyin", svPYM, u"PYSM00"_s, u"qzxj"_s},
            {"Wubi", svWBM, u"WBSM00"_s, u"zzzz"_s},
            {"All", svALL, u"PYSM00"_s, u"qzxj"_s},
        };
        const std::pair<const char *, TPPFXValue> modes[] = {
            {"Prefix", pvXHPP}, {"Contains", pvQHPP}, {"EveryChar", pvWQPP}};
        for (const Field &f : fields) {
            const QStringList typed = keystrokes(db, f.column, f.absent);
            for (const auto &[modeName, mode] : modes)
                benchmark::RegisterBenchmark(
                    (std::string("Lookup/") + f.name + "/" + modeName).c_str(), lookupPerKeystroke,
                    &db, dictionaryRequest(f.field, mode), typed)
                    ->Unit(benchmark::kMillisecond);
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
