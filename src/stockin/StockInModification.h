#pragma once

#include "stockin/StockInFlowLists.h"

#include <QList>
#include <QString>

class TfrmDB;

// The rules of "入库单修改": a confirmed stock-in's type, and per line its quantity,
// invoice number, invoice state and remark. A quantity change is carried into the line's
// stock batch, the line's own quantity, amount and running balance, and the running
// balances of later lines of the same material in the storeroom.

QString ModifyStockInQuestion(const QString &number); // "该入库单…将修改,…是否继续?"
QString ModifyDoneMessage();                          // "修改成功!"
QString TypeChangedMessage();                         // "修改入库类型成功!"
QString DecreaseTooLargeMessage();
// A modified quantity as typed: a decimal number, signed or not ("12", "-3", "2.5").
bool IsModifiedQuantityText(const QString &text);
// What refuses a typed quantity that is no number.
QString NotAQuantityMessage(const QString &text);                    // "数据出错,修改减少数量大于库存数.*"
QString QuantityBeforeCutOffMessage();                // "该入库单已在结账日期之前，不能修改数量！"
QString ReturnTypeChangeMessage();                    // "不能在退货入库和其他入库类型之间修改类型！"

// The storeroom's confirmed, unaudited stock-ins (not returns to stock) confirmed in the
// dates, newest number first, with ZTBZMC and the type as read (RCKLX0OLD).
DocumentListQuery ModificationListQuery(qint64 deptId, const DocumentListDates &dates);
// The document's lines in package units (CRKSL0 posted, CXSL00 to modify, CGJ000 per
// package), with their invoice, state and remark as read (FPHOLD, FPDWQKOLD, BZ0OLD).
DocumentListQuery ModificationLinesQuery(qint64 docId);

// One line as the window holds it when saving (package units, texts as shown).
struct ModifiedLine
{
    qint64 lineId = 0;
    QString oldQuantity;  // CRKSL0 as read
    QString newQuantity;  // CXSL00
    QString packagePrice; // CGJ000 per package
    QString amount;       // ZJE000 as shown
    QString invoice, invoiceOld;
    QString invoiceState, invoiceStateOld;
    QString remark, remarkOld;
};

struct ModificationResult
{
    enum class Outcome {
        Saved,
        // A decrease larger than the batch holds: nothing saved, the changes stay pending.
        DecreaseTooLarge,
        // Anything else: nothing saved.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString message; // for the error dialog
    QString detail;
    bool voided = false; // every quantity became 0: the document is voided
};

// Saves the line changes of the document in one transaction, committed on success. The
// document must still be a confirmed stock-in of the storeroom; quantities of a document
// confirmed on or before cutOff ('YYYYMMDD', empty: none) stay as they are. The batch
// changes relatively under a row lock, so two workstations changing one batch add up.
// today is the workstation's date ('YYYYMMDD') stamped on a new invoice number.
ModificationResult SaveStockInModification(TfrmDB &dm, qint64 docId, qint64 deptId,
                                           const QList<ModifiedLine> &lines,
                                           const QString &cutOff, const QString &today);

// Changes the document's type, in a transaction of its own. Throws DbError
// (ReturnTypeChangeMessage() between "退货入库" and the other types, the "changed by
// another user" text when the document is no longer a confirmed stock-in of the storeroom).
void SaveStockInType(TfrmDB &dm, qint64 docId, qint64 deptId, const QString &typeCode);
