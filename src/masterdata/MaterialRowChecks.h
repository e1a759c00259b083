#pragma once

#include <QString>

#include <functional>
#include <optional>

// The checks every row of the material dictionary editor must pass before it is
// stored, in their order; the first that fails is reported with its message and the
// field whose column takes the focus.
struct MaterialRowFailure
{
    int check = 0; // 1 to 7
    QString message;
    QString field;
};

// value(field) gives the row's value of a field ("WZMC00", "WZDMBM", "BZDW00",
// "JLDW00", "BZBHSL").
using MaterialRowValue = std::function<QString(const QString &field)>;

// ValidateMaterialRow: the first failing check of one row, or none.
std::optional<MaterialRowFailure> ValidateMaterialRow(const MaterialRowValue &value);

// ValidateMaterialRows: the first failing row (from 0) of rows rows and its failure.
struct MaterialRowsFailure
{
    int row = -1;
    MaterialRowFailure failure;
};
std::optional<MaterialRowsFailure>
ValidateMaterialRows(int rows, const std::function<QString(int row, const QString &field)> &value);
