#pragma once

#include "stockin/StockInLine.h"
#include "stockin/StockInSettings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// The outcome of ValidateStockInLines: either the lines may be saved, or the first
// failure with the message the window shows and the cell it puts the cursor on.
struct StockInValidation
{
    bool ok = false;
    QString message; // empty for a document without lines: refused without a message
    int row = -1;
    LineField field = LineField::WZMC00;
    QString firstCategory; // WZSXMC of the first line
};

// What the header contributes to the check of the lines.
struct StockInValidationInput
{
    // A buyer is given: picked in the buyer lookup (buyer input mode "2") or selected
    // in the drop-down list (mode "1").
    bool buyerGiven = false;
    // Today as the workstation knows it.
    QDate today;
    // The grid's columns that the settings file marks as required, in grid order, with
    // the captions the grid shows (see StockInGridSettings::requiredColumns).
    QList<ColumnCaption> requiredColumns;
};

// The checks before a save, line by line in order; the first failure ends them.
StockInValidation ValidateStockInLines(const std::vector<StockInLine> &lines,
                                       const StockInValidationInput &input,
                                       const StockInSettings &settings);

// The captions of the required columns that are empty in the line, each preceded by a
// blank and separated by ","; *firstField gets the first of them. Empty when none is.
QString CheckRequiredColumns(const StockInLine &line, const QList<ColumnCaption> &requiredColumns,
                             LineField *firstField = nullptr);

// The question asked when Enter ends a line and the document is about to reach its
// line limit; empty when the limit is not near.
QString LineCapQuestion(int lineCount, const QString &lineLimit);

// While the zero-quantity highlight is on, lines whose quantity rounds to zero are
// painted red.
bool QuantityRoundsToZero(const StockInLine &line, int decimals);
