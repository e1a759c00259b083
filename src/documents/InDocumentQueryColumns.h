#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>

struct WzParameters;

// The grid columns of the stock-in query windows, with what the system parameters
// show, hide and caption already applied; the windows only hand them to their grids.

// Lines of the stock-in query (DBGridEh1 of TfrmWZ_WZRKCX).
QList<WzGridColumn> stockInLineColumns(const WzParameters &params);
// Documents of the stock-in query in site variant "9" (DBGridEh2).
QList<WzGridColumn> stockInDocumentColumns();
// The stock-in journal (DBGridEh1 of TfrmWZ_WZRKMX).
QList<WzGridColumn> stockInJournalColumns(const WzParameters &params);

// Whether the invoice state is offered and its column shown (entry 10 of
// StockInColumnFlags is "Y").
bool stockInInvoiceStateShown(const WzParameters &params);
// A line whose reversal mark is not "Z" has been reversed; the list draws it in red.
bool isReversedLine(const QString &reversalMark);
