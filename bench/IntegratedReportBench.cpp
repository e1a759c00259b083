// Time of an integrated report of 20,000 rows, from "确定" in the report window to its
// first page shown in the preview: the statement run as the report role, the rows read,
// the plain layout sized from them, every page laid out (the page count is known before
// the first page is drawn) and the preview's first page painted. Target: under 3 s.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=IntegratedReport),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/platform/SharedModule.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "printing/TfrmPreview.h"
#include "printing/UnitBB_FORM.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 20000;
constexpr int kRounds = 5;
constexpr double kTargetMs = 3000;

void addReport(SqlSession &db)
{
    db.exec(u"insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values ('01', '库房报表', 1)"_s);
    db.exec(u"insert into BB_FR3BB0 (BBID00, BBNAME, SQLLX0, MBLX00, ZT0000, BBBH00)"
            " values (1, '入库流水', 0, '01', '0', 1)"_s);
    db.exec(u"insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values ('0', '0@1', 'BB1', '入库流水')"_s);
    db.exec(u"insert into BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, SFXTCS)"
            " values (1, 0, 1, 'HS0000', '行数', 1, 2, '0')"_s);
    // Rows of the kinds a report shows: numbers, names, dates, amounts.
    db.exec(u"insert into BB_SQL000 (BBID00, XH0000, SQL000) values"
            " (1, 1, 'select i as 序号, lpad(i::text, 12, ''0'') as 单号,'),"
            " (1, 2, 'to_char(date ''2025-01-01'' + i % 365, ''YYYYMMDD'') as 日期,'),"
            " (1, 3, '(select string_agg(chr(19968 + (i * 7 + g) % 600), '''') from generate_series(1, 2 + i % 5) g) as 名称,'),"
            " (1, 4, 'round((i % 977) * 1.37, 2) as 金额'),"
            " (1, 5, 'from generate_series(1, :HS0000) i order by i')"_s);
    db.exec(u"Commit"_s);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"IntegratedReport"_s))
        return 0;
    setPresenter(&scripted());
    try {
        TestDatabase database;
        TfrmDB dm(u"_integrated_report_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        SessionValues &s = session();
        s.UserId = 0;
        s.UserName = u"库房甲"_s;
        s.DeptId = bench::kStore;
        s.DeptName = u"物资总库"_s;
        CopySessionForDll();
        addReport(dm.dbHis());

        TFrmBB_FORM window;
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();
        QTreeWidgetItem *node = window.reportNode(1);
        if (!node)
            throw std::runtime_error("the report is not in the tree");
        window.ChooseNode(node);
        auto *count = qobject_cast<QLineEdit *>(window.paramEditor(u"HS0000"_s));
        if (!count)
            throw std::runtime_error("no editor for the row count");
        count->setText(QString::number(kRows));

        bench::printLoad();
        std::printf("integrated report of %d rows, plain layout, from \"确定\" to the first page"
                    " shown\n",
                    kRows);
        std::vector<double> times;
        int pages = 0;
        for (int round = 0; round <= kRounds; ++round) {
            scripted().clear();
            std::chrono::steady_clock::time_point shown;
            scripted().onModal([&shown, &pages](QDialog *dialog) {
                auto *preview = qobject_cast<TfrmPreview *>(dialog);
                if (preview) {
                    preview->resize(1000, 800);
                    preview->show();
                    preview->grab(); // the first page painted
                    pages = preview->pageCount();
                }
                shown = std::chrono::steady_clock::now();
                return int(QDialog::Rejected);
            });
            const auto start = std::chrono::steady_clock::now();
            window.BitBtn1Click();
            if (scripted().count(ScriptedPresenter::Kind::Modal) != 1)
                throw std::runtime_error(scripted().texts().join(u'\n').toStdString());
            const double ms = std::chrono::duration<double, std::milli>(shown - start).count();
            if (round > 0) // the first run warms the connections up
                times.push_back(ms);
        }
        const bench::Spread t = bench::spread(times);
        std::printf("%d pages; min %.0f ms, median %.0f ms, max %.0f ms (%d runs)\n", pages,
                    t.min, t.median, t.max, kRounds);
        std::printf("integrated report target (< %.0f ms) %s\n", kTargetMs,
                    t.median < kTargetMs ? "met" : "missed");
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
