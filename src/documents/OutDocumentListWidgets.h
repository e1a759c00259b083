#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QSqlRecord;
class TExpandComboBox;
class WzDataGrid;
struct OutDocument;
struct OutDocumentSettings;

// What the stock-out confirmation, audit and query windows share: the design columns of
// their grids, the column rules of the parameters, the receiver box, the documents of
// list rows and the red of reversed lines.

QList<WzGridColumn> StockOutConfirmListColumns();
QList<WzGridColumn> StockOutAuditListColumns();
// The lines of a document; the confirmation window shows the retail amount and the
// sterilisation date column too.
QList<WzGridColumn> StockOutListLineColumns(const QString &amountFormat, bool confirmation);

// The lines of the out-document query windows: 消耗品出库查询's, or (transfers) the
// transfer-out query's, which has no requisition confirmer, sterilisation date, retail
// or staff columns.
QList<WzGridColumn> StockOutQueryColumns(const QString &amountFormat, bool transfers = false);
// The number of distinct document numbers (RCKDH0) of the rows the grid shows, into
// that column's footer.
void CountDocumentNumbers(WzDataGrid &grid);

// Markup and retail price by their switches, size and model apart or together by the
// site, the extra fields in use under their captions.
void ApplyStockOutLineRules(WzDataGrid &grid, const OutDocumentSettings &settings);
// Size and model apart or together by the site, the extra fields in use under their
// captions.
void ApplyOutSizeAndExtColumns(WzDataGrid &grid, const OutDocumentSettings &settings);

// Fills the receiver box anew and selects again the entry whose text it showed; when
// that is no longer listed, nothing is selected (and a list of no receiver follows);
// an empty box selects its first entry. Signals are held back: the caller reads the list.
void RefillReceiverBox(TExpandComboBox &box, const QList<ComboEntry> &entries);

// A document of a list row (RCKID0, RCKDH0, RCKBMC, BZ0000, KSQLDH, SHBMBH, CGYGBH).
OutDocument StockOutDocFromRecord(const QSqlRecord &record);

// The keys of a read-only lines grid under a document list, previewed by window: Tab
// moves across its columns (and does nothing outside it); in it, Down on the last line,
// Insert and Ctrl+Delete are ignored and Enter goes to the next line. True when the key
// was taken (set to 0).
bool LinesGridKeys(QWidget *window, WzDataGrid &lines, QObject *sender, int &key,
                   Qt::KeyboardModifiers shift);

// Draws the rows its test names in red (reversed lines).
class RedRowDelegate : public QStyledItemDelegate
{
public:
    RedRowDelegate(std::function<bool(int row)> red, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<bool(int row)> m_red;
};
