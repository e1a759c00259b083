// Time of the posting of a confirmed return: a '32' of 50 lines without batches in a
// storeroom of 100,000 batches, from the status change to the commit; each line finds
// its batch (batch number and prices) or makes one. The target is a median under 100 ms.
//
// The stock: 10,000 item rows of storeroom 101 with 10 batches each. Every round returns
// 50 random item rows, four lines in five to an existing batch, one to a new one.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Return).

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

constexpr qlonglong kFirstItem = 70001;
constexpr int kItems = 10000;
constexpr int kBatchesPerItem = 10;
constexpr int kLines = 50;

void fillStock(SqlSession &db)
{
    bench::fillItemBatches(db, kFirstItem, kItems, kBatchesPerItem, u"R"_s, u"退库品"_s,
                           u"tkp"_s);
    for (const char *table : {"WZ_RCK000", "WZ_RCKMX0"})
        db.exec(u"analyze "_s + QString::fromLatin1(table));
    db.exec(u"Commit"_s);
}

// An entered return of 50 lines as the return input saves it (no batch), committed.
qlonglong enterReturn(SqlSession &db, int round)
{
    const qlonglong id = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
            " SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH)"
            " values (?, '2', ?, '32', ?, '物资总库', 201, '内科', '2' || lpad(?::text, 11, '0'),"
            " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'), 1)"_s,
            {id, bench::kStore, bench::kStore, id});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, PH0000, WZDW00, BZDW00, ZHL000,"
            " CRKSL0, BZDJ00, CGJ000, CKPFJ0, KL0000, ZJE000)"
            " select ?, w.id, w.id, '退库品', case when j % 5 = 0 then 'N' || ? || '-' || j"
            "        else 'B' || (j % ?) end, '个', '箱', 10, -3, 20, 2, 2, 1, -6"
            "   from generate_series(1, ?) j"
            "  cross join lateral (select ? + (? * 7919 + j * 104729) % ? as id) w"_s,
            {id, round, kBatchesPerItem, kLines, kFirstItem, round, kItems});
    db.exec(u"Commit"_s);
    return id;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !u"ReturnPosting"_s.contains(filter.mid(19), Qt::CaseInsensitive))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_return_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        fillStock(db);

        bench::printLoad();
        std::vector<double> times;
        for (int round = 0; round < 60; ++round) {
            const qlonglong doc = enterReturn(db, round);
            const auto start = std::chrono::steady_clock::now();
            db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 1,"
                    " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                    " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
                    {doc});
            db.exec(u"Commit"_s);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            if (round > 0) // the first round reads the tables into memory
                times.push_back(ms);
        }
        const QString unposted = db.scalar(u"select count(*) from WZ_RCKMX0 m join WZ_RCK000 h"
                                           " on h.RCKID0 = m.RCKID0 where h.RCKLX0 = '32'"
                                           " and m.JZJE00 is null"_s)
                                     .toString();
        if (unposted != u"0"_s)
            throw std::runtime_error("lines left unposted");
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        std::printf("posting of a 50-line return among %d batches: min %.1f ms, median %.1f ms,"
                    " max %.1f ms; target median < 100 ms %s\n",
                    kItems * kBatchesPerItem, times.front(), p50, times.back(),
                    p50 < 100.0 ? "met" : "MISSED");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
