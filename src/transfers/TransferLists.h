#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"

#include <QDate>
#include <QList>
#include <QString>

class SqlSession;

// The lists of the transfer confirmation and audit windows: the storeroom's transfers
// out ('36') and the receivers that fill their receiver boxes. Every statement binds
// its values and keeps its ORDER BY on its last line.

// The receiver box's value for every receiver (confirmation only).
inline constexpr char16_t kAllTransferReceivers[] = u"999999999";

// The receivers of the storeroom's transfers in a status ('1' entered, '2' confirmed),
// by their department code, named as the transfers name them. A receiver that is no
// longer a valid department is listed too, after the others, so that every transfer
// can still be confirmed or audited by choosing its receiver. allFirst: "全部" first
// when there is any receiver.
QList<ComboEntry> TransferReceiverEntries(SqlSession &db, qint64 storeroom, const QString &status,
                                          bool allFirst);

// The storeroom's transfers in the status made in the dates, for one receiver or all
// (kAllTransferReceivers), newest number first.
DocumentListQuery TransferList(qint64 storeroom, const QString &status, const QString &receiver,
                               const QDate &start, const QDate &end);

// The document lists of the confirmation and audit windows.
QList<WzGridColumn> TransferConfirmListColumns();
QList<WzGridColumn> TransferAuditListColumns();

// The storeroom's transfers out confirmed in the dates that may be corrected: audited on
// or after the cut-off date, or confirmed and not audited when WZ_YQRWSH_GZCZ (as
// stored) is "Y". Newest number first.
DocumentListQuery TransferReversalList(qint64 storeroom, const DocumentListDates &dates,
                                       const QString &cutOff, const QString &confirmedToo);
// A transfer's lines from the reversal view, in line order.
DocumentListQuery TransferReversalLines(qint64 docId);
