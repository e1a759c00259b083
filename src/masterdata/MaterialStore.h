#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

class SqlSession;

// The statements of the material dictionary: the editor's list, storing a grid row as
// a product and its item row, the automatic charge item, voiding and restoring. They
// run in the session's current transaction (opening one when none is open); the
// caller commits or rolls back. Database errors reach the caller as DbError.

// A grid row: its values by upper-case field name, empty for NULL.
using MaterialValues = QHash<QString, QString>;

// What the editor's list shows.
struct MaterialListFilter
{
    // "Y", "N" or empty for every row (是否有效).
    QString valid = QStringLiteral("Y");
    // The current category code; empty for every category.
    QString categoryCode;
    // Only categories of the department or of none (WZ_WZLBSCQYBMXZ "Y").
    std::optional<qint64> categoryDept;
    // Only products of the storeroom (WZ_SFKFGL "Y").
    std::optional<qint64> storeroom;
};

struct Statement
{
    QString sql;
    QVariantList params;
};

// The list over VW_WZ_WZPMZD, ordered by product.
Statement materialListStatement(const MaterialListFilter &filter);

// What a stored row takes from the window: the login department that owns new products
// and the level-1 category they are filed under.
struct MaterialStoreContext
{
    qint64 deptId = 0;
    QString level1Code;
};

// The outcome of the automatic charge item of a stored row.
struct ChargeItemOutcome
{
    bool ran = false;
    // Non-empty when the procedure failed: the caption and the message to show.
    QString userMessage;
    QString systemMessage;

    bool failed() const { return !userMessage.isEmpty(); }
};

class MaterialStore
{
public:
    explicit MaterialStore(SqlSession &db) : m_db(db) { }

    // InsertMaterialRow: the product, then its item row, then the automatic charge item.
    // The row gets its ids, its code (another one when a workstation took it meanwhile)
    // and its initials. autoChargeItems is the switch WZ_PMZDWHSFZDSCDYSFXM.
    ChargeItemOutcome insertRow(MaterialValues &row, const MaterialStoreContext &context,
                                bool autoChargeItems);
    // UpdateMaterialRow: the product when any of its own fields changed (new initials
    // when its name changed), the item row, then the automatic charge item.
    ChargeItemOutcome updateRow(MaterialValues &row, bool autoChargeItems);

    // Whether neither the product nor the item row of the row is stored yet (the batch
    // save skips rows stored before).
    bool isUnstored(const MaterialValues &row);

    // How many item rows link to the charge item.
    int chargeItemLinks(const QString &chargeItemId);

    // Voids ("N") or restores ("Y") the product and the item row together.
    void setValid(const QString &productId, const QString &itemId, bool valid);

private:
    // The automatic charge item of a stored row, when it is asked for and the row has a
    // charge category and no charge item; the row gets the created item.
    ChargeItemOutcome chargeItem(MaterialValues &row, bool autoChargeItems);
    void initials(const QString &name, QString *py, QString *wb);

    SqlSession &m_db;
};

// Whether the user may edit the tender company and price: the parameter
// WZ_WZZDZBDWZBDJQX is "N" (everyone), or its comma list holds the user's staff id as
// an entry of its own.
bool mayEditTenderData(const QString &parameter, qint64 userId);
