#pragma once

#include "printing/TemplatePrint.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class SqlSession;

// The payment forms of the stock-in summary: the payment notice (付款通知单, template of
// CustomFormatFlags entry 3) and the cash reimbursement form (现金报销申请单, entry 4).
// Both print one sheet for a selection of stock-ins of one supplier. At site variant
// "9" the selection first gets its payment stamps: one payment notice number for all
// its documents and the payment date and time, committed before the sheet prints.
// The entry points themselves are declared in DocumentPrints.h.

enum class PaymentForm { Notice, CashReimbursement };

// A payment notice number: the prefix (the storeroom's id) padded on the left with "0"
// to 3 characters or cut to its first 3, then the sequence value padded to 6 digits.
QString PaymentNoticeNumber(const QString &prefix, qint64 sequenceValue);

// The document-number list as the notice prints it: characters 1-80, 81-160 and
// 161-240; the second and third are a single blank when the list is not that long.
// What lies past 240 characters is not printed.
QStringList NoticeNumberSlices(const QString &numbers);

// What the stamping found: a refusal for the user, or the selection's notice number
// (site "9"; empty elsewhere).
struct PaymentStamp
{
    QString refusal;
    QString noticeNumber;
};

// Locks the selected stock-ins and, at site "9", stamps them in the session's open
// transaction: the payment date and time from the server clock when they have none,
// and a new notice number with the state '1' (paid) when they have none; documents
// that already carry a number keep it. Refused, with nothing changed: documents that
// are gone, documents of more than one supplier ("请选择同一供货单位的入库单！"), and at
// site "9" a selection whose documents differ in their stamps
// ("所选入库单的付款状态不一致，请重新选择！"). Throws DbError.
PaymentStamp StampPaymentSelection(SqlSession &db, const QList<qint64> &ids,
                                   const QString &prefix, bool site9);

// The master row handed to the template: the number list (FKDHZ0..FKDHZ2 of the notice,
// FKDHZ0 and RKDH00 of the cash form), the breakdown HKSY00, the total in capitals
// RMBDX0 and figures RMBXX0, the invoice count FPZS00, at site "9" the notice number
// FKDH00, the supplier DWQC00, the three dates in Chinese, then every column of the
// first selected document of VW_WZ_RCK000. Every value is bound. Throws DbError.
struct PaymentFormInput
{
    PaymentForm form = PaymentForm::Notice;
    QList<qint64> ids;
    QString docNumbers;   // the cash form's "入库单号:" text, as the window joined them
    QString noticeNumber; // site "9"
    bool site9 = false;
    int amountDecimals = 2;
};
TemplateStatement PaymentFormMaster(SqlSession &db, const PaymentFormInput &input);

// The detail statement of both forms: one row, which the templates do not print.
TemplateStatement PaymentFormDetail();
