/*
 * Chooses the print routine for an out-document and then runs it. The choosing functions only
 * return a StockOutPrintCall, with no printing of their own; RunStockOutPrint() alone turns that
 * into a call. Special templates are tried first and the plain note is the last resort.
 */
#include "stockout/StockOutPrints.h"

#include "printing/DocumentPrints.h"
#include "documents/OutDocumentSettings.h"

using namespace Qt::StringLiterals;


namespace {

// Only "N" after trimming switches a template off; the comparison is case-sensitive, so "n" leaves
// it on.
bool set(const QString &templateFlag)
{
    return templateFlag.trimmed() != u"N"_s;
}

StockOutPrintCall noteOrReportTemplate(const OutDocumentSettings &s)
{
    if (OutDocumentSettings::yes(s.reportTemplatePrint))
        return {StockOutPrintCall::Routine::StockOutNoteFr3, {}};
    return {StockOutPrintCall::Routine::StockOutNote, {}};
}

} // namespace

StockOutPrintCall PrintAfterConfirm(const QString &typeName, const OutDocumentSettings &s,
                                    bool afterSave)
{
    // A supplier return whose own template is off falls through to the general stock-out template.
    if (typeName.trimmed() == u"退货"_s && set(s.vendorReturnTemplate))
        return {StockOutPrintCall::Routine::VendorReturnNote, {}};
    if (set(s.stockOutTemplate)) {
        // Mode "1" needs both afterSave and templatePreview not switched on; a confirmation from
        // the list gets "0" whatever that setting says.
        const bool preview = !afterSave || OutDocumentSettings::yes(s.templatePreview);
        return {StockOutPrintCall::Routine::StockOutByTemplate, preview ? u"0"_s : u"1"_s};
    }
    return noteOrReportTemplate(s);
}

StockOutPrintCall PrintFromQuery(const QString &status, const QString &typeName,
                                 const OutDocumentSettings &s)
{
    const QString type = typeName.trimmed();
    // Status "5" is tested before the type, so such a document never gets a return template.
    if (status.trimmed() == u"5"_s) {
        if (OutDocumentSettings::yes(s.reportTemplatePrint))
            return {StockOutPrintCall::Routine::StockOutNoteFr3, {}};
        return {StockOutPrintCall::Routine::CorrectionNote, {}};
    }
    if (type == u"退库"_s) {
        if (set(s.storeReturnTemplate))
            return {StockOutPrintCall::Routine::StoreReturnNote, u"0"_s};
        // A department return without its own template skips the stock-out template and goes
        // straight to the report or note.
        return noteOrReportTemplate(s);
    }
    return PrintAfterConfirm(type, s, false);
}

StockOutPrintCall PrintAfterVoid(const OutDocumentSettings &s)
{
    if (set(s.stockOutTemplate))
        return {StockOutPrintCall::Routine::StockOutByTemplate, u"0"_s};
    return {StockOutPrintCall::Routine::StockOutNote, {}};
}

void RunStockOutPrint(qint64 docId, const StockOutPrintCall &call)
{
    const QString id = QString::number(docId);
    // call.mode reaches only the stock-out template and the store return note; the other routines
    // have fixed arguments. There is no default, so a new routine prints nothing until it gets a
    // case here.
    switch (call.routine) {
    case StockOutPrintCall::Routine::StockOutNote:
        PrintStockOutNote(id, 0);
        break;
    case StockOutPrintCall::Routine::CorrectionNote:
        PrintStockOutNote(id, 1);
        break;
    case StockOutPrintCall::Routine::StockOutByTemplate:
        PrintStockOutByTemplate(id, call.mode);
        break;
    case StockOutPrintCall::Routine::StockOutNoteFr3:
        PrintStockOutNoteFr3(id, 0, 1);
        break;
    case StockOutPrintCall::Routine::VendorReturnNote:
        PrintVendorReturnNote(id, u"0"_s, 1);
        break;
    case StockOutPrintCall::Routine::StoreReturnNote:
        PrintStoreReturnNote(id, call.mode);
        break;
    }
}
