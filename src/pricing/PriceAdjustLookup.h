#pragma once

#include "components/QueryOption.h"
#include "pricing/PriceAdjustStore.h"

#include <QStringList>

// The batch lookup of the adjustment input: the storeroom's batches with stock
// (VW_WZ_CKKCCX), searched by name, pinyin or wubi initials.
TQueryOption PriceAdjustBatchLookupOption(qint64 storeroom);

// The line a picked batch gives: names, units, the batch's prices as old and new prices,
// the markup of its item row. False, the line unchanged, when the pick carries no row.
bool FillAdjustLineFromBatch(PriceAdjustLine &line, const QStringList &values);
