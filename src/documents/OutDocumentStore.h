#pragma once

#include "documents/DocumentQueryLists.h"
#include "documents/DocumentRows.h"
#include "documents/DocumentSaveResult.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// Out-documents in the database as the input windows read and write them. The
// stock-out input shows, modifies and deletes only entered out-documents of its
// storeroom that are neither losses ('27') nor transfers out ('36') nor addressed to
// the receiver 11111; the transfer input only its entered transfers out. A save or
// delete in modify state acts on such a document only while it is still one (another
// workstation may have confirmed, voided or deleted it), else nothing is written.

// Which input window's documents.
enum class OutDocumentKind { StockOut, Transfer };

enum class StockOutEditState { Browse = 0, Add = 1, Modify = 2 };

// The header of an out-document as the input window shows it (VW_WZ_RCK000), every
// value as trimmed text.
struct StockOutHeader
{
    QString RCKID0;
    QString RCKDH0; // number
    QString RCKLX0; // type code
    QString RCKBMC; // type name
    QString KFBMBH; // storeroom
    QString SHBMBH; // receiver id
    QString SHBMMC; // receiver name
    QString CGYGBH; // recipient
    QString CGYGXM; // recipient's name
    QString KDRQ00; // making date
    QString QRRQBC; // stock-out date chosen in site variant "3"
    QString KSQLDH; // requisitions the document was made from
    QString RKYGBH; // maker
    QString BZ0000;

    static StockOutHeader fromRecord(const QSqlRecord &record);
};

// The document while it is an entered out-document the window shows (any storeroom);
// nothing otherwise.
std::optional<StockOutHeader> LoadStockOutHeader(SqlSession &db, const QString &docId,
                                                 OutDocumentKind kind = OutDocumentKind::StockOut);
// Its lines in the order they were saved.
std::vector<OutDocumentLine> LoadStockOutLines(SqlSession &db, const QString &docId);
// The entered out-documents of a storeroom, oldest first: every one (上一单, 下一单), or
// every one but losses (what the window shows when it has no document of its own), or
// the transfers out.
enum class OpenStockOutKinds { All, NoLosses, Transfers };
QList<qint64> OpenStockOuts(SqlSession &db, qint64 storeroom, OpenStockOutKinds kinds);
// The valid out-types, by code.
QList<ComboEntry> StockOutTypeEntries(SqlSession &db);
// The staff of a department, by name (the recipient list), and one staff member.
struct StaffEntry
{
    QString id;
    QString name;
};
QList<StaffEntry> DepartmentStaff(SqlSession &db, const QString &deptId);
std::optional<StaffEntry> StaffMember(SqlSession &db, const QString &staffId);
// The current stock of a batch (0 without the batch).
QString BatchStock(SqlSession &db, const QString &batchId);

// What the window holds when 保存 is pressed.
struct StockOutDocumentInput
{
    OutDocumentKind kind = OutDocumentKind::StockOut;
    StockOutEditState state = StockOutEditState::Add;
    QString docId; // modify: the document shown when modify state began
    QString docNumber; // modify: its number
    QString typeCode; // RCKLX0 of the chosen type
    QString typeName; // its name: "退库" stores lines negative, "报损" needs no receiver
    QString receiverId; // SHBMBH
    QString receiverName; // SHBMMC
    QString recipientId; // CGYGBH; empty for none
    QDate chosenDate; // the stock-out date of site variant "3"
    std::vector<OutDocumentLine> lines;
};

using StockOutSaveResult = DocumentSaveResult;

// Saving a stock-out document in one transaction on the data module's main session:
// the id from the database and the number from the commit (or, in modify state, the
// guarded update and the old lines removed), the lines with a quantity, and the
// requisition re-link.
class StockOutSaver
{
public:
    StockOutSaver(TfrmDB &dataModule, const OutDocumentSettings &settings);

    // Asked for each line whose quantity is 0, in order, before anything is written;
    // true means "correct them" (nothing is saved), false leaves that line out.
    using ZeroLineQuestion = std::function<bool(int row)>;
    StockOutSaveResult save(const StockOutDocumentInput &input,
                            const ZeroLineQuestion &correctZeroLines);

private:
    void writeHeader(const StockOutDocumentInput &input, StockOutSaveResult &result);
    QString numberSeries() const;
    void insertLine(const QString &docId, const OutDocumentLine &line, bool returnToStock);

    TfrmDB &m_dm;
    SqlSession &m_db;
    OutDocumentSettings m_settings;
};

// Inserts one line of an out-document in the open transaction: its amounts worked out
// at decimals, a "退库" line (returnToStock) stored negative, the product read from the
// item row. Throws DbError.
void InsertStockOutLine(SqlSession &db, const QString &docId, const OutDocumentLine &line,
                        int decimals, bool returnToStock);

// Deletes an entered out-document of the storeroom with its lines, in one transaction.
struct StockOutDeleteResult
{
    enum class Outcome { Deleted, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    QString errorText;
};
StockOutDeleteResult DeleteStockOut(SqlSession &db, const QString &docId, qint64 storeroom,
                                    OutDocumentKind kind = OutDocumentKind::StockOut);
