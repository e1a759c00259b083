#pragma once

#include "stocktake/MonthReports.h"

#include <QList>

class QAbstractItemModel;
class QSqlQueryModel;
class QToolBar;
class QVBoxLayout;
class WzDataGrid;
struct WzGridColumn;

// What the two increase/decrease windows share on screen: the columns of the hidden
// second-level grid, and a drill-down from a cell of their summary into its print.

QList<WzGridColumn> SecondLevelColumns();
// The read-only grid "DBGridEh1" of the increase/decrease windows under their filters:
// alternating row colours, a footer, the navigator on the tool bar, the column chooser.
WzDataGrid *AddSummaryGrid(QWidget *window, QVBoxLayout *root, QToolBar *bar,
                           const QList<WzGridColumn> &columns, QAbstractItemModel *model);
// The trimmed text the grid shows for a field in its current row; empty without one.
QString CurrentGridText(const WzDataGrid &grid, const QString &field);
// The hidden grid "DBGridEh2" on its model; it carries the second-level print's column
// titles and visibility.
WzDataGrid *MakeSecondLevelGrid(QWidget *owner, QSqlQueryModel *rows);

struct DrillDownRequest
{
    DrillDown kind = DrillDown::None;
    DrillPeriod period;
    QString code; // the line's category code
    QString caption; // its caption
    MonthPrintTexts texts;
    bool showDepartmentCode = false; // WZ_WZZJHZSFYBMBH "Y": codes in the decrease prints
    bool captionLabel = false; // the second-level print names the category
    bool byAudit = false; // WZ_ZJMXASHRQ "Y"
    int decimals = 2;
};

// Runs the routine of the drill-down and previews its print; a routine's refusal shows
// "操作失败", a print failure the print's own warning.
void ShowDrillDown(SqlSession &db, const DrillDownRequest &request, WzDataGrid &secondLevelGrid,
                   QSqlQueryModel &secondLevelRows);

// The report as the program's preview shows it; a failure gives the warning
// ("打印出现故障!请稍后重试!" unless another text is given).
void PreviewMonthReport(const std::function<bool(BandedReport &, QString *)> &fill,
                        const QString &failure = QStringLiteral("打印出现故障!请稍后重试!"));
