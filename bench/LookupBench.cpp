// Time of a keystroke in the material lookup, from the change of the pop-up's search
// text to the rows in its list: the stock-in window's material lookup (VW_WZ_WZXZ00 with
// its thirty columns, stock included, valid rows only, 10 rows) on a dictionary of
// 100,000 materials, for every search field and match mode. The options window offers
// code, name, pinyin and wubi with prefix and contains: those must answer within 10 ms
// at the 95th percentile. Every-character mode and "所有" (only through the pop-up's
// buttons) are measured too.
//
// Each keystroke is one step of a clerk typing a word: every prefix (up to four
// characters) of words taken from the dictionary's start, middle and end and of a word
// that is not in it. The first keystrokes of a field (which read the dictionary into
// the lookup's index) are a warm-up and not counted.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Lookup),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/InputEditBDE.h"
#include "components/frmdisplayinputBDE.h"
#include "stockin/StockInGridSettings.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 5; // the keystrokes of a field and mode, typed this often

QStringList keystrokes(SqlSession &db, const QString &column, const QString &absent)
{
    QStringList words;
    for (qlonglong offset : {17LL, qlonglong(bench::kMaterials / 2 + 3), qlonglong(bench::kMaterials - 11)})
        words << db.scalar(u"select lower("_s + column + u") from BM_WZDM00 where WZDMID = ?"_s,
                           {bench::kFirstMaterial + offset})
                     .toString();
    words << absent;
    QStringList typed;
    for (const QString &w : std::as_const(words)) {
        typed << QString();
        for (qsizetype n = 1; n <= std::min<qsizetype>(w.size(), 4); ++n)
            typed << w.left(n);
    }
    return typed;
}

struct Figures
{
    double p50 = 0, p95 = 0, worst = 0;
    int keys = 0;
};

Figures measure(TInputEditBDE &edit, const QStringList &typed)
{
    TfrmdisplayinputBDE *popup = edit.popup();
    // Warm-up: the first pass reads the dictionary into the index.
    for (const QString &t : typed) {
        popup->EditInput->setText(u"#"_s);
        popup->EditInput->setText(t);
    }
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString &t : typed) {
            // A change of the text, as a keystroke makes it.
            popup->EditInput->blockSignals(true);
            popup->EditInput->setText(u"#"_s);
            popup->EditInput->blockSignals(false);
            const auto start = std::chrono::steady_clock::now();
            popup->EditInput->setText(t);
            const std::chrono::duration<double, std::milli> took
                = std::chrono::steady_clock::now() - start;
            times.push_back(took.count());
        }
    }
    std::sort(times.begin(), times.end());
    Figures f;
    f.p50 = times[times.size() / 2];
    f.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    f.worst = times.back();
    f.keys = int(times.size());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !u"Lookup"_s.contains(filter.mid(19), Qt::CaseInsensitive)
        && !filter.mid(19).contains(u"Lookup"_s, Qt::CaseInsensitive))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_lookup_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        bench::fillMaterials(dm.dbHis());

        struct Field
        {
            const char *name;
            TSRMValue field;
            QString column;
            QString absent;
            bool offered;
        };
        const Field fields[] = {
            {"Code", svBM, u"WZDMBM"_s, u"z9x8"_s, true},
            {"Name", svMC, u"WZMC00"_s, u"龘龘龘龘"_s, true},
            {"Pinyin", svPYM, u"PYSM00"_s, u"qzxj"_s, true},
            {"Wubi", svWBM, u"WBSM00"_s, u"zzzz"_s, true},
            {"All", svALL, u"PYSM00"_s, u"qzxj"_s, false},
        };
        const std::pair<const char *, TPPFXValue> modes[] = {
            {"Prefix", pvXHPP}, {"Contains", pvQHPP}, {"EveryChar", pvWQPP}};

        TInputEditBDE edit;
        edit.setQueryOption(MaterialLookupLayout::design().option);
        edit.QueryOption().RecordNumber = 10;
        bench::printLoad();
        std::printf("material lookup of the stock-in window, %d materials, 10 rows\n",
                    bench::kMaterials);
        std::printf("%-22s %6s %8s %8s %8s  %s\n", "field/mode", "keys", "p50_ms", "p95_ms",
                    "worst_ms", "target p95 < 10 ms");
        bool met = true;
        for (const Field &f : fields) {
            const QStringList typed = keystrokes(dm.dbHis(), f.column, f.absent);
            for (const auto &[modeName, mode] : modes) {
                edit.setInputFieldIndex(f.field);
                edit.setPPFX(mode);
                const Figures r = measure(edit, typed);
                const bool offered = f.offered && mode != pvWQPP;
                if (offered && r.p95 >= 10.0)
                    met = false;
                std::printf("%-22s %6d %8.2f %8.2f %8.2f  %s\n",
                            (std::string(f.name) + "/" + modeName).c_str(), r.keys, r.p50, r.p95,
                            r.worst,
                            offered ? (r.p95 < 10.0 ? "met" : "MISSED") : "(not offered)");
            }
        }
        std::printf("lookup target %s\n", met ? "met" : "missed");
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
