/*
 * Chooses the print routine for a stock-in document and, separately, runs it. The three choosers
 * only turn type, status and settings into a StockInPrintCall, so a choice can be compared without
 * printing anything; RunStockInPrint then maps that value to the actual print function. Within a
 * chooser the first matching test wins, so the order of the tests is part of the rule.
 */
#include "stockin/StockInPrints.h"

#include "printing/DocumentPrints.h"

using namespace Qt::StringLiterals;

namespace {

using Routine = StockInPrintCall::Routine;

const QString kVendorReturnType = u"退货入库"_s;
const QString kStoreReturnType = u"退库"_s;

// The layout file takes precedence and carries no reversal flag: with byLayoutFile() true,
// reversal 1 still comes back as 0.
StockInPrintCall noteOrLayoutFile(const DocumentPrintSettings &s, int reversal = 0)
{
    if (s.byLayoutFile())
        return {Routine::LayoutFile, {}, 0};
    return {Routine::Note, {}, reversal};
}

} // namespace

StockInPrintCall StockInPrintAfterConfirm(const QString &typeName, const DocumentPrintSettings &s,
                                          const QString &templateMode)
{
    if (typeName.trimmed() == kVendorReturnType && s.templateSet(8))
        return {Routine::VendorReturn, {}, 0};
    // A 退货入库 document without template 8 also lands here and is treated like any other type.
    if (s.templateSet(1))
        return {Routine::Template, templateMode, 0};
    return noteOrLayoutFile(s);
}

StockInPrintCall StockInPrintFromQuery(const QString &status, const QString &typeName,
                                       const DocumentPrintSettings &s)
{
    const QString type = typeName.trimmed();
    // Status comes before type, so a status 5 document never reaches a template, even a 退货入库 one
    // with template 8 set.
    if (status.trimmed() == u"5"_s)
        return noteOrLayoutFile(s, 1);
    if (type == kVendorReturnType && s.templateSet(8))
        return {Routine::VendorReturn, {}, 0};
    // 退库 is excluded here, so without template 7 it falls to the note or layout file, never to
    // template 1.
    if (type != kStoreReturnType && s.templateSet(1))
        return {Routine::Template, u"0"_s, 0};
    if (type == kStoreReturnType && s.templateSet(7))
        return {Routine::StoreReturn, u"0"_s, 0};
    return noteOrLayoutFile(s);
}

StockInPrintCall StockInPrintAfterVoid(const DocumentPrintSettings &s)
{
    if (s.templateSet(1))
        return {Routine::Template, u"0"_s, 0};
    return {Routine::Note, {}, 0};
}

void RunStockInPrint(qint64 docId, const StockInPrintCall &call)
{
    const QString id = QString::number(docId);
    switch (call.routine) {
    // A default-constructed call carries this value and prints nothing.
    case Routine::None:
        break;
    case Routine::Note:
        PrintStockInNote(id, call.reversal);
        break;
    case Routine::Template:
        PrintStockInByTemplate(id, call.mode);
        break;
    case Routine::LayoutFile:
        PrintStockInNoteFr3(id, 0, 1);
        break;
    case Routine::VendorReturn:
        PrintVendorReturnNote(id, u"0"_s, 1);
        break;
    case Routine::StoreReturn:
        PrintStoreReturnNote(id, u"0"_s);
        break;
    }
}

QString StockInPrintQuestionAfterConfirm()
{
    return u"确认成功!是否打印?"_s;
}

QString StockInPrintQuestionAfterAudit()
{
    return u"审核成功!是否打印?"_s;
}

QString StockInPrintQuestionAfterVoid()
{
    return u"作废成功!是否打印?"_s;
}
