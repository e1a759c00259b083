// Count sheets of a storeroom of 10,000 stocked materials:
// - generate and save: the storeroom's stock read as a new sheet's lines (every material,
//   "<全部>"), one line in ten counted differently, the sheet and its lines written in one
//   transaction (target under 2 s);
// - confirm: the open sheet confirmed with its total P&L amount (target under 200 ms);
// - print: the count sheet of the sheet (about 400 pages) read, its names wrapped, its
//   pages laid out and every page painted at screen resolution (target under 5 s).
// Five rounds (WZ_BENCH_ROUNDS - 1) after a first one that reads the tables into memory;
// min, median and max.
//
// The stock: 10,000 item rows of storeroom 101 with one batch each, added to the test
// template in the benchmark's own database.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=CountSheet).

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/session/Session.h"
#include "printing/BandedLayout.h"
#include "printing/PageReplay.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakePrints.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kFirstItem = 60001;
constexpr int kItems = 10000;
const int kRounds = qEnvironmentVariableIntValue("WZ_BENCH_ROUNDS") > 1 ? qEnvironmentVariableIntValue("WZ_BENCH_ROUNDS") : 6;

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The sheet as the generation window saves it: the snapshot, one line in ten counted a
// package off its book quantity.
qint64 generateAndSave(SqlSession &db, double *readMs)
{
    const auto start = std::chrono::steady_clock::now();
    QList<CountLine> lines = ReadStockSnapshot(db, bench::kStore, {}, false);
    db.rollback();
    *readMs = since(start);
    if (lines.size() < kItems)
        throw std::runtime_error("the snapshot holds " + std::to_string(lines.size()) + " lines");
    QString message;
    for (qsizetype i = 0; i < lines.size(); i += 10) {
        const QString counted = QString::number(lines[i].bookPackages.toDouble() + (i % 20 ? 1 : -1));
        if (!EnterCount(lines[i], counted, 2, &message))
            throw std::runtime_error(message.toStdString());
    }
    return CreateCountSheet(db, bench::kStore, 1001, u"<全部>"_s, lines);
}

// The count sheet's pages, laid out and painted; returns the page count.
int printSheet(SqlSession &db, qint64 sheet, double *layoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    BandedReport report;
    QString error;
    if (!report.load(LayoutFilePath(u"TfrmWZ_PDDDY"_s), &error))
        throw std::runtime_error(error.toStdString());
    ReportDataset rows = CountSheetRows(db, sheet, false);
    db.rollback();
    WrapCountSheetNames(rows, report.layout());
    report.setDataset(u"Query1"_s, rows);
    report.setMemoText(u"QRLabYY"_s, u"测试医院"_s);
    report.setMemoText(u"QRLabKS"_s, u"物资总库"_s);
    ApplySignatureRow(report, true);
    const RecordedDocument doc = report.render();
    *layoutMs = since(start);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QImage page = renderPageImage(doc, p, 96);
        if (page.isNull())
            throw std::runtime_error("a page did not paint");
    }
    return doc.pageCount();
}

// The figures of one step; a part of a step (target 0) is given without a target.
void report(const char *what, const std::vector<double> &times, double target)
{
    const bench::Spread s = bench::spread(times);
    if (target <= 0) {
        std::printf("%s: min %.0f ms, median %.0f ms, max %.0f ms\n", what, s.min, s.median, s.max);
        return;
    }
    std::printf("%s: min %.0f ms, median %.0f ms, max %.0f ms; target median < %.0f ms %s\n",
                what, s.min, s.median, s.max, target, s.median < target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"CountSheet"_s))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_count_sheet_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        session().ProgramDir = QCoreApplication::applicationDirPath() + u"/"_s;
        bench::fillItemBatches(db, kFirstItem, kItems, 1, u"P"_s, u"盘点测试品"_s, u"pdcsp"_s, 2.5);

        bench::printLoad();
        std::vector<double> saves, reads, confirms, prints, layouts;
        int pages = 0;
        qint64 lines = 0;
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            double read = 0;
            const qint64 sheet = generateAndSave(db, &read);
            const double save = since(start);
            start = std::chrono::steady_clock::now();
            if (!ConfirmCountSheet(db, sheet, bench::kStore, 1001, u"月末盘点"_s))
                throw std::runtime_error("the sheet was not confirmed");
            const double confirm = since(start);
            start = std::chrono::steady_clock::now();
            double layout = 0;
            pages = printSheet(db, sheet, &layout);
            const double print = since(start);
            lines = db.scalar(u"select count(*) from WZ_PDMX00 where PDID00 = ?"_s, {sheet}).toLongLong();
            db.rollback();
            if (round == 0) // the first round reads the tables into memory
                continue;
            saves.push_back(save);
            reads.push_back(read);
            layouts.push_back(layout);
            confirms.push_back(confirm);
            prints.push_back(print);
        }
        std::printf("a count sheet of %lld lines over %d stocked materials, printed on %d pages\n",
                    lines, kItems, pages);
        report("generated and saved", saves, 2000);
        report("  of which the stock read", reads, 0);
        report("confirmed", confirms, 200);
        report("printed (laid out and every page painted)", prints, 5000);
        report("  of which read and laid out", layouts, 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
