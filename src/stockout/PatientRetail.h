#pragma once

#include "documents/DocumentLists.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// Selling consumables to an outpatient: a stock-out of type '21' from the login
// storeroom to the retail department 物资零售科, with one charge order of the charging
// system (YJ_YW0000, YZCFID = the stock-out's RCKID0) that the charging system prices.
// The patient is charged and the stock leaves the batches only when the retail
// confirmation confirms the document. The rules and database work of the retail input
// and confirmation windows, without widgets.

// ---- texts ---------------------------------------------------------------------------
QString RetailWindowCaption();
QString RetailConfirmCaption();
QString PatientRequiredMessage();
QString BirthDateFormatWarning(); // on leaving the birth-date edit
QString BirthDateSaveWarning(); // on saving
QString RetailItemMissingMessage();
QString RetailDepartmentMissingMessage();
QString RetailPricingErrorCaption();
QString ChargeOrderDeleteFailedMessage();
QString ChargeItemsDeleteFailedMessage();
QString RetailAccountText(); // "门诊"

// ---- the patient ---------------------------------------------------------------------

// What the patient procedure (SP_YJ_GETBRXX) gives back, trimmed.
struct PatientInfo
{
    qint64 patientId = 0;
    QString registrationId; // PZYGHID
    QString registrationNumber; // PZYHGHH
    QString flag; // PMZZYBZ
    QString name;
    QString sex;
    QString birthDate; // 'YYYYMMDD'
    QString department;
    QString feeCategory;
    QString insuranceClass; // PYBBRLB
    QString balance;
    QString age; // PBRNL00
};

// By outpatient registration number, or by patient id (the newest registration).
// Throws DbError ("病人信息不存在！") when no patient is found.
PatientInfo PatientByRegistration(SqlSession &db, const QString &number);
PatientInfo PatientById(SqlSession &db, qint64 patientId);
// Reads a patient IC card (ReadCard kind "1") under the hourglass: the card's patient
// id (0 for a card of no patient), nothing when no card was read. cardText gets the
// number printed on the card (else the card number).
std::optional<qint64> ReadPatientCard(QString *cardText = nullptr);
// A stored 'YYYYMMDD' as "YYYY.MM.DD"; other texts as they are.
QString ShowBirthDate(const QString &yyyymmdd);

// ---- lines ---------------------------------------------------------------------------

// A picked stock row into the line (the stock-out input's pick, the same 25 positions);
// the retail price, when the batch has one and the markup is given, from the issue
// price and the markup to 2 decimals, whatever the amount decimals.
bool FillRetailLine(OutDocumentLine &line, const QStringList &values, const OutDocumentSettings &settings);
// Retail price from issue price and markup: round-half-even to cents.
QString RetailPriceFromMarkup(const QString &issuePrice, const QString &markup);

struct RetailCheck
{
    bool ok = false;
    QString message; // empty: refused without a message
    int row = -1;
    CkField field = CkField::WZMC00;
};

// The checks of 保存, in line order: the name, the quantity (given, above 0, in range),
// the batch's current stock against every line of that batch together; then the line
// cap. A document without lines is refused without a message. Reads the batches;
// throws DbError.
RetailCheck ValidateRetail(SqlSession &db, const std::vector<OutDocumentLine> &lines,
                           const OutDocumentSettings &settings);

// ---- saving, deleting, finding -------------------------------------------------------

struct RetailSaveInput
{
    StockOutEditState state = StockOutEditState::Add;
    QString docId; // modify: the document shown
    QString docNumber; // modify: its number
    qint64 patientId = 0;
    QString name;
    QString sex;
    QString birthDate; // as typed, "YYYY.MM.DD"
    std::vector<OutDocumentLine> lines;
};

struct RetailSaveResult
{
    enum class Outcome {
        Saved,
        // Modify: the document is no longer an entered retail document of this storeroom.
        ChangedElsewhere,
        // The charge item or the retail department is missing: message says which.
        Refused,
        // The pricing said no: message and detail are its two texts.
        PricingFailed,
        // A database error: detail is what the server said.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString docId;
    QString number;
    QString message;
    QString detail;
};

// The save in one transaction on the data module's session: in add state the charge
// order, the header (numbered by the commit) and the lines; in modify state the lines
// and the priced items replaced, header and order kept. Then the pricing; anything
// that fails leaves nothing written.
RetailSaveResult SaveRetail(TfrmDB &dm, const OutDocumentSettings &settings,
                            const RetailSaveInput &input);

struct RetailDeleteResult
{
    enum class Outcome { Deleted, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    QString message; // Failed: which step
    QString detail;
};
// The document, its lines, its charge order and the order's priced items, while the
// document is an entered retail document of the storeroom.
RetailDeleteResult DeleteRetail(SqlSession &db, const QString &docId, qint64 storeroom);

// The patient's newest entered retail document of the storeroom with an open order;
// empty when none.
QString NewestOpenRetail(SqlSession &db, qint64 patientId, qint64 storeroom);
// The number of a document; empty when none.
QString RetailNumber(SqlSession &db, const QString &docId);
// The charge order's amount of a document for the patient; empty when none.
QString RetailChargeAmount(SqlSession &db, const QString &docId, qint64 patientId);

// The confirmation list: the patient's entered retail documents of the storeroom made
// from start to end, newest number first.
DocumentListQuery RetailDocumentList(qint64 storeroom, const QDate &start, const QDate &end,
                                     qint64 patientId);
