#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentEntry.h"

#include <QDate>
#include <QList>
#include <QString>

class SqlSession;

// The open equipment purchase orders the purchase-order pick lists, and their lines.

QString EquipmentOrderPickTitle();
QString PickStartAfterEndMessage();
QString PickEndBeforeStartMessage();

// The purchase methods in use, which are the types of the orders.
ChoiceList LoadEquipmentPurchaseTypes(SqlSession &db);

// The orders not yet called into a stock-in, registered from start to end (both
// included), of the type when one is chosen and of the number (trimmed) when one is
// typed; in the order they were made.
DocumentListQuery EquipmentOrderListQuery(const QDate &start, const QDate &end,
                                         const QString &typeId, const QString &number);
DocumentListQuery EquipmentOrderLinesQuery(qint64 orderId);

QList<WzGridColumn> EquipmentOrderColumns();
QList<WzGridColumn> EquipmentOrderLineColumns();
