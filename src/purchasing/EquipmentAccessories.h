#pragma once

#include "components/GridColumn.h"
#include "purchasing/EquipmentRowModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class SqlSession;

// The accessories of an asset line of an equipment stock-in (SB_RCKFJ0): what the
// accessories window reads, checks and writes, apart from its widgets.

QString AccessoriesTitle();
QString AccessoryAuditedNoAddMessage();
QString AccessoryDeleteQuestion();
QString AccessorySaveFailedMessage(); // "保存数据出错!"
QString AccessoryDeleteFailedMessage();

// The fields of an accessory row, and the grid's columns (the unit shows twice).
QStringList AccessoryFields();
QList<WzGridColumn> AccessoryColumns();
QSet<QString> AccessoryTypedFields();
// Prices take digits and ".", quantities per unit digits only.
bool AccessoryAcceptsKey(const QString &field, QChar c);
// Enter walks 附件名称 → 资产编号 → 规格 → 型号 → 单价 → 单件数量 → 单位, where the row
// ends (empty text), as it does on the read-only columns after it.
QString AccessoryEnterField(const QString &field);
// A typed quantity per unit gives the quantity (times the line's quantity), and the
// quantity or the price the amount.
void DeriveAccessory(EquipmentRowModel &rows, int row, const QString &field,
                     const QString &lineQuantity);

// What the accessory lookup's pick does to a row.
enum class AccessoryPick {
    Picked, // the asset went into the row
    Cleared, // the lookup was emptied: so is the row's asset
    KeepOpen, // text without a pick: the row stays as it was and the lookup open
};
// values in the lookup's column order (0 name, 1 unit, 2 asset code, 5 asset id).
AccessoryPick ApplyPickedAccessory(EquipmentRowModel &rows, int row, const QStringList &values,
                                   const QString &text, const QString &lineId);

struct AccessoryCheck
{
    bool ok = true;
    int row = -1;
    QString field;
    QString message;
};
// Every row needs its name, size, price, quantity per unit, quantity and amount.
AccessoryCheck ValidateAccessoryLines(const EquipmentRowModel &rows);

// The accessories of a line (normal ones only), in the order they were entered.
QList<EquipmentRecord> LoadAccessories(SqlSession &db, qint64 lineId);
// The audit state of the document of a line; empty when there is no such line.
QString ReadLineDocumentStatus(SqlSession &db, qint64 lineId);

struct AccessorySaveResult
{
    enum class Outcome { Saved, Audited, Failed };
    Outcome outcome = Outcome::Failed;
    QString errorText;
};
// The changes of the rows and the line's accessories flag ('1' with accessories, '2'
// without) in one transaction, while the document is unaudited.
AccessorySaveResult SaveAccessories(SqlSession &db, qint64 lineId, const EquipmentRowModel &rows);
