#pragma once

#include "components/QueryOption.h"

#include <QString>

struct OutDocumentInputWidgets;
struct OutDocumentSettings;

// The stock-out input's own pieces beside its window (TfrmWZ_WZCKSR).

// 打印: the grid of the document shown, under the hospital's title, with its header as
// the subtitle.
void PrintStockOutInput(const OutDocumentInputWidgets &w, const OutDocumentSettings &settings);
// The lookup the name cell opens: for a return to stock at site "8" the lines issued to
// the recipient (false, after the warning, when none is chosen), otherwise the stock
// batches; with the free fields the site uses.
bool StockOutLineLookup(const OutDocumentSettings &settings, bool returnCase,
                        const QString &recipientId, TQueryOption *option);
