#pragma once

#include "components/ToolButton.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>

class CategoryCombos;
class MaterialRowModel;
class SqlSession;
class WzDataGrid;
class QHBoxLayout;
class QLabel;
class QWidget;

// Building blocks the material windows build their filter bars from.

// The three category combos with their captions "类别", "二级类别", "三级类别" and the
// labels "(&1)", "(&2)", "(&3)" that Alt+1, Alt+2 and Alt+3 focus them by, added to the
// row. The combos are named ECmbLB, ECmbEJLB and ECmbSJLB; the labels are returned.
QList<QLabel *> addCategoryCombos(QWidget *parent, QHBoxLayout *row, CategoryCombos &combos);

// A caption label added to the row.
QLabel *addCaption(QWidget *parent, QHBoxLayout *row, const QString &text);

// The tool bar of the windows that correct one column of a list and store it: 刷新(&R),
// 保存(&S), 查找(&L), 打印(&P) (the list prints nothing) and 退出(&X), wired to the
// window's TBtnRefreshClick, TBtnSaveClick, TBtnFindClick and TBtnExitClick.
template <class Window> QFrame *MakeListEditToolBar(Window *window)
{
    QFrame *bar = MakeToolBarFrame(window);
    auto button = [&](const QString &name, const QString &caption, void (Window::*handler)()) {
        QToolButton *b = AddToolBarButton(bar, name, caption);
        if (handler)
            QObject::connect(b, &QToolButton::clicked, window, handler);
    };
    button(QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)"), &Window::TBtnRefreshClick);
    button(QStringLiteral("TBtnSave"), QStringLiteral("保存(&S)"), &Window::TBtnSaveClick);
    button(QStringLiteral("TBtnFind"), QStringLiteral("查找(&L)"), &Window::TBtnFindClick);
    button(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), nullptr);
    button(QStringLiteral("TBtnExit"), QStringLiteral("退出(&X)"), &Window::TBtnExitClick);
    return bar;
}

// The save of those windows: every row changed in the list is stored by store(db, row)
// in one transaction; then the rows count as unchanged and the message says so. When
// the database refuses, nothing is stored, the changes stay in the list for another
// try, the error is shown ("数据出错,可能是数据重复.*") and the focus goes to the first
// column. Returns whether the rows were stored.
bool SaveEditedListRows(MaterialRowModel &rows, WzDataGrid &grid,
                        const std::function<void(SqlSession &db, int row)> &store,
                        const QString &saved);
