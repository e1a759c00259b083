#include "returns/TfrmWZ_WZTH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineGridKeys.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentTitle.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnInputKeys.h"
#include "returns/ReturnLineModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;
const QString kEditHint = u" Ctrl+Del删除一行   Ins 插入一行"_s;
const QString kSaveFailed = u"数据出错,可能是数据重复.*"_s;

// Quantities and prices take digits and one decimal point only; a column with a pick
// list (the invoice's arrival) is chosen from its texts.
class SupplierReturnDelegate : public PendingEditDelegate
{
public:
    using PendingEditDelegate::PendingEditDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const WzGridModel *>(index.model());
        if (!model || model->column(index.column()).pickList.isEmpty())
            return PendingEditDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        for (const auto &[stored, shown] : model->column(index.column()).pickList)
            box->addItem(shown, stored);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().trimmed()));
            return;
        }
        PendingEditDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentData(), Qt::EditRole);
            return;
        }
        PendingEditDelegate::setModelData(editor, model, index);
    }

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || !index.isValid())
            return;
        const auto field = rtFieldByName(
            index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
        if (field == RtField::BZSL00 || field == RtField::CGJBZ0)
            acceptDecimalsOnly(edit);
    }
};

// The return input's columns with the invoice number and its arrival after the
// manufacturer.
QList<WzGridColumn> supplierReturnColumns(int decimals)
{
    QList<WzGridColumn> columns = ReturnInputColumns(AmountDisplayFormat(decimals));
    WzGridColumn invoice = ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 100);
    invoice.readOnly = false;
    WzGridColumn arrival = ReadOnlyColumn(u"FPDWQK"_s, u"发票情况"_s, 70);
    arrival.readOnly = false;
    arrival.pickList = {{u"0"_s, u"未到"_s}, {u"1"_s, u"已到"_s}};
    int at = 0;
    while (at < columns.size() && columns[at].fieldName != u"CJMC00"_s)
        ++at;
    columns.insert(at + 1, arrival);
    columns.insert(at + 1, invoice);
    return columns;
}

} // namespace

TfrmWZ_WZTH::TfrmWZ_WZTH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmwz_wzth"_s);
    setWindowTitle(u"物资退货"_s);
    m_lines = new ReturnLineModel(this);
    m_lines->setTypedFields({RtField::BZSL00, RtField::CGJBZ0, RtField::PH0000, RtField::YXQ000,
                             RtField::BZ0000, RtField::FPH000, RtField::FPDWQK});
    buildLayout();
    connect(m_lines, &ReturnLineModel::amountEdited, this, [this] {
        if (editing())
            m_clean = false;
    });
    DBGridEh1->agent()->AgentCreate();
    m_keys.form = this;
    m_keys.party = IEdtTKKS;
    m_keys.returner = ECmbTKR;
    m_keys.lineLookup = IEdtWZMC;
    m_keys.grid = DBGridEh1;
    m_keys.lines = m_lines;
    m_keys.delegate = m_delegate;
    m_keys.partyLeft = [this] { supplierLeft(); };
    m_keys.lineLookupLeft = [this](bool byEnter) { FillLineFromLookup(byEnter); };
    m_keys.gridEnter = [this] { gridEnter(); };
    m_keys.openLineLookup = [this](const QString &typed) { openLineLookup(typed); };
    m_keys.edited = [this] { m_clean = false; };
}

TfrmWZ_WZTH::~TfrmWZ_WZTH() = default;

void TfrmWZ_WZTH::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_WZTH::TBtnAddClick);
    TBtnDelete = AddToolButton(m_toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this,
                               &TfrmWZ_WZTH::TBtnDeleteClick);
    ToolButton1 = AddToolButton(m_toolBar, u"ToolButton1"_s, u"修改(&E)"_s, this,
                                &TfrmWZ_WZTH::ToolButton1Click);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_WZTH::TBtnSaveClick);
    TBtnCancel = AddToolButton(m_toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this,
                               &TfrmWZ_WZTH::TBtnCancelClick);
    TBtnRefresh = AddToolButton(m_toolBar, u"TBtnRefresh"_s, u"刷新(R)"_s, this,
                                &TfrmWZ_WZTH::TBtnRefreshClick);
    TBtnSelect = AddToolButton(m_toolBar, u"TBtnSelect"_s, u"选项(&O)"_s, this,
                               &TfrmWZ_WZTH::TBtnSelectClick);
    TBtnSYD = AddToolButton(m_toolBar, u"TBtnSYD"_s, u"上一单(&F)"_s, this, &TfrmWZ_WZTH::TBtnSYDClick);
    TBtnXYD = AddToolButton(m_toolBar, u"TBtnXYD"_s, u"下一单(&L)"_s, this, &TfrmWZ_WZTH::TBtnXYDClick);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZTH::TBtnExitClick);
    m_toolBar->addWidget(MakeToolButton(m_toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(m_toolBar);

    LblTitle = MakeDocumentTitle(this, u"退   货   单"_s);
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
    IEdtTKKS = new TInputEditBDE(header);
    IEdtTKKS->setObjectName(u"IEdtTKKS"_s);
    IEdtTKKS->setDataBaseName(u"HIS_DB"_s);
    IEdtTKKS->setDispWinWidth(450);
    IEdtTKKS->setMinimumWidth(200);
    IEdtTKKS->setQueryOption(SupplierLookupOption());
    IEdtTKKS->setInputFieldIndex(svBM);
    IEdtTKKS->installEventFilter(this);
    label(u"退货单位"_s, IEdtTKKS);
    IEdtFHBMBH = new QLineEdit(u"发货方编码"_s, header);
    IEdtFHBMBH->setObjectName(u"IEdtFHBMBH"_s);
    IEdtFHBMBH->hide();
    ECmbTKR = new TExpandComboBox(header);
    ECmbTKR->setObjectName(u"ECmbTKR"_s);
    ECmbTKR->setMinimumWidth(100);
    LblTKR = label(u"退货人"_s, ECmbTKR);
    UMEdtRKDH = new QLineEdit(header);
    UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    UMEdtRKDH->setEnabled(false);
    UMEdtRKDH->setMinimumWidth(UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    UMEdtRKDH->setMaximumWidth(UMEdtRKDH->minimumWidth() + 20);
    LblRKDH = label(u"退货单号"_s, UMEdtRKDH);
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
    DBGridEh1->setColumns(supplierReturnColumns(2));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new SupplierReturnDelegate(this);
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
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZTH::FormShow()
{
    m_settings = SupplierReturnSettings::current();
    const ReturnSettings &s = m_settings.base;
    // The hand-off is taken once, by the window it was meant for.
    m_docId = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    m_lines->setDecimals(s.decimals);
    const bool site4 = s.variant(u"4");
    LblTKR->setVisible(!site4);
    ECmbTKR->setVisible(!site4);
    LblRKDate->setVisible(s.variant(u"3"));
    RKDate->setVisible(s.variant(u"3"));
    try {
        m_typeCode = SupplierReturnTypeCode(hisDb());
        fillReturners(SupplierReturnBuyers(hisDb()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    m_clean = true;
    DBGridEh1->setColumns(supplierReturnColumns(s.decimals));
    applyColumnRules();
    selectDefaultReturner();
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
    TBtnRefreshClick();
}

void TfrmWZ_WZTH::fillReturners(const QList<ReturnChoice> &choices)
{
    ECmbTKR->clear();
    QStringList ids;
    for (const ReturnChoice &c : choices) {
        ECmbTKR->addItem(c.name);
        ids << c.value;
    }
    ECmbTKR->setValues(ids);
    m_returnerListLoaded = !ids.isEmpty();
}

void TfrmWZ_WZTH::applyColumnRules()
{
    const ReturnSettings &s = m_settings.base;
    QStringList hidden = HiddenReturnFields(ReturnMode {u'0'}, s);
    if (!m_settings.showInvoice)
        hidden << u"FPH000"_s;
    if (!m_settings.showInvoiceArrival)
        hidden << u"FPDWQK"_s;
    for (const char16_t *field : {u"BZDW00", u"WZDW00", u"BZSL00", u"CRKSL0", u"CGJBZ0", u"CKPFJ0",
                                  u"GG0000", u"WZXH00", u"GGXH00", u"LSJ000", u"FPH000", u"FPDWQK"}) {
        const QString name = QString::fromUtf16(field);
        ShowGridField(*DBGridEh1, name, !hidden.contains(name));
    }
    for (int slot = 0; slot < 4; ++slot) {
        const QString name = rtFieldName(rtExtField(slot));
        ShowGridField(*DBGridEh1, name, s.extFieldInUse(slot));
        if (!s.extFieldInUse(slot))
            continue;
        for (int at = 0; at < DBGridEh1->gridColumnCount(); ++at) {
            if (DBGridEh1->columnFieldName(at) == name)
                DBGridEh1->setColumnCaption(at, s.extFieldCaptions[size_t(slot)].trimmed());
        }
    }
}

void TfrmWZ_WZTH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u" "_s + kEditHint);
}

bool TfrmWZ_WZTH::FormCloseQuery()
{
    if (m_clean)
        return true;
    return AskYesNo(u"还未保存,您真的要退出吗？"_s, kAsk);
}

void TfrmWZ_WZTH::SetEditState(ReturnEditState state)
{
    m_editState = state;
    const bool browse = state == ReturnEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnRefresh, TBtnSYD, TBtnXYD})
        b->setEnabled(browse);
    // 删除 shows only while browsing (a bar's button hides through its action).
    for (QAction *a : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(a) == TBtnDelete)
            a->setVisible(browse);
    }
    for (QToolButton *b : {TBtnSave, TBtnCancel})
        b->setEnabled(!browse);
    for (QWidget *w : std::initializer_list<QWidget *> {IEdtTKKS, ECmbTKR, RKDate})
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

void TfrmWZ_WZTH::TBtnRefreshClick()
{
    try {
        const std::optional<ReturnHeader> header
            = m_docId.isEmpty() ? std::nullopt
                                : LoadSupplierReturnHeader(hisDb(), m_docId, m_settings.base.deptId,
                                                           m_typeCode);
        if (header)
            showDocument(*header, true);
        else
            TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTH::TBtnRefreshNULL()
{
    const QList<qint64> open = OpenSupplierReturns(hisDb(), m_settings.base.deptId, m_typeCode);
    if (open.isEmpty()) {
        m_docId.clear();
        m_docNumber.clear();
        IEdtTKKS->clear();
        IEdtFHBMBH->setText(u"发货方编码"_s);
        UMEdtRKDH->clear();
        EditDATE->clear();
        m_lines->clear();
        return;
    }
    m_docId = QString::number(open.last());
    TBtnXYD->setEnabled(false);
    if (const auto header = LoadSupplierReturnHeader(hisDb(), m_docId, m_settings.base.deptId,
                                                     m_typeCode))
        showDocument(*header, false);
}

void TfrmWZ_WZTH::showDocument(const ReturnHeader &header, bool refillReturner)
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
    // A document shown by the refresh brings back its own returner only; the newest
    // open one is shown in the list as it stands.
    if (refillReturner)
        fillReturners(StaffOf(hisDb(), header.CGYGBH));
    ECmbTKR->setCurrentIndex(ECmbTKR->Values().indexOf(header.CGYGBH));
    LoadDocumentLines(m_docId);
}

void TfrmWZ_WZTH::LoadDocumentLines(const QString &docId)
{
    std::vector<ReturnLine> lines = LoadReturnLines(hisDb(), docId);
    for (ReturnLine &line : lines)
        SupplierReturnLineAsEntered(line);
    m_lines->setLines(std::move(lines));
}

void TfrmWZ_WZTH::stepDocument(int step)
{
    try {
        const std::optional<qint64> to = StepDocument(
            OpenSupplierReturns(hisDb(), m_settings.base.deptId, m_typeCode), m_docId, step);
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

void TfrmWZ_WZTH::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_WZTH::TBtnXYDClick()
{
    stepDocument(1);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTH::selectDefaultReturner()
{
    int at = 0;
    const QString preset = m_settings.base.defaultReturner.trimmed();
    if (preset != u"N"_s) {
        const int found = ECmbTKR->Values().indexOf(preset);
        if (found >= 0)
            at = found;
    }
    ECmbTKR->setCurrentIndex(ECmbTKR->count() > 0 ? at : -1);
}

void TfrmWZ_WZTH::TBtnAddClick()
{
    if (m_typeCode.isEmpty()) {
        ShowError(NoSupplierReturnTypeMessage());
        return;
    }
    SetEditState(ReturnEditState::Add);
    m_lines->setLines({ReturnLine {}});
    IEdtTKKS->clear();
    IEdtTKKS->clearResultList();
    IEdtFHBMBH->setText(u"发货方编码"_s);
    UMEdtRKDH->clear();
    IEdtTKKS->setFocus();
}

void TfrmWZ_WZTH::ToolButton1Click()
{
    if (editing() || m_lines->lineCount() == 0)
        return;
    if (m_docId.isEmpty()) {
        ShowInfo(u"没有找到要修改的内容！"_s);
        return;
    }
    try {
        if (!LoadSupplierReturnHeader(hisDb(), m_docId, m_settings.base.deptId, m_typeCode)) {
            ShowWarning(u"该入库单已经确认过，无法修改"_s);
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    SetEditState(ReturnEditState::Modify);
    IEdtTKKS->clearResultList();
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTH::TBtnDeleteClick()
{
    if (m_docId.isEmpty()) {
        ShowInfo(u"出库单号不存在删除失效！"_s);
        return;
    }
    try {
        if (!LoadSupplierReturnHeader(hisDb(), m_docId, m_settings.base.deptId, m_typeCode)) {
            ShowWarning(u"该出库单已经确认过，无法删除"_s);
            return;
        }
        if (AskYesNo(u"删除当前出库单所有数据，真的吗?"_s, kAsk)
            && !DeleteSupplierReturn(hisDb(), m_docId.toLongLong(), m_settings.base.deptId,
                                     m_typeCode)) {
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

void TfrmWZ_WZTH::TBtnCancelClick()
{
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
    m_delegate->commitPendingEdit();
    const bool adding = m_editState == ReturnEditState::Add;
    SetEditState(ReturnEditState::Browse);
    m_clean = true;
    if (adding)
        m_docId.clear();
    TBtnRefreshClick();
}

void TfrmWZ_WZTH::TBtnSelectClick()
{
    // Only the column chooser: no layout is kept for this window.
    DBGridEh1->agent()->ShowColumnChooser();
}

void TfrmWZ_WZTH::TBtnExitClick()
{
    close();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTH::ValidateDocumentLines()
{
    const std::vector<ReturnLine> lines = m_lines->lines();
    std::optional<ReturnLineProblem> problem;
    try {
        const qint64 store = m_settings.base.deptId;
        problem = ValidateSupplierReturnLines(lines, m_settings.base, [this, store](const ReturnLine &l) {
            return SupplierReturnBatchStock(hisDb(), store, l);
        });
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

void TfrmWZ_WZTH::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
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
    input.deptId = IEdtFHBMBH->text();
    input.deptName = IEdtTKKS->text();
    input.returnerId = ECmbTKR->currentValue();
    input.returnerListLoaded = m_returnerListLoaded;
    input.chosenDate = RKDate->date();
    input.lines = m_lines->lines();
    input.supplierReturnType = m_typeCode;
    const bool adding = m_editState == ReturnEditState::Add;
    const ReturnSaveResult result
        = ReturnSaver(DocumentDataModule(), m_settings.base, ReturnMode {u'0'}).save(input);
    if (result.outcome == ReturnSaveResult::Outcome::ChangedElsewhere) {
        ShowWarning(result.errorText);
        return;
    }
    if (result.outcome == ReturnSaveResult::Outcome::Failed) {
        ShowErrorDialog(u"错误"_s, kSaveFailed, result.errorText);
        toCell(std::max(0, currentRow()), RtField::WZMC00);
        return;
    }
    m_docId = result.docId;
    m_clean = true;
    ShowInfo(ReturnSavedMessage(result.number));
    if (adding)
        RunSupplierReturnAfterSave(DocumentDataModule(), result.docId.toLongLong(), m_settings,
                                   input.chosenDate.toString(u"yyyyMMdd"_s));
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- the supplier --------------------------------------------------------------------

void TfrmWZ_WZTH::supplierLeft()
{
    if (!editing())
        return;
    const QStringList values = IEdtTKKS->ResultList();
    if (values.size() <= 4)
        return;
    IEdtTKKS->setText(values.value(0).trimmed());
    IEdtFHBMBH->setText(values.value(4).trimmed());
}

// ---- lines and keys ------------------------------------------------------------------

int TfrmWZ_WZTH::currentRow() const
{
    return m_keys.currentRow();
}

RtField TfrmWZ_WZTH::currentField() const
{
    return m_keys.currentField();
}

void TfrmWZ_WZTH::toCell(int row, RtField field)
{
    m_keys.toCell(row, field);
}

void TfrmWZ_WZTH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    m_keys.keyDown(sender, key, shift);
}

bool TfrmWZ_WZTH::eventFilter(QObject *watched, QEvent *event)
{
    if (const std::optional<bool> used = m_keys.filter(watched, event, editing()))
        return *used;
    return TfrmOperateModel::eventFilter(watched, event);
}

void TfrmWZ_WZTH::gridEnter()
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
        // The invoice's arrival opens its list at once.
        if (*field == RtField::FPDWQK)
            DBGridEh1->edit(DBGridEh1->currentIndex());
        return;
    }
    const QString question = ReturnLineCapQuestion(m_settings.base.lineCap, m_lines->lineCount());
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    // A new line keeps the invoice number of the line it follows.
    ReturnLine next;
    next[RtField::FPH000] = m_lines->value(std::max(0, currentRow()), RtField::FPH000);
    toCell(m_lines->appendLine(next), RtField::WZMC00);
}

void TfrmWZ_WZTH::openLineLookup(const QString &text)
{
    m_lookupOption = SupplierReturnBatchLookupOption(m_settings.base);
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(IEdtWZMC, m_lookupOption, *DBGridEh1, text);
}

void TfrmWZ_WZTH::FillLineFromLookup(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    ReturnLine line = m_lineBeforeLookup;
    if (!IEdtWZMC->text().trimmed().isEmpty() && IEdtWZMC->ResultList().size() > 6)
        FillSupplierReturnLine(line, RowFromPick(m_lookupOption, IEdtWZMC->ResultList()), m_settings);
    m_lines->setLine(row, line);
    if (byEnter)
        toCell(row, RtField::BZSL00);
    IEdtWZMC->hide();
    IEdtWZMC->clear();
    IEdtWZMC->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
