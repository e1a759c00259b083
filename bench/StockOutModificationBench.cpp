// Time of one modification of a confirmed stock-out line (SaveStockOutModification, as
// 修改 of "出库单修改" runs it) in a storeroom of 200,000 posted lines, 2,000 of them of
// the modified line's item and batch and later than it: the batch, the line and the
// balances of those later lines change; the lines of other items are not touched.
// Target: p95 under 50 ms.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Modification),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockout/StockOutCorrection.h"
#include "stockout/StockOutWorkflow.h"
#include "support/LedgerCheck.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStore = 101;
constexpr qlonglong kWard = 201;
constexpr qlonglong kItem = 5;
constexpr int kLines = 200000;
constexpr int kItemLines = 2000;
constexpr int kLinesPerDocument = 100;
constexpr int kRounds = 300;

// A confirmed issue of 10 from a batch of 100000; returns its line.
qlonglong issue(TfrmDB &dm)
{
    SqlSession &db = dm.dbHis();
    const qlonglong batch = receiveStock(db, {kStore, kItem, u"100000"_s, u"800000.00"_s, u"B1"_s});
    const qlonglong doc = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, SHBMBH, SHBMMC,"
            " RCKDH0, KDRQ00, RKYGBH) values (?, '2', ?, '21', ?, ?, '内科',"
            " '2' || lpad(?::text, 11, '0'), to_char(clock_timestamp(), 'YYYYMMDD'), 8801)"_s,
            {doc, kStore, kStore, kWard, doc});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, GG0000, PH0000,"
            " ZHL000, CRKSL0, CGJ000, CKPFJ0, CKLSJ0, ZJE000)"
            " select ?, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.GG0000, k.PH0000, k.ZHL000,"
            " 10, k.CGJ000, k.CKPFJ0, k.CKLSJ0, 80.00 from WZ_KC0000 k where k.KCID00 = ?"_s,
            {doc, batch});
    db.commit();
    StockOutConfirmation c;
    c.docId = doc;
    c.storeId = kStore;
    c.userId = 8801;
    c.userCode = u"MKF01"_s;
    StockOutWorkflow(dm).confirm(c);
    return db.scalar(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toLongLong();
}

// Years of posted lines after it: kItemLines of the same item and batch number, the rest
// of four other items, in audited documents of the storeroom.
void fill(SqlSession &db)
{
    std::fprintf(stderr, "filling %d lines ...\n", kLines);
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, SHBMBH, SHBMMC,"
            " RCKDH0, KDRQ00, QRRQ00, SHRQ00, RKYGBH, ZTBZ00)"
            " select nextval('SQ_WZ_RCK000_RCKID0') + 0 * i, '2', ?, '21', ?, ?, '内科',"
            "        'B' || lpad(i::text, 11, '0'), '20240101', '20240101', '20240101', 8801, '3'"
            "   from generate_series(1, ?) i"_s,
            {kStore, kStore, kWard, kLines / kLinesPerDocument});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZMC00, PH0000, ZHL000, CRKSL0, CGJ000,"
            " CKPFJ0, ZJE000, JCS000, JCJE00, JZJE00)"
            " select d.RCKID0, case when n % 100 = 0 then ? else 1 + n % 4 end, '物资',"
            "        case when n % 100 = 0 then 'B1' else 'X' end, 1, 1, 1, 1, 1, 1, 1, 1"
            "   from (select h.RCKID0, row_number() over (order by h.RCKID0) as r"
            "           from WZ_RCK000 h where h.RCKDH0 like 'B%') d"
            "   cross join lateral generate_series((d.r - 1) * ?, d.r * ? - 1) n"_s,
            {kItem, kLinesPerDocument, kLinesPerDocument});
    db.exec(u"Commit"_s);
    db.exec(u"analyze WZ_RCK000"_s);
    db.exec(u"analyze WZ_RCKMX0"_s);
    db.exec(u"Commit"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Modification"_s))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_modification_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        SqlSession &db = dm.dbHis();
        const qlonglong line = issue(dm);
        const qlonglong doc
            = db.scalar(u"select RCKID0 from WZ_RCKMX0 where RCKMXH = ?"_s, {line}).toLongLong();
        fill(db);
        const qlonglong later = db.scalar(u"select count(*) from WZ_RCKMX0 m join WZ_RCK000 h"
                                          " on h.RCKID0 = m.RCKID0 where h.KFBMBH = ?"
                                          " and m.WZID00 = ? and m.RCKMXH > ?"_s,
                                          {kStore, kItem, line})
                                    .toLongLong();
        db.exec(u"Commit"_s);

        // 10 -> 9 -> 10 ...: every round moves the batch, the line and the later lines.
        std::vector<double> times;
        QString quantity = u"10"_s;
        for (int i = 0; i < kRounds + 10; ++i) {
            const QString next = quantity == u"10"_s ? u"9"_s : u"10"_s;
            const ModifiedStockOutLine change {line, quantity, next, u"8"_s, {}, {}};
            const auto start = std::chrono::steady_clock::now();
            const StockOutModificationResult r
                = SaveStockOutModification(dm, doc, kStore, {change}, 2);
            const std::chrono::duration<double, std::milli> took
                = std::chrono::steady_clock::now() - start;
            if (!r.saved)
                throw std::runtime_error(QString(r.message + u' ' + r.detail).toStdString());
            if (i >= 10) // the first rounds prepare the statements and read the pages
                times.push_back(took.count());
            quantity = next;
        }
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        const double p95 = times[times.size() * 95 / 100];
        bench::printLoad();
        std::printf("stock-out line modification, %d lines in the storeroom, %lld later lines of"
                    " the item, %d rounds\n",
                    kLines, later, kRounds);
        std::printf("p50 %.2f ms, p95 %.2f ms, worst %.2f ms: target p95 < 50 ms %s\n", p50, p95,
                    times.back(), p95 < 50.0 ? "met" : "MISSED");
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
