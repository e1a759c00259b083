#pragma once

#include "reports/RequisitionReports.h"

#include <functional>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QWidget;
class WzDataGrid;
class TInputEditBDE;

// What the requisition report windows build and do alike.

// A lookup edit of the filter row, taking the user's lookup options on entering.
TInputEditBDE *AddRequisitionLookup(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                    const QString &name, const TQueryOption &option);
// The caption "日期(&n)" and the two date pickers StartDate and EndDate, set to today.
void AddRequisitionDates(QWidget *parent, QHBoxLayout *row, const QString &caption,
                         QDateEdit **start, QDateEdit **end);
// The labels 品名：, 规格：, 型号：, 计量单位： with the shown item, on the row.
struct ItemLabels
{
    QLabel *name = nullptr;
    QLabel *size = nullptr;
    QLabel *model = nullptr;
    QLabel *unit = nullptr;
    void show(const PickedMaterial &item);
    PickedMaterial shown() const;
};
ItemLabels AddItemLabels(QWidget *parent, QHBoxLayout *row);

// Loads the layout, lets fill set its data, prepares the pages and shows the preview. A
// missing layout gives its warning; any failure on the way "打印出现故障!请稍后重试!"
// under "警告".
void PreviewPageFilled(QWidget *parent, const QString &layout,
                       const std::function<void(BandedReport &)> &fill);

// The digit keys 1, 2, 3 ... move the focus to the targets in turn: with Alt from
// anywhere, without a modifier from the grid. True (key set to 0) when it moved.
// The grid print of 科室领用明细表 and 科室领用明细报表 for the department and dates, dated
// the server's day; nothing for an empty grid.
void PrintRequisitionGrid(WzDataGrid *grid, const QString &department, const QDate &start,
                          const QDate &end);
bool MoveFocusOnDigit(QObject *sender, int &key, Qt::KeyboardModifiers shift, QWidget *grid,
                      const QList<QWidget *> &targets);
