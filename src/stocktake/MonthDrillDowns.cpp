/*
 * Takes a click on a month summary to its printed detail. A request names the kind of drill-down;
 * the increase print queries its movements directly, while the two decrease prints first run a
 * database routine and read back the rows stored under its run id. The second-level print takes a
 * detour through a hidden grid, which must be filled and titled before the report is built from
 * it. The previews go through one function that turns a failure into a warning.
 */
#include "stocktake/MonthDrillDowns.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/ReportRunner.h"

#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QList<WzGridColumn> SecondLevelColumns()
{
    QList<WzGridColumn> columns {HiddenColumn(ReadOnlyColumn(u"EJJSID"_s, u"EJJSID"_s)),
                                 HiddenColumn(ReadOnlyColumn(u"TJPX00"_s, u"TJPX00"_s)),
                                 ReadOnlyColumn(u"BH0000"_s, u"编号"_s, 60),
                                 ReadOnlyColumn(u"KSMC00"_s, u"领用科室"_s, 160),
                                 NumberColumn(u"HJ0000"_s, u"合计"_s, 90)};
    for (int i = 1; i <= 20; ++i) {
        // The number is padded to two digits, so 3 gives "EJFL03". TitleSecondLevelColumns
        // recognises the columns by this form and cuts the two digits out to find the class name.
        // The field name serves as caption until then.
        const QString field = u"EJFL%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        columns << NumberColumn(field, field, 80);
    }
    return columns;
}

WzDataGrid *AddSummaryGrid(QWidget *window, QVBoxLayout *root, QToolBar *bar,
                           const QList<WzGridColumn> &columns, QAbstractItemModel *model)
{
    auto *grid = new WzDataGrid(window);
    grid->setObjectName(u"DBGridEh1"_s);
    grid->setColumns(columns);
    grid->setSourceModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternateRowColours(true);
    grid->setFooterVisible(true);
    root->addWidget(grid, 1);
    // The navigator changes the row and keeps the current column. Without a current cell the
    // column is -1, which max raises to 0 so that the index is valid.
    AddListNavigator(bar, grid, [grid](int row) {
        grid->setCurrentIndex(
            grid->gridModel()->index(row, std::max(0, grid->currentIndex().column())));
    });
    grid->agent()->AgentCreate();
    return grid;
}

QString CurrentGridText(const WzDataGrid &grid, const QString &field)
{
    const int row = grid.currentIndex().row();
    const int position = FindGridColumnIndex(grid, field);
    // The row is -1 when no cell is current, and a negative position means the grid has no such
    // field.
    if (row < 0 || position < 0)
        return {};
    return grid.gridModel()->index(row, grid.logicalColumn(position)).data().toString().trimmed();
}

WzDataGrid *MakeSecondLevelGrid(QWidget *owner, QSqlQueryModel *rows)
{
    auto *grid = new WzDataGrid(owner);
    grid->setObjectName(u"DBGridEh2"_s);
    grid->setColumns(SecondLevelColumns());
    grid->setSourceModel(rows);
    // Stays hidden: its columns and rows are read by the second-level print.
    grid->hide();
    return grid;
}

// Fills the report and then shows it. A fill that returns false is turned into an exception, so it
// ends in the same warning as a database error; the clerk sees the failure text, not the detailed
// error.
void PreviewMonthReport(const std::function<bool(BandedReport &, QString *)> &fill,
                        const QString &failure)
{
    try {
        BandedReport report;
        QString error;
        if (!fill(report, &error))
            throw std::runtime_error(error.toStdString());
        report.preview();
    } catch (const std::exception &) {
        presenter().messageBox(u"警告"_s, failure, Presenter::Icon::Error);
    }
}

void ShowDrillDown(SqlSession &db, const DrillDownRequest &r, WzDataGrid &secondLevelGrid,
                   QSqlQueryModel &secondLevelRows)
{
    const DrillPeriod &p = r.period;
    switch (r.kind) {
    case DrillDown::None:
        return;
    case DrillDown::Increase: {
        // Built before the preview starts, so an exception from here goes to the caller and not
        // into the print warning.
        const BoundStatement rows = IncreaseDetailStatement(p, r.code, r.byAudit, r.decimals);
        PreviewMonthReport([&](BandedReport &report, QString *error) {
            const bool filled = IncreaseDetailReport(db, rows, r.texts, report, error);
            db.rollback(); // a read leaves nothing open behind the preview
            return filled;
        });
        return;
    }
    case DrillDown::DecreaseByDepartment: {
        const ReportRun run
            = RunReportRoutine(db, u"SP_WZ_JSMXB0"_s, {p.storeroom, p.start, p.end});
        // Without a usable run there is no run id to read, so the drill-down ends before any
        // preview.
        if (!ReportRunShown(run))
            return;
        PreviewMonthReport([&](BandedReport &report, QString *error) {
            // Both prints read the same run; the choice decides whether the layout with the
            // department codes is used.
            const bool filled = r.showDepartmentCode
                ? EmbeddedDecreaseReport(db, run.runId, r.texts, report, error)
                : DecreaseDetailReport(db, run.runId, r.texts, report, error);
            db.rollback();
            return filled;
        });
        return;
    }
    case DrillDown::DecreaseSecondLevel: {
        const ReportRun run = RunReportRoutine(db, u"SP_WZ_JSEJMX"_s,
                                               {p.storeroom, r.code.trimmed(), p.start, p.end});
        if (!ReportRunShown(run))
            return;
        // The order matters: the rows and the column titles both need the database, so the
        // rollback follows them. The print below is then built from the grid without a query.
        ReadLinesModel(secondLevelRows,
                       DocumentListQuery {SecondLevelRowsStatement(), {run.runId}});
        TitleSecondLevelColumns(db, secondLevelGrid, r.code, r.showDepartmentCode);
        db.rollback();
        PreviewMonthReport(
            [&](BandedReport &report, QString *error) {
                // An empty category leaves the layout's category label as it is.
                return SecondLevelReport(secondLevelGrid, r.texts,
                                         r.captionLabel ? r.caption.trimmed() : QString(), report,
                                         error);
            },
            u"系统出现故障!请稍后重试!"_s);
        return;
    }
    }
}
