/*
 * Builds the widgets the report windows share and wires them together. A window starts with
 * MakeReportFrame, puts its combos and labels into the returned filter row, and then calls
 * AddReportGrid, which ends that row and places the grid under it. The functions that reach the
 * database from a click or a combo change catch DbError themselves and show it, so the exception
 * does not travel up into Qt's event handling.
 */
#include "reports/ReportWindowParts.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/GridPrinter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

ReportFrame MakeReportFrame(QWidget *window)
{
    ReportFrame f;
    f.root = new QVBoxLayout(window);
    f.root->setContentsMargins(0, 0, 0, 0);
    f.root->setSpacing(2);
    f.bar = MakeWindowToolBar(window);
    f.root->addWidget(f.bar);
    f.filters = new QHBoxLayout;
    f.filters->setContentsMargins(6, 2, 6, 2);
    f.root->addLayout(f.filters);
    return f;
}

void PrintMaterialList(WzDataGrid &grid)
{
    QString date;
    try {
        // The date comes from the database server, so the printed query date does not depend on
        // this computer's clock.
        date = hisDb().scalar(u"select to_char(clock_timestamp(), 'YYYY.MM.DD')"_s).toString();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    PrintDictionaryGrid(grid, u"库存物资物资信息"_s, false, u"查询日期:"_s + date);
}

void ChooseKeptColumns(WzDataGrid &grid, const QString &windowName)
{
    if (!grid.agent()->ShowColumnChooser())
        return;
    try {
        SaveGridLayout(grid, QString::fromUtf16(kGridLayoutSystem), windowName);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void AddCategoryCombos(QWidget *parent, QHBoxLayout *row, TExpandComboBox *&firstLevel,
                       TExpandComboBox *&secondLevel, int secondWidth, bool accelerator)
{
    firstLevel = AddReportCombo(parent, row, u"类别"_s, u"ECmb_WZSX"_s, 110);
    // The label has to enter the row before the second combo to stand between the two, so it
    // starts without a buddy and gets one once that combo exists.
    QLabel *first = accelerator ? AddAcceleratorLabel(parent, row, u"(&1)"_s, nullptr) : nullptr;
    secondLevel = AddReportCombo(parent, row, u"二级类别"_s, u"ECmb_EJLB"_s, secondWidth);
    if (first)
        first->setBuddy(secondLevel);
}

void FollowCategoryCombo(QWidget *window, TExpandComboBox *firstLevel,
                         const std::function<void()> &fill, const std::function<void()> &then)
{
    // Both functions are copied into the lambda and may outlive the caller's own; with window as
    // context, the connection ends when the window is destroyed.
    QObject::connect(firstLevel, &QComboBox::currentIndexChanged, window, [fill, then] {
        try {
            fill();
        } catch (const DbError &e) {
            ShowErrorDialog({}, e);
            // Leaving here keeps then from running against a second level that was not refilled.
            return;
        }
        if (then)
            then();
    });
}

WzDataGrid *MakeReportGrid(QWidget *parent, const QString &name,
                           const QList<WzGridColumn> &columns, QAbstractItemModel *model)
{
    auto *grid = new WzDataGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(columns);
    grid->setSourceModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternateRowColours(true);
    return grid;
}

WzDataGrid *AddReportGrid(QWidget *window, const ReportFrame &frame,
                          const QList<WzGridColumn> &columns, QAbstractItemModel *model)
{
    // The stretch pushes the filters to the left; a widget added to the row after this call lands
    // at the right edge.
    frame.filters->addStretch();
    WzDataGrid *grid = MakeReportGrid(window, u"DBGridEh1"_s, columns, model);
    frame.root->addWidget(grid, 1);
    AddListNavigator(frame.bar, grid, [grid](int row) {
        // Moving to another row keeps the current column. With no current cell column() is -1,
        // which becomes column 0.
        grid->setCurrentIndex(grid->gridModel()->index(row, std::max(0, grid->currentIndex().column())));
    });
    grid->agent()->AgentCreate();
    return grid;
}

void FillReportCombo(TExpandComboBox &combo, const QList<ComboEntry> &entries, int index)
{
    // Refilling would emit currentIndexChanged and set off handlers such as the one from
    // FollowCategoryCombo; the blocker holds until the function returns, so it covers the
    // selection below too.
    const QSignalBlocker quiet(combo);
    fillComboEntries(combo, entries);
    // With 5 entries, -1 selects 4 and 9 is cut to 4. An empty combo gives -1, which is no
    // selection.
    combo.setCurrentIndex(index < 0 ? combo.count() - 1 : std::min(index, combo.count() - 1));
}

TExpandComboBox *AddReportCombo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                const QString &name, int width)
{
    row->addWidget(new QLabel(caption, parent));
    TExpandComboBox *combo = makeFilterCombo(parent, name, width);
    row->addWidget(combo);
    return combo;
}

QLabel *AddAcceleratorLabel(QWidget *parent, QHBoxLayout *row, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    row->addWidget(label);
    return label;
}

void AddReportCaption(QWidget *parent, QHBoxLayout *row, const QString &caption)
{
    row->addSpacing(20);
    auto *label = new QLabel(caption, parent);
    // A 9 point font becomes 15 points; a font of 10 pixels is first raised to 12 and becomes 20.
    QFont big = label->font();
    // The widget font may be set in pixels, when it has no point size.
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() + 6);
    else
        big.setPixelSize(std::max(big.pixelSize(), 12) + 8);
    big.setBold(true);
    label->setFont(big);
    row->addWidget(label);
}

QLabel *AddValueLabel(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &name)
{
    row->addWidget(new QLabel(caption, parent));
    auto *value = new QLabel(parent);
    value->setObjectName(name);
    value->setTextFormat(Qt::PlainText); // names from the database, shown as they are
    value->setMinimumWidth(120);
    row->addWidget(value);
    return value;
}
