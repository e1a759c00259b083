#include "stockout/StockOutPrints.h"

#include "printing/DocumentPrints.h"
#include "stockout/StockOutSettings.h"

using namespace Qt::StringLiterals;


namespace {

bool set(const QString &templateFlag)
{
    return templateFlag.trimmed() != u"N"_s;
}

StockOutPrintCall noteOrReportTemplate(const StockOutSettings &s)
{
    if (StockOutSettings::yes(s.reportTemplatePrint))
        return {StockOutPrintCall::Routine::StockOutNoteFr3, {}};
    return {StockOutPrintCall::Routine::StockOutNote, {}};
}

} // namespace

StockOutPrintCall PrintAfterConfirm(const QString &typeName, const StockOutSettings &s,
                                    bool afterSave)
{
    if (typeName.trimmed() == u"退货"_s && set(s.vendorReturnTemplate))
        return {StockOutPrintCall::Routine::VendorReturnNote, {}};
    if (set(s.stockOutTemplate)) {
        const bool preview = !afterSave || StockOutSettings::yes(s.templatePreview);
        return {StockOutPrintCall::Routine::StockOutByTemplate, preview ? u"0"_s : u"1"_s};
    }
    return noteOrReportTemplate(s);
}

StockOutPrintCall PrintFromQuery(const QString &status, const QString &typeName,
                                 const StockOutSettings &s)
{
    const QString type = typeName.trimmed();
    if (status.trimmed() == u"5"_s) {
        if (StockOutSettings::yes(s.reportTemplatePrint))
            return {StockOutPrintCall::Routine::StockOutNoteFr3, {}};
        return {StockOutPrintCall::Routine::CorrectionNote, {}};
    }
    if (type == u"退库"_s) {
        if (set(s.storeReturnTemplate))
            return {StockOutPrintCall::Routine::StoreReturnNote, u"0"_s};
        return noteOrReportTemplate(s);
    }
    return PrintAfterConfirm(type, s, false);
}

StockOutPrintCall PrintAfterVoid(const StockOutSettings &s)
{
    if (set(s.stockOutTemplate))
        return {StockOutPrintCall::Routine::StockOutByTemplate, u"0"_s};
    return {StockOutPrintCall::Routine::StockOutNote, {}};
}

void RunStockOutPrint(qint64 docId, const StockOutPrintCall &call)
{
    const QString id = QString::number(docId);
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
