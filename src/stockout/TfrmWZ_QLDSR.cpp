#include "stockout/TfrmWZ_QLDSR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "documents/DocumentTitle.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlow.h"
#include "stockout/RequisitionGridDelegate.h"
#include "stockout/RequisitionLineModel.h"
#include "stockout/RequisitionStore.h"
#include "stockout/RequisitionWidgets.h"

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

QList<WzGridColumn> requisitionLineColumns()
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"消耗品名称"_s, 220), FooterKind::Text,
                   u"合  计"_s),
        WzGridColumn {u"GGXH00"_s, u"规格+型号"_s, 200},
        WithFooter(ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 140), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
        ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80),
        WzGridColumn {u"WZSL00"_s, u"请领数量"_s, 70, true, Qt::AlignRight | Qt::AlignVCenter},
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
        WzGridColumn {u"WZDJ00"_s, u"单价"_s, 70, true, Qt::AlignRight | Qt::AlignVCenter},
    };
    return columns << ExtFieldColumns();
}

} // namespace

TfrmWZ_QLDSR::TfrmWZ_QLDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_QLDSR"_s);
    setWindowTitle(u"科室请领单输入"_s);
    m_lines = new RequisitionLineModel(this);
    buildLayout();
    connect(m_lines, &RequisitionLineModel::lineEdited, this, [this] { m_saved = false; });
    // The column chooser's dialog, built with the window.
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_QLDSR::~TfrmWZ_QLDSR() = default;

void TfrmWZ_QLDSR::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // 增加 and 修改 are run by the window itself, never by the user.
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }, false},
               {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }, false},
               {u"ToolButton1", u"删除一行(&D)", [this] { ToolButton1Click(); }},
               {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
               {u"ToolButton2", u"选项(&O)", [this] { ToolButton2Click(); }},
               {u"TBtnHelp", u"帮助(&H)", nullptr, false},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}});
    TBtnAdd = toolBar->findChild<QToolButton *>(u"TBtnAdd"_s);
    TBtnEdit = toolBar->findChild<QToolButton *>(u"TBtnEdit"_s);
    TBtnSave = toolBar->findChild<QToolButton *>(u"TBtnSave"_s);
    layout->addWidget(toolBar);

    LblTitle = MakeDocumentTitle(this, u"科 室 请 领 单"_s);
    layout->addWidget(LblTitle);

    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(u"请领仓库"_s, header));
    EcombQLCK = new TExpandComboBox(header);
    EcombQLCK->setObjectName(u"EcombQLCK"_s);
    EcombQLCK->setMinimumWidth(160);
    row->addWidget(EcombQLCK);
    row->addSpacing(20);
    row->addWidget(new QLabel(u"请领日期"_s, header));
    DTQLRQ = MakeDatePicker(header, u"DTQLRQ"_s);
    DTQLRQ->setEnabled(false);
    row->addWidget(DTQLRQ);
    EditDATE = new QLineEdit(header);
    EditDATE->setObjectName(u"EditDATE"_s);
    EditDATE->hide();
    EditCKBMBH = new QLineEdit(header);
    EditCKBMBH->setObjectName(u"EditCKBMBH"_s);
    EditCKBMBH->hide();
    // A storeroom lookup that the window keeps but never shows.
    IEdtQLCK = new TInputEditBDE(header);
    IEdtQLCK->setObjectName(u"IEdtQLCK"_s);
    IEdtQLCK->setDataBaseName(u"HIS_DB"_s);
    IEdtQLCK->QueryOption().TableName = u"VW_WZ_KCKS00"_s;
    IEdtQLCK->hide();
    row->addStretch(1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(requisitionLineColumns());
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new RequisitionGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    // The material lookup lies over the name cell while it is open.
    IEdtWZMC = new TInputEditBDE(gridArea);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(650);
    // Designed for pinyin initials from the start; the user's options replace it on opening.
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtWZMC->setPPFX(pvXHPP);
    IEdtWZMC->hide();
    layout->addWidget(gridArea, 1);
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_QLDSR::FormShow()
{
    m_settings = RequisitionSettings::current();
    SqlSession &db = hisDb();
    const QList<ComboEntry> storerooms = RequisitionStorerooms(db, m_settings.deptId);
    EcombQLCK->clear();
    EcombQLCK->Values().clear();
    for (const ComboEntry &e : storerooms) {
        EcombQLCK->addItem(e.text);
        EcombQLCK->Values() << e.value;
    }
    EcombQLCK->setCurrentIndex(-1);
    m_saved = true;
    IEdtWZMC->setQueryOption(RequisitionMaterialLookupOption(m_settings));

    if (handOff().QldEditMode.trimmed() == u"MODIFY"_s) {
        m_mode = u"MODIFY"_s;
        m_number = handOff().QldEditNo.trimmed().toLongLong();
        showRequisition(m_number);
    } else {
        m_mode = u"ADD"_s;
        m_number = 0;
        const QDate today = ServerClock::now().date();
        EditDATE->setText(today.toString(u"yyyy.MM.dd"_s));
        DTQLRQ->setDate(today);
        TBtnAddClick();
    }

    ApplyRequisitionLineFieldRules(*DBGridEh1, wzParams());
    if (m_settings.priceHidden())
        ShowGridField(*DBGridEh1, u"WZDJ00"_s, false);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
}

void TfrmWZ_QLDSR::showRequisition(qint64 number)
{
    const std::optional<RequisitionHeader> header = LoadRequisitionHeader(hisDb(), number);
    if (!header) {
        // Deleted since the list was read: there is nothing to modify.
        ShowWarning(RequisitionChangedMessage());
        m_lines->clear();
        SetEditMode(EditState::None);
        return;
    }
    EditCKBMBH->setText(header->storeroom);
    IEdtQLCK->setText(header->storeroomName);
    const QDate date = QDate::fromString(header->date, u"yyyyMMdd"_s);
    EditDATE->setText(date.toString(u"yyyy.MM.dd"_s));
    DTQLRQ->setDate(date);
    EcombQLCK->setCurrentIndex(int(EcombQLCK->Values().indexOf(header->storeroom)));
    LoadRequisitionLines(number);
    TBtnEditClick();
}

void TfrmWZ_QLDSR::LoadRequisitionLines(qint64 number)
{
    m_lines->setLines(::LoadRequisitionLines(hisDb(), number));
}

void TfrmWZ_QLDSR::SetEditMode(EditState state)
{
    m_editState = state;
    TBtnAdd->setEnabled(state == EditState::None);
    TBtnSave->setEnabled(state != EditState::None);
    m_lines->setEditable(state != EditState::None);
    if (state == EditState::Add)
        ShowStatusText(u"增加"_s);
    else if (state == EditState::Modify)
        ShowStatusText(u"修改"_s);
}

qint64 TfrmWZ_QLDSR::chosenStoreroom() const
{
    if (EcombQLCK->currentIndex() < 0 || EcombQLCK->currentText().trimmed().isEmpty())
        return 0;
    return EcombQLCK->currentValue().toLongLong();
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_QLDSR::TBtnAddClick()
{
    SetEditMode(EditState::Add);
    m_lines->clear();
    IEdtQLCK->clear();
    m_lines->appendLine();
    EcombQLCK->setFocus();
}

void TfrmWZ_QLDSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    SetEditMode(EditState::Modify);
    DBGridEh1->setFocus();
    toCell(std::max(0, currentRow()), ReqField::WZMC00);
    EditDATE->setEnabled(false);
    DTQLRQ->setEnabled(false);
}

void TfrmWZ_QLDSR::ToolButton1Click()
{
    const int row = currentRow();
    if (row < 0 || row >= m_lines->lineCount())
        return;
    m_delegate->commitPendingEdit();
    m_lines->removeLine(row);
    m_saved = false;
    if (m_lines->lineCount() > 0)
        toCell(std::min(row, m_lines->lineCount() - 1), currentField());
}

void TfrmWZ_QLDSR::ToolButton2Click()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_QLDSR::TBtnExitClick()
{
    close();
}

bool TfrmWZ_QLDSR::FormCloseQuery()
{
    if (m_editState == EditState::None || m_saved)
        return true;
    return AskYesNo(NotSavedQuestion(), kAsk);
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_QLDSR::ValidateDocument(std::vector<RequisitionLine> &lines)
{
    RequisitionCheckInput input;
    input.storeroom = chosenStoreroom();
    input.lines = lines;
    input.modifiedNumber = m_mode == u"MODIFY"_s ? m_number : 0;
    RequisitionCheck check;
    try {
        check = ValidateRequisition(hisDb(), input, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.focusStoreroom)
        EcombQLCK->setFocus();
    else if (check.row >= 0)
        toCell(check.row, check.field);
    return false;
}

void TfrmWZ_QLDSR::TBtnSaveClick()
{
    if (m_editState == EditState::None || m_lines->lineCount() == 0)
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        materialLookupLeft(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (m_lines->value(last, ReqField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), ReqField::WZGG00);
    }
    std::vector<RequisitionLine> lines = m_lines->lines();
    if (!ValidateDocument(lines))
        return;

    RequisitionSaveInput input;
    input.number = m_mode == u"MODIFY"_s ? m_number : 0;
    input.storeroom = chosenStoreroom();
    input.deptId = m_settings.deptId;
    input.userId = m_settings.userId;
    input.lines = lines;
    const RequisitionSaveResult result = SaveRequisition(hisDb(), input);
    switch (result.outcome) {
    case RequisitionSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.errorText);
        toCell(std::max(0, currentRow()), ReqField::WZMC00);
        return;
    case RequisitionSaveResult::Outcome::RequisitionChanged:
        ShowErrorDialog(u"错误"_s, RequisitionChangedMessage(), result.errorText);
        return;
    case RequisitionSaveResult::Outcome::Saved:
        break;
    }
    m_saved = true;
    ShowInfo(RequisitionSavedMessage());
    if (m_mode == u"MODIFY"_s)
        return;

    if (m_settings.askApproveAfterSave && AskYesNo(u"是否确认？"_s, kAsk)) {
        try {
            ApproveRequisition(hisDb(), result.number, m_settings.deptId, m_settings.userId);
            ShowInfo(ApprovedMessage());
        } catch (const DbError &e) {
            ShowRequisitionError(e);
            // The lines on screen are saved: from now on the window modifies that
            // requisition, so that another 保存 does not store them a second time.
            m_mode = u"MODIFY"_s;
            m_number = result.number;
            SetEditMode(EditState::Modify);
            return;
        }
    }
    TBtnAddClick();
}

// ---- keys ----------------------------------------------------------------------------

int TfrmWZ_QLDSR::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

ReqField TfrmWZ_QLDSR::currentField() const
{
    return reqFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(ReqField::WZMC00);
}

void TfrmWZ_QLDSR::toCell(int row, ReqField field)
{
    MoveToCell(*DBGridEh1, row, reqFieldName(field));
}

void TfrmWZ_QLDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        GridTabNavigate(this, *DBGridEh1, key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key,
                              [this](bool byEnter) { materialLookupLeft(byEnter); }))
            key = 0;
        return;
    }
    if (sender == EcombQLCK && lookupEnterKey(key)) {
        // EcombQLCKKeyPress: to the name of a new line (the blank one when it is current).
        if (m_editState != EditState::None) {
            int row = currentRow() >= 0 ? currentRow() : m_lines->lineCount() - 1;
            if (row < 0 || !m_lines->line(row).isBlank())
                row = m_lines->insertLine(std::max(0, row));
            toCell(row, ReqField::WZMC00);
        }
        key = 0;
        return;
    }
    auto *widget = qobject_cast<QWidget *>(sender);
    const bool inGrid = widget && (widget == DBGridEh1 || DBGridEh1->isAncestorOf(widget));
    if (!inGrid || m_editState == EditState::None)
        return;
    if (lookupEnterKey(key)) {
        if (m_mode == u"ADD"_s && chosenStoreroom() == 0) {
            EcombQLCK->setFocus();
            key = 0;
            return;
        }
        m_delegate->commitPendingEdit();
        DBGridEh1->setFocus();
        gridEnter();
        key = 0;
        return;
    }
    if (sender != DBGridEh1)
        return;
    if (key == Qt::Key_Insert && shift == Qt::NoModifier) {
        toCell(m_lines->insertLine(std::max(0, currentRow())), ReqField::WZMC00);
        key = 0;
    } else if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
        ToolButton1Click();
        key = 0;
    } else if (key == Qt::Key_Down && shift == Qt::NoModifier
               && currentRow() == m_lines->lineCount() - 1
               && !m_lines->line(currentRow()).isBlank()) {
        toCell(m_lines->appendLine(), currentField());
        key = 0;
    }
}

// The window watches every event of the program (its key preview); these are the grid's
// characters and the lookup's focus.
bool TfrmWZ_QLDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (watched == IEdtWZMC && event->type() == QEvent::FocusOut) {
        // Leaving the lookup by mouse or by the focus moving on takes its pick as Enter
        // does; the focus going to its own pop-up is not leaving it.
        if (IEdtWZMC->focusLeaves(event) && IEdtWZMC->isVisible())
            materialLookupLeft(false);
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_QLDSR::DBGridEh1KeyPress(QChar key)
{
    if (m_editState == EditState::None || m_lines->lineCount() == 0
        || !DBGridEh1->currentIndex().isValid())
        return false;
    if (m_mode == u"ADD"_s && chosenStoreroom() == 0) {
        EcombQLCK->setFocus();
        return true;
    }
    if (currentField() == ReqField::WZMC00
        && (key == u' ' || key.isDigit() || isAsciiLetter(key))) {
        openMaterialLookup(QString(key));
        return true;
    }
    return false;
}

void TfrmWZ_QLDSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), ReqField::WZMC00);
        return;
    }
    const ReqField field = currentField();
    if (field == ReqField::WZMC00) {
        toCell(currentRow(), ReqField::WZSL00);
        return;
    }
    if (field == ReqField::WZSL00) {
        lineEnd();
        return;
    }
    // Any other column: on to the next one shown, and from the last to the line's end.
    const int position = DBGridEh1->selectedGridColumn();
    for (int next = position + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        if (DBGridEh1->isGridColumnVisible(next)) {
            DBGridEh1->setSelectedGridColumn(next);
            return;
        }
    }
    lineEnd();
}

void TfrmWZ_QLDSR::lineEnd()
{
    const RequisitionLineCap cap = ParseRequisitionLineCap(m_settings.lineCap);
    if (!cap.valid) {
        ShowWarning(LineCapSettingMessage());
        return;
    }
    if (cap.most) {
        const QString question = RequisitionLineCapQuestion(m_lines->lineCount(), *cap.most);
        if (!question.isEmpty() && AskYesNo(question, kAsk)) {
            TBtnSaveClick();
            return;
        }
    }
    toCell(m_lines->appendLine(), ReqField::WZMC00);
}

void TfrmWZ_QLDSR::openMaterialLookup(const QString &text)
{
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    TQueryOption option = RequisitionMaterialLookupOption(m_settings);
    PrepareRequisitionLookupOnOpen(option, m_settings, chosenStoreroom());
    OpenNameLookup(IEdtWZMC, option, *DBGridEh1, text);
}

void TfrmWZ_QLDSR::materialLookupLeft(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    RequisitionLine line = m_lineBeforeLookup;
    const bool picked = !IEdtWZMC->text().trimmed().isEmpty()
        && FillLineFromLookup(line, IEdtWZMC->ResultList(), m_settings);
    // Without a pick the line stays as it was before the lookup opened.
    m_lines->setLine(row, line);
    if (picked)
        m_saved = false;
    if (byEnter)
        toCell(row, ReqField::WZSL00);
    IEdtWZMC->hide();
    IEdtWZMC->clear();
    IEdtWZMC->clearResultList();
    m_leavingLookup = false;
}
