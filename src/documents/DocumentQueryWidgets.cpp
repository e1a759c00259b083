/*
 * Fills the linked filter combos, moves a grid's current row from navigator buttons and prepares a
 * grid for printing. The category combos form a chain: a new first level refills the second and
 * resets the third, a new second level refills the third. fillComboEntries() works with the
 * combo's signals blocked, so each refill function has to bring all the levels below it up to date
 * itself. DbError from the refills and from readAllGridRows() ends in a dialog.
 */
#include "documents/DocumentQueryWidgets.h"

#include "common/db/DbError.h"
#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/TfrmPrintGrid.h"
#include "documents/DocumentFlowWidgets.h"

#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

void fillComboEntries(TExpandComboBox &combo, const QList<ComboEntry> &entries)
{
    // Without the blocker, clearing and refilling would reach the combo's change handlers as if
    // the user had chosen something.
    const QSignalBlocker blocker(&combo);
    combo.clear();
    QStringList values;
    for (const ComboEntry &e : entries) {
        combo.addItem(e.text);
        values << e.value;
    }
    // Values belong to the items by position, which is why both are built in the same loop.
    combo.setValues(values);
    combo.setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

TExpandComboBox *makeFilterCombo(QWidget *parent, const QString &name, int width)
{
    auto *c = new TExpandComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(width);
    return c;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void refillSecondLevelCategories(const TExpandComboBox &level1, TExpandComboBox &level2,
                                 TExpandComboBox &level3)
{
    try {
        QList<ComboEntry> entries {allCategoriesEntry()};
        const QString code = level1.currentValue();
        // For an empty code secondLevelCategories() would return the categories of every first
        // level, so it is not called and only the "<全部>" entry remains.
        if (!code.isEmpty())
            entries << secondLevelCategories(hisDb(), code, CategoryValue::Id);
        // Both combos are touched only after the read has succeeded; a DbError leaves them as they
        // were.
        fillComboEntries(level2, entries);
        fillComboEntries(level3, {allCategoriesEntry()});
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void refillThirdLevelCategories(const TExpandComboBox &level2, TExpandComboBox &level3)
{
    try {
        QList<ComboEntry> entries {allCategoriesEntry()};
        const QString id = level2.currentValue();
        if (!id.isEmpty())
            entries << thirdLevelCategories(hisDb(), id);
        fillComboEntries(level3, entries);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// A false result means the error has been shown already and the caller should stop, as
// printGridWithStatusNames() does.
bool readAllGridRows(WzDataGrid &grid)
{
    try {
        grid.gridModel()->readAllRows();
        return true;
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return false;
    }
}

void printGridWithStatusNames(WzDataGrid *grid, const QString &statusName,
                              const QString &caption, const QString &title,
                              const QString &subtitle, const QString &footer)
{
    if (!readAllGridRows(*grid))
        return;
    // Column 0 is taken to be the status column. This copy of its definition is kept to put the
    // column back once PrintGrid() returns; the changed copy shows the field with the names,
    // without the pick list made for the original field.
    const WzGridColumn status = grid->gridColumn(0);
    WzGridColumn named = status;
    named.fieldName = statusName;
    named.caption = caption;
    named.pickList.clear();
    grid->replaceGridColumn(0, named);
    PrintGrid(grid, title, subtitle, footer);
    grid->replaceGridColumn(0, status);
}

QToolButton *addToolButton(QWidget *parent, QLayout *layout, const QString &name,
                           const QString &text)
{
    QToolButton *b = MakeToolButton(parent, name, text);
    layout->addWidget(b);
    return b;
}

QString gridOrderedStatement(const WzDataGrid &grid, const QString &sql)
{
    // Without sort columns the statement keeps its own ORDER BY.
    if (grid.sortColumns().isEmpty())
        return sql;
    return sortedStatement(sql, GridSortFields(grid));
}

int navigatorRow(NavigatorStep step, int currentRow, int rows)
{
    // Without rows the upper bound rows - 1 would lie below the lower bound 0, so this case is
    // answered before qBound() is used.
    if (rows <= 0)
        return -1;
    switch (step) {
    case NavigatorStep::First:
        return 0;
    case NavigatorStep::Prior:
        // The result stays inside the list: with 5 rows, Prior on row 0 stays at 0 and Next on row
        // 4 stays at 4. A current row of 9 left from a longer list moves to 4.
        return qBound(0, currentRow - 1, rows - 1);
    case NavigatorStep::Next:
        return qBound(0, currentRow + 1, rows - 1);
    case NavigatorStep::Last:
        break;
    }
    return rows - 1;
}

void addNavigator(QWidget *parent, QLayout *layout, WzDataGrid *grid)
{
    struct Button
    {
        NavigatorStep step;
        QString text;
        QString hint;
    };
    const Button buttons[] = {{NavigatorStep::First, u"|<"_s, u"首记录"_s},
                              {NavigatorStep::Prior, u"<"_s, u"上一记录"_s},
                              {NavigatorStep::Next, u">"_s, u"下一记录"_s},
                              {NavigatorStep::Last, u">|"_s, u"末记录"_s}};
    int i = 0;
    for (const Button &b : buttons) {
        // The buttons are named Navigator1 to Navigator4 in the order of the array, so reordering
        // it changes which name a step has.
        QToolButton *button
            = addToolButton(parent, layout, u"Navigator"_s + QString::number(++i), b.text);
        button->setToolTip(b.hint);
        const NavigatorStep step = b.step;
        // With the grid as context object the connection ends when the grid is destroyed, so the
        // captured pointer is not used after that. The step is captured as a copy because the
        // array of buttons is gone when a click arrives.
        QObject::connect(button, &QToolButton::clicked, grid, [grid, step] {
            WzGridModel *model = grid->gridModel();
            const QModelIndex current = grid->currentIndex();
            const int row
                = navigatorRow(step, current.isValid() ? current.row() : 0, model->rowCount());
            // An empty grid has no row to go to, and the current cell is left alone.
            if (row < 0)
                return;
            const int column = current.isValid() ? current.column() : grid->logicalColumn(0);
            grid->setCurrentIndex(model->index(row, column));
        });
    }
}
