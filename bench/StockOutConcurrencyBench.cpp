// Stock-outs saved and confirmed by many workstations at once, through the program's own
// code: each client is a thread with a data module of its own that, for a fixed time,
// makes a 10-line stock-out from batches of the storeroom (lines as the stock lookup
// fills them), saves it (StockOutSaver) and confirms it (StockOutWorkflow, the posting
// trigger taking the stock out), then starts the next; 1, 8 and 50 clients for
// WZ_BENCH_SECONDS (15) each: documents per second, the median, 95th percentile and
// worst time of save + confirm, failures (ClientLevels.h, as the stock-in and
// requisition benchmarks print them).
//
// Workload: a hospital-like spread of stock in storeroom 101 (StockSpread.h: 2,000 item
// rows of the benchmark dictionary, about 4,000 batches), each line drawn from it: item
// rows no other document takes at the moment, but one line in twenty from 50 popular
// ones that many documents share; numbering not per storeroom. After the runs the
// ledger check runs over the whole stock and its result is printed.
//
// Target at 50 clients: p95 < 250 ms and no fewer documents per second than 8 clients.
//
// Then returns confirmed at 8 clients: each client enters a 10-line out-type return
// ('32') of the ward, its lines taken from random batches of the storeroom, and confirms
// it as the return confirmation does (ConfirmListedReturn: the guarded status change,
// the posting trigger putting the stock back, the department ledger copy in the same
// transaction). Target: no failed confirmation, p95 < 250 ms, the ledger check holds.
//
// Needs the test cluster: run it through scripts/bench.sh
// (scripts/bench.sh --benchmark_filter=StockOut), or with the WZ_TEST_* variables of a
// cluster that scripts/test.sh would set up.
#include "ClientLevels.h"
#include "StockSpread.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentStore.h"
#include "stockout/StockOutWorkflow.h"
#include "returns/ReturnStore.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kUser = 8801;
constexpr int kLines = 10;

OutDocumentSettings settings()
{
    OutDocumentSettings s;
    s.userId = kUser;
    s.userCode = u"MKF01"_s;
    s.deptId = bench::kStore;
    s.deptName = u"物资总库"_s;
    return s;
}

bench::ClientWork stockOuts(const ConnectionParams &where, const bench::StockSpread &rows)
{
    return [&where, &rows](int index) -> std::function<QString()> {
        auto dm = std::make_shared<TfrmDB>(u"_out_bench_%1"_s.arg(index));
        if (!dm->dbHis().open(where))
            return {};
        auto random = std::make_shared<std::mt19937>(unsigned(index) * 7919u + 17u);
        return [dm, random, &rows]() -> QString {
            const OutDocumentSettings s = settings();
            StockOutDocumentInput input;
            input.typeCode = u"21"_s;
            input.typeName = u"领用"_s;
            input.receiverId = u"201"_s;
            input.receiverName = u"内科"_s;
            for (int i = 0; i < kLines; ++i) {
                OutDocumentLine line;
                FillLineFromStock(line, rows.pick(*random), s);
                line[CkField::CRKSL0] = QString::number(1 + int((*random)() % 5));
                input.lines.push_back(line);
            }
            const StockOutSaveResult saved = StockOutSaver(*dm, s).save(input, {});
            if (saved.outcome != StockOutSaveResult::Outcome::Saved)
                return u"not saved"_s;
            StockOutConfirmation c;
            c.docId = saved.docId.toLongLong();
            c.storeId = bench::kStore;
            c.userId = kUser;
            c.userCode = s.userCode;
            try {
                const StockOutRefusal refusal = StockOutWorkflow(*dm).confirm(c);
                if (refusal.refused())
                    return u"refused: "_s + refusal.message;
            } catch (const DbError &e) {
                return e.serverTextOrMessage();
            }
            return {};
        };
    };
}

ReturnSettings returnSettings()
{
    ReturnSettings s;
    s.userId = kUser;
    s.deptId = bench::kStore;
    s.deptName = u"物资总库"_s;
    s.returnMode = u"1"_s;
    s.deptStores = u"Y"_s;
    return s;
}

bench::ClientWork returnConfirmations(const ConnectionParams &where)
{
    return [&where](int index) -> std::function<QString()> {
        auto dm = std::make_shared<TfrmDB>(u"_return_bench_%1"_s.arg(index));
        if (!dm->dbHis().open(where))
            return {};
        return [dm]() -> QString {
            SqlSession &db = dm->dbHis();
            const ReturnSettings s = returnSettings();
            try {
                Transaction tx(db);
                const qlonglong id = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
                db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC,"
                        " SHBMBH, SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH)"
                        " values (?, '2', ?, '32', ?, '物资总库', 201, '内科',"
                        " 'T' || lpad(?::text, 11, '0'), to_char(clock_timestamp(), 'YYYYMMDD'),"
                        " to_char(clock_timestamp(), 'HH24:MI:SS'), ?)"_s,
                        {id, bench::kStore, bench::kStore, id, kUser});
                db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000,"
                        " CJID00, GJMC00, PH0000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,"
                        " CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)"
                        " select ?, k.WZID00, k.WZDMID, k.WZMC00, k.WZSXMC, k.GG0000, k.CJID00,"
                        " k.GJMC00, k.PH0000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, -1, k.BZDJ00,"
                        " k.CKPFJ0, k.CKPFJ0, k.CKLSJ0, 1, -k.CKPFJ0"
                        " from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00"
                        " where k.KCBMBH = ? and k.KCID00 >= (select min(KCID00) + floor(random()"
                        "   * (max(KCID00) - min(KCID00)))::bigint from WZ_KC0000 where KCBMBH = ?)"
                        " order by k.KCID00 limit ?"_s,
                        {id, bench::kStore, bench::kStore, kLines});
                tx.commit();
                ConfirmListedReturn(db, id, s, {u"32"_s}, true, {});
            } catch (const DbError &e) {
                return e.serverTextOrMessage();
            }
            return {};
        };
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"StockOut"_s))
        return 0;
    try {
        TestDatabase database;
        const ConnectionParams where = database.mainParams();
        SqlSession db(u"out_bench_setup"_s);
        QString error;
        if (!db.open(where, &error))
            throw std::runtime_error(error.toStdString());
        bench::fillMaterials(db);
        bench::receiveSpread(db);
        const bench::StockSpread rows(db, StockLookupOption(settings()), u"VW_WZ_CKKCCX"_s);

        const double seconds = bench::levelSeconds();
        bench::printLoad();
        std::printf("%d-line stock-outs saved and confirmed for %.0f s per level (storeroom %lld,"
                    " %zu batches, %zu of popular item rows)\n",
                    kLines, seconds, bench::kStore, rows.rows(), rows.popularRows());
        bench::runLevels(seconds, stockOuts(where, rows));

        std::printf("\n%d-line returns confirmed with their department ledger copy for %.0f s\n",
                    kLines, seconds);
        bench::printLevelHeader();
        bench::printLevel(8, bench::runClients(8, seconds, returnConfirmations(where)));
        std::printf("returns confirmed: %lld, ledger rows: %lld\n",
                    db.scalar(u"select count(*) from WZ_RCK000 where RCKLX0 = '32' and ZTBZ00 = '2'"_s)
                        .toLongLong(),
                    db.scalar(u"select count(*) from WZ_KSRCMX"_s).toLongLong());
        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("documents confirmed in all: %lld\nledger check: %s\n",
                    db.scalar(u"select count(*) from WZ_RCK000 where RCKLX0 = '21' and ZTBZ00 = '2'"_s)
                        .toLongLong(),
                    wrong == 0 ? "holds" : "batches wrong");
        if (wrong != 0)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
