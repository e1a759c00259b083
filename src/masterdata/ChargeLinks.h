#pragma once

#include "components/QueryOption.h"
#include "masterdata/MaterialStore.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class DbError;
class SqlSession;

// The charge items that materials are billed under (WZ_WZXX00.SFXMID) and the
// departments that charge a material themselves (WZ_KSSFWZ), as the link window and
// the department window keep them. Statements run in the session's current
// transaction (opening one when none is open); database errors reach the caller as
// DbError.

// The valid item rows with their product, level-1 category and linked charge item
// (name XMMC00, price SFJE00), of the category code when one is given and of the
// storeroom when one is given (WZ_SFKFGL "Y"), by product. The ORDER BY is the
// statement's last clause, so that the grid's sort can replace it.
Statement chargeLinkListStatement(const QString &categoryCode, std::optional<qint64> storeroom);

// The charge items a material may be linked to: the items in use (FLAG00 '1', not
// stopped), listed by number, name, unit, price and initials.
TQueryOption ChargeLinkLookup();
// What a pick of that lookup puts into the row: name, id and price of the item;
// empty when nothing was picked.
QList<QPair<QString, QString>> chargeLinkPick(const QStringList &values);

// Links an item row to a charge item (an empty id takes the link away); nothing else
// of the row is written.
void saveChargeLink(SqlSession &db, const QString &itemId, const QString &chargeItemId);

// A department as the department window lists it: its name, number and code.
struct ChargeDepartment
{
    QString name;
    qint64 id = 0;
    QString code;

    bool operator==(const ChargeDepartment &) const = default;
};

struct ChargeDepartments
{
    // The departments that charge the item row themselves, by name.
    QList<ChargeDepartment> allowed;
    // The departments that may be added (in use, of clinical, storeroom or ward
    // nature, valid) and are not allowed yet, by number.
    QList<ChargeDepartment> candidates;
};

// LoadChargeDepartments: both lists of an item row.
ChargeDepartments LoadChargeDepartments(SqlSession &db, qint64 itemId);

// The operations of SP_WZ_KSSFWZWH.
namespace ChargeDepartmentOp {
inline const QString Allow = QStringLiteral("A");
inline const QString AllowAll = QStringLiteral("AA");
inline const QString Withdraw = QStringLiteral("D");
inline const QString WithdrawAll = QStringLiteral("AD");
} // namespace ChargeDepartmentOp

// SP_WZ_KSSFWZWH(PKSBMBH, PWZID00, POPER00) in the session's transaction; the
// department is not passed for "AA" and "AD".
void changeChargeDepartments(SqlSession &db, std::optional<qint64> PKSBMBH, qint64 PWZID00,
                             const QString &POPER00);

// One call of the procedure per department (one call without a department when the
// list is empty), each committed on its own as soon as it returns: a failing
// department is rolled back and handed to onError, and the others go on.
void applyChargeDepartments(SqlSession &db, qint64 itemId, const QString &operation,
                            const QList<qint64> &departments,
                            const std::function<void(const DbError &)> &onError);
