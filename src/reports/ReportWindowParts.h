#pragma once

#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QToolBar;
class QWidget;
class TExpandComboBox;
class WzDataGrid;

// What the stock query windows build alike.

// Fills the combo with the entries and chooses the one at index (the last for -1)
// without announcing a change.
void FillReportCombo(TExpandComboBox &combo, const QList<ComboEntry> &entries, int index = 0);
// A drop-down list of the filter row, with its caption before it.
TExpandComboBox *AddReportCombo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                const QString &name, int width);
// An accelerator label "(&n)" of the filter row, leading to buddy.
QLabel *AddAcceleratorLabel(QWidget *parent, QHBoxLayout *row, const QString &text, QWidget *buddy);
// The navigator (首记录, 上一记录, 下一记录, 末记录) on the tool bar, over the grid.
void AddReportNavigator(QToolBar *bar, WzDataGrid *grid);

// 打印(&P) of the stock queries: the grid's own print preview under the title, with
// headerLeft at the top left, "第: &[Page] 页" at the top right, "操作员:" and the user
// at the bottom left and "打印日期：" with the server's date at the bottom right. Nothing
// when the grid is empty.
void PreviewReportGrid(const WzDataGrid &grid, const QString &title, const QString &headerLeft);
