#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

class SqlSession;

// The stock decrement of an audited loss (报损单, type '27'): what the loss audit and the
// loss paths of the return windows run once they have set the loss to '3'. The
// database takes each line out of the batch it was picked from (wz_kc_loss).

// The SQLSTATE the database gives a loss line that takes more than its batch holds.
inline constexpr char16_t kLossShortageState[] = u"WZ422";

// Whether a department is a storeroom of this subsystem (it has a BM_WZKFB0 row): the
// storeroom flag of the loss windows. Throws DbError.
bool IsStoreroom(SqlSession &db, qint64 deptId);

// The free fields in use as the decrement takes them: "Y" or "N" per field XZZD01 to
// XZZD04, a field being in use when its caption is not "N".
QString FreeFieldsInUse(const std::array<QString, 4> &extFieldCaptions);

// Runs inside the caller's open transaction on db, after the caller has set the loss
// to '3' and before it commits; only when storeroom is set (the login department is a
// storeroom), otherwise it does nothing. The lines go out of their batches in line
// order, each at the batch's cost, and record the stock left of their item row, batch
// number and free fields in use (extFieldCaptions), empty equal to empty.
// Returns true when every line was taken out (or there was nothing to do). On a line
// taking more than its batch holds, the whole transaction is rolled back (what the
// caller wrote with it included), the error dialog names the material
// ("<名称>出库数量大于库存数,无法出库") and false comes back: the caller ends its handler
// there. Any other error is thrown as DbError for the caller to roll back and report.
bool DecrementBatchesForLoss(SqlSession &db, qint64 lossId, bool storeroom,
                             const std::array<QString, 4> &extFieldCaptions);
