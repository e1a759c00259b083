#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <QList>
#include <QStringList>

// What the return input shows: its grid columns in design order and its lookups.

QList<WzGridColumn> ReturnInputColumns(const QString &amountFormat);
// Fields the return input's grid shows in the mode: packages or units, the joined
// size and model at site variant "9", the retail price when it is shown.
QStringList HiddenReturnFields(const ReturnMode &mode, const ReturnSettings &s);

TQueryOption ReturnDepartmentLookupOption();
// The lookup of the line's name cell: the material lookup (of the storeroom when
// materials are kept per storeroom), the returner's issued rows, or what the picked
// department holds.
TQueryOption ReturnLineLookupOption(ReturnLookup lookup, const ReturnSettings &s,
                                    const QString &returnerId, const QString &deptId);

// A pick of a lookup by column name (lower case) from its values in field order.
LookupRow RowFromPick(const TQueryOption &option, const QStringList &values);

// The application's grid, in design order; the tender period shows its name.
QList<WzGridColumn> ApplicationColumns(const QString &amountFormat,
                                       const QList<QPair<QString, QString>> &tenderPeriods);
TQueryOption ApplicationStoreroomLookupOption();
TQueryOption ApplicationMaterialLookupOption(const QString &storeId);
TQueryOption ApplicationManufacturerLookupOption();
