#pragma once

#include "masterdata/DictionaryRows.h"

#include <QtGlobal>

#include <optional>

// The suppliers (BM_WZGHDW, found by their id) and the manufacturers (BM_WZSCCJ, found by
// their code) as their windows keep them. With deptId set (WZ_WZSCCJGHDWSFBMXZ "Y")
// only the rows of that department or of none (empty or 0) are listed.

// Suppliers by code.
Statement supplierListStatement(std::optional<qint64> deptId);
// The owner is written only when a supplier is added.
DictionaryStatements supplierStatements();

// Manufacturers by the length of the code, then the code: numeric codes in numeric
// order, the greatest last.
Statement manufacturerListStatement(std::optional<qint64> deptId);
DictionaryStatements manufacturerStatements();
