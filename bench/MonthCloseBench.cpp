// The month close on the hospital's five-year history (storeroom 901): the first close
// over the whole history (December 2025 with no month-end balances before it), then
// every month of every storeroom from January 2021 on closed preliminarily and formally,
// one after the other; then the stock of the storeroom at instants spread over the five years, read
// from the month-end balances; then the "<全院>" increase/decrease summary of each year.
//
// Targets: a month's preliminary plus formal close under 30 s; the stock at a past
// instant under 100 ms at any instant; the "<全院>" summary of a year under 5 s; the first
// close over the whole history is measured. Everything runs in one transaction that is
// rolled back, so the history stays as it was.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=MonthClose).

#include "BenchData.h"
#include "HistoryData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;

namespace {

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double quantile(std::vector<double> v, int percent)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * size_t(percent) / 100)];
}

// A close routine; its refusal ends the benchmark.
QString close(SqlSession &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    q.next();
    const QString refusal = q.value(u"AS_YHMSG0"_s).toString();
    if (!refusal.trimmed().isEmpty())
        throw std::runtime_error("close refused: " + refusal.toStdString());
    return q.value(0).toString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"MonthClose"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_month_close_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        db.exec(u"set lock_timeout = 0"_s);
        bench::printLoad();
        const qlonglong store = history::kMainStore;
        Transaction tx(db); // rolled back: the history stays as it was
        // The history may already hold month ends (as a server that has closed for years
        // does): the closes measured here start from none.
        db.exec(u"truncate WZ_YJKC00, WZ_YJKCRQ"_s);

        // The first close over the whole history: November 2025 stands as closed, with
        // no balances, so December's opening sums every movement since 2021.
        db.exec(u"savepoint whole"_s);
        db.exec(u"insert into WZ_ZJYB00 (JZRQ00, JZSJ00, ZTBZ00, YKBMBH, LB0000, WZDMID, TJPX00)"
                " values ('20251130', '23:59:59', '1', ?, '合计', 9, 1)"_s,
                {store});
        auto start = Clock::now();
        const QString month
            = close(db, u"select AS_MONTH, AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {store});
        const double prelim = since(start);
        start = Clock::now();
        close(db, u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s, {store, month});
        std::printf("first close over the whole history (%s): preliminary %.1f s, formal %.1f s\n",
                    qPrintable(month), prelim / 1000, since(start) / 1000);
        db.exec(u"rollback to savepoint whole"_s);

        // Month by month, every storeroom of the history.
        for (const qlonglong closed : {store, qlonglong(902), qlonglong(903)}) {
            std::vector<double> closes;
            QString worstMonth;
            double worst = 0;
            for (int i = 0; i < 60; ++i) {
                start = Clock::now();
                const QString m
                    = close(db, u"select AS_MONTH, AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {closed});
                close(db, u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s, {closed, m});
                const double ms = since(start);
                closes.push_back(ms);
                if (ms > worst) {
                    worst = ms;
                    worstMonth = m;
                }
            }
            std::printf(
                "storeroom %lld, preliminary + formal close of a month, %zu months: min %.1f s,"
                " median %.1f s, worst %.1f s (%s); target < 30 s %s\n",
                closed, closes.size(), *std::min_element(closes.begin(), closes.end()) / 1000,
                quantile(closes, 50) / 1000, worst / 1000, qPrintable(worstMonth),
                worst < 30000 ? "met" : "missed");
        }
        db.exec(u"analyze WZ_YJKC00"_s);
        db.exec(u"analyze WZ_YJKCRQ"_s);

        // The stock at past instants.
        std::vector<double> past;
        qlonglong rows = 0;
        QString slowest;
        QRandomGenerator random(50);
        const qint64 days = history::kFirstDay.daysTo(history::kLastDay);
        for (int i = 0; i < 200; ++i) {
            const QDate day = history::kFirstDay.addDays(random.bounded(days + 1));
            const QTime time = QTime(0, 0).addSecs(random.bounded(86400));
            start = Clock::now();
            QSqlQuery q
                = db.select(u"select WZID00, qty, amount from wz_stock_at(?, ?, ?)"_s,
                            {store, day.toString(u"yyyyMMdd"_s), time.toString(u"HH:mm:ss"_s)});
            while (q.next())
                ++rows;
            const double ms = since(start);
            if (past.empty() || ms > *std::max_element(past.begin(), past.end()))
                slowest = day.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss"_s);
            past.push_back(ms);
        }
        std::printf(
            "stock at a past instant, 200 instants (%lld item rows on average): p50 %.1f ms,"
            " p95 %.1f ms, worst %.1f ms (%s); target < 100 ms %s\n",
            rows / 200, quantile(past, 50), quantile(past, 95),
            *std::max_element(past.begin(), past.end()), qPrintable(slowest),
            *std::max_element(past.begin(), past.end()) < 100 ? "met" : "missed");

        // The "<全院>" summary of each year.
        for (int year = 2021; year <= 2025; ++year) {
            start = Clock::now();
            QSqlQuery q = db.exec(
                u"select AD_ID0000 from SP_WZ_ZJHZB0(9999, ?, '00:00:00', ?, '23:59:59')"_s,
                {QString(QString::number(year) + u"0101"_s),
                 QString(QString::number(year) + u"1231"_s)});
            q.next();
            const double ms = since(start);
            std::printf("<全院> summary of %d: %.2f s; target < 5 s %s\n", year, ms / 1000,
                        ms < 5000 ? "met" : "missed");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
