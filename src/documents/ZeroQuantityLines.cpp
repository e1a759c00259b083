/*
 * Splits the lines into rows to save and rows of zero quantity, and stops at once when the user
 * wants to correct them.
 */
#include "documents/ZeroQuantityLines.h"

std::optional<std::vector<int>> RowsWithQuantity(int lineCount,
                                                 const std::function<bool(int row)> &zeroLine,
                                                 const std::function<bool(int row)> &correctZeroLines,
                                                 QList<int> &dropped)
{
    std::vector<int> rows;
    for (int row = 0; row < lineCount; ++row) {
        if (!zeroLine(row)) {
            rows.push_back(row);
            continue;
        }
        // Without a callback, zero lines are dropped unasked. With one, the question is put again
        // at each zero line until it is answered with true; rows already added to dropped stay
        // there.
        if (correctZeroLines && correctZeroLines(row))
            return std::nullopt;
        dropped << row;
    }
    return rows;
}
