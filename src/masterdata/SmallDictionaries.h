#pragma once

#include "components/QueryOption.h"
#include "masterdata/DictionaryRows.h"

#include <QStringList>

#include <optional>

class SqlSession;

// The storerooms (BM_WZKFB0), the tender periods (WZ_ZBQZD0) and the approval numbers
// (BM_TYZD00 rows of the kind "批准文号") as their windows keep them.

// Storerooms by order number; a storeroom is found by its department.
Statement storeroomListStatement();
DictionaryStatements storeroomStatements();
// The department lookup of the storeroom window: every department of BM_BMBM00.
TQueryOption storeroomDepartmentLookup();
// What a department picked in the lookup puts into a storeroom row (FillStoreroomFromLookup):
// its name (cut to the column's 30 characters) and number; nothing without a pick.
struct StoreroomPick
{
    QString name;
    QString number;
};
std::optional<StoreroomPick> storeroomFromLookup(const QStringList &values);

// Tender periods as the database returns them.
Statement tenderPeriodListStatement();
DictionaryStatements tenderPeriodStatements();

// Approval numbers by name.
inline constexpr char16_t kApprovalKind[] = u"批准文号";
Statement approvalListStatement();
DictionaryStatements approvalStatements();
// A new approval number's id (SQ_BM_TYZD00_NBBH00). Throws DbError.
QString nextApprovalId(SqlSession &db);
// The code 增加 proposes: the greatest code of the kind increased, "01" without one.
// Throws DbError.
QString nextApprovalCode(SqlSession &db);
// The initials of a typed approval number (SF_YJ_GETPYSM, SF_YJ_GETWBSM), each cut to
// fifteen characters. Throws DbError.
struct ApprovalInitials
{
    QString py;
    QString wb;
};
ApprovalInitials approvalInitials(SqlSession &db, const QString &name);
// Deletes one approval number by its id, in the session's transaction. Throws DbError.
void deleteApproval(SqlSession &db, const QString &id);
