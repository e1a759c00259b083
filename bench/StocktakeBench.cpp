// Total stocktakes on the hospital's five-year history: the start of a stocktake over a
// storeroom of 10,000 stocked item rows (target under 2 s), and the audit of a
// 40,000-line sheet with 1,000 differences, each a loss over three batches (target under
// 10 s), followed by the ledger check of the storeroom, while four other workstations go
// on issuing uncounted materials of that storeroom, one unit per document, saved and
// confirmed (target: none waits more than 1 s).
//
// Two storerooms of the bench's own (948 with 10,000 item rows, 949 with 40,000) are
// added with their stock, received by one posted stock-in each, and removed again at the
// end; the history itself stays as it was.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=Stocktake).

#include "BenchData.h"
#include "HistoryData.h"

#include "common/db/SqlSession.h"
#include "stocktake/TotalStocktake.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;

namespace {

constexpr qlonglong kSmallStore = 948;
constexpr qlonglong kLargeStore = 949;
constexpr qlonglong kFirstItem = 900001;
constexpr int kLargeItems = 40000;
constexpr int kSmallItems = 10000;
constexpr int kDifferences = 1000;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The bench's item rows (copies of the history's, codes of their own) and two storerooms
// whose stock arrives by one posted stock-in each: item rows below kDifferences hold three
// batches, the others one.
void addStock(SqlSession &db)
{
    db.exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
            " values (?, '盘点测试库甲', '5', '1', '1', '9948'), (?, '盘点测试库乙', '5', '1', '1', '9949')"_s,
            {kSmallStore, kLargeStore});
    db.exec(u"insert into BM_WZKFB0 (SXH000, KFBMMC, KFBMBH) values ('948', '盘点测试库甲', ?),"
            " ('949', '盘点测试库乙', ?)"_s,
            {kSmallStore, kLargeStore});
    db.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WZSX00)"
            " select ? + i, '9' || lpad(i::text, 9, '0'), '盘点品' || i, 'pdp' || i, '1'"
            "   from generate_series(0, ? - 1) i"_s,
            {kFirstItem, kLargeItems});
    db.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL,"
            " RKDJ00, CKDJ00, LSJ000, WZJCL0, CJID00, GHDWID, SFXS00, SFYX00)"
            " select WZDMID, WZDMID, '1', '普通', '箱', '个', 10, 20, 2, 2, 0, null, null, 'Y', 'Y'"
            "   from BM_WZDM00 where WZDMID >= ?"_s,
            {kFirstItem});
    for (const auto &[store, items] : {std::pair {kSmallStore, kSmallItems}, std::pair {kLargeStore, kLargeItems}}) {
        const qlonglong doc = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, RCKDH0, ZTBZ00, QRRQ00)"
                " values (?, '1', '01', ?, 'PDCS' || ?, '3', to_char(clock_timestamp(), 'YYYYMMDD'))"_s,
                {doc, store, store});
        db.exec(u"create temporary table t_batch on commit drop as"
                " select nextval('SQ_WZ_KC0000_KCID00') as kcid, x.WZID00, b,"
                "        to_char(date '2027-01-01' + b * 30, 'YYYYMMDD') as sxrq"
                "   from WZ_WZXX00 x cross join generate_series(0, 2) b"
                "  where x.WZID00 between ?::bigint and ?::bigint + ?::bigint - 1"
                "    and (b = 0 or x.WZID00 < ?::bigint + ?::bigint)"_s,
                {kFirstItem, kFirstItem, items, kFirstItem, kDifferences});
        db.exec(u"insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, PH0000, SXRQ00,"
                " CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00, KCZJE0)"
                " select t.kcid, ?, t.WZID00, t.WZID00, '盘点品', 'P' || t.b, t.sxrq, 2, 2, 2, 100, 10,"
                "        10, 20, 200"
                "   from t_batch t"_s,
                {store});
        db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, PH0000, CRKSL0, CGJ000,"
                " ZJE000, KCID00, JZJE00) select ?, t.WZID00, t.WZID00, '盘点品', 'P' || t.b, 100, 2,"
                " 200, t.kcid, 200 from t_batch t"_s,
                {doc});
        db.exec(u"Commit"_s);
    }
    for (const char *table : {"WZ_KC0000", "WZ_WZXX00", "BM_WZDM00", "WZ_RCKMX0"})
        db.exec(u"analyze "_s + QString::fromLatin1(table));
    db.exec(u"Commit"_s);
}

// Everything the bench added, its documents included, deleted and committed, as the
// administrator with the foreign keys' and the tables' own triggers off for this
// transaction (session_replication_role): the requisition lines refer to item rows without
// an index on the item (the program never deletes an item row), so the checks of 40,000
// deleted item rows would read the history's requisition lines 40,000 times, for hours.
// Nothing but the bench's own documents, batches and sheets, deleted here as well, refers
// to the bench's item rows and storerooms; confirmed sheets, final for the program, go too.
void removeStock(SqlSession &admin)
{
    admin.exec(u"RollBack"_s);
    admin.exec(u"set local search_path to vj_hospital"_s);
    admin.exec(u"set local session_replication_role = replica"_s);
    const QVariantList stores {kSmallStore, kLargeStore};
    admin.exec(u"delete from WZ_PDMX00 where PDID00 in (select PDID00 from WZ_PD0000"
               " where PDBMBH in (?, ?))"_s,
               stores);
    admin.exec(u"delete from WZ_PD0000 where PDBMBH in (?, ?)"_s, stores);
    admin.exec(u"delete from WZ_RCKMX0 where RCKID0 in (select RCKID0 from WZ_RCK000"
               " where KFBMBH in (?, ?))"_s,
               stores);
    admin.exec(u"delete from WZ_RCK000 where KFBMBH in (?, ?)"_s, stores);
    admin.exec(u"delete from WZ_KC0000 where KCBMBH in (?, ?)"_s, stores);
    admin.exec(u"delete from WZ_WZXX00 where WZID00 >= ?"_s, {kFirstItem});
    admin.exec(u"delete from BM_WZDM00 where WZDMID >= ?"_s, {kFirstItem});
    admin.exec(u"delete from BM_WZKFB0 where KFBMBH in (?, ?)"_s, stores);
    admin.exec(u"delete from BM_BMBM00 where BMBH00 in (?, ?)"_s, stores);
    admin.exec(u"Commit"_s);
}

// One unit of an uncounted item row issued to a department and confirmed: its time.
double issueOne(SqlSession &db, qlonglong wzid)
{
    const auto start = Clock::now();
    const qlonglong doc = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, SHBMBH, SHBMMC, RCKDH0)"
            " values (?, '2', '21', ?, 1001, '科室', 'PDCK' || ?)"_s,
            {doc, kLargeStore, doc});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, KCID00, CRKSL0, CGJ000, ZJE000)"
            " select ?, k.WZID00, k.WZDMID, k.WZMC00, k.KCID00, 1, k.CGJ000, 2"
            "   from WZ_KC0000 k where k.KCBMBH = ? and k.WZID00 = ? limit 1"_s,
            {doc, kLargeStore, wzid});
    db.exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {doc});
    db.exec(u"Commit"_s);
    return seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Stocktake"_s))
        return 0;
    bool met = true;
    try {
        const history::Where where = history::where();
        SqlSession db(u"_stocktake_bench"_s);
        SqlSession admin(u"_stocktake_admin"_s);
        QString error;
        if (!db.open(where.main, &error) || !admin.open(where.admin, &error))
            throw std::runtime_error(error.toStdString());
        bench::printLoad();
        removeStock(admin); // what an interrupted run left
        auto step = Clock::now();
        addStock(db);
        std::printf("stocktake: %d and %d item rows added to storerooms %lld and %lld in %.1f s\n",
                    kSmallItems, kLargeItems, kSmallStore, kLargeStore, seconds(step));

        step = Clock::now();
        const TotalStartResult small = StartTotalStocktake(db, kSmallStore, 1, {}, u"<全部>"_s,
                                                           u"<全部>"_s, u"<全部>"_s);
        const double startSmall = seconds(step);
        step = Clock::now();
        const TotalStartResult large = StartTotalStocktake(db, kLargeStore, 1, {}, u"<全部>"_s,
                                                           u"<全部>"_s, u"<全部>"_s);
        const double startLarge = seconds(step);
        const qlonglong lines = db.scalar(u"select count(*) from WZ_PDMX00 where PDID00 = ?"_s,
                                          {large.sheetId}).toLongLong();
        db.exec(u"RollBack"_s);
        std::printf("start: %lld lines %.3f s (target < 2 s); %lld lines %.3f s\n",
                    db.scalar(u"select count(*) from WZ_PDMX00 where PDID00 = ?"_s, {small.sheetId}).toLongLong(),
                    startSmall, lines, startLarge);
        db.exec(u"RollBack"_s);
        met = met && startSmall < 2;

        // 1,000 losses, each of two whole batches and one unit of the third.
        db.exec(u"update WZ_PDMX00 set SWS000 = (ZMJLSL - 201) / ZHL000, YKS000 = -20.1,"
                " YKJE00 = -402 where PDID00 = ? and WZID00 < ?::bigint + ?::bigint"_s,
                {large.sheetId, kFirstItem, kDifferences});
        db.exec(u"Commit"_s);

        std::atomic<bool> auditing {true};
        std::vector<std::vector<double>> waits(4);
        std::vector<std::string> failures(4);
        std::vector<std::thread> others;
        for (int i = 0; i < 4; ++i) {
            others.emplace_back([&, i] {
                try {
                    SqlSession ws(u"_stocktake_ws%1"_s.arg(i));
                    QString wsError;
                    if (!ws.open(where.main, &wsError))
                        throw std::runtime_error(wsError.toStdString());
                    for (int n = 0; auditing; ++n)
                        waits[size_t(i)].push_back(issueOne(
                            ws, kFirstItem + kDifferences + (i * 7919 + n * 31) % (kLargeItems - kDifferences)));
                } catch (const std::exception &e) {
                    failures[size_t(i)] = e.what();
                }
            });
        }
        const auto stopOthers = [&] {
            auditing = false;
            for (std::thread &t : others)
                t.join();
            for (const std::string &f : failures)
                if (!f.empty())
                    throw std::runtime_error("a workstation's stock-out failed: " + f);
        };
        step = Clock::now();
        try {
            AuditTotalStocktake(db, large.sheetId, 1, u"bench"_s);
        } catch (...) {
            auditing = false;
            for (std::thread &t : others)
                t.join();
            throw;
        }
        const double audit = seconds(step);
        stopOthers();
        double worst = 0;
        size_t issued = 0;
        for (const auto &w : waits) {
            issued += w.size();
            for (double s : w)
                worst = std::max(worst, s);
        }
        step = Clock::now();
        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00(?)"_s, {kLargeStore}).toLongLong();
        const double ledger = seconds(step);
        const qlonglong moved = db.scalar(u"select count(*) from WZ_RCKMX0 where RCKID0 ="
                                          " (select CKDID0 from WZ_PD0000 where PDID00 = ?)"_s,
                                          {large.sheetId}).toLongLong();
        db.exec(u"RollBack"_s);
        std::printf("audit: %lld lines, %d differences, %lld loss lines %.3f s (target < 10 s);"
                    " ledger check %.1f s, %lld batches wrong\n",
                    lines, kDifferences, moved, audit, ledger, wrong);
        std::printf("meanwhile: %zu stock-outs on 4 workstations, longest %.3f s (target < 1 s)\n",
                    issued, worst);
        met = met && audit < 10 && wrong == 0 && worst < 1;
        step = Clock::now();
        removeStock(admin);
        std::printf("stocktake: the bench's rows removed in %.1f s\n", seconds(step));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "stocktake bench: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", met ? "targets met" : "targets missed");
    return 0;
}
