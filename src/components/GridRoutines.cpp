/*
 * Serves the document grids with free functions that hold no state between calls; whatever
 * outlives a call sits in the grid, the edit or the INI file. Column searches yield display
 * positions, which must pass through logicalColumn before they address the model. Enter runs
 * through NextEnterColumn, which makes sure the INI section exists, lets nextEnterStep choose a
 * column and then moves the cursor. ReadOnlyGridKey hands Tab to GridTabNavigate, and both lookup
 * openers end in ShowEditorOverCell.
 */
#include "components/GridRoutines.h"

#include "common/text/HisPublic.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"
#include "common/text/TextRoutines.h"
#include "common/session/UserOptions.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/PagedQueryModel.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

#include <QDir>
#include <QKeyEvent>
#include <QSet>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

int FindGridColumn(const QList<GridColumnState> &columns, const QString &fieldName)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int FindGridColumn(const WzDataGrid &grid, const QString &fieldName)
{
    return FindGridColumn(grid.columnStates(), fieldName);
}

int FindGridColumnIndex(const WzDataGrid &grid, const QString &fieldName)
{
    for (int position = 0; position < grid.gridColumnCount(); ++position) {
        if (grid.columnFieldName(position) == fieldName)
            return position;
    }
    return -1;
}

int CurrentGridRow(const WzDataGrid &grid)
{
    return grid.currentIndex().isValid() ? grid.currentIndex().row() : -1;
}

void MoveToCell(WzDataGrid &grid, int row, const QString &fieldName)
{
    // The row moves first and keeps the current column. Without a current cell column() is -1,
    // which would make an invalid index, so it is raised to 0. A row outside the model leaves the
    // cursor's row as it is, and the column step below still runs.
    if (row >= 0 && row < grid.gridModel()->rowCount())
        grid.setCurrentIndex(grid.gridModel()->index(row, std::max(0, grid.currentIndex().column())));
    const int position = FindGridColumn(grid, fieldName);
    if (position >= 0)
        grid.setSelectedGridColumn(position);
    grid.setFocus();
}

void ApplyGridSortOrder(WzDataGrid &grid)
{
    // A paged list is sorted by the server, which sees every row; it is read anew.
    if (auto *paged = qobject_cast<PagedQueryModel *>(grid.sourceModel())) {
        // A list with no statement or no rows has nothing to reorder, so the server is not asked
        // again.
        if (!paged->statement().isEmpty() && paged->rowCount() > 0)
            paged->reread(sortedStatement(paged->statement(), GridSortFields(grid)));
        return;
    }
    auto *query = qobject_cast<QSqlQueryModel *>(grid.sourceModel());
    if (!query)
        return;
    ApplyGridSortToQuery(*query, GridSortFields(grid));
}

QList<GridSortColumn> GridSortFields(const WzDataGrid &grid)
{
    // The markers come from the grid's own columns, so nothing but their field names
    // can reach the statement.
    QList<GridSortColumn> columns;
    // The order of the markers is kept, because the first one is the leading sort key.
    for (const GridSortColumn &c : grid.sortColumns()) {
        if (!c.fieldName.isEmpty())
            columns << c;
    }
    return columns;
}

QString ReturnKeyIniPath()
{
    return QDir(session().ProgramDir).filePath(u"vozo_returnkey.ini"_s);
}

QList<QPair<QString, QString>> defaultEnterChain()
{
    // Each value is the key of the next pair, so the pairs form one chain. "备注" has no pair of its
    // own, which is what ends the line there. The texts must equal the grid's captions exactly,
    // brackets included.
    return {
        {u"初始化"_s, u"发票号"_s},       {u"发票号"_s, u"批准文号"_s},
        {u"批准文号"_s, u"物资名称"_s},   {u"物资名称"_s, u"规格"_s},
        {u"规格"_s, u"型号"_s},           {u"型号"_s, u"单位"_s},
        {u"单位"_s, u"数量"_s},           {u"数量"_s, u"单价(元)"_s},
        {u"单价(元)"_s, u"总金额"_s},     {u"总金额"_s, u"发票日期"_s},
        {u"发票日期"_s, u"厂家名称"_s},   {u"厂家名称"_s, u"批号"_s},
        {u"批号"_s, u"生产日期"_s},       {u"生产日期"_s, u"有效期(月)"_s},
        {u"有效期(月)"_s, u"失效日期"_s}, {u"失效日期"_s, u"国别"_s},
        {u"国别"_s, u"中标序号"_s},       {u"中标序号"_s, u"中标期"_s},
        {u"中标期"_s, u"请购科室"_s},     {u"请购科室"_s, u"备注"_s},
    };
}

bool EnsureEnterChain(const QString &path)
{
    IniFile ini(path);
    // A file that could not be read keeps what it holds: no defaults over it.
    if (!ini.readable())
        return false;
    const QString section = QString::fromUtf16(kEnterChainSection);
    // One entry is enough to leave the section alone, so an order edited by hand is not mixed with
    // defaults.
    if (ini.exists() && !ini.keys(section).isEmpty())
        return true;
    for (const auto &[key, value] : defaultEnterChain())
        ini.writeString(section, key, value);
    return ini.save();
}

namespace {

// With every column hidden this falls back to column 0; -1 means there are no columns at all.
int firstShown(const QList<GridColumnState> &columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].visible)
            return i;
    }
    return columns.isEmpty() ? -1 : 0;
}

// Captions are compared exactly, unlike field names in FindGridColumn.
int findCaption(const QList<GridColumnState> &columns, const QString &caption)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].caption == caption)
            return i;
    }
    return -1;
}

} // namespace

EnterStep nextEnterStep(const QList<GridColumnState> &columns, int current, int mode,
                        const IniFile &ini)
{
    const QString section = QString::fromUtf16(kEnterChainSection);
    QString target;
    if (mode == 0) {
        // Values are trimmed as the workstations' own INI reader does.
        target
            = ini.readString(section, QString::fromUtf16(kEnterChainStart), u"发票号"_s).trimmed();
    } else {
        // Without a valid current column there is no caption to look up, so the line counts as
        // complete.
        if (current < 0 || current >= columns.size())
            return {1, -1};
        // No default is passed here: a missing entry gives an empty target, which ends the line
        // below.
        target = ini.readString(section, columns[current].caption).trimmed();
    }
    // A hidden column is passed over by following the order on from it; the set of
    // captions seen stops a chain that runs in a circle.
    QSet<QString> seen;
    // With "规格" hidden, Enter on "物资名称" reads "规格", notes it as seen, reads its entry "型号" and
    // stops there if that column is shown. Each further round needs a new caption that some column
    // carries, so the loop ends after at most one round more than there are columns.
    while (true) {
        // An order that runs out ends the line in mode 1, also when it ran out behind a hidden
        // column. In mode 0 the cursor has to start somewhere, so the first shown column is taken.
        if (target.isEmpty())
            return {mode == 0 ? 0 : 1, mode == 0 ? firstShown(columns) : -1};
        const int found = findCaption(columns, target);
        if (found < 0 || seen.contains(target))
            return {0, firstShown(columns)};
        if (columns[found].visible)
            return {0, found};
        seen.insert(target);
        target = ini.readString(section, target).trimmed();
    }
}

int NextEnterColumn(WzDataGrid &grid, int mode)
{
    const QString path = ReturnKeyIniPath();
    // The result is not needed: if the defaults could not be written, nextEnterStep works with
    // whatever the file yields.
    EnsureEnterChain(path);
    const IniFile ini(path);
    const EnterStep step = nextEnterStep(grid.columnStates(), grid.selectedGridColumn(), mode, ini);
    // Column -1 leaves the selection where it is, and the caller learns the outcome from the
    // result alone.
    if (step.column >= 0)
        grid.setSelectedGridColumn(step.column);
    return step.result;
}

void DateFieldGetText(const QVariant &value, QString &text, bool /*displayText*/)
{
    text = value.toString();
    if (!text.isEmpty())
        text = FormatDate8(text);
}

void SetAlternateRowColor(const WzDataGrid &grid, int row, QColor &background)
{
    if (grid.gridModel()->rowCount() == 0 || !userOptions().WZ_DJYS)
        return;
    background = alternateRowColour(row + 1);
}

QString JoinSelectedValues(const WzDataGrid &grid, const QString &fieldName,
                           const QString &separator)
{
    const int position = FindGridColumn(grid, fieldName);
    const WzGridModel *model = grid.gridModel();
    QString result;
    if (position < 0 || !grid.selectionModel())
        return result;
    // The model is addressed by logical column, which differs from the position once columns have
    // been moved.
    const int logical = grid.logicalColumn(position);
    QList<int> rows;
    // The selection lists cells, not rows: two selected rows across three columns give six
    // indexes. Keeping only the first index of a row leaves two values, as in "A,B," with a comma
    // as separator.
    for (const QModelIndex &index : grid.selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    for (int row : std::as_const(rows))
        result += model->fieldValue(row, logical).toString() + separator;
    return result;
}

std::optional<QChar> TypedCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    // Backspace and Escape carry a text of one character too, but not a printable one. Shift is
    // allowed, since it is part of typing capitals.
    if (text.size() != 1 || !text.at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    return text.at(0);
}

void GridTabNavigate(QWidget *window, WzDataGrid &grid, int &key, Qt::KeyboardModifiers shift)
{
    // Cleared before the focus check, so Tab is used up even when the cursor does not move.
    key = 0;
    if (!window || window->focusWidget() != &grid)
        return;
    // Moves are counted within this list of shown positions, so hidden columns are skipped without
    // further tests.
    QList<int> shown;
    for (int position = 0; position < grid.gridColumnCount(); ++position) {
        if (grid.isGridColumnVisible(position))
            shown << position;
    }
    if (shown.isEmpty())
        return;
    const WzGridModel *model = grid.gridModel();
    const int rows = model->rowCount();
    int row = grid.currentIndex().isValid() ? grid.currentIndex().row() : 0;
    // A selected column that is hidden, or none at all, counts as the first shown one.
    qsizetype at = shown.indexOf(grid.selectedGridColumn());
    if (at < 0)
        at = 0;
    if (shift.testFlag(Qt::ShiftModifier)) {
        if (at == 0) {
            // On row 0 the row stays, so Shift+Tab in the first column goes to the last column of
            // the same row.
            row = qMax(0, row - 1);
            at = shown.size() - 1;
        } else {
            --at;
        }
    } else if (at == shown.size() - 1) {
        // With 5 rows, Tab at the end of row 4 gives min(4, 5) = 4: the cursor returns to the
        // first column of the last row.
        row = qMin(qMax(rows - 1, 0), row + 1);
        at = 0;
    } else {
        ++at;
    }
    // An empty grid has no cell to make current, so only the selected column changes.
    if (rows > 0)
        grid.setCurrentIndex(model->index(row, grid.logicalColumn(shown[at])));
    else
        grid.setSelectedGridColumn(shown[at]);
}

bool ReadOnlyGridKey(QWidget *window, QObject *sender, WzDataGrid &grid, int &key,
                     Qt::KeyboardModifiers shift)
{
    if (!KeyFromWithin(sender, &grid))
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Backtab; adding Shift makes the move go left whatever modifiers
        // came with it.
        GridTabNavigate(window, grid, key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return true;
    }
    const QModelIndex current = grid.currentIndex();
    const bool lastRow = current.isValid() && current.row() == grid.gridModel()->rowCount() - 1;
    if ((key == Qt::Key_Down && lastRow) || key == Qt::Key_Insert
        || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier))) {
        key = 0;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // On the last row Enter does not move, but is still consumed below.
        if (current.isValid() && !lastRow)
            grid.setCurrentIndex(current.sibling(current.row() + 1, current.column()));
        key = 0;
    }
    // True says only that the key came from the grid. Whether it was consumed shows in key being
    // 0.
    return true;
}

void ShowEditorOverCell(QWidget *edit, WzDataGrid &grid, const QString &text)
{
    if (!edit)
        return;
    QRect cell = grid.visualRect(grid.currentIndex());
    // The cell's rectangle is in the viewport's coordinates; the edit lives beside the
    // grid, so it goes through the grid's own and then the parent's.
    cell.translate(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
    edit->setGeometry(cell.left() + grid.x(), cell.top() + grid.y(), cell.width() + 3,
                      cell.height());
    // A hidden widget cannot take the focus at once, so the edit is shown first. The text goes in
    // as a property because only a QWidget is known here.
    edit->setVisible(true);
    edit->setProperty("text", text);
    edit->setFocus();
}

namespace {

void beginLookupEdit(TInputEditBDE *edit, WzDataGrid &grid, const QString &fieldName,
                     const QString &text)
{
    if (!edit)
        return;
    edit->applyUserOptions();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    edit->setPalette(palette);
    // The cell shows nothing while the lookup over it is open.
    if (grid.currentIndex().isValid())
        grid.gridModel()->setFieldValue(grid.currentIndex().row(), fieldName, u" "_s);
    ShowEditorOverCell(edit, grid, text);
}

} // namespace

void BeginNameLookupEdit(TInputEditBDE *edit, WzDataGrid &grid, const QString &text)
{
    beginLookupEdit(edit, grid, u"WZMC00"_s, text);
}

void OpenNameLookup(TInputEditBDE *edit, const TQueryOption &option, WzDataGrid &grid,
                    const QString &text)
{
    // The option is set before the edit opens, because applyUserOptions then puts the user's own
    // record number into it.
    edit->setQueryOption(option);
    edit->clearResultList();
    edit->clear();
    BeginNameLookupEdit(edit, grid, text);
    edit->raise();
}

void BeginApprovalNoLookupEdit(TInputEditBDE *edit, WzDataGrid &grid, const QString &text)
{
    beginLookupEdit(edit, grid, u"PZWH00"_s, text);
}

bool CellLookupKeyDown(TInputEditBDE *lookup, QWidget *grid, int key,
                       const std::function<void(bool byEnter)> &leave)
{
    // This also covers a pop-up whose opening is still pending, so a quick Enter or Escape goes to
    // it as well.
    if (lookup->popupBusy())
        return false;
    if (lookupEnterKey(key)) {
        leave(true);
        return false;
    }
    if (key != Qt::Key_Escape)
        return false;
    // The result list is emptied before leave(false), so the callback finds no pick from the
    // dropped search. The grid takes the focus last, after whatever the callback does.
    lookup->clearResultList();
    lookup->clear();
    leave(false);
    grid->setFocus();
    return true;
}
