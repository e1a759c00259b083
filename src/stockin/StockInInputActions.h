#pragma once

class QWidget;
class StockInLineEntry;
class StockInLineModel;
class WzDataGrid;
struct StockInDeleteResult;
struct StockInHeaderTexts;
struct StockInSaveCheck;
struct StockInSaveResult;
struct StockInWindowSettings;

// What the stock-in input shows of its steps, beside the window.

// The parameters decide these columns whatever the user's stored layout says: shown,
// captions and the fields that may not be typed.
void ApplyStockInColumnOverrides(WzDataGrid &grid, StockInLineModel &lines,
                                 const StockInWindowSettings &window);
// 打印 of the input: the lines shown under the header's texts; nothing without lines.
void PrintStockInInput(WzDataGrid *grid, const StockInHeaderTexts &header);
// A delete refused or failed; false when the window is to leave it at that.
bool ShowStockInDeleteResult(const StockInDeleteResult &result);
// The checks before a save failed: their message, then the focus to the supplier or the
// cursor to the cell at fault. Returns check.ok.
bool ShowStockInCheck(const StockInSaveCheck &check, QWidget *supplier, StockInLineEntry &entry);
// A save that did not store the document: its message and where the cursor goes; true
// when saved.
bool ShowStockInSaveResult(const StockInSaveResult &result, WzDataGrid &grid,
                           StockInLineEntry &entry);
