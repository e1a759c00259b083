#include "losses/TfrmWZ_BSDSR.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/SqlHelpers.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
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
#include "documents/DocumentFlow.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "documents/LossDecrement.h"
#include "losses/LossGridDelegate.h"
#include "losses/LossLineModel.h"
#include "losses/LossRules.h"
#include "losses/LossWorkflow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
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

} // namespace

TfrmWZ_BSDSR::TfrmWZ_BSDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_BSDSR"_s);
    setWindowTitle(LossInputCaption());
    m_lines = new LossLineModel(this);
    buildLayout();
    connect(m_lines, &LossLineModel::quantityEdited, this, [this] {
        if (editing())
            m_clean = false;
    });
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_BSDSR::~TfrmWZ_BSDSR() = default;

void TfrmWZ_BSDSR::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_BSDSR::TBtnAddClick);
    TBtnEdit = AddToolButton(m_toolBar, u"TBtnEdit"_s, u"修改(&E)"_s, this, &TfrmWZ_BSDSR::TBtnEditClick);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_BSDSR::TBtnSaveClick);
    Btncancel = AddToolButton(m_toolBar, u"Btncancel"_s, u"取消(&C)"_s, this, &TfrmWZ_BSDSR::BtncancelClick);
    TBtnSelect = AddToolButton(m_toolBar, u"TBtnSelect"_s, u"选项(&O)"_s, this,
                               &TfrmWZ_BSDSR::TBtnSelectClick);
    ToolButton2 = AddToolButton(m_toolBar, u"ToolButton2"_s, u"刷新(&R)"_s, this,
                                &TfrmWZ_BSDSR::ToolButton2Click);
    ToolButton1 = AddToolButton(m_toolBar, u"ToolButton1"_s, u"打印(&P)"_s, this,
                                &TfrmWZ_BSDSR::ToolButton1Click);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_BSDSR::TBtnExitClick);
    m_toolBar->addWidget(MakeToolButton(m_toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(m_toolBar);

    LblTitle = MakeDocumentTitle(this, LossTitleText());
    layout->addWidget(LblTitle);

    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    const auto label = [&](const QString &text, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text, header);
        if (buddy)
            l->setBuddy(buddy);
        row->addWidget(l);
        return l;
    };
    const auto lookup = [&](const QString &name, const TQueryOption &option) {
        auto *edit = new TInputEditBDE(header);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(360);
        edit->setMinimumWidth(160);
        edit->setMaximumWidth(260);
        edit->setQueryOption(option);
        edit->setInputFieldIndex(svPYM);
        edit->installEventFilter(this);
        return edit;
    };
    IedtBMMC = lookup(u"IedtBMMC"_s, LossStoreroomLookupOption());
    label(u"仓库名称"_s, IedtBMMC);
    row->addWidget(IedtBMMC);
    row->addSpacing(8);
    IedtBSKS = lookup(u"IedtBSKS"_s, LossDepartmentLookupOption());
    LblBSKS = label(u"报损科室"_s, IedtBSKS);
    row->addWidget(IedtBSKS);
    row->addSpacing(8);
    EditDATE = new QLineEdit(header);
    EditDATE->setObjectName(u"EditDATE"_s);
    EditDATE->setReadOnly(true);
    EditDATE->setFocusPolicy(Qt::NoFocus);
    EditDATE->setMaximumWidth(EditDATE->fontMetrics().horizontalAdvance(u"00000000"_s) + 16);
    label(u"日期"_s, EditDATE);
    row->addWidget(EditDATE);
    row->addSpacing(8);
    UMEdtCKDH = new QLineEdit(header);
    UMEdtCKDH->setObjectName(u"UMEdtCKDH"_s);
    UMEdtCKDH->setReadOnly(true);
    UMEdtCKDH->setFocusPolicy(Qt::NoFocus);
    UMEdtCKDH->setMinimumWidth(UMEdtCKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    UMEdtCKDH->setMaximumWidth(UMEdtCKDH->minimumWidth() + 20);
    LblCKDH = label(u"报损单号"_s, UMEdtCKDH);
    row->addWidget(UMEdtCKDH);
    LblCKDH->hide();
    UMEdtCKDH->hide();
    EditBZ = new QLineEdit(header);
    EditBZ->setObjectName(u"EditBZ"_s);
    EditBZ->setMaxLength(30);
    EditBZ->hide();
    row->addStretch(1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(LossInputColumns(AmountDisplayFormat(2)));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new LossGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    // The lookups lie over the name cell while they are open.
    const auto lineLookup = [&](const QString &name) {
        auto *edit = new TInputEditBDE(gridArea);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(700);
        edit->setInputFieldIndex(svPYM);
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    IEdtWZMC = lineLookup(u"IEdtWZMC"_s);
    IEdtKSWZMC = lineLookup(u"IEdtKSWZMC"_s);
    layout->addWidget(gridArea, 1);

    AddListNavigator(m_toolBar, DBGridEh1, [this](int r) { toCell(r, currentField()); });
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_BSDSR::FormShow()
{
    m_settings = LossSettings::current();
    m_storeroomCode.clear();
    // The hand-off is taken once, by the window it was meant for.
    const QString mode = handOff().BsdEditMode.trimmed();
    handOff().BsdEditMode.clear();
    m_docId = mode == u"MODIFY"_s ? handOff().EditDocId.trimmed() : QString();
    try {
        m_storeroom = IsStoreroom(hisDb(), m_settings.deptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->setColumns(LossInputColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    applyColumnRules();
    m_clean = true;

    if (LossSettings::no(m_settings.chooseStoreroom)) {
        m_storeroomCode = QString::number(m_settings.deptId);
        IedtBMMC->setText(m_settings.deptName);
    }
    if (LossSettings::no(m_settings.lossDepartment)) {
        LblBSKS->hide();
        IedtBSKS->hide();
    }

    SetEditState(LossEditState::Browse);
    if (mode == u"ADD"_s && LossSettings::no(m_settings.newOnOpen)) {
        TBtnAddClick();
    } else if (mode == u"MODIFY"_s) {
        ToolButton2Click();
        TBtnEditClick();
    } else {
        ToolButton2Click();
    }
}

void TfrmWZ_BSDSR::applyColumnRules()
{
    for (const char16_t *field : {u"PH0000", u"CJMC00", u"SXRQ00"})
        ShowGridField(*DBGridEh1, QString::fromUtf16(field), m_storeroom);
    ApplyLossColumnRules(*DBGridEh1, m_settings);
}

void TfrmWZ_BSDSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(LossActivateHint());
}

bool TfrmWZ_BSDSR::FormCloseQuery()
{
    if (!editing() || m_clean)
        return true;
    return AskYesNo(LossNotSavedQuestion(), kAsk);
}

QString TfrmWZ_BSDSR::lossEditMode() const
{
    switch (m_editState) {
    case LossEditState::Add:
        return u"ADD"_s;
    case LossEditState::Modify:
        return u"MODIFY"_s;
    case LossEditState::Browse:
        break;
    }
    return u"BROWSE"_s;
}

void TfrmWZ_BSDSR::SetEditState(LossEditState state)
{
    m_editState = state;
    const bool browse = state == LossEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnEdit, TBtnSelect})
        b->setEnabled(browse);
    for (QToolButton *b : {TBtnSave, Btncancel})
        b->setEnabled(!browse);
    IedtBMMC->setEnabled(!browse && !LossSettings::no(m_settings.chooseStoreroom));
    IedtBSKS->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == LossEditState::Add) {
        ShowStatusText(LossAddHint());
    } else if (state == LossEditState::Modify) {
        ShowStatusText(LossModifyHint());
    } else {
        UMEdtCKDH->selectAll();
        ShowStatusText(LossBrowseHint());
    }
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_BSDSR::focusFirstEdit()
{
    if (IedtBMMC->isEnabled())
        IedtBMMC->setFocus();
    else
        toCell(0, LossField::WZMC00);
}

void TfrmWZ_BSDSR::TBtnAddClick()
{
    SetEditState(LossEditState::Add);
    m_lines->setLines({LossLine {}});
    LblCKDH->hide();
    UMEdtCKDH->clear();
    UMEdtCKDH->hide();
    EditBZ->clear();
    EditDATE->clear();
    IedtBSKS->clear();
    IedtBSKS->clearResultList();
    m_lossDeptId.clear();
    m_lossDeptName.clear();
    if (!LossSettings::no(m_settings.chooseStoreroom)) {
        IedtBMMC->clear();
        IedtBMMC->clearResultList();
        m_storeroomCode.clear();
    }
    focusFirstEdit();
}

void TfrmWZ_BSDSR::TBtnEditClick()
{
    if (m_docId.isEmpty() || m_lines->lineCount() == 0)
        return;
    SetEditState(LossEditState::Modify);
    focusFirstEdit();
}

void TfrmWZ_BSDSR::BtncancelClick()
{
    if (IEdtWZMC->isVisible() || IEdtKSWZMC->isVisible())
        FillLineFromLookup(false);
    SetEditState(LossEditState::Browse);
    ToolButton2Click();
    m_clean = true;
}

void TfrmWZ_BSDSR::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_BSDSR::TBtnExitClick()
{
    close();
}

void TfrmWZ_BSDSR::ToolButton1Click()
{
    if (UMEdtCKDH->text().trimmed().isEmpty())
        return;
    const auto id = numericId(m_docId);
    if (id)
        PrintLoss(*id, m_settings);
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_BSDSR::ToolButton2Click()
{
    try {
        if (m_docId.isEmpty())
            LoadOpenLossDocument();
        else
            loadDocument(m_docId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_BSDSR::LoadOpenLossDocument()
{
    const std::optional<qint64> newest = NewestOpenLoss(hisDb(), m_settings.deptId);
    if (!newest)
        return;
    m_docId = QString::number(*newest);
    loadDocument(m_docId);
}

void TfrmWZ_BSDSR::loadDocument(const QString &docId)
{
    const std::optional<LossHeader> header = LoadLossHeader(hisDb(), docId, m_settings.deptId);
    if (!header) {
        clearDocument();
        return;
    }
    UMEdtCKDH->setText(header->RCKDH0);
    EditDATE->setText(header->KDRQ00);
    EditBZ->setText(header->BZ0000);
    IedtBMMC->setText(header->FHBMMC);
    IedtBSKS->setText(header->SHBMMC);
    m_storeroomCode = header->FHBMBH;
    LblCKDH->show();
    UMEdtCKDH->show();
    m_lines->setLines(LoadLossLines(hisDb(), docId));
    if (m_lines->lineCount() > 0)
        toCell(0, LossField::WZMC00);
}

void TfrmWZ_BSDSR::clearDocument()
{
    m_docId.clear();
    UMEdtCKDH->clear();
    EditDATE->clear();
    EditBZ->clear();
    m_lines->clear();
}

// ---- the header ----------------------------------------------------------------------

void TfrmWZ_BSDSR::storeroomLeft()
{
    if (!editing())
        return;
    const QString id = LookupPickValue(IedtBMMC->ResultList(), IedtBMMC->text(), 4, 3);
    if (!id.isEmpty())
        m_storeroomCode = id;
}

void TfrmWZ_BSDSR::lossDeptLeft()
{
    if (!editing())
        return;
    if (IedtBSKS->text().trimmed().isEmpty()) {
        m_lossDeptId.clear();
        m_lossDeptName.clear();
        return;
    }
    const QStringList values = IedtBSKS->ResultList();
    const QString id = LookupPickValue(values, IedtBSKS->text(), 4, 3);
    if (id.isEmpty())
        return;
    m_lossDeptId = id;
    m_lossDeptName = values.value(0).trimmed();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_BSDSR::ValidateDocument()
{
    LossCheckInput input;
    input.storeroom = m_storeroom;
    input.storeroomText = IedtBMMC->text();
    input.storeroomCode = m_storeroomCode;
    input.lines = m_lines->lines();
    LossCheck check;
    try {
        check = ValidateLossDocument(hisDb(), input, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.focusStoreroom)
        IedtBMMC->setFocus();
    else if (check.row >= 0)
        toCell(check.row, check.field);
    return false;
}

void TfrmWZ_BSDSR::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible() || IEdtKSWZMC->isVisible())
        FillLineFromLookup(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, LossField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_editState == LossEditState::Modify && m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), currentField());
    }
    if (!ValidateDocument())
        return;

    LossDocumentInput input;
    input.state = m_editState;
    input.docId = m_docId;
    input.storeroomCode = m_storeroomCode;
    input.storeroomName = IedtBMMC->text();
    input.lossDeptId = m_lossDeptId;
    input.lossDeptName = m_lossDeptName;
    input.remark = EditBZ->text();
    input.lines = m_lines->lines();
    const LossEditState state = m_editState;
    const LossSaveResult result
        = LossSaver(DocumentDataModule(), m_settings.userId, m_settings.deptId, m_settings.deptName)
              .save(input);
    switch (result.outcome) {
    case LossSaveResult::Outcome::Saved:
        break;
    case LossSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(DocumentChangedMessage());
        return;
    case LossSaveResult::Outcome::MissingMaterial:
        ShowErrorDialog(u"错误"_s, MissingMaterialMessage(), result.errorText);
        toCell(result.row, LossField::WZMC00);
        return;
    case LossSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.errorText);
        toCell(std::max(0, currentRow()), LossField::WZMC00);
        return;
    }
    m_docId = result.docId;
    m_clean = true;
    ShowInfo(LossSavedMessage());
    if (state == LossEditState::Add && LossSettings::no(m_settings.newOnOpen)) {
        TBtnAddClick();
        return;
    }
    SetEditState(LossEditState::Browse);
    ToolButton2Click();
}

// ---- lines and keys ------------------------------------------------------------------

int TfrmWZ_BSDSR::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

LossField TfrmWZ_BSDSR::currentField() const
{
    return lossFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(LossField::WZMC00);
}

void TfrmWZ_BSDSR::toCell(int row, LossField field)
{
    MoveToCell(*DBGridEh1, row, lossFieldName(field));
}

void TfrmWZ_BSDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    if (sender == IEdtWZMC || sender == IEdtKSWZMC) {
        if (CellLookupKeyDown(static_cast<TInputEditBDE *>(sender), DBGridEh1, key,
                              [this](bool byEnter) { FillLineFromLookup(byEnter); }))
            key = 0;
        return;
    }
    if (sender == IedtBMMC || sender == IedtBSKS) {
        auto *edit = static_cast<TInputEditBDE *>(sender);
        if (edit->popupBusy() || !lookupEnterKey(key))
            return;
        if (edit == IedtBMMC) {
            storeroomLeft();
            if (IedtBSKS->isVisible() && IedtBSKS->isEnabled()) {
                IedtBSKS->setFocus();
                return;
            }
        } else {
            lossDeptLeft();
        }
        toCell(std::max(0, currentRow()), LossField::WZMC00);
        return;
    }
    LineGridKeyDown(sender, *DBGridEh1, *m_lines, *m_delegate, key, shift,
                    lossFieldName(LossField::WZMC00), [this] { gridEnter(); });
}

// The window watches every event of the program (its key preview); these are the grid's
// characters and the lookups' focus.
bool TfrmWZ_BSDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (event->type() == QEvent::FocusOut) {
        if ((watched == IEdtWZMC || watched == IEdtKSWZMC)
            && static_cast<QWidget *>(watched)->isVisible()
            && static_cast<TInputEditBDE *>(watched)->focusLeaves(event))
            FillLineFromLookup(false);
        else if (watched == IedtBMMC && IedtBMMC->focusLeaves(event))
            storeroomLeft();
        else if (watched == IedtBSKS && IedtBSKS->focusLeaves(event))
            lossDeptLeft();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_BSDSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true; // grid keys do nothing while browsing
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const LossField field = currentField();
    if (field == LossField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    // Quantities are plain numbers that are not negative.
    if (field == LossField::CRKSL0 && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

void TfrmWZ_BSDSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), LossField::WZMC00);
        return;
    }
    const int row = currentRow();
    switch (LossEnterFrom(currentField())) {
    case LossEnterStep::ToQuantity:
        toCell(row, LossField::CRKSL0);
        return;
    case LossEnterStep::ToReason:
        toCell(row, LossField::BZ0000);
        return;
    case LossEnterStep::NewLine:
        break;
    case LossEnterStep::ToColumn:
        for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount();
             ++next) {
            const auto field = lossFieldByName(DBGridEh1->columnFieldName(next));
            if (!DBGridEh1->isGridColumnVisible(next) || !field || !LossLineModel::isTypedField(*field))
                continue;
            DBGridEh1->setSelectedGridColumn(next);
            return;
        }
        break;
    }
    toCell(m_lines->appendLine(), LossField::WZMC00);
}

void TfrmWZ_BSDSR::openLineLookup(const QString &text)
{
    const qint64 store = m_storeroomCode.trimmed().toLongLong();
    m_lookup = m_storeroom ? IEdtWZMC : IEdtKSWZMC;
    const TQueryOption option = m_storeroom ? LossBatchLookupOption(m_settings, store)
                                            : LossDeptItemLookupOption(store);
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(m_lookup, option, *DBGridEh1, text);
}

void TfrmWZ_BSDSR::FillLineFromLookup(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0 || !m_lookup)
        return;
    m_leavingLookup = true;
    TInputEditBDE *lookup = m_lookup;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    LossLine line = m_lineBeforeLookup;
    if (!lookup->text().trimmed().isEmpty()) {
        if (lookup == IEdtWZMC)
            FillLineFromBatch(line, lookup->ResultList(), m_settings);
        else
            FillLineFromDeptItem(line, lookup->ResultList());
    }
    // Without a pick the line stays as it was before the lookup opened.
    m_lines->setLine(row, line);
    if (byEnter)
        toCell(row, LossField::CRKSL0);
    lookup->hide();
    lookup->clear();
    lookup->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
