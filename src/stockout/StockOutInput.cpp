/*
 * Builds the printed form of the stock-out input from what its widgets hold at that moment, and
 * chooses which lookup fills a line.
 */
#include "stockout/StockOutInput.h"

#include "common/db/SqlHelpers.h"
#include "common/messages/Messages.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "documents/OutDocumentInputWidgets.h"
#include "documents/OutDocumentRules.h"
#include "printing/TfrmPrintGrid.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void PrintStockOutInput(const OutDocumentInputWidgets &w, const OutDocumentSettings &settings)
{
    const QString subtitle = u"收货方:"_s + w.EditSHFMC->text().trimmed() + u"      出库单号:"_s
        + w.UMEdtRKDH->text().trimmed() + u"      出库类型:"_s + w.ECmbRKLX->currentText()
        + u"      出库日期:"_s + w.RKDate->date().toString(u"yyyy.MM.dd"_s) + u"      领用人:"_s
        + w.IEdtLYR->text();
    // The footer joins the user's name and the print date with 21 spaces; the date comes from
    // GetServerDateText(), not from the document's date field.
    PrintGrid(w.DBGridEh1, settings.hospitalName + u"物资出库表"_s, subtitle,
              u"制表人:"_s + settings.userName + QString(21, u' ') + u"打印日期:"_s
                  + GetServerDateText());
}

// On false *option is left untouched, so the caller must not open the lookup. The recipient
// matters only in the return case; ordinary lines ignore recipientId.
bool StockOutLineLookup(const OutDocumentSettings &settings, bool returnCase,
                        const QString &recipientId, TQueryOption *option)
{
    if (!returnCase) {
        *option = StockLookupOption(settings);
        ShowExtFieldsInLookup(*option, 25, settings);
        return true;
    }
    if (recipientId.isEmpty()) {
        ShowWarning(RecipientRequiredMessage());
        return false;
    }
    *option = IssuedLookupOption(settings, recipientId);
    ShowExtFieldsInLookup(*option, 27, settings);
    return true;
}
