#pragma once

#include "documents/DocumentLists.h"

#include <QList>
#include <QString>

class TfrmDB;

// The rules of "出库单更正" and "出库单修改": which out-documents they offer, the lines
// they show, and the modification of a confirmed stock-out's type and lines. The
// reversal itself is every correction window's (documents/DocumentReversal.h).

QString NoStockOutReversalLineMessage(); // "请先选择需要冲销的出库批次,再做冲销操作."

// The storeroom's out-documents (not losses '27' nor transfers out '36') confirmed in the
// dates that may be reversed: audited after the cut-off, or confirmed and not audited
// when WZ_YQRWSH_GZCZ (as stored) is "Y"; a typed number (trimmed; empty: any) narrows
// them to that document; with requisitionUndo only those made from a requisition that
// still has lines approved or processed ("显示申领单撤销"). Newest number first.
struct StockOutReversalFilter
{
    qint64 deptId = 0;
    DocumentListDates dates;
    QString cutOff;
    QString confirmedToo;
    QString number;
    bool requisitionUndo = false;
};
DocumentListQuery StockOutReversalList(const StockOutReversalFilter &filter);
// The document's lines from the reversal view (quantity reversed CXSL00, amount at the
// issue price CKZJE0) in line order; with requisitionUndo only the lines still open on an
// approved requisition and those reversed already.
DocumentListQuery StockOutReversalLines(qint64 docId, bool requisitionUndo);

QString ModifyStockOutQuestion(const QString &number); // "该出库单…将修改，并修改库存,是否继续?"
QString StockOutModifiedMessage();                     // "修改成功!"
QString StockOutTypeChangedMessage();                  // "修改入库类型成功!"
QString StockOutDecreaseTooLargeMessage();             // "数据出错,修改减少数量大于库存数.*"
QString InvalidModifiedQuantityMessage();              // "修改数量无效！"

// The storeroom's confirmed, unaudited out-documents confirmed in the dates, not losses,
// transfers out or documents for the receiver 11111, newest number first, with ZTBZMC
// and the type as read (RCKLX0OLD).
DocumentListQuery StockOutModificationList(qint64 deptId, const DocumentListDates &dates);
// The document's lines with the quantity to be (CXSL00) and the remark as read (BZ0OLD),
// in line order.
DocumentListQuery StockOutModificationLines(qint64 docId);
// The line amount of a typed quantity: quantity × issue price, rounded as amounts are;
// empty for a text that is no number.
QString ModifiedLineAmount(const QString &quantity, const QString &price, int decimals);

// One line as the window holds it when saving.
struct ModifiedStockOutLine
{
    qint64 lineId = 0;
    QString oldQuantity; // CRKSL0 as read
    QString newQuantity; // CXSL00
    QString price;       // CKPFJ0
    QString remark, remarkOld;
};

struct StockOutModificationResult
{
    bool saved = false;
    QString message; // for the error dialog
    QString detail;
};

// Saves the line changes of the document in one transaction, committed on success: every
// changed quantity into stock (SP_WZ_CKDXG0), the changed remarks, and the requisition
// lines' issued quantities again when a quantity changed (SP_WZ_QLDXG0). Only while the
// document is still a confirmed out-document of the storeroom and every line still holds
// the quantity read; otherwise, or on any refusal, nothing is saved.
StockOutModificationResult SaveStockOutModification(TfrmDB &dm, qint64 docId, qint64 deptId,
                                                    const QList<ModifiedStockOutLine> &lines,
                                                    int decimals);

// Changes the document's type, in a transaction of its own. Throws DbError (the
// database's refusal of a change into or out of a loss, loan return, return or transfer
// out; the "changed by another user" text when the document is no longer a confirmed
// out-document of the storeroom).
void SaveStockOutType(TfrmDB &dm, qint64 docId, qint64 deptId, const QString &typeCode);
