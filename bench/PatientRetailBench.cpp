// Time of what the retail windows read for one patient: the newest open retail document
// (the retail window's 刷新 after a card read) and the confirmation list of the patient's
// open documents over a month, on 200,000 retail sales of 20,000 patients made over five
// years in 4 storerooms, 3 % of them still open. Target: p95 under 10 ms each.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Retail).

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockout/PatientRetail.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// With kPatients this gives ten sales per patient on average, and about 2.5 of them in kStore.
constexpr int kSales = 200000;
constexpr int kPatients = 20000;
// fill() numbers the patients from here up to 519999, and main() draws from the same range, so
// each lookup names a patient that exists.
constexpr qlonglong kFirstPatient = 500000;
constexpr qlonglong kStore = 101;
constexpr int kRounds = 2000;

void fill(SqlSession &db)
{
    std::fprintf(stderr, "filling %d retail sales ...\n", kSales);
    db.exec(u"insert into BM_BRXXB0 (BRID00, BRXM00, MZYE00)"
            " select ? + i, '病人' || i, 1000 from generate_series(0, ? - 1) i"_s,
            {kFirstPatient, kPatients});
    db.exec(u"select setseed(0.38)"_s);
    // The random and sequence values are fixed in a temporary table because both inserts below
    // must agree on them. Integer division spreads the sales evenly over 1826 days: sale 0 falls
    // on 2021-01-01 and sale 199999 on day 1825, 2025-12-31. Sales from 198001 on are open
    // whatever the draw; they start on 2025-12-13, inside the month main() lists.
    db.exec(u"create temporary table s as"
            " select i, nextval('SQ_WZ_RCK000_RCKID0') as rckid, nextval('SQ_YJ_YW0000_YJDJH0') as yjdjh,"
            "        ? + floor(random() * ?)::bigint as patient, 101 + floor(random() * 4)::bigint as store,"
            "        to_char(date '2021-01-01' + (i * 1826 / ?), 'YYYYMMDD') as day,"
            "        random() < 0.03 or i > ? - 2000 as open"
            "   from generate_series(0, ? - 1) i"_s,
            {kFirstPatient, kPatients, kSales, kSales, kSales});
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, SHBMBH, SHBMMC,"
            " RCKDH0, KDRQ00, KDSJ00, RKYGBH, ZTBZ00)"
            " select rckid, '2', store, '21', store, 301, '物资零售科', '2' || lpad(i::text, 11, '0'),"
            "        day, '10:00:00', 8801, case when open then '1' else '3' end from s"_s);
    // YZCFID holds the RCKID0 of the matching WZ_RCK000 row as text. Both state columns follow the
    // same open flag, but a finished sale is '2' here and '3' there.
    db.exec(u"insert into YJ_YW0000 (YJDJH0, YJFZH0, YJKSBH, BRID00, ZLXMID, KDRQ00, XMZT00,"
            " MZZYBZ, SL0000, YJLRBZ, YZCFID, ZJE000)"
            " select yjdjh, yjdjh, store, patient, 99999, day, case when open then '1' else '2' end,"
            "        '0', 1, 'Y', rckid::text, 12.50 from s"_s);
    db.exec(u"drop table s"_s);
    db.exec(u"Commit"_s);
    // Fresh statistics after the bulk load let the planner choose its plans by the real row
    // counts.
    db.exec(u"analyze WZ_RCK000"_s);
    db.exec(u"analyze YJ_YW0000"_s);
    db.exec(u"Commit"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Retail"_s))
        return 0;
    try {
        // Declared before dm, so it is destroyed after it and outlives the connection.
        TestDatabase database;
        TfrmDB dm(u"_retail_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        SqlSession &db = dm.dbHis();
        fill(db);

        std::mt19937 draw(38);
        std::uniform_int_distribution<int> patient(0, kPatients - 1);
        const QDate end = QDate::fromString(u"20251231"_s, u"yyyyMMdd"_s);
        // November has no 31st, so addMonths stops at 2025-11-30.
        const QDate start = end.addMonths(-1);
        size_t found = 0;
        std::vector<double> newest;
        std::vector<double> lists;
        newest.reserve(kRounds);
        lists.reserve(kRounds);
        // The first 50 rounds run the same reads but leave no times, so each vector ends with
        // kRounds entries.
        for (int i = 0; i < kRounds + 50; ++i) {
            const qint64 p = kFirstPatient + patient(draw);
            auto t0 = std::chrono::steady_clock::now();
            found += NewestOpenRetail(db, p, kStore).isEmpty() ? 0 : 1;
            auto t1 = std::chrono::steady_clock::now();
            // The second timing covers building the statement, running it and fetching its last
            // row.
            const DocumentListQuery q = RetailDocumentList(kStore, start, end, p);
            QSqlQuery rows = db.select(q.sql, q.params);
            while (rows.next())
                ++found;
            auto t2 = std::chrono::steady_clock::now();
            if (i < 50)
                continue; // warm-up
            newest.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            lists.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        bench::printLoad();
        std::printf("patient retail, %d sales of %d patients, %d lookups (%zu rows found)\n",
                    kSales, kPatients, kRounds, found);
        // The pairs hold pointers, so the sort reorders the vectors themselves. With 2000 times
        // p50 is element 1000, p95 element 1900, and back() the slowest.
        for (auto [name, times] : {std::pair {"newest open document", &newest},
                                   std::pair {"open-document list", &lists}}) {
            std::sort(times->begin(), times->end());
            const double p50 = (*times)[times->size() / 2];
            const double p95 = (*times)[times->size() * 95 / 100];
            // A missed target is only printed; the exit code stays 0.
            std::printf("%s: p50 %.2f ms, p95 %.2f ms, worst %.2f ms: target p95 < 10 ms %s\n",
                        name, p50, p95, times->back(), p95 < 10.0 ? "met" : "MISSED");
        }
        // Cleared while dm still exists, since dm goes at the end of the try block.
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
