// Time of the manufacturer window on a dictionary of 20,000 manufacturers: opening it
// (the list read and shown), and 保存 of one changed row (the row check over every row,
// the statement, the commit and the list read again). Each must stay under 500 ms.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=SmallDictionary),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/WzDataGrid.h"
#include "masterdata/TfrmWZ_SCCJWH.h"
#include "support/TestDatabase.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Codes are 100 + i padded to five digits, 00101 to 20100 here. lpad also cuts longer text, so
// above 99,899 rows codes would repeat: 100000 would become 10000, the code of i = 9900.
constexpr int kManufacturers = 20000;
constexpr int kRounds = 7;
constexpr double kTargetMs = 500.0;

void fillManufacturers(SqlSession &db)
{
    std::fprintf(stderr, "filling %d manufacturers ...\n", kManufacturers);
    // Texts come from hashtext of the row number and position instead of random(), so runs on the
    // same server get the same dictionary. Names have 4 to 9 generated characters before the
    // suffix; the two code columns are hashed separately and do not derive from the name.
    db.exec(u"insert into BM_WZSCCJ (SCCJBH, SCCJZW, SCCJYW, PYSM00, WBSM00, ZFBZ00)"
            " select lpad((100 + i)::text, 5, '0'),"
            "   (select string_agg(chr(19968 + abs(hashtext('m' || i || '.' || g)) % 600), '')"
            "      from generate_series(1, 4 + i % 6) g) || '有限公司',"
            "   'Maker ' || i,"
            "   (select string_agg(chr(97 + abs(hashtext('p' || i || '.' || g)) % 26), '')"
            "      from generate_series(1, 4 + i % 6) g),"
            "   (select string_agg(chr(97 + abs(hashtext('w' || i || '.' || g)) % 25), '')"
            "      from generate_series(1, 4 + i % 6) g),"
            "   '0'"
            " from generate_series(1, ?) i"_s,
            {kManufacturers});
    db.exec(u"Commit"_s);
    // Fresh planner statistics, so the first timed opening is not planned on estimates from before
    // the fill.
    db.exec(u"analyze BM_WZSCCJ"_s);
    db.exec(u"Commit"_s);
}

struct Figures
{
    double median = 0;
    double worst = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with seven
// rounds the median is index 3, the fourth smallest.
Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

// The exit status is 1 only when an exception is caught; a missed target is just printed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The prefix is 19 characters long. The match works both ways: Small and SmallDictionaryBench
    // both run this program, while Return leaves before a database is set up.
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !u"SmallDictionary"_s.contains(filter.mid(19), Qt::CaseInsensitive)
        && !filter.mid(19).contains(u"SmallDictionary"_s, Qt::CaseInsensitive))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_small_dictionary_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        // The window's constructor is given no session, so the global pointer and the department
        // are set before the first window is made.
        frmDB = &dm;
        session().DeptId = 101;
        fillManufacturers(dm.dbHis());
        bench::printLoad();

        std::vector<double> opening;
        std::vector<double> saving;
        int rows = 0;
        for (int round = 0; round < kRounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            auto w = std::make_unique<TfrmWZ_SCCJWH>();
            w->resize(1200, 800);
            w->show();
            // show() leaves painting to the event loop, so pending events are handled before the
            // clock stops.
            QApplication::processEvents();
            opening.push_back(since(start));
            rows = w->rows()->rowCountOf();

            // 修改, one name changed (its initials come with it), 保存.
            w->TBtnEditClick();
            // Spreads the edits over the list: with 20,000 rows, rounds 0 to 6 take rows 0, 2897,
            // 5794 up to 17382. The list must not be empty, as rows is the divisor.
            const int row = (round * 2897) % rows;
            w->rows()->typeValue(row, u"SCCJZW"_s,
                                 u"改名医疗器械有限公司"_s + QString::number(round));
            // Started after the typing, so switching to edit mode and changing the cell are not
            // counted.
            const auto save = std::chrono::steady_clock::now();
            w->TBtnSaveClick();
            QApplication::processEvents();
            saving.push_back(since(save));
            // A save that does not return to browsing ends the run, so its time never reaches the
            // printed figures.
            if (w->mode() != DictionaryMode::Browse)
                throw std::runtime_error("the save was refused");
        }
        const Figures open = figures(opening);
        const Figures save = figures(saving);
        std::printf("manufacturer window, %d rows listed, %d rounds\n", rows, kRounds);
        std::printf("%-28s %10s %10s  %s\n", "step", "median_ms", "worst_ms", "target < 500 ms");
        std::printf("%-28s %10.1f %10.1f  %s\n", "open (list read, shown)", open.median,
                    open.worst, open.median < kTargetMs ? "met" : "MISSED");
        std::printf("%-28s %10.1f %10.1f  %s\n", "save one row (check, reload)", save.median,
                    save.worst, save.median < kTargetMs ? "met" : "MISSED");
        // Cleared while dm still exists, as dm is destroyed at the end of this block.
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
