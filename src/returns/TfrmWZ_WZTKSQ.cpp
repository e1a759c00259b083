#include "returns/TfrmWZ_WZTKSQ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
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
#include "printing/DocumentPrints.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnLineModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class ApplicationGridDelegate : public PendingEditDelegate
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
        if (field == RtField::BZSL00 || field == RtField::CGJBZ0)
            acceptDecimalsOnly(edit);
    }
};

const QString kAsk = u"询问"_s;
const QString kEditHint = u" Ctrl+Del删除一行   Ins 插入一行"_s;

} // namespace

TfrmWZ_WZTKSQ::TfrmWZ_WZTKSQ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZTKSQ"_s);
    setWindowTitle(u"物资退库单申请"_s);
    m_lines = new ReturnLineModel(this);
    m_lines->setTypedFields({RtField::FPH000, RtField::PZWH00, RtField::BZSL00, RtField::CGJBZ0,
                             RtField::CJMC00, RtField::FPRQ00, RtField::PH0000, RtField::YXQ000,
                             RtField::SXRQ00, RtField::ZBXH00, RtField::ZBQNM0});
    buildLayout();
    connect(m_lines, &ReturnLineModel::amountEdited, this, [this] {
        if (editing())
            m_clean = false;
    });
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_WZTKSQ::~TfrmWZ_WZTKSQ() = default;

void TfrmWZ_WZTKSQ::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_WZTKSQ::TBtnAddClick);
    TBtnDelete = AddToolButton(m_toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this,
                               &TfrmWZ_WZTKSQ::TBtnDeleteClick);
    ToolButton1 = AddToolButton(m_toolBar, u"ToolButton1"_s, u"修改(&E)"_s, this,
                                &TfrmWZ_WZTKSQ::ToolButton1Click);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this,
                             &TfrmWZ_WZTKSQ::TBtnSaveClick);
    TBtnCancel = AddToolButton(m_toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this,
                               &TfrmWZ_WZTKSQ::TBtnCancelClick);
    TBtnRefresh = AddToolButton(m_toolBar, u"TBtnRefresh"_s, u"刷新(R)"_s, this,
                                &TfrmWZ_WZTKSQ::TBtnRefreshClick);
    TBtnSYD = AddToolButton(m_toolBar, u"TBtnSYD"_s, u"上一单(&F)"_s, this,
                            &TfrmWZ_WZTKSQ::TBtnSYDClick);
    TBtnXYD = AddToolButton(m_toolBar, u"TBtnXYD"_s, u"下一单(&L)"_s, this,
                            &TfrmWZ_WZTKSQ::TBtnXYDClick);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZTKSQ::TBtnExitClick);
    m_toolBar->addWidget(MakeToolButton(m_toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(m_toolBar);
    layout->addWidget(MakeDocumentTitle(this, u"退   库   单"_s));

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    IEdtQLCK = new TInputEditBDE(header);
    IEdtQLCK->setObjectName(u"IEdtQLCK"_s);
    IEdtQLCK->setDataBaseName(u"HIS_DB"_s);
    IEdtQLCK->setDispWinWidth(400);
    IEdtQLCK->setMinimumWidth(160);
    IEdtQLCK->setQueryOption(ApplicationStoreroomLookupOption());
    IEdtQLCK->setInputFieldIndex(svPYM);
    IEdtQLCK->installEventFilter(this);
    auto *storeLabel = new QLabel(u"退库仓库"_s, header);
    storeLabel->setBuddy(IEdtQLCK);
    row->addWidget(storeLabel);
    row->addWidget(IEdtQLCK);
    row->addSpacing(12);
    EditCKBMBH = new QLineEdit(header);
    EditCKBMBH->setObjectName(u"EditCKBMBH"_s);
    EditCKBMBH->hide();
    EditCKBMMC = new QLineEdit(header);
    EditCKBMMC->setObjectName(u"EditCKBMMC"_s);
    EditCKBMMC->hide();
    UMEdtRKDH = new QLineEdit(header);
    UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    UMEdtRKDH->setEnabled(false);
    UMEdtRKDH->setMinimumWidth(UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    UMEdtRKDH->setMaximumWidth(UMEdtRKDH->minimumWidth() + 20);
    LblRKDH = new QLabel(u"入库单号"_s, header);
    row->addWidget(LblRKDH);
    row->addWidget(UMEdtRKDH);
    row->addStretch(1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(ApplicationColumns(AmountDisplayFormat(2), {}));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new ApplicationGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    const auto cellLookup = [&](const QString &name, int width) {
        auto *edit = new TInputEditBDE(gridArea);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(width);
        edit->setInputFieldIndex(svPYM);
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    IEdtWZMC = cellLookup(u"IEdtWZMC"_s, 500);
    IEdtCJ = cellLookup(u"IEdtCJ"_s, 400);
    IEdtCJ->setQueryOption(ApplicationManufacturerLookupOption());
    layout->addWidget(gridArea, 1);
}

void TfrmWZ_WZTKSQ::FormShow()
{
    m_settings = ReturnSettings::current();
    m_docId = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    m_lines->setDecimals(m_settings.decimals);
    QList<QPair<QString, QString>> periods;
    try {
        m_typeCode = ApplicationTypeCode(hisDb(), m_settings.applicationsOut.trimmed() == u"Y"_s);
        QSqlQuery q = hisDb().select(u"Select ZBQNM0,ZBQMC0 from WZ_ZBQZD0"_s);
        while (q.next())
            periods.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->setColumns(ApplicationColumns(AmountDisplayFormat(m_settings.decimals), periods));
    m_clean = true;
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

void TfrmWZ_WZTKSQ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u" "_s + kEditHint);
}

bool TfrmWZ_WZTKSQ::FormCloseQuery()
{
    if (m_clean)
        return true;
    return AskYesNo(u"还未保存,您真的要退出吗？"_s, kAsk);
}

void TfrmWZ_WZTKSQ::SetEditState(ReturnEditState state)
{
    m_editState = state;
    const bool browse = state == ReturnEditState::Browse;
    for (QToolButton *b : {TBtnAdd, ToolButton1, TBtnRefresh, TBtnSYD, TBtnXYD})
        b->setEnabled(browse);
    // 删除 shows only while browsing (a bar's button hides through its action).
    for (QAction *a : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(a) == TBtnDelete)
            a->setVisible(browse);
    }
    for (QToolButton *b : {TBtnSave, TBtnCancel})
        b->setEnabled(!browse);
    m_lines->setEditable(!browse);
    IEdtQLCK->setEnabled(state == ReturnEditState::Add);
    if (state == ReturnEditState::Add)
        ShowStatusText(u"增加"_s + kEditHint);
    else if (state == ReturnEditState::Modify)
        ShowStatusText(u"修改"_s + kEditHint);
}

// ---- documents -----------------------------------------------------------------------

void TfrmWZ_WZTKSQ::TBtnRefreshClick()
{
    try {
        std::optional<ApplicationHeader> header
            = m_docId.isEmpty() ? std::nullopt : LoadApplication(hisDb(), m_docId, m_settings.deptId);
        if (!header) {
            const QList<qint64> open = OpenApplications(hisDb(), m_settings.deptId);
            if (!open.isEmpty()) {
                header = LoadApplication(hisDb(), QString::number(open.last()), m_settings.deptId);
                TBtnXYD->setEnabled(false);
            }
        }
        if (!header) {
            m_docId.clear();
            m_docNumber.clear();
            UMEdtRKDH->clear();
            m_lines->clear();
            return;
        }
        m_docId = header->RCKID0;
        m_docNumber = header->RCKDH0;
        IEdtQLCK->setText(header->storeName);
        EditCKBMMC->setText(header->storeName);
        EditCKBMBH->setText(header->storeId);
        UMEdtRKDH->setText(header->RCKDH0);
        LoadDocumentLines(m_docId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTKSQ::LoadDocumentLines(const QString &docId)
{
    std::vector<ReturnLine> lines = LoadReturnLines(hisDb(), docId);
    // The application is kept in packages whatever its direction.
    for (ReturnLine &l : lines) {
        for (RtField f : {RtField::BZSL00, RtField::ZJE000}) {
            QString &t = l[f];
            if (t.startsWith(u'-'))
                t = t.mid(1);
        }
    }
    m_lines->setLines(std::move(lines));
}

void TfrmWZ_WZTKSQ::stepDocument(int step)
{
    try {
        const std::optional<qint64> to
            = StepDocument(OpenApplications(hisDb(), m_settings.deptId), m_docId, step);
        if (!to) {
            (step < 0 ? TBtnSYD : TBtnXYD)->setEnabled(false);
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

void TfrmWZ_WZTKSQ::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_WZTKSQ::TBtnXYDClick()
{
    stepDocument(1);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTKSQ::TBtnAddClick()
{
    SetEditState(ReturnEditState::Add);
    m_lines->setLines({ReturnLine {}});
    UMEdtRKDH->clear();
    IEdtQLCK->setFocus();
}

void TfrmWZ_WZTKSQ::ToolButton1Click()
{
    if (m_lines->lineCount() == 0 || m_docId.isEmpty()) {
        ShowInfo(u"没有找到要修改的内容！"_s);
        return;
    }
    try {
        if (!LoadApplication(hisDb(), m_docId, m_settings.deptId)) {
            ShowWarning(u"该入库单已经确认过，无法修改"_s);
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    SetEditState(ReturnEditState::Modify);
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTKSQ::TBtnDeleteClick()
{
    if (m_docId.isEmpty()) {
        ShowInfo(u"出库单号不存在删除失效！"_s);
        return;
    }
    try {
        if (!LoadApplication(hisDb(), m_docId, m_settings.deptId)) {
            ShowWarning(u"该出库单已经确认过，无法删除"_s);
            return;
        }
        if (AskYesNo(u"删除当前出库单所有数据，真的吗?"_s, kAsk)
            && !DeleteApplication(hisDb(), m_docId.toLongLong(), m_settings))
            ShowWarning(ReturnChangedElsewhereMessage());
    } catch (const DbError &e) {
        ShowWarning(u"出库明细删除出错！"_s);
        return;
    }
    m_docId.clear();
    TBtnRefreshClick();
    SetEditState(ReturnEditState::Browse);
}

void TfrmWZ_WZTKSQ::TBtnCancelClick()
{
    if (IEdtWZMC->isVisible())
        IEdtWZMCExit(false);
    m_delegate->commitPendingEdit();
    const bool adding = m_editState == ReturnEditState::Add;
    SetEditState(ReturnEditState::Browse);
    m_clean = true;
    if (adding)
        m_docId.clear();
    TBtnRefreshClick();
}

void TfrmWZ_WZTKSQ::TBtnExitClick()
{
    close();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTKSQ::storeroomUsable() const
{
    const QString store = EditCKBMBH->text().trimmed();
    return !store.isEmpty() && store != QString::number(m_settings.deptId);
}

bool TfrmWZ_WZTKSQ::ValidateDocumentLines()
{
    const std::optional<ReturnLineProblem> problem
        = ValidateApplicationLines(m_lines->lines(), EditCKBMBH->text(), m_settings);
    if (!problem)
        return true;
    if (!problem->message.isEmpty())
        ShowWarning(problem->message);
    if (EditCKBMBH->text().trimmed().isEmpty())
        IEdtQLCK->setFocus();
    else if (problem->row >= 0)
        toCell(problem->row, problem->field);
    return false;
}

void TfrmWZ_WZTKSQ::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        IEdtWZMCExit(false);
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, RtField::WZMC00).isEmpty())
        m_lines->removeLine(last);
    if (!ValidateDocumentLines())
        return;
    ApplicationInput input;
    input.state = m_editState;
    input.docId = m_docId;
    input.docNumber = m_docNumber;
    input.storeId = EditCKBMBH->text();
    input.storeName = EditCKBMMC->text();
    input.typeCode = m_typeCode;
    input.lines = m_lines->lines();
    const bool adding = m_editState == ReturnEditState::Add;
    const ReturnSaveResult result = SaveApplication(DocumentDataModule(), input, m_settings);
    if (result.outcome == ReturnSaveResult::Outcome::ChangedElsewhere) {
        ShowWarning(result.errorText);
        return;
    }
    if (result.outcome == ReturnSaveResult::Outcome::Failed) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, result.errorText);
        toCell(std::max(0, currentRow()), RtField::FPH000);
        return;
    }
    m_docId = result.docId;
    m_clean = true;
    ShowInfo(u"入库单["_s + result.number + u"]保存成功！"_s);
    // The department confirms its application itself only where it may work in the
    // storeroom; otherwise the application waits for the storeroom's confirmation.
    try {
        if (adding && m_settings.askConfirmAfterSave
            && MayWorkInStoreroom(hisDb(), m_settings, input.storeId)
            && AskYesNo(u"是否直接确认，并增加库存？"_s, kAsk)) {
            ConfirmApplication(hisDb(), result.docId.toLongLong(), m_settings);
            if (AskYesNo(u"确认成功!是否打印?"_s, kAsk))
                PrintStockInNote(result.docId, 0);
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- lookups and keys ----------------------------------------------------------------

void TfrmWZ_WZTKSQ::IEdtQLCKExit()
{
    if (!editing())
        return;
    const QString id = LookupPickValue(IEdtQLCK->ResultList(), IEdtQLCK->text(), 5, 4);
    if (id.isEmpty())
        return;
    EditCKBMBH->setText(id);
    EditCKBMMC->setText(IEdtQLCK->ResultList().value(0).trimmed());
}

int TfrmWZ_WZTKSQ::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

RtField TfrmWZ_WZTKSQ::currentField() const
{
    return rtFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(RtField::FPH000);
}

void TfrmWZ_WZTKSQ::toCell(int row, RtField field)
{
    MoveToCell(*DBGridEh1, row, rtFieldName(field));
}

void TfrmWZ_WZTKSQ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    if (sender == IEdtWZMC || sender == IEdtCJ) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (CellLookupKeyDown(lookup, DBGridEh1, key, [this, lookup](bool byEnter) {
                if (lookup == IEdtWZMC)
                    IEdtWZMCExit(byEnter);
                else
                    IEdtCJExit(byEnter);
            }))
            key = 0;
        return;
    }
    if (key == Qt::Key_1 && shift == Qt::AltModifier) {
        IEdtQLCK->setFocus();
        key = 0;
        return;
    }
    if (sender == IEdtQLCK) {
        if (IEdtQLCK->popupBusy() || !lookupEnterKey(key))
            return;
        IEdtQLCKExit();
        if (m_lines->lineCount() == 0)
            m_lines->appendLine();
        toCell(std::max(0, currentRow()), RtField::WZMC00);
        return;
    }
    if (key == Qt::Key_Tab) {
        GridTabNavigate(this, *DBGridEh1, key, shift);
        return;
    }
    LineGridKeyDown(sender, *DBGridEh1, *m_lines, *m_delegate, key, shift,
                    rtFieldName(RtField::FPH000), [this] { gridEnter(); });
}

bool TfrmWZ_WZTKSQ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == IEdtWZMC && IEdtWZMC->isVisible() && IEdtWZMC->focusLeaves(event))
            IEdtWZMCExit(false);
        else if (watched == IEdtCJ && IEdtCJ->isVisible() && IEdtCJ->focusLeaves(event))
            IEdtCJExit(false);
        else if (watched == IEdtQLCK && IEdtQLCK->focusLeaves(event))
            IEdtQLCKExit();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_WZTKSQ::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true;
    // Lines need a storeroom other than the department itself.
    if (!storeroomUsable()) {
        IEdtQLCK->setFocus();
        return true;
    }
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const RtField field = currentField();
    if (field == RtField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key)) {
            m_materialOption = ApplicationMaterialLookupOption(EditCKBMBH->text());
            m_lookupRow = currentRow();
            m_lineBeforeLookup = m_lines->line(m_lookupRow);
            OpenNameLookup(IEdtWZMC, m_materialOption, *DBGridEh1, QString(key));
        }
        return true;
    }
    if (field == RtField::CJMC00) {
        if (key == u' ') {
            m_clean = false;
            m_lookupRow = currentRow();
            ShowEditorOverCell(IEdtCJ, *DBGridEh1, QString());
        }
        return key == u' ';
    }
    if ((field == RtField::BZSL00 || field == RtField::CGJBZ0)
        && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

void TfrmWZ_WZTKSQ::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), RtField::FPH000);
        return;
    }
    const RtField field = currentField();
    const int row = currentRow();
    // 发票号 -> 批准文号 -> 物质名称 -> 规格 -> 型号 -> 数量 -> 单价, then the columns that take
    // a value; 单价, 失效日期 and the last column end the line.
    static const RtField kFirst[] = {RtField::FPH000, RtField::PZWH00, RtField::WZMC00,
                                     RtField::GG0000, RtField::WZXH00, RtField::BZSL00};
    for (size_t i = 0; i + 1 < std::size(kFirst); ++i) {
        if (field == kFirst[i]) {
            toCell(row, kFirst[i + 1]);
            return;
        }
    }
    if (field == RtField::BZSL00) {
        toCell(row, RtField::CGJBZ0);
        return;
    }
    const bool fromPrice = field == RtField::CGJBZ0;
    bool endsLine = fromPrice || field == RtField::SXRQ00;
    if (!endsLine) {
        int next = DBGridEh1->selectedGridColumn() + 1;
        for (; next < DBGridEh1->gridColumnCount(); ++next) {
            const auto f = rtFieldByName(DBGridEh1->columnFieldName(next));
            if (DBGridEh1->isGridColumnVisible(next) && f && m_lines->isTypedField(*f)) {
                DBGridEh1->setSelectedGridColumn(next);
                return;
            }
        }
        endsLine = true;
    }
    const QString question
        = ApplicationLineCapQuestion(m_settings.lineCap, m_lines->lineCount(), fromPrice);
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    ReturnLine next;
    next[RtField::FPH000] = m_lines->value(row, RtField::FPH000);
    toCell(m_lines->appendLine(next), RtField::FPH000);
}

void TfrmWZ_WZTKSQ::IEdtWZMCExit(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    ReturnLine line = m_lineBeforeLookup;
    if (!IEdtWZMC->text().trimmed().isEmpty() && !IEdtWZMC->ResultList().isEmpty())
        FillApplicationLine(line, RowFromPick(m_materialOption, IEdtWZMC->ResultList()));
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

void TfrmWZ_WZTKSQ::IEdtCJExit(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    const QString id = LookupPickValue(IEdtCJ->ResultList(), IEdtCJ->text(), 5, 4);
    if (!id.isEmpty()) {
        ReturnLine line = m_lines->line(row);
        line[RtField::CJMC00] = IEdtCJ->text().trimmed();
        line[RtField::CJID00] = id;
        m_lines->setLine(row, line);
    }
    IEdtCJ->hide();
    IEdtCJ->clear();
    IEdtCJ->clearResultList();
    toCell(row, byEnter ? RtField::FPRQ00 : RtField::CJMC00);
    DBGridEh1->setFocus();
    m_leavingLookup = false;
}
