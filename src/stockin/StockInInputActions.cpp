/*
 * Carries out on screen what the stock-in rules, checks and database steps have decided. One
 * function applies the column overrides to the grid and its line model, and one prints the grid
 * under a server date. The other three turn a check, save or delete result into messages and
 * cursor moves, and return whether it went through without a refusal they must stop for.
 */
#include "stockin/StockInInputActions.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/TfrmPrintGrid.h"
#include "stockin/StockInGridSettings.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLineEntry.h"
#include "stockin/StockInLineModel.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInSave.h"

using namespace Qt::StringLiterals;

void ApplyStockInColumnOverrides(WzDataGrid &grid, StockInLineModel &lines,
                                 const StockInWindowSettings &window)
{
    for (const StockInColumnOverride &o : StockInColumnOverrides(window)) {
        const int position = FindGridColumn(grid, lineFieldName(o.field));
        // An override for a column the grid does not have is skipped.
        if (position < 0)
            continue;
        // Visibility is optional: unset leaves the column as it is, while a set false hides it. An
        // empty caption likewise keeps the title.
        if (o.visible)
            grid.setGridColumnVisible(position, *o.visible);
        if (!o.caption.isEmpty())
            grid.setColumnCaption(position, o.caption);
    }
    QSet<LineField> readOnly = StockInParameterReadOnlyFields(window);
    // Runs after the loop because the file is searched by the captions now on the grid, including
    // those just overridden. The two sets are united, so neither source can lift a lock set by the
    // other.
    readOnly.unite(ReadOnlyColumns(ReturnKeyIniPath(), CurrentColumnCaptions(grid.columnStates())));
    lines.setReadOnlyFields(readOnly);
}

void PrintStockInInput(WzDataGrid *grid, const StockInHeaderTexts &header)
{
    // An empty grid ends here, before the server is asked for its date.
    if (grid->gridModel()->rowCount() == 0)
        return;
    QString serverDate;
    try {
        serverDate = GetServerDateText();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    const GridPrintTexts t = stockInInputPrintTexts(session().HospitalName, header,
                                                    session().UserName, serverDate);
    PrintGrid(grid, t.title, t.subtitle, t.footer);
}

bool ShowStockInDeleteResult(const StockInDeleteResult &result)
{
    switch (result.outcome) {
    case StockInDeleteResult::Outcome::Deleted:
        break;
    // The user is warned, yet the result is still true; only Failed returns false.
    case StockInDeleteResult::Outcome::ChangedElsewhere:
        ShowWarning(ChangedElsewhereOnDeleteMessage());
        break;
    case StockInDeleteResult::Outcome::Failed:
        ShowWarning(DeleteFailedMessage());
        return false;
    }
    return true;
}

bool ShowStockInCheck(const StockInSaveCheck &check, QWidget *supplier, StockInLineEntry &entry)
{
    if (check.ok)
        return true;
    // A check can fail without a text; then only the focus moves.
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    // The supplier takes precedence over a cell, and a negative row means there is no cell to go
    // to.
    if (check.focusSupplier)
        supplier->setFocus();
    else if (check.row >= 0)
        entry.toCell(check.row, check.field);
    return false;
}

bool ShowStockInSaveResult(const StockInSaveResult &result, WzDataGrid &grid,
                           StockInLineEntry &entry)
{
    switch (result.outcome) {
    case StockInSaveResult::Outcome::CorrectZeroLines:
        // Switches the highlight on in the shared stock-in memory. That is a plain assignment, so
        // the repaint has to be requested here.
        stockInMemory().zeroQuantityHighlight = u"Y"_s;
        grid.viewport()->update();
        entry.toFirstColumn();
        return false;
    // Unlike the other two refusals, this one leaves the current cell where it is.
    case StockInSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(ChangedElsewhereOnSaveMessage());
        return false;
    case StockInSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.failedMessage, result.errorText);
        entry.toFirstColumn();
        return false;
    case StockInSaveResult::Outcome::Saved:
        break;
    }
    return true;
}
