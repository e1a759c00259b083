#pragma once

#include "components/GridColumn.h"
#include "returns/ReturnRules.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;
class WzDataGrid;

// The grids of the return confirmation, audit and correction windows.

QList<WzGridColumn> ReturnConfirmListColumns();
QList<WzGridColumn> ReturnConfirmLineColumns(const QString &amountFormat);
QList<WzGridColumn> ReturnAuditListColumns();
QList<WzGridColumn> ReturnAuditLineColumns(const QString &amountFormat);
QList<WzGridColumn> ReturnReversalLineColumns(const QString &amountFormat);

// The lines in packages (the in-type modes: unit, quantity and price of the package) or
// in measuring units (the out-type modes).
void ApplyReturnUnitColumns(WzDataGrid &lines, const ReturnMode &mode);

// The return mode a list window works in; for a value that is not a mode the window
// says so and closes, showing nothing.
std::optional<ReturnMode> ReturnWindowMode(QWidget *window, const QString &value);
