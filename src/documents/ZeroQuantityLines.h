#pragma once

#include <QList>

#include <functional>
#include <optional>
#include <vector>

// The rows of a document's lines that a save writes, in order. A line of zero quantity
// is left out and its row added to dropped, unless the user, asked at that row, chooses
// to correct the zero lines: then nothing is to be saved (nullopt). The question comes
// before anything is written, so that nothing waits on the user inside a transaction.
std::optional<std::vector<int>> RowsWithQuantity(int lineCount,
                                                 const std::function<bool(int row)> &zeroLine,
                                                 const std::function<bool(int row)> &correctZeroLines,
                                                 QList<int> &dropped);
