#pragma once

#include "components/GridColumn.h"
#include "components/ToolButton.h"
#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class TExpandComboBox;
class WzDataGrid;

// What the stock query windows build alike: the tool bar over a filter row over the grid.
struct ReportFrame
{
    QVBoxLayout *root = nullptr;
    QToolBar *bar = nullptr;
    QHBoxLayout *filters = nullptr;
};
// The window's layout with its tool bar ("ToolBar1") and an empty filter row.
ReportFrame MakeReportFrame(QWidget *window);

// The first buttons of every query window's tool bar: 查找(&L), 刷新(&R), 选项(&O).
template<class Window> void AddQueryButtons(QToolBar *bar, Window *window)
{
    AddToolButton(bar, QStringLiteral("TBtnLocate"), QStringLiteral("查找(&L)"), window,
                  &Window::TBtnLocateClick);
    AddToolButton(bar, QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)"), window,
                  &Window::TBtnRefreshClick);
    AddToolButton(bar, QStringLiteral("BtnSelect"), QStringLiteral("选项(&O)"), window,
                  &Window::BtnSelectClick);
}
// The last ones: 退出(&X) and 帮助(&H) (which does nothing).
template<class Window> void AddExitButtons(QToolBar *bar, Window *window)
{
    AddToolButton(bar, QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"), window,
                  &Window::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, QStringLiteral("BtnHelp"), QStringLiteral("帮助(&H)")));
}

// A read-only grid of the columns over the model, not yet placed.
WzDataGrid *MakeReportGrid(QWidget *parent, const QString &name,
                           const QList<WzGridColumn> &columns, QAbstractItemModel *model);
// The read-only grid "DBGridEh1" of the columns over the model, below the filters, with
// the navigator (首记录, 上一记录, 下一记录, 末记录) on the tool bar and the column chooser.
WzDataGrid *AddReportGrid(QWidget *window, const ReportFrame &frame,
                          const QList<WzGridColumn> &columns, QAbstractItemModel *model);

// Fills the combo with the entries and chooses the one at index (the last for -1)
// without announcing a change.
void FillReportCombo(TExpandComboBox &combo, const QList<ComboEntry> &entries, int index = 0);
// A drop-down list of the filter row, with its caption before it.
TExpandComboBox *AddReportCombo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                const QString &name, int width);
// The window's spaced-out caption ("库 存 物 资 明 细 帐") at the end of the filter row.
void AddReportCaption(QWidget *parent, QHBoxLayout *row, const QString &caption);
// The ledgers' list of materials printed as a grid, "库存物资物资信息" with the server's
// date of the query; a database error goes to the error dialog and nothing prints.
void PrintMaterialList(WzDataGrid &grid);
// 选项 of a window whose grid layout is kept: the column chooser over the grid and, after a
// change, the layout saved under the window's name (an error goes to the error dialog).
void ChooseKeptColumns(WzDataGrid &grid, const QString &windowName);
// The category combos of the filter row: 类别 (ECmb_WZSX, 110 wide), then 二级类别
// (ECmb_EJLB); with the accelerator a label "(&1)" between them leads to the second.
void AddCategoryCombos(QWidget *parent, QHBoxLayout *row, TExpandComboBox *&firstLevel,
                       TExpandComboBox *&secondLevel, int secondWidth = 130,
                       bool accelerator = false);
// A change of the first-level category combo fills the second level again (fill; its
// database error goes to the error dialog) and, when it could, runs then.
void FollowCategoryCombo(QWidget *window, TExpandComboBox *firstLevel,
                         const std::function<void()> &fill, const std::function<void()> &then = {});
// A caption and, after it, an empty label of the given name that the window fills.
QLabel *AddValueLabel(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &name);
// An accelerator label "(&n)" of the filter row, leading to buddy.
QLabel *AddAcceleratorLabel(QWidget *parent, QHBoxLayout *row, const QString &text, QWidget *buddy);
