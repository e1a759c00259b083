// The transfer-in query (调拨入库单查询) on the hospital's five-year history with 100,000
// transfer-in lines added: 10,000 confirmed transfers in of 10 lines each, spread over the
// five years and the three storerooms (each receiving from another). The window's line
// list, as the program builds it with the window's default filters, for one day, one
// month and one year of the largest storeroom, run through the program's SQL session as
// the window runs it (planned for its dates each time) and read to its last row.
//
// Target: p95 of the year under 100 ms, for the time until the window shows its list: the
// line list is read by pages (PagedQueryModel), on a reading connection of its own, so
// the transfers added are committed for the run and deleted again at its end (and at the
// start of the next run, should one stop in between), so the history stays as it was.
// Each round reads the list that way (first page, then the rest) and, right after, whole
// as the window read it before, so that old and new alternate under the same load.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=TransferInQuery).

#include "BenchData.h"
#include "HistoryData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/PagedQueryModel.h"
#include "documents/DocumentQuerySql.h"
#include "documents/InDocumentQuerySql.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;

namespace {

struct Range
{
    const char *name;
    QDate start;
    QDate end;
};

const Range kRanges[] = {
    {"day", QDate(2025, 12, 10), QDate(2025, 12, 10)},
    {"month", QDate(2025, 11, 1), QDate(2025, 11, 30)},
    {"year", QDate(2025, 1, 1), QDate(2025, 12, 31)},
};

// 10,000 confirmed transfers in with 10 lines each, as the confirmation writes them:
// numbered, confirmed on the day made, their lines priced and posted (JZJE00).
void addTransfersIn(SqlSession &db)
{
    db.exec(u"create temporary table t_in on commit drop as"
            " select n, (array[901, 902, 903])[1 + n % 3] as store,"
            "        (array[902, 903, 901])[1 + n % 3] as sender,"
            "        to_char(date '2021-01-01' + (n * 1826 / 10000), 'YYYYMMDD') as day,"
            "        nextval('SQ_WZ_RCK000_RCKID0') as id"
            "   from generate_series(0, 9999) n"_s);
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,"
            "                      RCKDH0, KDRQ00, KDSJ00, RKYGBH, ZTBZ00, QRRQ00, QRSJ00, QRJSR0,"
            "                      CXBZ00, BZ0000)"
            " select t.id, '1', '35', t.store, t.sender, f.BMMC00, t.store, s.BMMC00,"
            "        'DR' || lpad(t.n::text, 10, '0'), t.day, '10:00:00', 1, '2', t.day, '10:00:00',"
            "        1, 'Z', 'bench transfer in'"
            "   from t_in t join BM_BMBM00 f on f.BMBH00 = t.sender"
            "   join BM_BMBM00 s on s.BMBH00 = t.store"_s);
    db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, GG0000, WZDW00, BZDW00,"
            "                      ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, ZJE000, PH0000, CXBZ00,"
            "                      JZJE00)"
            " select nextval('SQ_WZ_RCKMX0_RCKMXH'), t.id, x.WZID00, x.WZDMID, d.WZMC00, x.WZGG00,"
            "        x.JLDW00, x.BZDW00, 1, 5, x.CKDJ00, x.CKDJ00, x.CKDJ00, 5 * x.CKDJ00,"
            "        'DB' || t.n, 'Z', 5 * x.CKDJ00"
            "   from t_in t cross join generate_series(0, 9) k"
            "   join WZ_WZXX00 x on x.WZID00 = 20001 + (t.n * 10 + k) % 10000"
            "   join BM_WZDM00 d on d.WZDMID = x.WZDMID"_s);
    db.exec(u"analyze WZ_RCK000"_s);
    db.exec(u"analyze WZ_RCKMX0"_s);
}

// The transfers in a run added, also those of a run that stopped before deleting them.
void removeTransfersIn(SqlSession &db)
{
    db.exec(u"delete from WZ_RCKMX0 where RCKID0 in (select RCKID0 from WZ_RCK000"
            " where RCKLX0 = '35' and BZ0000 = 'bench transfer in')"_s);
    db.exec(u"delete from WZ_RCK000 where RCKLX0 = '35' and BZ0000 = 'bench transfer in'"_s);
    db.commit();
}

std::pair<double, int> runOnce(SqlSession &db, const QueryStatement &st)
{
    const auto start = Clock::now();
    QSqlQuery q = db.select(st.sql, st.params, kDateRangePlan);
    int rows = 0;
    while (q.next())
        ++rows;
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rows};
}

double quantile(std::vector<double> v, int percent)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * size_t(percent) / 100)];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"TransferInQuery"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_transfer_in_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        bench::printLoad();
        removeTransfersIn(db);
        const auto added = Clock::now();
        addTransfersIn(db);
        db.commit();
        struct Remove
        {
            SqlSession &db;
            ~Remove()
            {
                try {
                    db.rollback();
                    removeTransfersIn(db);
                } catch (const DbError &e) {
                    std::fprintf(stderr, "transfers in not removed: %s\n", qPrintable(e.message()));
                }
            }
        } remove {db};
        std::printf("transfer-in query of storeroom %lld: 100,000 transfer-in lines added in %.1f s;"
                    " %lld transfer-in lines in all\n",
                    history::kMainStore,
                    std::chrono::duration<double>(Clock::now() - added).count(),
                    db.scalar(u"select count(*) from WZ_RCKMX0 b join WZ_RCK000 a on a.RCKID0 = b.RCKID0"
                              " where a.RCKLX0 = '35'"_s)
                        .toLongLong());
        const QByteArray env = qgetenv("WZ_BENCH_QUERY_ROUNDS");
        const int rounds = env.isEmpty() ? 40 : std::max(1, env.toInt());
        PagedQueryModel model;
        model.setReadAhead(false);
        std::printf("%-6s %7s  %-28s %10s %10s %10s\n", "range", "rows", "", "median_ms", "p95_ms",
                    "worst_ms");
        bool met = true;
        for (const Range &r : kRanges) {
            StockInQueryFilter f;
            f.startDate = r.start;
            f.endDate = r.end;
            f.deptId = history::kMainStore;
            f.transfersIn = true;
            const QueryStatement st = stockInLineQuery(f);
            runOnce(db, st);
            model.read(db, st.sql, st.params);
            model.readAll();
            std::vector<double> first, rest, whole;
            int rows = 0;
            for (int i = 0; i < rounds; ++i) {
                const auto start = Clock::now();
                model.read(db, st.sql, st.params);
                const auto shown = Clock::now();
                model.readAll();
                first.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
                rest.push_back(std::chrono::duration<double, std::milli>(Clock::now() - shown).count());
                rows = model.rowCount();
                model.clear();
                whole.push_back(runOnce(db, st).first);
            }
            const double p95 = quantile(first, 95);
            if (QByteArray(r.name) == "year")
                met = p95 < 100;
            const auto line = [&](const char *what, const std::vector<double> &v) {
                std::printf("%-6s %7d  %-28s %10.1f %10.1f %10.1f\n", r.name, rows, what,
                            quantile(v, 50), quantile(v, 95), *std::max_element(v.begin(), v.end()));
            };
            line("first page (shown)", first);
            line("rest of the list", rest);
            line("read whole (before)", whole);
        }
        std::printf("transfer-in query target (year p95 < 100 ms until the list shows) %s\n",
                    met ? "met" : "missed");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
