#include "stockout/TFrmWZ_BRGMHC.h"

#include "common/db/DbError.h"
#include "common/text/AmountRounding.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/text/HisPublic.h"
#include "common/widgets/MagCardLineEdit.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentStatus.h"
#include "stockout/RequisitionWidgets.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

QList<WzGridColumn> retailLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 220), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"GJMC00"_s, u"国别"_s, 50),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 140),
        WzGridColumn {u"WZXH00"_s, u"型号"_s, 80},
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 70),
        NumberColumn(u"JCS000"_s, u"库存数"_s, 70),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
        WithFooter(NumberColumn(u"C_CKJE"_s, u"金额"_s, 80), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90),
        YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85),
        WzGridColumn {u"BZ0000"_s, u"备注"_s, 160},
    };
    columns[6].readOnly = false;
    columns[9].displayFormat = amountFormat;
    return columns;
}

bool blankDate(const QString &text)
{
    QString t = text;
    t.remove(u'.').remove(u'_').remove(u' ');
    return t.isEmpty();
}

} // namespace

TFrmWZ_BRGMHC::TFrmWZ_BRGMHC(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(u"frmWZ_BRGMHC"_s);
    setWindowTitle(RetailWindowCaption());
    setStartMaximized(true);
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
}

TFrmWZ_BRGMHC::~TFrmWZ_BRGMHC() = default;

void TFrmWZ_BRGMHC::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = m_toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
               {u"TBtnEdit", u"修改(&C)", [this] { TBtnEditClick(); }},
               {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
               {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
               {u"TBtnPrint", u"打印(&P)", nullptr},
               {u"TBtnSplash", u"刷新(&R)", [this] { TBtnSplashClick(); }},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}});
    const auto button = [toolBar](const QString &name) {
        return toolBar->findChild<QToolButton *>(name);
    };
    TBtnAdd = button(u"TBtnAdd"_s);
    TBtnEdit = button(u"TBtnEdit"_s);
    TBtnDelete = button(u"TBtnDelete"_s);
    TBtnSave = button(u"TBtnSave"_s);
    layout->addWidget(toolBar);

    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    const auto edit = [&](const QString &name, int width, bool readOnly) {
        auto *e = new QLineEdit(header);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    const auto label = [&](const QString &text, int row, int column) {
        grid->addWidget(new QLabel(text, header), row, column, Qt::AlignRight | Qt::AlignVCenter);
    };
    RbtnMz = new QRadioButton(u"门诊号(&M)"_s, header);
    RbtnMz->setObjectName(u"RbtnMz"_s);
    grid->addWidget(RbtnMz, 0, 0);
    UmEdtZyhghh = edit(u"UmEdtZyhghh"_s, 120, false);
    grid->addWidget(UmEdtZyhghh, 0, 1);
    label(u"卡号"_s, 0, 2);
    EdtKH = edit(u"EdtKH"_s, 150, false);
    EdtKH->installEventFilter(this);
    grid->addWidget(EdtKH, 0, 3);
    BitBtn1 = new QToolButton(header);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setText(u"读卡"_s);
    BitBtn1->setToolTip(u"读IC卡"_s);
    grid->addWidget(BitBtn1, 0, 4);
    label(u"出库单号"_s, 0, 5);
    UMEdtRKDH = edit(u"UMEdtRKDH"_s, 110, true);
    UMEdtRKDH->setEnabled(false);
    UMEdtRKDH->setMaxLength(12);
    grid->addWidget(UMEdtRKDH, 0, 6);

    label(u"姓名"_s, 1, 0);
    EdtXM = edit(u"EdtXM"_s, 120, false);
    grid->addWidget(EdtXM, 1, 1);
    label(u"性别"_s, 1, 2);
    EdtXB = edit(u"EdtXB"_s, 50, false);
    grid->addWidget(EdtXB, 1, 3);
    label(u"出生日期"_s, 1, 5);
    UMEdtCsrq = edit(u"UMEdtCsrq"_s, 100, false);
    UMEdtCsrq->setInputMask(u"0000.00.00;_"_s);
    UMEdtCsrq->installEventFilter(this);
    grid->addWidget(UMEdtCsrq, 1, 6);

    label(u"科别"_s, 2, 0);
    EdtKB = edit(u"EdtKB"_s, 120, true);
    grid->addWidget(EdtKB, 2, 1);
    label(u"费别"_s, 2, 2);
    EdtFB = edit(u"EdtFB"_s, 100, true);
    grid->addWidget(EdtFB, 2, 3);
    label(u"帐户"_s, 2, 5);
    EdtZHLB = edit(u"EdtZHLB"_s, 80, true);
    grid->addWidget(EdtZHLB, 2, 6);
    label(u"可用金额"_s, 2, 7);
    EdtKYJE = edit(u"EdtKYJE"_s, 100, true);
    grid->addWidget(EdtKYJE, 2, 8);
    for (int i = 0; i < 6; ++i) {
        Edit[i] = edit(u"Edit"_s + QString::number(i + 1), 10, false);
        Edit[i]->hide();
    }
    grid->setColumnStretch(9, 1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(retailLineColumns(AmountDisplayFormat(2)));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new OutDocumentGridDelegate(m_lines, this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    IEdtWZMC = new TInputEditBDE(gridArea);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(500);
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtWZMC->installEventFilter(this);
    IEdtWZMC->hide();
    layout->addWidget(gridArea, 1);

    connect(RbtnMz, &QRadioButton::clicked, this, [this] {
        // Only a click (the button focused), not a check made by the program.
        if (RbtnMz->hasFocus() || QApplication::focusWidget() == RbtnMz)
            RbtnMzClick();
    });
    connect(BitBtn1, &QToolButton::clicked, this, &TFrmWZ_BRGMHC::BitBtn1Click);
    connect(UmEdtZyhghh, &QLineEdit::textChanged, this, [this] { numberEdited(); });
}

QLineEdit *TFrmWZ_BRGMHC::handOffField(int n) const
{
    return n >= 1 && n <= 6 ? Edit[n - 1] : nullptr;
}

// ---- showing -------------------------------------------------------------------------

void TFrmWZ_BRGMHC::FormShow()
{
    m_settings = OutDocumentSettings::current();
    m_lines->setDecimals(m_settings.decimals);
    DBGridEh1->setColumns(retailLineColumns(AmountDisplayFormat(m_settings.decimals)));
    if (m_modeText.isEmpty())
        m_modeText = u"ADD"_s;
    SetEditMode(StockOutEditState::Browse);
}

void TFrmWZ_BRGMHC::SetEditMode(StockOutEditState state)
{
    m_editState = state;
    const bool browse = state == StockOutEditState::Browse;
    TBtnAdd->setEnabled(browse);
    TBtnEdit->setEnabled(browse);
    TBtnDelete->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == StockOutEditState::Add)
        m_modeText = u"ADD"_s;
    else if (state == StockOutEditState::Modify)
        m_modeText = u"MODIFY"_s;
}

void TFrmWZ_BRGMHC::closeLines()
{
    m_lines->setLines({});
}

void TFrmWZ_BRGMHC::clearPatient()
{
    for (QLineEdit *e : {EdtXM, EdtXB, UMEdtCsrq, EdtKB, EdtFB, EdtZHLB, EdtKYJE})
        e->clear();
    m_patient = PatientInfo {};
}

void TFrmWZ_BRGMHC::numberEdited()
{
    if (m_settingNumber)
        return;
    clearPatient();
    closeLines();
}

void TFrmWZ_BRGMHC::ShowPatientInfo(const PatientInfo &patient)
{
    m_settingNumber = true;
    UmEdtZyhghh->setText(patient.registrationNumber);
    m_settingNumber = false;
    m_patient = patient;
    EdtXM->setText(patient.name);
    EdtXB->setText(patient.sex);
    UMEdtCsrq->setText(ShowBirthDate(patient.birthDate));
    EdtKB->setText(patient.department);
    EdtFB->setText(patient.feeCategory);
    EdtZHLB->setText(RetailAccountText());
    RbtnMz->setChecked(true);
    EdtKYJE->setText(patient.balance);
}

void TFrmWZ_BRGMHC::showHandedPatient(const PatientInfo &patient)
{
    ShowPatientInfo(patient);
}

void TFrmWZ_BRGMHC::lookupFailed(const QString &message, const QString &detail)
{
    ShowErrorDialog(windowTitle(), message, detail);
    UmEdtZyhghh->setFocus();
    clearPatient();
    closeLines();
    for (QLineEdit *e : {EdtXM, EdtXB, UMEdtCsrq})
        e->setReadOnly(false);
    m_patient.patientId = -1;
}

void TFrmWZ_BRGMHC::RbtnMzClick()
{
    const QString number = UmEdtZyhghh->text().trimmed();
    if (number.isEmpty()) {
        closeLines();
        for (QLineEdit *e : {EdtXM, EdtXB, UMEdtCsrq})
            e->setReadOnly(false);
        return;
    }
    try {
        ShowPatientInfo(PatientByRegistration(hisDb(), number));
    } catch (const DbError &e) {
        lookupFailed(RaisedMessage(e.serverTextOrMessage()), e.serverTextOrMessage());
    }
}

void TFrmWZ_BRGMHC::lookupPatientById(qint64 id)
{
    m_settingNumber = true;
    UmEdtZyhghh->clear();
    m_settingNumber = false;
    m_patient.patientId = id;
    if (id == 0)
        return;
    try {
        ShowPatientInfo(PatientById(hisDb(), id));
    } catch (const DbError &e) {
        lookupFailed(RaisedMessage(e.serverTextOrMessage()), e.serverTextOrMessage());
    }
}

void TFrmWZ_BRGMHC::BitBtn1Click()
{
    // A card that cannot be read leaves the patient shown as it was.
    const std::optional<qint64> patient = ReadPatientCard();
    if (!patient)
        return;
    clearPatient();
    lookupPatientById(*patient);
    m_docId.clear();
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

void TFrmWZ_BRGMHC::EdtKHKeyPress(int key)
{
    if (!ReadMagCard(u"1"_s, u"0"_s, EdtKH, key))
        return;
    lookupPatientById(session().CardPatientId.trimmed().toLongLong());
}

bool TFrmWZ_BRGMHC::birthDateLeft()
{
    // The warning takes the focus from the edit too: that leave is not checked again.
    if (m_checkingBirthDate)
        return false;
    const QString text = UMEdtCsrq->text();
    if (blankDate(text) || IsValidOraDate(text.trimmed()))
        return true;
    m_checkingBirthDate = true;
    ShowWarning(BirthDateFormatWarning());
    m_checkingBirthDate = false;
    UMEdtCsrq->setFocus();
    return false;
}

// ---- the tool bar --------------------------------------------------------------------

void TFrmWZ_BRGMHC::TBtnAddClick()
{
    if (EdtXM->text().trimmed().isEmpty() || m_patient.patientId <= 0) {
        ShowMsg(PatientRequiredMessage(), 3);
        EdtKH->setFocus();
        return;
    }
    SetEditMode(StockOutEditState::Add);
    m_lines->setLines({OutDocumentLine {}});
    toCell(0, CkField::WZMC00);
}

void TFrmWZ_BRGMHC::TBtnEditClick()
{
    if (!m_docId.isEmpty() && m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_docId, StockOutNothingToModifyMessage(),
                              StockOutConfirmedNoModifyMessage()))
        return;
    SetEditMode(StockOutEditState::Modify);
}

void TFrmWZ_BRGMHC::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_docId, StockOutMissingOnDeleteMessage(),
                              StockOutConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteStockOutQuestion(), kAsk)) {
        const RetailDeleteResult result = DeleteRetail(hisDb(), m_docId, m_settings.deptId);
        if (result.outcome == RetailDeleteResult::Outcome::ChangedElsewhere) {
            ShowWarning(StockOutConfirmedNoDeleteMessage());
            return;
        }
        if (result.outcome == RetailDeleteResult::Outcome::Failed) {
            ShowWarning(result.message);
            return;
        }
    }
    m_docId.clear();
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

void TFrmWZ_BRGMHC::TBtnExitClick()
{
    close();
}

void TFrmWZ_BRGMHC::TBtnSplashClick()
{
    if (m_modeText == u"MODIFY"_s && Edit[5]->text().trimmed() == u"BRLSQR"_s) {
        m_patient.registrationNumber = Edit[0]->text().trimmed();
        m_patient.registrationId = Edit[1]->text().trimmed();
        m_patient.patientId = Edit[2]->text().trimmed().toLongLong();
        m_patient.flag = Edit[3]->text().trimmed();
        // Only a document id is taken from the hand-off.
        m_docId = numericId(Edit[4]->text()) ? Edit[4]->text().trimmed() : QString();
        Edit[5]->clear();
    }
    try {
        if (m_docId.isEmpty())
            m_docId = NewestOpenRetail(hisDb(), m_patient.patientId, m_settings.deptId);
        UMEdtRKDH->setText(RetailNumber(hisDb(), m_docId));
        const std::optional<qlonglong> id = numericId(m_docId);
        m_lines->setLines(LoadStockOutLines(hisDb(), id ? m_docId : u"0"_s));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// ---- saving --------------------------------------------------------------------------

bool TFrmWZ_BRGMHC::ValidateDocument()
{
    RetailCheck check;
    try {
        check = ValidateRetail(hisDb(), m_lines->lines(), m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.row >= 0)
        toCell(check.row, check.field);
    return false;
}

void TFrmWZ_BRGMHC::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        IEdtWZMCExit(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, CkField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_editState == StockOutEditState::Modify && m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), currentField());
    }
    if (m_patient.patientId <= 0) {
        ShowMsg(PatientRequiredMessage(), 3);
        return;
    }
    if (!ValidateDocument())
        return;
    if (m_editState == StockOutEditState::Add && !blankDate(UMEdtCsrq->text())
        && !IsValidOraDate(UMEdtCsrq->text().trimmed())) {
        ShowWarning(BirthDateSaveWarning());
        UMEdtCsrq->setFocus();
        return;
    }

    RetailSaveInput input;
    input.state = m_editState;
    input.docId = m_docId;
    input.docNumber = UMEdtRKDH->text();
    input.patientId = m_patient.patientId;
    input.name = EdtXM->text();
    input.sex = EdtXB->text();
    input.birthDate = blankDate(UMEdtCsrq->text()) ? QString() : UMEdtCsrq->text();
    input.lines = m_lines->lines();
    const RetailSaveResult result = SaveRetail(*frmDB, m_settings, input);
    switch (result.outcome) {
    case RetailSaveResult::Outcome::Saved:
        break;
    case RetailSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(StockOutConfirmedNoModifyMessage());
        return;
    case RetailSaveResult::Outcome::Refused:
        ShowWarning(result.message);
        return;
    case RetailSaveResult::Outcome::PricingFailed:
        ShowErrorDialog(RetailPricingErrorCaption(), result.message, result.detail);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    case RetailSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    }
    m_docId = result.docId;
    ShowInfo(StockOutSavedMessage(result.number));
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

// ---- grid and keys -------------------------------------------------------------------

int TFrmWZ_BRGMHC::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

CkField TFrmWZ_BRGMHC::currentField() const
{
    return ckFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(CkField::WZMC00);
}

void TFrmWZ_BRGMHC::toCell(int row, CkField field)
{
    MoveToCell(*DBGridEh1, row, ckFieldName(field));
}

void TFrmWZ_BRGMHC::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmRootModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (sender == UMEdtCsrq && lookupEnterKey(key)) {
        if (birthDateLeft() && m_lines->lineCount() > 0)
            toCell(std::max(0, currentRow()), CkField::WZMC00);
        key = 0;
        return;
    }
    if (!editing())
        return;
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key, [this](bool byEnter) { IEdtWZMCExit(byEnter); }))
            key = 0;
        return;
    }
    auto *widget = qobject_cast<QWidget *>(sender);
    const bool inGrid = widget && (widget == DBGridEh1 || DBGridEh1->isAncestorOf(widget));
    if (inGrid && lookupEnterKey(key)) {
        m_delegate->commitPendingEdit();
        DBGridEh1->setFocus();
        gridEnter();
        key = 0;
    }
}

bool TFrmWZ_BRGMHC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtKH && event->type() == QEvent::KeyPress)
        EdtKHKeyPress(static_cast<QKeyEvent *>(event)->key());
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == IEdtWZMC && IEdtWZMC->isVisible() && IEdtWZMC->focusLeaves(event))
            IEdtWZMCExit(false);
        else if (watched == UMEdtCsrq && !IEdtWZMC->isVisible()
                 && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            birthDateLeft();
    }
    return TfrmRootModel::eventFilter(watched, event);
}

bool TFrmWZ_BRGMHC::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true;
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    if ((field == CkField::WZXH00 || field == CkField::WZDW00 || field == CkField::CRKSL0)
        && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

void TFrmWZ_BRGMHC::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), CkField::WZMC00);
        return;
    }
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        toCell(currentRow(), CkField::CRKSL0);
        return;
    }
    if (field == CkField::CRKSL0) {
        toCell(currentRow(), CkField::BZ0000);
        return;
    }
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        const auto f = ckFieldByName(DBGridEh1->columnFieldName(next));
        if (!f || !OutDocumentLineModel::isTypedField(*f) || !DBGridEh1->isGridColumnVisible(next))
            continue;
        if (*f == CkField::CRKSL0 || *f == CkField::JCS000)
            break;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    lineEnd();
}

void TFrmWZ_BRGMHC::lineEnd()
{
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    toCell(m_lines->appendLine(), CkField::WZMC00);
}

void TFrmWZ_BRGMHC::openLineLookup(const QString &text)
{
    TQueryOption option = StockLookupOption(m_settings);
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(IEdtWZMC, option, *DBGridEh1, text);
}

void TFrmWZ_BRGMHC::IEdtWZMCExit(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    OutDocumentLine line = m_lineBeforeLookup;
    if (!IEdtWZMC->text().trimmed().isEmpty())
        FillRetailLine(line, IEdtWZMC->ResultList(), m_settings);
    m_lines->setLine(row, line);
    if (byEnter)
        toCell(row, CkField::CRKSL0);
    IEdtWZMC->hide();
    IEdtWZMC->clear();
    IEdtWZMC->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
