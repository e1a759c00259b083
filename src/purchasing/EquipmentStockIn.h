#pragma once

#include "components/GridColumn.h"
#include "purchasing/EquipmentRowModel.h"
#include "documents/DocumentEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlSession;

// The equipment stock-in document (SB_RCK000 with its lines SB_RCKMX0): what the
// equipment stock-in window reads, checks and writes, apart from its widgets.

enum class EquipmentEditState { Browse = 0, Add = 1, Modify = 2 };

// ---- texts ---------------------------------------------------------------------------

QString EquipmentStockInTitle();
QString NotEquipmentStoreroomMessage();
QString EquipmentNothingToModifyMessage();
QString EquipmentAuditedNoModifyMessage();
QString EquipmentAuditedNoDeleteMessage();
QString EquipmentNoDocumentToDeleteMessage();
QString EquipmentDeleteQuestion();
QString EquipmentNoAssetLineMessage();
QString EquipmentNothingToSaveMessage();
QString EquipmentSaveFailedMessage(); // "保存数据出错!"
QString EquipmentLinesSaveFailedMessage();
QString EquipmentAccessoryUpdateFailedMessage();
QString EquipmentOrderTakenMessage();
QString EquipmentSecondOrderMessage();
// "浏览", "增加", "修改"
QString EquipmentModeText(EquipmentEditState state);
inline constexpr char16_t kEquipmentEditHint[] = u"CTRL+DEL键，删除当前记录！";
// The audit state as the window shows it: "已作废", "已审核", else "未审核".
QString EquipmentStatusText(const QString &SHBZ00);

// ---- the lines grid --------------------------------------------------------------------

// Prices and amounts are shown with two to four decimals (they are stored unrounded).
extern const QString kMoneyFormat;
// The thirteen columns of the lines grid in design order.
QStringList EquipmentLineGridFields();
// Those and the fields that travel with a line.
QStringList EquipmentLineFields();
QList<WzGridColumn> EquipmentLineColumns();
// The fields the user types into (the others are picked or derived).
QSet<QString> EquipmentTypedLineFields();
// Whether a character typed into a column goes in: invoice numbers take letters and
// digits, quantities and prices digits and ".".
bool EquipmentLineAcceptsKey(const QString &field, QChar c);
// Where Enter goes from a column: 发票号 → 资产名称 → 数量 → 单价 → 供货商, never
// stopping on 单位 or 金额; an empty text from 供货商 and the columns right of it,
// where the line ends.
QString EquipmentLineEnterField(const QString &field);
// A typed quantity or price derives the amount (quantity × price when positive).
void DeriveEquipmentLine(EquipmentRowModel &lines, int row, const QString &field);

// The asset picked in the asset lookup (its values in the lookup's column order)
// copied into a line of the document docId / number; false when nothing was picked.
bool ApplyPickedAsset(EquipmentRowModel &lines, int row, const QStringList &values,
                      const QString &text, const QString &docId, const QString &number);

// Where the line check stops.
struct EquipmentLineCheck
{
    bool ok = true;
    // The last line was nearly empty and was taken out.
    bool droppedLast = false;
    int row = -1;
    QString field;
    QString message;
};
// The last line with more than 7 of its 13 grid values empty is taken out silently;
// then every line needs a quantity other than 0, an asset, a price, an amount and the
// accessories flag.
EquipmentLineCheck ValidateEquipmentLines(EquipmentRowModel &lines);

// ---- reading -------------------------------------------------------------------------

// The stock-in types, and the equipment storerooms (departments of nature 'b').
ChoiceList LoadEquipmentStockInTypes(SqlSession &db);
ChoiceList LoadEquipmentStorerooms(SqlSession &db);

struct EquipmentHeader
{
    QString RCKID0, RCKDH0, LXID00, CKBH00;
    QString CBR000, CBRXM0, YSR000, YSRXM0, BGY000, BGYXM0;
    QString DJRQ00, DJSJ00, SHBZ00, BZ0000;
};
std::optional<EquipmentHeader> LoadEquipmentHeader(SqlSession &db, qint64 docId);
// The lines of a document (normal lines only) in the order they were entered.
QList<EquipmentRecord> LoadEquipmentLines(SqlSession &db, qint64 docId);
// The stock-ins of the storeroom that the user entered and that are not audited, in
// the order they were made.
QList<qint64> OpenEquipmentStockIns(SqlSession &db, qint64 storeroom, qint64 userId);
// The audit state of a document; empty when there is no such document.
QString ReadEquipmentStatus(SqlSession &db, qint64 docId);

// The id and number of a new document: the id from its sequence, the number from
// SP_SB_GETLSH('SBRCKBH') in a transaction of its own, so that nothing stays locked
// while the user fills the document. Throws DbError.
struct NewEquipmentDocument
{
    qint64 id = 0;
    QString number;
};
NewEquipmentDocument StartEquipmentDocument(SqlSession &db);

// An equipment purchase order that is still open ('0'): its type and its lines as
// lines of the document docId / number. Nothing when the order is gone or called.
struct EquipmentOrderLines
{
    QString typeId;
    QList<EquipmentRecord> lines;
};
std::optional<EquipmentOrderLines> ReadOpenOrder(SqlSession &db, const QString &orderId,
                                                 const QString &docId, const QString &number);

// ---- writing -------------------------------------------------------------------------

// The header as the window holds it when 保存 is pressed.
struct EquipmentHeaderInput
{
    qint64 docId = 0;
    QString number;
    QString typeId;
    QString storeroomId;
    QString buyerId;
    QString receiverId;
    QString keeperId;
    qint64 userId = 0;
    QString date; // 'YYYYMMDD'
    QString time; // 'HH:MM:SS'
    // The purchase order the document was filled from (adding only).
    QString orderId;
};

struct EquipmentSaveResult
{
    enum class Outcome {
        Saved,
        // The order was called into another document meanwhile; nothing was written.
        OrderTaken,
        // The document is no longer an unaudited one; nothing was written.
        ChangedElsewhere,
        // A database error; nothing was written.
        HeaderFailed,
        LinesFailed,
        AccessoriesFailed,
    };
    Outcome outcome = Outcome::HeaderFailed;
    QString errorText;
    int row = -1; // the line being written when a line failed
};
// One transaction: in add state with a new header the order is taken (it must still be
// open) and the header inserted, in modify state the header is updated while it is
// still unaudited and one of its storeroom that its user entered; then the lines removed (with their accessories), changed (a line
// with accessories whose quantity changed takes them along, SP_SB_GXRCKFJ0) and added.
EquipmentSaveResult SaveEquipmentStockIn(SqlSession &db, EquipmentEditState state,
                                         bool newHeader, const EquipmentHeaderInput &header,
                                         const EquipmentRowModel &lines);

struct EquipmentDeleteResult
{
    // Missing: no stock-in of that id in the storeroom entered by the user.
    enum class Outcome { Deleted, Missing, Audited, OrderFailed, AccessoriesFailed, LinesFailed };
    Outcome outcome = Outcome::LinesFailed;
    QString errorText;
};
// One transaction, while the document is unaudited and is one of the storeroom that the
// user entered: the order it was filled from is released, then its accessories, lines
// and header are deleted.
EquipmentDeleteResult DeleteEquipmentStockIn(SqlSession &db, qint64 docId, qint64 storeroom,
                                             qint64 userId);
