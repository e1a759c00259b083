// Time of the confirmation of a batch price adjustment: 500 lines in a storeroom of
// 100,000 batches, from the call of SP_WZ_PCTJQR to the commit; each line takes its
// batch's new prices and moves the amount difference. The target is a median under
// 500 ms.
//
// The stock: 10,000 item rows of storeroom 101 with 10 batches each. Every round
// adjusts 500 batches of 500 different item rows.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=PriceAdjust).

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kFirstItem = 80001;
constexpr int kItems = 10000;
constexpr int kBatchesPerItem = 10;
constexpr int kLines = 500;

void fillStock(SqlSession &db)
{
    bench::fillItemBatches(db, kFirstItem, kItems, kBatchesPerItem, u"T"_s, u"调价品"_s,
                           u"tjp"_s, 2.5);
}

// An open adjustment of 500 batches, as the input saves it, committed.
qlonglong enterAdjustment(SqlSession &db, int round)
{
    const qlonglong id = db.scalar(u"select nextval('SQ_WZ_PCTJ00_TJLSH0')"_s).toLongLong();
    db.exec(u"insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, DJRQ00, DJSJ00, DJR000, ZT0000)"
            " values (?, 'TJ' || ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), 1, '0')"_s,
            {id, id, bench::kStore});
    db.exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, PH0000, WZID00, WZMC00, KCSL00, BZKCSL,"
            " ZHL000, TJDW00, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, XBZDJ0, XCKLSJ, XCKPFJ, XCGJ00,"
            " WZJCL0)"
            " select ?, k.KCID00, k.PH0000, k.WZID00, k.WZMC00, k.KCZSL0, k.BZKCSL, k.ZHL000, '箱',"
            "        k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, p.x, 3, p.x / 10, p.x / 10, 0"
            "   from generate_series(1, ?) j"
            "  cross join lateral (select ?::bigint + (j * 19 + ?::int) % ?::int as wzid) w"
            "  cross join lateral (select (20 + ?::int % 7 + j % 3)::numeric as x) p"
            "  join lateral (select b.* from WZ_KC0000 b where b.KCBMBH = ? and b.WZID00 = w.wzid"
            "                 order by b.KCID00 offset ?::int % ?::int limit 1) k on true"_s,
            {id, kLines, kFirstItem, round * kLines, kItems, round, bench::kStore, round,
             kBatchesPerItem});
    db.exec(u"Commit"_s);
    return id;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !u"PriceAdjust"_s.contains(filter.mid(19), Qt::CaseInsensitive))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_price_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        fillStock(db);

        bench::printLoad();
        std::vector<double> times;
        for (int round = 0; round < 21; ++round) {
            const qlonglong id = enterAdjustment(db, round);
            const auto start = std::chrono::steady_clock::now();
            QSqlQuery q = db.exec(u"select P_YHMSG0 from SP_WZ_PCTJQR(?, 1, ?)"_s,
                                  {id, bench::kStore});
            q.next();
            if (!q.value(0).toString().trimmed().isEmpty())
                throw std::runtime_error(q.value(0).toString().toStdString());
            db.exec(u"Commit"_s);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            if (round > 0) // the first round reads the tables into memory
                times.push_back(ms);
        }
        const QString lines = db.scalar(u"select count(*) from WZ_PCTJMX where TJJE00 is not null"_s)
                                  .toString();
        if (lines != QString::number(21 * kLines))
            throw std::runtime_error("lines left unapplied: " + lines.toStdString());
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        std::printf("confirmation of a %d-line price adjustment among %d batches: min %.1f ms,"
                    " median %.1f ms, max %.1f ms; target median < 500 ms %s\n",
                    kLines, kItems * kBatchesPerItem, times.front(), p50, times.back(),
                    p50 < 500.0 ? "met" : "MISSED");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
