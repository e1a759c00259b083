#include "transfers/TfrmWZ_CKDBDSR.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineGridKeys.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentInputWidgets.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"
#include "transfers/TransferInput.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TfrmWZ_CKDBDSR::TfrmWZ_CKDBDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_CKDBDSR"_s);
    setWindowTitle(TransferWindowCaption());
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
    connect(m_lines, &OutDocumentLineModel::lineEdited, this, [this] { m_saved = false; });
    connect(m_lines, &OutDocumentLineModel::quantityTyped, this,
            [this](const QString &quantity) { m_lastQuantity = quantity; });
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_CKDBDSR::~TfrmWZ_CKDBDSR() = default;

void TfrmWZ_CKDBDSR::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_CKDBDSR::TBtnAddClick);
    TBtnDelete = AddToolButton(m_toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this,
                               &TfrmWZ_CKDBDSR::TBtnDeleteClick);
    TBtnEdit = AddToolButton(m_toolBar, u"TBtnEdit"_s, u"修改(&E)"_s, this,
                             &TfrmWZ_CKDBDSR::TBtnEditClick);
    TBtnRefresh = AddToolButton(m_toolBar, u"TBtnRefresh"_s, u"刷新(R)"_s, this,
                                &TfrmWZ_CKDBDSR::TBtnRefreshClick);
    TBtnSelect = AddToolButton(m_toolBar, u"TBtnSelect"_s, u"选项(&O)"_s, this,
                               &TfrmWZ_CKDBDSR::TBtnSelectClick);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this,
                             &TfrmWZ_CKDBDSR::TBtnSaveClick);
    TBtnCancel = AddToolButton(m_toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this,
                               &TfrmWZ_CKDBDSR::TBtnCancelClick);
    TBtnSYD = AddToolButton(m_toolBar, u"TBtnSYD"_s, u"上一单(&F)"_s, this,
                            &TfrmWZ_CKDBDSR::TBtnSYDClick);
    TBtnXYD = AddToolButton(m_toolBar, u"TBtnXYD"_s, u"下一单(&L)"_s, this,
                            &TfrmWZ_CKDBDSR::TBtnXYDClick);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_CKDBDSR::TBtnExitClick);
    layout->addWidget(m_toolBar);

    LblTitle = MakeDocumentTitle(this, TransferTitle());
    layout->addWidget(LblTitle);

    const OutDocumentInputWidgets w = MakeOutDocumentInputWidgets(
        this, layout, {u"调拨类型"_s, u"调入部门"_s, u"调拨申请人"_s, u"调拨日期"_s, u"调拨单号"_s},
        TransferLineColumns(AmountDisplayFormat(2)), m_lines);
    ECmbRKLX = w.ECmbRKLX;
    IEdtSHF = w.IEdtSHF;
    EditSHFMC = w.EditSHFMC;
    IEdtSHBMBH = w.IEdtSHBMBH;
    LblLYR = w.LblLYR;
    ECmbLYR = w.ECmbLYR;
    IEdtLYR = w.IEdtLYR;
    EditDATE = w.EditDATE;
    LblRKDate = w.LblRKDate;
    RKDate = w.RKDate;
    LblRKDH = w.LblRKDH;
    UMEdtRKDH = w.UMEdtRKDH;
    LabKC = w.LabKC;
    DBGridEh1 = w.DBGridEh1;
    m_delegate = w.delegate;
    QWidget *gridArea = w.gridArea;
    IEdtSHF->setQueryOption(TransferReceiverLookupOption());
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentLineChanged(); });
    IEdtWZMC = new TInputEditBDE(gridArea);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(500);
    IEdtWZMC->installEventFilter(this);
    IEdtWZMC->hide();
    IEdtWZMC->setInputFieldIndex(svPYM);
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_CKDBDSR::FormShow()
{
    m_settings = OutDocumentSettings::current();
    m_saved = true;
    // The transfer handed over by the confirmation window; taken once, by this window.
    const QString handed = handOff().EditDocId.trimmed();
    if (!handed.isEmpty()) {
        m_docId = handed;
        handOff().EditDocId.clear();
    }
    m_lines->setDecimals(m_settings.decimals);
    DBGridEh1->setColumns(TransferLineColumns(AmountDisplayFormat(m_settings.decimals)));

    const bool byList = m_settings.recipientFromList();
    ECmbLYR->setVisible(byList);
    IEdtLYR->setVisible(!byList);
    fillComboEntries(*ECmbRKLX, TransferTypeEntries(hisDb()));
    if (m_settings.variant(u"3")) {
        LblRKDate->show();
        RKDate->show();
        RKDate->setDate(ServerClock::now().date());
    }
    if (m_settings.variant(u"4")) {
        LblLYR->hide();
        ECmbLYR->hide();
    }
    SetEditState(StockOutEditState::Browse);
    TBtnRefreshClick();
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    applyColumnRules();
    m_lines->setZeroLinesMarked(false);
}

void TfrmWZ_CKDBDSR::applyColumnRules()
{
    const bool joined = m_settings.variant(u"9");
    ShowGridField(*DBGridEh1, u"WZJCL0"_s, OutDocumentSettings::yes(m_settings.showMarkup));
    ShowGridField(*DBGridEh1, u"LSJ000"_s, OutDocumentSettings::yes(m_settings.showRetail));
    ShowGridField(*DBGridEh1, u"GG0000"_s, !joined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !joined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, joined);
    for (int k = 0; k < 4; ++k) {
        const QString field = ckFieldName(ckExtField(k));
        const bool inUse = m_settings.extFieldInUse(k);
        ShowGridField(*DBGridEh1, field, inUse);
        if (inUse)
            SetGridFieldCaption(*DBGridEh1, field, m_settings.extFieldCaptions[size_t(k)].trimmed());
    }
}

void TfrmWZ_CKDBDSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockOutBrowseHint());
}

bool TfrmWZ_CKDBDSR::FormCloseQuery()
{
    if (m_saved)
        return true;
    return AskYesNo(TransferNotSavedQuestion(), kAsk);
}

void TfrmWZ_CKDBDSR::SetEditState(StockOutEditState state)
{
    m_editState = state;
    const bool browse = state == StockOutEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnRefresh, TBtnSYD, TBtnXYD})
        b->setEnabled(browse);
    for (QAction *a : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(a) == TBtnSelect)
            a->setVisible(browse);
    }
    for (QWidget *w : std::initializer_list<QWidget *> {TBtnSave, TBtnCancel, ECmbRKLX, IEdtSHF,
                                                        RKDate})
        w->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == StockOutEditState::Add) {
        EditDATE->setText(GetServerDateText());
        IEdtSHF->show();
        EditSHFMC->hide();
        ShowStatusText(StockOutAddHint());
    } else if (state == StockOutEditState::Modify) {
        IEdtSHF->setText(EditSHFMC->text());
        IEdtSHF->show();
        EditSHFMC->hide();
        ShowStatusText(StockOutModifyHint());
    }
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_CKDBDSR::TBtnAddClick()
{
    SetEditState(StockOutEditState::Add);
    m_lines->setZeroLinesMarked(false);
    m_lines->setLines({OutDocumentLine {}});
    IEdtSHF->clear();
    IEdtSHF->clearResultList();
    IEdtSHBMBH->clear();
    EditSHFMC->clear();
    m_pickedReceiver.clear();
    ECmbLYR->setCurrentIndex(-1);
    IEdtLYR->clear();
    IEdtLYR->clearResultList();
    m_applicantId.clear();
    LblRKDH->hide();
    UMEdtRKDH->clear();
    UMEdtRKDH->hide();
    LabKC->clear();
    IEdtSHF->setFocus();
}

void TfrmWZ_CKDBDSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_docId, TransferNothingToModifyMessage(),
                              TransferConfirmedNoModifyMessage()))
        return;
    SetEditState(StockOutEditState::Modify);
    // The stored receiver stays unless another one is picked.
    IEdtSHF->clearResultList();
    m_pickedReceiver.clear();
}

void TfrmWZ_CKDBDSR::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_docId, TransferMissingOnDeleteMessage(),
                              TransferConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteTransferQuestion(), kAsk)) {
        const StockOutDeleteResult result
            = DeleteStockOut(hisDb(), m_docId, m_settings.deptId, OutDocumentKind::Transfer);
        switch (result.outcome) {
        case StockOutDeleteResult::Outcome::Deleted:
            break;
        case StockOutDeleteResult::Outcome::ChangedElsewhere:
            ShowWarning(DocumentChangedMessage());
            break;
        case StockOutDeleteResult::Outcome::Failed:
            ShowErrorDialog(u"错误"_s, DeleteTransferFailedMessage(), result.errorText);
            return;
        }
    }
    m_docId.clear();
    TBtnRefreshClick();
    SetEditState(StockOutEditState::Browse);
}

void TfrmWZ_CKDBDSR::TBtnCancelClick()
{
    // Nothing is written before 保存: the window shows again what is stored.
    if (m_editState == StockOutEditState::Add)
        m_docId.clear();
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
    SetEditState(StockOutEditState::Browse);
    TBtnRefreshClick();
    m_saved = true;
}

void TfrmWZ_CKDBDSR::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_CKDBDSR::TBtnExitClick()
{
    close();
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_CKDBDSR::TBtnRefreshClick()
{
    m_lines->setZeroLinesMarked(false);
    try {
        if (!m_docId.isEmpty()) {
            if (const std::optional<StockOutHeader> header
                = LoadStockOutHeader(hisDb(), m_docId, OutDocumentKind::Transfer)) {
                showHeader(*header);
                LoadDocumentLines(header->RCKID0);
                return;
            }
        }
        TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_CKDBDSR::TBtnRefreshNULL()
{
    const QList<qint64> ids = OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::Transfers);
    if (ids.isEmpty()) {
        m_docId.clear();
        clearHeader();
        LoadDocumentLines(u"0"_s);
        return;
    }
    m_docId = QString::number(ids.last());
    TBtnXYD->setEnabled(false);
    if (const std::optional<StockOutHeader> header
        = LoadStockOutHeader(hisDb(), m_docId, OutDocumentKind::Transfer)) {
        showHeader(*header);
        LoadDocumentLines(m_docId);
    }
}

void TfrmWZ_CKDBDSR::LoadDocumentLines(const QString &docId)
{
    m_lines->setLines(LoadStockOutLines(hisDb(), docId));
    m_shownRow = -1;
    if (m_lines->lineCount() > 0)
        toCell(0, CkField::WZMC00);
}

void TfrmWZ_CKDBDSR::showHeader(const StockOutHeader &header)
{
    ECmbRKLX->setCurrentIndex(int(ECmbRKLX->Values().indexOf(header.RCKLX0)));
    IEdtSHBMBH->setText(header.SHBMBH);
    IEdtSHF->hide();
    IEdtSHF->setEnabled(false);
    EditSHFMC->show();
    EditSHFMC->setText(header.SHBMMC);
    LblRKDH->show();
    UMEdtRKDH->show();
    UMEdtRKDH->setText(header.RCKDH0);
    EditDATE->setText(FormatDate8(header.KDRQ00));
    if (!header.QRRQBC.isEmpty()) {
        const QDate date = QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s);
        if (date.isValid())
            RKDate->setDate(date);
    }
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    m_applicantsFilled = false;
    if (const std::optional<StaffEntry> staff = StaffMember(hisDb(), header.CGYGBH)) {
        ECmbLYR->addItem(staff->name);
        ECmbLYR->Values() << staff->id;
        ECmbLYR->setCurrentIndex(0);
        m_applicantsFilled = true;
        IEdtLYR->setText(staff->name);
    } else {
        IEdtLYR->clear();
    }
    m_applicantId = header.CGYGBH;
}

void TfrmWZ_CKDBDSR::clearHeader()
{
    IEdtSHF->hide();
    IEdtSHF->clear();
    IEdtSHBMBH->clear();
    EditSHFMC->show();
    EditSHFMC->clear();
    UMEdtRKDH->clear();
    LabKC->clear();
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    m_applicantsFilled = false;
    IEdtLYR->clear();
    m_applicantId.clear();
}

void TfrmWZ_CKDBDSR::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_CKDBDSR::TBtnXYDClick()
{
    stepDocument(1);
}

void TfrmWZ_CKDBDSR::stepDocument(int step)
{
    const QList<qint64> ids = OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::Transfers);
    const std::optional<qint64> target = StepDocument(ids, m_docId, step);
    if (!target) {
        (step < 0 ? TBtnSYD : TBtnXYD)->setEnabled(false);
        return;
    }
    TBtnSYD->setEnabled(true);
    TBtnXYD->setEnabled(true);
    m_docId = QString::number(*target);
    TBtnRefreshClick();
}

// ---- the header ----------------------------------------------------------------------

QString TfrmWZ_CKDBDSR::applicantId() const
{
    if (m_settings.recipientFromList())
        return m_applicantsFilled && ECmbLYR->currentIndex() >= 0 ? ECmbLYR->currentValue().trimmed()
                                                                  : QString();
    return IEdtLYR->text().trimmed().isEmpty() ? QString() : m_applicantId;
}

bool TfrmWZ_CKDBDSR::receiverChosen() const
{
    return !IEdtSHF->text().trimmed().isEmpty() && !m_pickedReceiver.isEmpty()
        && m_pickedReceiver != QString::number(m_settings.deptId);
}

void TfrmWZ_CKDBDSR::receiverLeft()
{
    if (!editing() || IEdtSHF->text().trimmed().isEmpty())
        return;
    const QStringList values = IEdtSHF->ResultList();
    const QString id = LookupPickValue(values, IEdtSHF->text(), 5, 4);
    if (id.isEmpty())
        return;
    m_pickedReceiver = id;
    if (id == IEdtSHBMBH->text())
        return;
    IEdtSHBMBH->setText(id);
    EditSHFMC->setText(values.value(0).trimmed());
    m_saved = false;
    fillApplicants(id);
}

void TfrmWZ_CKDBDSR::fillApplicants(const QString &deptId)
{
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    const QList<StaffEntry> staff = DepartmentStaff(hisDb(), deptId);
    for (const StaffEntry &e : staff) {
        ECmbLYR->addItem(e.name);
        ECmbLYR->Values() << e.id;
    }
    m_applicantsFilled = !staff.isEmpty();
    ECmbLYR->setCurrentIndex(m_applicantsFilled ? 0 : -1);
}

void TfrmWZ_CKDBDSR::applicantLeft()
{
    if (!editing() || IEdtLYR->text().trimmed().isEmpty())
        return;
    const QString id = LookupPickValue(IEdtLYR->ResultList(), IEdtLYR->text(), 5, 4);
    if (!id.isEmpty())
        m_applicantId = id;
}

// ---- saving --------------------------------------------------------------------------

StockOutDocumentInput TfrmWZ_CKDBDSR::documentInput() const
{
    StockOutDocumentInput input;
    input.kind = OutDocumentKind::Transfer;
    input.state = m_editState;
    input.docId = m_docId;
    input.docNumber = UMEdtRKDH->text().trimmed();
    input.typeCode = ECmbRKLX->currentValue();
    input.typeName = ECmbRKLX->currentText().trimmed();
    input.receiverId = IEdtSHBMBH->text().trimmed();
    input.receiverName = EditSHFMC->text().trimmed();
    input.recipientId = applicantId();
    input.chosenDate = RKDate->date();
    input.lines = m_lines->lines();
    return input;
}

bool TfrmWZ_CKDBDSR::ValidateDocumentLines()
{
    StockOutCheckInput input;
    input.receiverText = IEdtSHF->isVisible() ? IEdtSHF->text() : EditSHFMC->text();
    if (input.receiverText.trimmed().isEmpty())
        input.receiverText = EditSHFMC->text();
    input.receiverId = IEdtSHBMBH->text();
    input.lines = m_lines->lines();
    input.nameInBatchMessage = false;
    StockOutCheck check;
    try {
        check = ValidateStockOut(hisDb(), input, TransferCheckSettings(m_settings));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.focusReceiver)
        (IEdtSHF->isVisible() ? static_cast<QWidget *>(IEdtSHF) : EditSHFMC)->setFocus();
    else if (check.row >= 0)
        toCell(check.row, check.field);
    return false;
}

void TfrmWZ_CKDBDSR::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, CkField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_editState == StockOutEditState::Modify && m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), currentField());
    }
    if (!ValidateDocumentLines())
        return;

    StockOutSaver saver(*frmDB, m_settings);
    const StockOutSaveResult result = saver.save(documentInput(), [this](int row) {
        toCell(row, CkField::CRKSL0);
        return AskYesNo(TransferZeroQuantityQuestion(), kAsk);
    });
    switch (result.outcome) {
    case StockOutSaveResult::Outcome::CorrectZeroLines:
        m_lines->setZeroLinesMarked(true);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    case StockOutSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(DocumentChangedMessage());
        return;
    case StockOutSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, RaisedMessage(result.errorText), result.errorText);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    case StockOutSaveResult::Outcome::Saved:
        break;
    }
    m_saved = true;
    m_docId = result.documentRemoved ? QString() : result.docId;
    ShowInfo(TransferSavedMessage(result.number));
    TBtnRefreshClick();
    SetEditState(StockOutEditState::Browse);
}

// ---- keys ----------------------------------------------------------------------------

int TfrmWZ_CKDBDSR::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

CkField TfrmWZ_CKDBDSR::currentField() const
{
    return ckFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(CkField::WZMC00);
}

void TfrmWZ_CKDBDSR::toCell(int row, CkField field)
{
    MoveToCell(*DBGridEh1, row, ckFieldName(field));
}

void TfrmWZ_CKDBDSR::currentLineChanged()
{
    const int row = currentRow();
    if (row == m_shownRow || row < 0 || row >= m_lines->lineCount())
        return;
    m_shownRow = row;
    const QString batch = m_lines->line(row)[CkField::KCID00].trimmed();
    if (batch.isEmpty())
        return;
    try {
        LabKC->setText(BatchStock(hisDb(), batch));
    } catch (const DbError &) {
        LabKC->clear();
    }
}

void TfrmWZ_CKDBDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        GridTabNavigate(this, *DBGridEh1, key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        ECmbRKLX->setFocus();
        key = 0;
        return;
    }
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key,
                              [this](bool byEnter) { FillLineFromLookup(byEnter); }))
            key = 0;
        return;
    }
    if (sender == IEdtSHF || sender == IEdtLYR) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (lookup->popupBusy() || !lookupEnterKey(key))
            return;
        if (lookup == IEdtSHF) {
            receiverLeft();
            // Only where the site asks for it does Enter go on to the applicant.
            if (ReceiverEnterFocusesApplicant(m_settings)) {
                if (IEdtLYR->isVisible() && IEdtLYR->isEnabled())
                    IEdtLYR->setFocus();
                else if (ECmbLYR->isVisible() && ECmbLYR->isEnabled())
                    ECmbLYR->setFocus();
            }
        } else {
            applicantLeft();
            toCell(std::max(0, currentRow()), CkField::WZMC00);
        }
        return;
    }
    if (sender == ECmbLYR && lookupEnterKey(key)) {
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        key = 0;
        return;
    }
    if (LineGridKeyDown(sender, *DBGridEh1, *m_lines, *m_delegate, key, shift,
                        ckFieldName(CkField::WZMC00), [this] { gridEnter(); })
        == LineGridKey::Removed)
        m_saved = false;
}

bool TfrmWZ_CKDBDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == IEdtWZMC && IEdtWZMC->isVisible() && IEdtWZMC->focusLeaves(event))
            FillLineFromLookup(false);
        else if (watched == IEdtSHF && IEdtSHF->focusLeaves(event))
            receiverLeft();
        else if (watched == IEdtLYR && IEdtLYR->focusLeaves(event))
            applicantLeft();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_CKDBDSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true;
    // No line before a receiver other than the own storeroom is chosen.
    if (m_editState == StockOutEditState::Add && !receiverChosen()) {
        IEdtSHF->setFocus();
        return true;
    }
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    if (field == CkField::WZXH00 || field == CkField::WZDW00 || field == CkField::CRKSL0) {
        m_saved = false;
        if (key == u'e' || key == u'E' || key == u'-')
            return true;
    }
    return false;
}

void TfrmWZ_CKDBDSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), CkField::WZMC00);
        return;
    }
    if (currentField() == CkField::WZMC00) {
        toCell(currentRow(), CkField::CRKSL0);
        return;
    }
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        if (!DBGridEh1->isGridColumnVisible(next))
            continue;
        const auto field = ckFieldByName(DBGridEh1->columnFieldName(next));
        if (!field || !OutDocumentLineModel::isTypedField(*field))
            continue;
        if (int(*field) >= int(CkField::JCS000))
            break;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    lineEnd();
}

void TfrmWZ_CKDBDSR::lineEnd()
{
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    const int row = currentRow();
    toCell(row, CkField::CRKSL0);
    // The stock of the line's own batch as it is now; a line without a batch cannot end.
    const QString batch = row >= 0 ? m_lines->line(row)[CkField::KCID00].trimmed() : QString();
    long double stock = -1.0L;
    if (!batch.isEmpty()) {
        try {
            const QString now = BatchStock(hisDb(), batch);
            LabKC->setText(now);
            stock = std::nearbyint(DecimalOrZero(now) * 100.0L) / 100.0L;
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
            return;
        }
    }
    if (batch.isEmpty() || stock < DecimalOrZero(m_lastQuantity)) {
        ShowMsg(OverStockOnEnterMessage(), 3);
        return;
    }
    toCell(m_lines->appendLine(), CkField::WZMC00);
}

void TfrmWZ_CKDBDSR::openLineLookup(const QString &text)
{
    TQueryOption option = TransferStockLookupOption(m_settings);
    ShowExtFieldsInLookup(option, 25, m_settings);
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(IEdtWZMC, option, *DBGridEh1, text);
}

void TfrmWZ_CKDBDSR::FillLineFromLookup(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    OutDocumentLine line = m_lineBeforeLookup;
    bool picked = false;
    if (!IEdtWZMC->text().trimmed().isEmpty())
        picked = FillLineFromStock(line, IEdtWZMC->ResultList(), m_settings);
    m_lines->setLine(row, line);
    if (picked) {
        m_saved = false;
        LabKC->setText(line[CkField::JCS000]);
        m_shownRow = row;
    }
    if (byEnter)
        toCell(row, CkField::CRKSL0);
    IEdtWZMC->hide();
    IEdtWZMC->clear();
    IEdtWZMC->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
