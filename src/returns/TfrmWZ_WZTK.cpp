#include "returns/TfrmWZ_WZTK.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "components/ChildForms.h"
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
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentTitle.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnFlow.h"
#include "returns/ReturnInputKeys.h"
#include "returns/ReturnLineModel.h"

#include <QDateEdit>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Quantities and prices take digits and one decimal point only.
class ReturnGridDelegate : public PendingEditDelegate
{
public:
    using PendingEditDelegate::PendingEditDelegate;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || !index.isValid())
            return;
        const auto field = rtFieldByName(
            index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
        if (field == RtField::BZSL00 || field == RtField::CRKSL0 || field == RtField::CGJBZ0
            || field == RtField::CKPFJ0)
            acceptDecimalsOnly(edit);
    }
};

const QString kAsk = u"询问"_s;
const QString kEditHint = u" Ctrl+Del删除一行   Ins 插入一行"_s;

} // namespace

TfrmWZ_WZTK::TfrmWZ_WZTK(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_wztk"_s);
    setWindowTitle(u"物资退库"_s);
    m_lines = new ReturnLineModel(this);
    buildLayout();
    connect(m_lines, &ReturnLineModel::amountEdited, this, [this] {
        if (editing())
            m_clean = false;
    });
    DBGridEh1->agent()->AgentCreate();
    m_keys.form = this;
    m_keys.party = IEdtTKKS;
    m_keys.returner = ECmbTKR;
    m_keys.lineLookup = IEdtTKMC;
    m_keys.grid = DBGridEh1;
    m_keys.lines = m_lines;
    m_keys.delegate = m_delegate;
    m_keys.partyLeft = [this] { departmentLeft(); };
    m_keys.lineLookupLeft = [this](bool byEnter) { FillLineFromLookup(byEnter); };
    m_keys.gridEnter = [this] { gridEnter(); };
    m_keys.openLineLookup = [this](const QString &typed) { openLineLookup(typed); };
    m_keys.edited = [this] { m_clean = false; };
}

TfrmWZ_WZTK::~TfrmWZ_WZTK() = default;

void TfrmWZ_WZTK::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_WZTK::TBtnAddClick);
    TBtnDelete = AddToolButton(m_toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this,
                               &TfrmWZ_WZTK::TBtnDeleteClick);
    ToolButton1 = AddToolButton(m_toolBar, u"ToolButton1"_s, u"修改(&E)"_s, this,
                                &TfrmWZ_WZTK::ToolButton1Click);
    TBtnEdit = AddToolButton(m_toolBar, u"TBtnEdit"_s, u"资产录入"_s, this,
                             &TfrmWZ_WZTK::TBtnEditClick);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_WZTK::TBtnSaveClick);
    TBtnCancel = AddToolButton(m_toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this,
                               &TfrmWZ_WZTK::TBtnCancelClick);
    TBtnRefresh = AddToolButton(m_toolBar, u"TBtnRefresh"_s, u"刷新(R)"_s, this,
                                &TfrmWZ_WZTK::TBtnRefreshClick);
    TBtnSelect = AddToolButton(m_toolBar, u"TBtnSelect"_s, u"选项(&O)"_s, this,
                               &TfrmWZ_WZTK::TBtnSelectClick);
    TBtnSYD = AddToolButton(m_toolBar, u"TBtnSYD"_s, u"上一单(&F)"_s, this, &TfrmWZ_WZTK::TBtnSYDClick);
    TBtnXYD = AddToolButton(m_toolBar, u"TBtnXYD"_s, u"下一单(&L)"_s, this, &TfrmWZ_WZTK::TBtnXYDClick);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZTK::TBtnExitClick);
    m_toolBar->addWidget(MakeToolButton(m_toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(m_toolBar);

    LblTitle = MakeDocumentTitle(this, u"退   库   单"_s);
    layout->addWidget(LblTitle);

    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    const auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, header);
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
        row->addSpacing(8);
        return l;
    };
    EcombTKLX = new TExpandComboBox(header);
    EcombTKLX->setObjectName(u"EcombTKLX"_s);
    EcombTKLX->setMinimumWidth(100);
    LblTKLX = label(u"退库类型"_s, EcombTKLX);
    IEdtTKKS = new TInputEditBDE(header);
    IEdtTKKS->setObjectName(u"IEdtTKKS"_s);
    IEdtTKKS->setDataBaseName(u"HIS_DB"_s);
    IEdtTKKS->setDispWinWidth(400);
    IEdtTKKS->setMinimumWidth(150);
    IEdtTKKS->setQueryOption(ReturnDepartmentLookupOption());
    IEdtTKKS->setInputFieldIndex(svPYM);
    IEdtTKKS->installEventFilter(this);
    label(u"退库科室"_s, IEdtTKKS);
    IEdtFHBMBH = new QLineEdit(header);
    IEdtFHBMBH->setObjectName(u"IEdtFHBMBH"_s);
    IEdtFHBMBH->hide();
    ECmbTKR = new TExpandComboBox(header);
    ECmbTKR->setObjectName(u"ECmbTKR"_s);
    ECmbTKR->setMinimumWidth(100);
    LblTKR = label(u"退库人"_s, ECmbTKR);
    UMEdtRKDH = new QLineEdit(header);
    UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    UMEdtRKDH->setEnabled(false);
    UMEdtRKDH->setMinimumWidth(UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    UMEdtRKDH->setMaximumWidth(UMEdtRKDH->minimumWidth() + 20);
    LblRKDH = label(u"退库单号"_s, UMEdtRKDH);
    EditDATE = new QLineEdit(header);
    EditDATE->setObjectName(u"EditDATE"_s);
    EditDATE->setEnabled(false);
    EditDATE->setMaximumWidth(EditDATE->fontMetrics().horizontalAdvance(u"0000.00.00"_s) + 16);
    label(u"开单日期"_s, EditDATE);
    RKDate = new QDateEdit(QDate::currentDate(), header);
    RKDate->setObjectName(u"RKDate"_s);
    RKDate->setDisplayFormat(u"yyyy.MM.dd"_s);
    RKDate->setCalendarPopup(true);
    LblRKDate = label(u"退库日期"_s, RKDate);
    row->addStretch(1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(ReturnInputColumns(AmountDisplayFormat(2)));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new ReturnGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    IEdtTKMC = new TInputEditBDE(gridArea);
    IEdtTKMC->setObjectName(u"IEdtTKMC"_s);
    IEdtTKMC->setDataBaseName(u"HIS_DB"_s);
    IEdtTKMC->setDispWinWidth(600);
    IEdtTKMC->setInputFieldIndex(svPYM);
    IEdtTKMC->installEventFilter(this);
    IEdtTKMC->hide();
    layout->addWidget(gridArea, 1);
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZTK::FormShow()
{
    m_settings = ReturnSettings::current();
    m_mode = ReturnMode::parse(m_settings.returnMode);
    // The hand-off is taken once, by the window it was meant for.
    m_docId = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    if (!m_mode) {
        ShowError(ReturnModeErrorMessage());
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    m_lines->setDecimals(m_settings.decimals);
    m_clean = true;
    const bool site4 = m_settings.variant(u"4");
    LblTKR->setVisible(!site4);
    ECmbTKR->setVisible(!site4);
    LblRKDate->setVisible(m_settings.variant(u"3"));
    RKDate->setVisible(m_settings.variant(u"3"));
    DBGridEh1->setColumns(ReturnInputColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    applyColumnRules();

    LblTKLX->setVisible(m_settings.loansOn());
    EcombTKLX->setVisible(m_settings.loansOn());
    EcombTKLX->clear();
    QStringList values;
    try {
        for (const ReturnChoice &c : ReturnTypeChoices(hisDb(), shownTypes())) {
            EcombTKLX->addItem(c.name);
            values << c.value;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    EcombTKLX->setValues(values);
    EcombTKLX->setCurrentIndex(-1);
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

QStringList TfrmWZ_WZTK::shownTypes() const
{
    return ShownReturnTypes(*m_mode, m_settings.loansOn());
}

void TfrmWZ_WZTK::applyColumnRules()
{
    const QStringList hidden = HiddenReturnFields(*m_mode, m_settings);
    for (const char16_t *field : {u"BZDW00", u"WZDW00", u"BZSL00", u"CRKSL0", u"CGJBZ0", u"CKPFJ0",
                                  u"GG0000", u"WZXH00", u"GGXH00", u"LSJ000"}) {
        const QString name = QString::fromUtf16(field);
        ShowGridField(*DBGridEh1, name, !hidden.contains(name));
    }
    for (int slot = 0; slot < 4; ++slot) {
        const QString name = rtFieldName(rtExtField(slot));
        ShowGridField(*DBGridEh1, name, m_settings.extFieldInUse(slot));
        if (!m_settings.extFieldInUse(slot))
            continue;
        for (int at = 0; at < DBGridEh1->gridColumnCount(); ++at) {
            if (DBGridEh1->columnFieldName(at) == name)
                DBGridEh1->setColumnCaption(at, m_settings.extFieldCaptions[size_t(slot)].trimmed());
        }
    }
}

void TfrmWZ_WZTK::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u" "_s + kEditHint);
}

bool TfrmWZ_WZTK::FormCloseQuery()
{
    if (m_clean)
        return true;
    return AskYesNo(u"还未保存,您真的要退出吗？"_s, kAsk);
}

void TfrmWZ_WZTK::SetEditState(ReturnEditState state)
{
    m_editState = state;
    const bool browse = state == ReturnEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnEdit, TBtnRefresh, TBtnSYD, TBtnXYD})
        b->setEnabled(browse);
    // 删除 shows only while browsing (a bar's button hides through its action).
    for (QAction *a : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(a) == TBtnDelete)
            a->setVisible(browse);
    }
    for (QToolButton *b : {TBtnSave, TBtnCancel})
        b->setEnabled(!browse);
    for (QWidget *w : std::initializer_list<QWidget *> {IEdtTKKS, ECmbTKR, EcombTKLX, RKDate})
        w->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == ReturnEditState::Add) {
        EditDATE->setText(QDate::currentDate().toString(u"yyyy.MM.dd"_s));
        ShowStatusText(u"增加"_s + kEditHint);
    } else if (state == ReturnEditState::Modify) {
        ShowStatusText(u"修改"_s + kEditHint);
    }
}

// ---- documents -----------------------------------------------------------------------

void TfrmWZ_WZTK::TBtnRefreshClick()
{
    if (!m_mode)
        return;
    try {
        const std::optional<ReturnHeader> header
            = m_docId.isEmpty() ? std::nullopt
                                : LoadReturnHeader(hisDb(), m_docId, m_settings.deptId, shownTypes());
        if (header)
            showDocument(*header);
        else
            TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTK::TBtnRefreshNULL()
{
    const QList<qint64> open = OpenReturns(hisDb(), m_settings.deptId, shownTypes());
    if (open.isEmpty()) {
        m_docId.clear();
        m_docNumber.clear();
        IEdtTKKS->clear();
        IEdtFHBMBH->clear();
        UMEdtRKDH->clear();
        EditDATE->clear();
        m_lines->clear();
        return;
    }
    m_docId = QString::number(open.last());
    TBtnXYD->setEnabled(false);
    if (const auto header = LoadReturnHeader(hisDb(), m_docId, m_settings.deptId, shownTypes()))
        showDocument(*header);
}

void TfrmWZ_WZTK::showDocument(const ReturnHeader &header)
{
    m_docId = header.RCKID0;
    m_docNumber = header.RCKDH0;
    IEdtTKKS->setText(header.deptName);
    IEdtFHBMBH->setText(header.deptId);
    UMEdtRKDH->setText(header.RCKDH0);
    const QDate made = QDate::fromString(header.KDRQ00, u"yyyyMMdd"_s);
    EditDATE->setText(made.isValid() ? made.toString(u"yyyy.MM.dd"_s) : header.KDRQ00);
    if (!header.QRRQBC.isEmpty())
        RKDate->setDate(QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s));
    ECmbTKR->clear();
    ECmbTKR->setValues({header.CGYGBH});
    ECmbTKR->addItem(header.CGYGXM);
    m_returnerListLoaded = false;
    const int type = EcombTKLX->Values().indexOf(header.RCKLX0);
    EcombTKLX->setCurrentIndex(m_settings.loansOn() ? type : -1);
    LoadDocumentLines(m_docId);
}

void TfrmWZ_WZTK::LoadDocumentLines(const QString &docId)
{
    m_lines->setLines(LoadReturnLines(hisDb(), docId));
}

void TfrmWZ_WZTK::stepDocument(int step)
{
    try {
        const std::optional<qint64> to
            = StepDocument(OpenReturns(hisDb(), m_settings.deptId, shownTypes()), m_docId, step);
        QToolButton *pressed = step < 0 ? TBtnSYD : TBtnXYD;
        if (!to) {
            pressed->setEnabled(false);
            return;
        }
        TBtnSYD->setEnabled(true);
        TBtnXYD->setEnabled(true);
        m_docId = QString::number(*to);
        TBtnRefreshClick();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTK::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_WZTK::TBtnXYDClick()
{
    stepDocument(1);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTK::selectDefaultReturner()
{
    int at = 0;
    const QString preset = m_settings.defaultReturner.trimmed();
    if (preset != u"N"_s) {
        const int found = ECmbTKR->Values().indexOf(preset);
        if (found >= 0)
            at = found;
    }
    ECmbTKR->setCurrentIndex(ECmbTKR->count() > 0 ? at : -1);
}

void TfrmWZ_WZTK::TBtnAddClick()
{
    if (!m_mode)
        return;
    SetEditState(ReturnEditState::Add);
    EcombTKLX->setCurrentIndex(-1);
    selectDefaultReturner();
    m_lines->setLines({ReturnLine {}});
    IEdtTKKS->clear();
    IEdtTKKS->clearResultList();
    IEdtFHBMBH->clear();
    UMEdtRKDH->clear();
    m_returnerListLoaded = false;
    IEdtTKKS->setFocus();
}

void TfrmWZ_WZTK::ToolButton1Click()
{
    if (editing() || m_lines->lineCount() == 0)
        return;
    if (m_docId.isEmpty()) {
        ShowInfo(u"没有找到要修改的内容！"_s);
        return;
    }
    try {
        if (!LoadReturnHeader(hisDb(), m_docId, m_settings.deptId, shownTypes())) {
            ShowWarning(u"该入库单已经确认过，无法修改"_s);
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    SetEditState(ReturnEditState::Modify);
    // A new pick is needed to change the department.
    IEdtTKKS->clearResultList();
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTK::TBtnDeleteClick()
{
    if (m_docId.isEmpty()) {
        ShowInfo(u"出库单号不存在删除失效！"_s);
        return;
    }
    try {
        if (!LoadReturnHeader(hisDb(), m_docId, m_settings.deptId, shownTypes())) {
            ShowWarning(u"该出库单已经确认过，无法删除"_s);
            return;
        }
        if (AskYesNo(u"删除当前出库单所有数据，真的吗?"_s, kAsk)
            && !DeleteReturn(hisDb(), m_docId.toLongLong(), m_settings)) {
            ShowWarning(ReturnChangedElsewhereMessage());
        }
    } catch (const DbError &e) {
        ShowWarning(u"出库明细删除出错！"_s);
        return;
    }
    m_docId.clear();
    TBtnRefreshClick();
    SetEditState(ReturnEditState::Browse);
}

void TfrmWZ_WZTK::TBtnEditClick()
{
    OpenChildForm(u"frmSB_RKDSR"_s);
}

void TfrmWZ_WZTK::TBtnCancelClick()
{
    if (IEdtTKMC->isVisible())
        FillLineFromLookup(false);
    m_delegate->commitPendingEdit();
    const bool adding = m_editState == ReturnEditState::Add;
    SetEditState(ReturnEditState::Browse);
    m_clean = true;
    if (adding)
        m_docId.clear();
    TBtnRefreshClick();
}

void TfrmWZ_WZTK::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZTK::TBtnExitClick()
{
    close();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTK::loanReturnChosen() const
{
    return m_settings.loansOn()
           && EcombTKLX->currentValue() == QString::fromUtf16(kLoanReturnType);
}

bool TfrmWZ_WZTK::ValidateDocumentLines()
{
    ReturnValidationInput in;
    const std::vector<ReturnLine> lines = m_lines->lines();
    in.lines = &lines;
    in.returnerChosen = ECmbTKR->currentIndex() >= 0 && !ECmbTKR->currentValue().trimmed().isEmpty();
    in.loanReturn = loanReturnChosen();
    const QString returner = ECmbTKR->currentValue();
    in.issuedQuantity = [this, returner](const QString &wzid) {
        return IssuedToReturner(hisDb(), m_settings.deptId, returner, wzid);
    };
    std::optional<ReturnLineProblem> problem;
    try {
        problem = ValidateReturnLines(in, *m_mode, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (!problem)
        return true;
    if (!problem->message.isEmpty())
        ShowWarning(problem->message);
    if (problem->row >= 0)
        toCell(problem->row, problem->field);
    return false;
}

void TfrmWZ_WZTK::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtTKMC->isVisible())
        FillLineFromLookup(false);
    if (m_settings.strict() && IEdtTKKS->text().trimmed().isEmpty()) {
        ShowWarning(u"退库科室不能为空！"_s);
        IEdtTKKS->setFocus();
        return;
    }
    if (m_settings.loansOn() && EcombTKLX->currentIndex() < 0) {
        ShowWarning(u"退库方式不能为空！"_s);
        EcombTKLX->setFocus();
        return;
    }
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, RtField::WZMC00).isEmpty()) {
        m_lines->removeLine(last);
        if (m_editState == ReturnEditState::Modify && m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), currentField());
    }
    if (!ValidateDocumentLines())
        return;

    ReturnDocumentInput input;
    input.state = m_editState;
    input.docId = m_docId;
    input.docNumber = m_docNumber;
    input.loanReturn = loanReturnChosen();
    input.deptId = IEdtFHBMBH->text();
    input.deptName = IEdtTKKS->text();
    input.returnerId = ECmbTKR->currentValue();
    input.returnerListLoaded = m_returnerListLoaded;
    input.chosenDate = RKDate->date();
    input.lines = m_lines->lines();
    const bool adding = m_editState == ReturnEditState::Add;
    const ReturnSaveResult result = ReturnSaver(DocumentDataModule(), m_settings, *m_mode).save(input);
    if (result.outcome == ReturnSaveResult::Outcome::ChangedElsewhere) {
        ShowWarning(result.errorText);
        return;
    }
    if (result.outcome == ReturnSaveResult::Outcome::Failed) {
        ShowErrorDialog(u"错误"_s, result.errorText, QString());
        toCell(std::max(0, currentRow()), RtField::WZMC00);
        return;
    }
    m_docId = result.docId;
    m_clean = true;
    ShowInfo(ReturnSavedMessage(result.number));
    if (adding
        && !RunReturnAfterSave(DocumentDataModule(), result.docId.toLongLong(), input.loanReturn,
                               m_settings, input.chosenDate.toString(u"yyyyMMdd"_s)))
        return;
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- the department ------------------------------------------------------------------

void TfrmWZ_WZTK::departmentLeft()
{
    if (!editing())
        return;
    const QStringList values = IEdtTKKS->ResultList();
    if (values.size() <= 4)
        return;
    IEdtTKKS->setText(values.value(0).trimmed());
    IEdtFHBMBH->setText(values.value(1).trimmed());
    if (m_settings.variant(u"4"))
        return;
    ECmbTKR->clear();
    QStringList ids;
    try {
        for (const ReturnChoice &c : DepartmentReturners(hisDb(), values.value(1))) {
            ECmbTKR->addItem(c.name);
            ids << c.value;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    ECmbTKR->setValues(ids);
    m_returnerListLoaded = !ids.isEmpty();
    selectDefaultReturner();
}

// ---- lines and keys ------------------------------------------------------------------

int TfrmWZ_WZTK::currentRow() const
{
    return m_keys.currentRow();
}

RtField TfrmWZ_WZTK::currentField() const
{
    return m_keys.currentField();
}

void TfrmWZ_WZTK::toCell(int row, RtField field)
{
    m_keys.toCell(row, field);
}

void TfrmWZ_WZTK::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    m_keys.keyDown(sender, key, shift);
}

bool TfrmWZ_WZTK::eventFilter(QObject *watched, QEvent *event)
{
    if (const std::optional<bool> used = m_keys.filter(watched, event, editing()))
        return *used;
    return TfrmOperateModel::eventFilter(watched, event);
}

void TfrmWZ_WZTK::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), RtField::WZMC00);
        return;
    }
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        const auto field = rtFieldByName(DBGridEh1->columnFieldName(next));
        if (!DBGridEh1->isGridColumnVisible(next) || !field || !m_lines->isTypedField(*field))
            continue;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    // Past the last column: the line cap may save the document instead of a new line.
    const QString question = ReturnLineCapQuestion(m_settings.lineCap, m_lines->lineCount());
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    toCell(m_lines->appendLine(), RtField::WZMC00);
}

void TfrmWZ_WZTK::openLineLookup(const QString &text)
{
    const ReturnLookup lookup = LineLookupFor(m_settings);
    if (lookup == ReturnLookup::None)
        return;
    m_lookupOption = ReturnLineLookupOption(lookup, m_settings, ECmbTKR->currentValue(),
                                            IEdtFHBMBH->text());
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(IEdtTKMC, m_lookupOption, *DBGridEh1, text);
}

void TfrmWZ_WZTK::FillLineFromLookup(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    ReturnLine line = m_lineBeforeLookup;
    const ReturnLookup lookup = LineLookupFor(m_settings);
    if (!IEdtTKMC->text().trimmed().isEmpty() && IEdtTKMC->ResultList().size() >= 7)
        FillReturnLine(line, RowFromPick(m_lookupOption, IEdtTKMC->ResultList()), lookup, m_settings);
    m_lines->setLine(row, line);
    if (byEnter)
        toCell(row, lookup == ReturnLookup::Material
                        ? (m_mode->packages() ? RtField::BZSL00 : RtField::CRKSL0)
                        : RtField::GGXH00);
    IEdtTKMC->hide();
    IEdtTKMC->clear();
    IEdtTKMC->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
