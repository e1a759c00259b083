/*
 * Lets the storeroom audit stock-outs and print their notes. It shares the base window with the
 * other stock-out lists but adds a document number box to the header, whose text becomes part of
 * the list query. Auditing runs over the selected documents through a StockOutFlow made for that
 * call. Keys go first to the base class, then to the header shortcuts and the number box, and last
 * to the list.
 */
#include "stockout/TfrmWZ_WZCKSH.h"

#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionWidgets.h"
#include "stockout/StockOutFlow.h"
#include "documents/OutDocumentListWidgets.h"
#include "documents/OutDocumentLists.h"
#include "stockout/StockOutPrints.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKSH::TfrmWZ_WZCKSH(QWidget *parent)
    : OutDocumentListWindow(u"frmWZ_WZCKSH"_s, u"出库单审核"_s, StockOutAuditListColumns(), false,
                         parent)
{
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"审核(&Q)", [this] { TBtnConfirmClick(); }},
               {u"TBtnRefresh", u"刷新(&R)", [this] { TBtnRefreshClick(); }},
               {u"TBtnPrint", u"打印(&P)", [this] { TBtnPrintClick(); }},
               {u"TBtnHelp", u"帮助(&H)", nullptr, false},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}});
    // The number box joins the header row that the base window has already made; layOut then puts
    // the toolbar and the rest together.
    QHBoxLayout *row = headerRow();
    row->addSpacing(16);
    row->addWidget(new QLabel(u"出库单号"_s, this));
    EdtRCKDH0 = new QLineEdit(this);
    EdtRCKDH0->setObjectName(u"EdtRCKDH0"_s);
    // The box is limited to the width of twelve digits in the current font, plus 20 pixels for
    // frame and margins.
    EdtRCKDH0->setMaximumWidth(EdtRCKDH0->fontMetrics().horizontalAdvance(u"000000000000"_s) + 20);
    row->addWidget(EdtRCKDH0);
    layOut(toolBar);
}

TfrmWZ_WZCKSH::~TfrmWZ_WZCKSH() = default;

void TfrmWZ_WZCKSH::FormShow()
{
    showCommon();
    TBtnRefreshClick();
}

QList<ComboEntry> TfrmWZ_WZCKSH::receiverEntries()
{
    return AuditReceiverEntries(hisDb(), m_settings.deptId);
}

DocumentListQuery TfrmWZ_WZCKSH::listQuery() const
{
    // The number is passed as typed, and an empty box passes an empty text.
    return StockOutAuditList(m_settings.deptId, CmbSHF->currentValue(), StartDate->date(),
                             EndDate->date(), EdtRCKDH0->text());
}

void TfrmWZ_WZCKSH::TBtnRefreshClick()
{
    refresh();
}

void TfrmWZ_WZCKSH::TBtnConfirmClick()
{
    runOverSelection([this](const QList<OutDocument> &docs, const auto &makeCurrent) {
        return StockOutFlow(DocumentDataModule(), m_settings).auditDocuments(docs, makeCurrent);
    });
}

void TfrmWZ_WZCKSH::TBtnPrintClick()
{
    const OutDocument doc = currentDocument();
    // Both an empty list and a current row without a document number end here, before any print
    // routine is called.
    if (m_list->gridModel()->rowCount() == 0 || doc.id == 0)
        return;
    // The routine is fixed to the stock-out note, whatever the type of the document.
    RunStockOutPrint(doc.id, {StockOutPrintCall::Routine::StockOutNote, {}});
}

void TfrmWZ_WZCKSH::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZCKSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    OutDocumentListWindow::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // Alt+2 goes to the start date, Alt+3 to the end date and Alt+4 to the number box. The casts
    // give the differing widget classes one common pointer type, which the conditional expression
    // needs.
    if (shift.testFlag(Qt::AltModifier)
        && (key == Qt::Key_2 || key == Qt::Key_3 || key == Qt::Key_4)) {
        (key == Qt::Key_2 ? static_cast<QWidget *>(StartDate)
                          : key == Qt::Key_3 ? static_cast<QWidget *>(EndDate) : EdtRCKDH0)
            ->setFocus();
        key = 0;
        return;
    }
    // Enter in the number box runs the handler for a changed receiver, so both filters take effect
    // the same way. The key is then consumed and does not reach the list keys below.
    if (sender == EdtRCKDH0 && lookupEnterKey(key)) {
        CmbSHFChange();
        key = 0;
        return;
    }
    listKeys(sender, key, shift);
}
