#pragma once

#include "components/QueryOption.h"
#include "documents/LineEntryRules.h"
#include "stockout/RequisitionLine.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class SqlSession;

// What the requisition windows read of the session, the parameters and the options.
struct RequisitionSettings
{
    qint64 deptId = 0; // the requesting department: the login department
    qint64 userId = 0;
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    QString anyPrice = QStringLiteral("N"); // WZ_QLDCL_XJXC: price hidden, stock over every price
    QString lineCap = QStringLiteral("N"); // WZ_CRKDSR_XZJLS
    std::array<QString, 4> extFieldCaptions; // WZ_XZZDMCSZ; "N": not in use
    bool askApproveAfterSave = false; // user option WZ_SFTSQR

    static RequisitionSettings current();

    bool variant(const char16_t *code) const;
    bool priceHidden() const;
    // Whether the extra field of slot 0..3 is in use (its caption is not "N").
    bool extFieldInUse(int slot) const;
};


// The texts of the requisition windows.
QString StoreroomRequiredMessage();
QString QuantityRequiredMessage();
QString MaterialRequiredMessage();
QString OverStockOrQuotaMessage();
// total and cap as the database writes them, without trailing zeros.
QString MonthlyCapMessage(const QString &total, const QString &cap);
QString RequisitionSavedMessage();
QString RequisitionChangedMessage();
QString ApprovedMessage();


// The material lookup of the requisition input over the stock totals of a storeroom
// (VW_WZ_KCZS00, site variant "2" VW_WZ_KCZS01): 17 values per row.
TQueryOption RequisitionMaterialLookupOption(const RequisitionSettings &settings);
// Each time it opens: the chosen storeroom's stock only, and the extra fields in use as
// visible columns titled with their captions.
void PrepareRequisitionLookupOnOpen(TQueryOption &option, const RequisitionSettings &settings,
                                    qint64 storeroom);
// Copies a picked lookup row into the line; nothing (false) when the row holds six
// values or fewer.
bool FillLineFromLookup(RequisitionLine &line, const QStringList &values,
                        const RequisitionSettings &settings);

// Where the checks before a save stopped.
struct RequisitionCheck
{
    bool ok = false;
    QString message; // empty: refused without a message
    bool focusStoreroom = false;
    int row = -1; // otherwise the cell to put the cursor on
    ReqField field = ReqField::WZMC00;
};

struct RequisitionCheckInput
{
    qint64 storeroom = 0; // 0: none chosen
    std::vector<RequisitionLine> lines;
    // The requisition being modified; 0 for a new one. Its stored lines are left out
    // of the month's amount, since the lines being checked replace them.
    qint64 modifiedNumber = 0;
};

// The checks before a requisition is saved, in order: the storeroom; per line the
// quantity, the material, the stock of the chosen storeroom and the line's quota; the
// line cap; the month's money cap of the department. Reads the database (quotas,
// stock, the month's requisitions); throws DbError.
RequisitionCheck ValidateRequisition(SqlSession &db, const RequisitionCheckInput &input,
                                     const RequisitionSettings &settings);
