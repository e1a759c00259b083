#pragma once

#include "documents/DocumentQueryLists.h"
#include "stockout/RequisitionLine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

class SqlSession;

// Requisitions in the database: what the windows read, the save of the input window
// and the state changes of the confirmation window. Every change is one transaction on
// the given session, and every change of an existing requisition names the state it
// leaves and the department that owns it: a requisition that another workstation
// approved, deleted or had processed since the window read it is refused
// (RequisitionChanged) and nothing is written. Database errors are thrown as DbError
// after the transaction was rolled back.

// The requisition state names the lists show.
QString requisitionStateName(const QString &code);

// Refuses a change to a requisition that is no longer in the state or the hands the
// change expects: DbError with RequisitionChangedMessage, what the requisition looks
// like now as the details.
[[noreturn]] void ThrowRequisitionChanged(SqlSession &db, qint64 number);

// The storerooms a department may ask: every storeroom but itself (names and numbers).
QList<ComboEntry> RequisitionStorerooms(SqlSession &db, qint64 deptId);

struct RequisitionHeader
{
    qint64 number = 0; // KSQLDH
    QString storeroom; // CKBMBH
    QString storeroomName; // CKBMMC
    QString date; // QLRQ00, 'YYYYMMDD'
    QString state; // QLZT00
    QString department; // QLBMBH
};
std::optional<RequisitionHeader> LoadRequisitionHeader(SqlSession &db, qint64 number);
// The lines in the order they were saved. Each line's stock price is that of a batch
// of its material and size, any storeroom: one of the requisition's storeroom at the
// line's price first, then one of that storeroom, then the oldest; empty when no batch
// is left.
std::vector<RequisitionLine> LoadRequisitionLines(SqlSession &db, qint64 number);

struct RequisitionSaveInput
{
    qint64 number = 0; // the requisition being modified; 0 saves a new one
    qint64 storeroom = 0;
    qint64 deptId = 0;
    qint64 userId = 0;
    std::vector<RequisitionLine> lines;
};
struct RequisitionSaveResult
{
    enum class Outcome { Saved, RequisitionChanged, Failed };
    Outcome outcome = Outcome::Failed;
    qint64 number = 0;
    // Failed: what the database said; RequisitionChanged: where the requisition stands.
    QString errorText;
};
// A new requisition: its number from the sequence, the header stamped with the server's
// date and time, then the lines. A modified one: re-read under lock, refused unless it is
// still the department's and entered or returned; its storeroom set and its lines
// replaced. One transaction.
RequisitionSaveResult SaveRequisition(SqlSession &db, const RequisitionSaveInput &input);

// '0' or '3' -> '1', stamped with the approver and the server's date and time.
void ApproveRequisition(SqlSession &db, qint64 number, qint64 deptId, qint64 userId);
// Deletes an entered or returned requisition of the department with its lines.
void DeleteRequisition(SqlSession &db, qint64 number, qint64 deptId);

// A statement with its bound values.
struct RequisitionQuery
{
    QString sql;
    QVariantList params;
};
// The confirmation window's list: the department's entered and returned requisitions.
RequisitionQuery ConfirmRequisitionList(qint64 deptId);
// The query window's list: requisitions the department asks or supplies, by requisition
// date (both ends included, swapped when the end is first) and state (empty: every state).
RequisitionQuery RequisitionQueryList(qint64 deptId, const QDate &start, const QDate &end,
                                      const QString &state);
// The lines of one requisition as the list windows show them.
RequisitionQuery RequisitionLineList(qint64 number);
