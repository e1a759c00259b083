#pragma once

#include "returns/ReturnLine.h"
#include "returns/ReturnSettings.h"
#include "returns/ReturnStore.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// A department's application to return goods to a storeroom (退库单申请): an entered return
// whose note ends in "退库申请", the department as sender. WZ_TKSQ_FCKJL "N" books it as
// an in-type (direction '1', positive), "Y" as an out-type (direction '2', negative).
// The department changes, deletes and confirms only its own applications while they
// are entered (read again under lock); otherwise nothing is written and
// ReturnChangedElsewhereMessage() says why.

// The note that marks an application: the department's name, shortened so that the
// marker fits the note's 30 characters, and "退库申请".
QString ApplicationNote(const QString &deptName);

// The tender periods of the 中标期 drop-down: their numbers (ZBQNM0) and names.
QList<QPair<QString, QString>> TenderPeriods(SqlSession &db);

struct ApplicationHeader
{
    QString RCKID0;
    QString RCKDH0;
    QString storeId; // SHBMBH: the storeroom applied to
    QString storeName;
};
std::optional<ApplicationHeader> LoadApplication(SqlSession &db, const QString &docId,
                                                 qint64 deptId);
// The department's entered applications, oldest first.
QList<qint64> OpenApplications(SqlSession &db, qint64 deptId);
// The code of the type named '退库' of the booking's family; empty when there is none.
QString ApplicationTypeCode(SqlSession &db, bool outType);

struct ApplicationInput
{
    ReturnEditState state = ReturnEditState::Add;
    QString docId; // modify: the application shown
    QString docNumber;
    QString storeId;
    QString storeName;
    QString typeCode; // RCKLX0
    std::vector<ReturnLine> lines;
};
// Saves the application in one transaction: new ones numbered by the commit from
// "WZ_RCK000", direction "1"; a modify-save rewrites maker and storeroom and all lines.
ReturnSaveResult SaveApplication(TfrmDB &dm, const ApplicationInput &input,
                                 const ReturnSettings &s);
bool DeleteApplication(SqlSession &db, qint64 docId, const ReturnSettings &s);
// '1' -> '2' of the department's entered application (the database moves the stock of
// the storeroom); no department ledger copy, no audit. Throws DbError.
void ConfirmApplication(SqlSession &db, qint64 docId, const ReturnSettings &s);
// Whether the user may log in to the storeroom in this subsystem: only then may the
// department confirm its application itself.
bool MayWorkInStoreroom(SqlSession &db, const ReturnSettings &s, const QString &storeId);

// The checks of the application before a save, in order; nothing when it may be saved.
// A document without lines is refused with an empty message; row -1 and field WZMC00
// with an empty storeroom mean the storeroom lookup.
std::optional<ReturnLineProblem> ValidateApplicationLines(const std::vector<ReturnLine> &lines,
                                                          const QString &storeId,
                                                          const ReturnSettings &s);

// A material picked for an application line: discount rate 1, names, units, tender
// number and period, batch number, and the package price (the material's stock-in price
// per package) when it has one.
void FillApplicationLine(ReturnLine &line, const LookupRow &row);
