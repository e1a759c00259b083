#pragma once

#include "returns/ReturnLine.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QSqlRecord;
class SqlSession;
class TfrmDB;

// Return documents in the database as the return input reads and writes them. The
// window works on the entered returns ('1') of its storeroom of the mode's type, and
// of the loan return '29' when loans are on. A modify-save, a delete and a
// confirmation act on such a document only while it still is one (read again under
// lock); otherwise nothing is written and ReturnChangedElsewhereMessage() says why.

enum class ReturnEditState { Browse = 0, Add = 1, Modify = 2 };

// An id held as text: its number; nothing for another text.
std::optional<qlonglong> ReturnIdOf(const QString &text);
// An id or count as a line stores it: its whole part; NULL for an empty text, the text
// itself (which the database refuses) for one that is not a number.
QVariant IntegerOrNull(const QString &value);

// The types of returns a window of the mode shows, as codes.
QStringList ShownReturnTypes(const ReturnMode &mode, bool loansOn);

struct ReturnHeader
{
    QString RCKID0;
    QString RCKDH0;
    QString RCKLB0;
    QString RCKLX0;
    QString deptId; // the returning department: FHBMBH of an in-type, else SHBMBH
    QString deptName;
    QString CGYGBH; // returner
    QString CGYGXM;
    QString KDRQ00;
    QString QRRQBC;
};
// The header as a read of WZ_RCK000 (with the returner's name CGYGXM) gives it.
ReturnHeader ReturnHeaderFromRecord(const QSqlRecord &r);
// The document while it is an entered return of the storeroom the window shows.
std::optional<ReturnHeader> LoadReturnHeader(SqlSession &db, const QString &docId, qint64 store,
                                             const QStringList &types);
std::vector<ReturnLine> LoadReturnLines(SqlSession &db, const QString &docId);
// The entered returns of the storeroom of those types, oldest first.
QList<qint64> OpenReturns(SqlSession &db, qint64 store, const QStringList &types);

// What the window holds when 保存 is pressed.
struct ReturnDocumentInput
{
    ReturnEditState state = ReturnEditState::Add;
    QString docId; // modify: the document shown
    QString docNumber; // modify: its number
    bool loanReturn = false;
    QString deptId; // the returning department's number; empty for none
    QString deptName; // 退库科室; empty: the department side is not written
    QString returnerId; // CGYGBH
    bool returnerListLoaded = false; // the returner list is the picked department's staff
    QDate chosenDate; // site variant "3"
    std::vector<ReturnLine> lines;
    // A supplier return: the code of its type '退货入库' (the supplier is the department
    // side, the sender); empty for a return to stock.
    QString supplierReturnType;
};

struct ReturnSaveResult
{
    enum class Outcome { Saved, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    QString docId;
    QString number;
    QString errorText;
};

// Thrown inside a save's transaction when the document is no longer one the window may
// change.
struct ReturnChangedElsewhere
{
};
// Runs a save (its one transaction included), which fills in the result: a
// ReturnChangedElsewhere it throws gives the outcome ChangedElsewhere and
// ReturnChangedElsewhereMessage(), a DbError a failure with the server's text; else Saved.
ReturnSaveResult RunReturnSave(const std::function<void(ReturnSaveResult &result)> &save);

// Saves a return in one transaction on the data module's main session: the header
// (new: id from the sequence, number by the commit in the mode's direction; modify:
// the guarded update and the old lines removed), each line against its
// item row (found by the product and the typed size and model, made, or made valid again).
class ReturnSaver
{
public:
    ReturnSaver(TfrmDB &dataModule, const ReturnSettings &settings, const ReturnMode &mode);
    ReturnSaveResult save(const ReturnDocumentInput &input);

private:
    void writeHeader(const ReturnDocumentInput &input, ReturnSaveResult &result);
    void insertLine(const QString &docId, const ReturnLine &line, bool loanReturn);
    QString itemRowFor(const ReturnLine &line, const QString &unitsPerPackage);
    ReturnKind kindOf(const ReturnDocumentInput &input) const;

    TfrmDB &m_dm;
    SqlSession &m_db;
    ReturnSettings m_settings;
    ReturnMode m_mode;
    bool m_supplierReturn = false;
};

// '1' -> '2' of an entered return of the storeroom, the database moving the stock, and
// the department ledger copy when it is kept; one transaction. chosenDate ('YYYYMMDD')
// is the confirmation date of site variant "3", empty for the server's date. Throws
// DbError (ReturnChangedElsewhereMessage() when it is no longer an entered return).
void ConfirmReturn(SqlSession &db, qint64 docId, const ReturnSettings &s,
                   const QString &chosenDate = {});
// The same for the confirmation window: only a document of those types, the ledger copy
// when ledgerCopy (WZ_SFQYEJKF alone decides there). A chosen date that is not a date
// 'YYYYMMDD' is refused with ReturnDateInvalidMessage() before anything is written.
void ConfirmListedReturn(SqlSession &db, qint64 docId, const ReturnSettings &s,
                         const QStringList &types, bool ledgerCopy, const QString &chosenDate);
// '2' -> '3'; no effect on stock. Throws DbError.
void AuditReturn(SqlSession &db, qint64 docId, const ReturnSettings &s);
// The same for a confirmed return of those types only.
void AuditListedReturn(SqlSession &db, qint64 docId, const ReturnSettings &s,
                       const QStringList &types);
// '1' -> '4' of an entered return of the storeroom of those types that is not a
// department's application ("退库" in its remark). Throws DbError
// (ReturnChangedElsewhereMessage() when it is no longer such a return).
void VoidReturn(SqlSession &db, qint64 docId, const ReturnSettings &s, const QStringList &types);
// Deletes an entered return of the storeroom with its lines; false when it is no
// longer one. Throws DbError.
bool DeleteReturn(SqlSession &db, qint64 docId, const ReturnSettings &s);
// Deletes a document, its lines first, in one transaction once lockSql (a select ... for
// update over params) has locked its header; false when that finds no row. Throws DbError.
bool DeleteLockedReturn(SqlSession &db, qint64 docId, const QString &lockSql,
                        const QVariantList &params);
// Deletes an entered document of the storeroom of those types with its lines; false
// when it is no longer one. Throws DbError.
bool DeleteEnteredReturn(SqlSession &db, qint64 docId, qint64 store, const QStringList &types);

// The loss ('27') of a confirmed loan return: its lines copied with their batches, the
// quantities positive, numbered by the commit from "WZ_RCK000". Returns its id. Throws.
qint64 RegisterReturnLoss(TfrmDB &dm, qint64 returnId, const ReturnSettings &s);
// The loss registered and audited (AuditReturnLoss) in one transaction: after a
// shortage nothing of it stays and nothing comes back (the decrement reported it).
// Throws DbError, rolled back.
std::optional<qint64> RegisterAuditedReturnLoss(TfrmDB &dm, qint64 returnId,
                                                const ReturnSettings &s);
// Confirms and audits that loss at once and, when the login department is a
// storeroom, takes its lines out of their batches; one transaction. Returns false
// after a shortage (rolled back and reported by the decrement). Throws DbError.
bool AuditReturnLoss(SqlSession &db, qint64 lossId, const ReturnSettings &s);

// Site variant "8": what the returner was issued by the storeroom of an item row, over
// all its batches, less what he returned ("0" without any).
QString IssuedToReturner(SqlSession &db, qint64 store, const QString &returnerId,
                         const QString &wzid);

// A code and the name shown for it (the returner list, the type box).
struct ReturnChoice
{
    QString value;
    QString name;
};
// The staff of a department, by number.
QList<ReturnChoice> DepartmentReturners(SqlSession &db, const QString &deptId);
// The return types the type box offers: the mode's type, and the loan return when loans
// are on.
QList<ReturnChoice> ReturnTypeChoices(SqlSession &db, const QStringList &types);
