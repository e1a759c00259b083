// Save + confirm of a 50-line stock-in through the program, against the same work done
// by hand-written SQL on a bare connection.
//
//   bare SQL      on a connection of its own, every statement prepared once: the header
//                 insert, the item rows of the lines locked and matched, the lines in
//                 one insert, the number, commit; then the status, SP_WZ_RKDTJ0, commit.
//   program       the input window's save (StockInSaver) and the confirmation
//                 (StockInWorkflow::confirmStockIn) on the data module's session.
//
// The two run interleaved in one process, one document each per round (the order
// swapped every round), on a dictionary of 100,000 materials, one storeroom, numbers of
// one series, fsync on. Making the lines (picking and typing) is not timed; turning them
// into the values the statements store is, on both sides. Printed: min,
// median and max of each, and the ratio of the medians (target <= 1.2).
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=StockIn).

#include "BenchData.h"
#include "StockInBenchInput.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "documents/StockInWorkflow.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 50;
constexpr qlonglong kUser = bench::kStockInUser;
using Clock = std::chrono::steady_clock;

int rounds()
{
    const QByteArray env = qgetenv("WZ_BENCH_ROUNDS");
    return env.isEmpty() ? 150 : env.toInt();
}

// Fifty lines picked from the dictionary as the lookup hands them over, a quantity and
// a batch typed for each.
std::vector<StockInLine> makeLines(SqlSession &db, std::mt19937 &random)
{
    std::uniform_int_distribution<int> pick(0, bench::kMaterials - 1);
    QStringList ids;
    while (ids.size() < kLines) {
        const qlonglong id = bench::kFirstMaterial + pick(random);
        if (id % 50 != 0) // void rows are not offered
            ids << QString::number(id);
    }
    QSqlQuery q = db.select(u"select * from VW_WZ_WZXZ00 where WZID00 = any(?::bigint[])"_s,
                            {QString(u'{' + ids.join(u',') + u'}')});
    const StockInLineRules rules(bench::stockInSettings(), &db);
    std::vector<StockInLine> lines;
    int n = 0;
    while (q.next()) {
        QStringList values;
        for (int f = 0; f < 30; ++f)
            values << (q.isNull(f) ? QString() : q.value(f).toString());
        StockInLine line;
        if (rules.ApplyPickedMaterial(line, values) != StockInLineRules::Pick::Applied)
            throw std::runtime_error("material not taken");
        rules.typed(line, LineField::BZSL00, QString::number(1 + n % 5));
        line[LineField::PH0000] = u"B%1"_s.arg(n++ % 7);
        line[LineField::FPH000] = u"FP1"_s;
        lines.push_back(line);
    }
    return lines;
}

// The bare statements, prepared once on a connection of their own.
class BareSql
{
public:
    explicit BareSql(QSqlDatabase db)
        : m_db(db), m_header(db), m_lock(db), m_match(db), m_lines(db), m_number(db),
          m_confirm(db), m_post(db), m_plain(db)
    {
        prepare(m_header,
                u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC, FHBMBH,"
                " FHBMMC, CGYGBH, KDRQ00, KDSJ00, RKYGBH) values (nextval('SQ_WZ_RCK000_RCKID0'),"
                " '1', ?, '01', ?, '物资总库', 1, '测试医药有限公司', ?,"
                " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'), ?)"
                " returning RCKID0"_s);
        prepare(m_lock,
                u"select count(pg_advisory_xact_lock(hashtext('WZ_WZXX00'), hashtext(k)))"
                "  from (select distinct concat(x.WZDMID, '|', l.k) as k"
                "          from json_to_recordset(?::json) as l(picked bigint, k text)"
                "          join WZ_WZXX00 x on x.WZID00 = l.picked order by 1 offset 0) s"_s);
        prepare(m_match,
                u"select l.picked, x.WZID00, x.SFYX00"
                "  from json_to_recordset(?::json) as l(picked bigint, gg text, xh text)"
                "  join WZ_WZXX00 p on p.WZID00 = l.picked"
                "  join WZ_WZXX00 x on x.WZDMID = p.WZDMID"
                "   and wz_key(x.WZGG00) = wz_key(l.gg) and wz_key(x.WZXH00) = wz_key(l.xh)"_s);
        prepare(m_lines,
                u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, FPH000, WZID00, WZMC00, WZSXMC, CJID00,"
                " GG0000, PH0000, WZDW00, CRKSL0, CGJ000, KL0000, ZJE000, CKPFJ0, WZDMID, FPDWQK,"
                " CKLSJ0, ZHL000, BZDJ00, BZDW00)"
                " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, FPH000, WZID00, WZMC00, WZSXMC, CJID00,"
                " GG0000, PH0000, WZDW00, CRKSL0, CGJ000, KL0000, ZJE000, CKPFJ0, WZDMID, FPDWQK,"
                " CKLSJ0, ZHL000, BZDJ00, BZDW00 from json_populate_recordset(null::WZ_RCKMX0, ?::json)"_s);
        prepare(m_number,
                u"update WZ_RCK000 set RCKDH0 = SF_WZ_GETDJH('WZ_RCK000', '1') where RCKID0 = ?"_s);
        prepare(m_confirm,
                u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?,"
                " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                " where RCKID0 = ? and RCKLB0 = '1' and ZTBZ00 = '1' and KFBMBH = ?"_s);
        prepare(m_post, u"select * from SP_WZ_RKDTJ0(?, 0, ?, ?, '0')"_s);
    }

    // The values of the lines, as a program of bare statements would hold them.
    struct Document
    {
        QString lock, match, lines;
    };
    // An empty text is no value, as the program binds it (a number column refuses '').
    static QJsonObject withNulls(QJsonObject o)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.value().isString() && it.value().toString().isEmpty())
                it.value() = QJsonValue(QJsonValue::Null);
        }
        return o;
    }
    static Document values(const std::vector<StockInLine> &lines)
    {
        QJsonArray lock, match, rows;
        for (const StockInLine &l : lines) {
            const QString gg = l[LineField::GG0000].trimmed();
            const QString xh = l[LineField::WZXH00].trimmed();
            lock.append(QJsonObject {{u"picked"_s, l[LineField::WZID00]}, {u"k"_s, QString(gg + u'|' + xh)}});
            match.append(QJsonObject {{u"picked"_s, l[LineField::WZID00]}, {u"gg"_s, gg}, {u"xh"_s, xh}});
            const StoredPackageValues v = ConvertPackageLine(l, false);
            rows.append(withNulls(QJsonObject {
                {u"fph000"_s, l[LineField::FPH000]}, {u"wzid00"_s, l[LineField::WZID00]},
                {u"wzmc00"_s, l[LineField::WZMC00].trimmed()},
                {u"wzsxmc"_s, l[LineField::WZSXMC].trimmed()}, {u"cjid00"_s, l[LineField::CJID00]},
                {u"gg0000"_s, gg}, {u"ph0000"_s, l[LineField::PH0000]},
                {u"wzdw00"_s, l[LineField::WZDW00].trimmed()}, {u"crksl0"_s, v.CRKSL0},
                {u"cgj000"_s, v.CGJ000}, {u"kl0000"_s, u"1"_s}, {u"zje000"_s, v.ZJE000},
                {u"ckpfj0"_s, v.CKPFJ0}, {u"wzdmid"_s, l[LineField::WZDMID]}, {u"fpdwqk"_s, u"1"_s},
                {u"cklsj0"_s, v.CKLSJ0}, {u"zhl000"_s, v.ZHL000}, {u"bzdj00"_s, v.BZDJ00},
                {u"bzdw00"_s, l[LineField::BZDW00].trimmed()}}));
        }
        auto text = [](const QJsonArray &a) {
            return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
        };
        return {text(lock), text(match), text(rows)};
    }

    void saveAndConfirm(const Document &d)
    {
        run(m_plain, u"BEGIN"_s);
        exec(m_header, {bench::kStore, bench::kStore, kUser, kUser});
        m_header.next();
        const qlonglong id = m_header.value(0).toLongLong();
        exec(m_lock, {d.lock});
        exec(m_match, {d.match});
        while (m_match.next()) {
        }
        exec(m_lines, {id, d.lines});
        exec(m_number, {id});
        run(m_plain, u"COMMIT"_s);
        run(m_plain, u"BEGIN"_s);
        exec(m_confirm, {kUser, id, bench::kStore});
        exec(m_post, {id, kUser, bench::kStore});
        run(m_plain, u"COMMIT"_s);
    }

private:
    static void prepare(QSqlQuery &q, const QString &sql)
    {
        if (!q.prepare(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    static void exec(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    static void run(QSqlQuery &q, const QString &sql)
    {
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }

    QSqlDatabase m_db;
    QSqlQuery m_header, m_lock, m_match, m_lines, m_number, m_confirm, m_post, m_plain;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"StockIn"_s))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_posting_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        bench::fillMaterials(dm.dbHis());
        SqlSession bareSession(u"posting_bench_bare"_s, SqlSession::Mode::AutoCommit);
        if (!bareSession.open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        BareSql bare(bareSession.database());
        StockInWorkflow flow(dm);
        std::mt19937 random(20261216);
        std::vector<double> bareMs, programMs;
        const int n = rounds();
        bench::printLoad();
        for (int round = -5; round < n; ++round) { // five rounds of warm-up
            const std::vector<StockInLine> bareLines = makeLines(dm.dbHis(), random);
            const StockInDocumentInput input = bench::purchaseStockIn(makeLines(dm.dbHis(), random));
            auto timeBare = [&] {
                const auto start = Clock::now();
                // The stored values of the lines are work of the bare program too, as
                // they are of the save.
                bare.saveAndConfirm(BareSql::values(bareLines));
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            };
            auto timeProgram = [&] {
                const auto start = Clock::now();
                StockInSaver saver(dm, bench::stockInSettings());
                const StockInSaveResult saved = saver.save(input, {});
                if (saved.outcome != StockInSaveResult::Outcome::Saved)
                    throw std::runtime_error("save failed: " + saved.errorText.toStdString());
                flow.confirmStockIn(saved.docId.toLongLong(), bench::kStore, kUser);
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            };
            double b, p;
            if (round % 2 == 0) {
                b = timeBare();
                p = timeProgram();
            } else {
                p = timeProgram();
                b = timeBare();
            }
            if (round >= 0) {
                bareMs.push_back(b);
                programMs.push_back(p);
            }
        }
        const bench::Spread sb = bench::spread(bareMs);
        const bench::Spread sp = bench::spread(programMs);
        std::printf("50-line stock-in saved and confirmed, %d rounds, %d materials, fsync on\n", n,
                    bench::kMaterials);
        std::printf("  %-10s %9s %9s %9s\n", "", "min_ms", "median_ms", "max_ms");
        std::printf("  %-10s %9.2f %9.2f %9.2f\n", "bare SQL", sb.min, sb.median, sb.max);
        std::printf("  %-10s %9.2f %9.2f %9.2f\n", "program", sp.min, sp.median, sp.max);
        std::printf("  ratio of medians program / bare SQL: %.2f (target <= 1.2)\n",
                    sp.median / sb.median);
        const qlonglong wrong
            = bareSession.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("  ledger check: %lld batches wrong\n", wrong);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
