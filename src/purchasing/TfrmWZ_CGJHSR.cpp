/*
 * Builds and runs the entry window for a purchase plan, with a header, a grid of lines and lookups
 * laid over grid cells. FormShow reads the settings and the hand-off values, then starts adding,
 * modifying or browsing. Edits collect in m_lines until TBtnSaveClick closes open editors,
 * validates, and passes everything to PlanSaver. Afterwards TBtnRefreshClick reads the stored plan
 * back. SetPlanEditState decides which controls work in each state. Keys reach the code by two
 * routes, eventFilter for characters typed into the grid and FormKeyDown for Enter, Tab and
 * shortcuts.
 */
#include "purchasing/TfrmWZ_CGJHSR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "purchasing/PlanGridDelegate.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanPrint.h"
#include "purchasing/PlanWorkflow.h"
#include "documents/DocumentFlowWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;
// These are the texts exchanged through handOff().CgjhEditMode. FormShow tests for ADD and MODIFY,
// and with other text the window opens browsing.
const QString kAdd = u"ADD"_s;
const QString kModify = u"MODIFY"_s;
const QString kBrowse = u"OperBrowse"_s;

// Only the material name counts. A line that has a quantity but no name is still blank here, so
// toNewLine reuses it and TBtnSaveClick drops it when it is the last one.
bool blankLine(const PlanLine &line)
{
    return line[PlanField::WZMC00].trimmed().isEmpty();
}

} // namespace

// The model must exist before buildLayout, which hands it to the grid and captures it for sorting.
// The settings are not read yet at this point; FormShow does that, and may narrow the editable
// fields set here.
TfrmWZ_CGJHSR::TfrmWZ_CGJHSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_CGJHSR"_s);
    setWindowTitle(PlanInputCaption());
    m_lines = new PlanLineModel(this);
    QSet<PlanField> editable;
    for (PlanField f : PlanInputEditableFields())
        editable.insert(f);
    m_lines->setEditableFields(editable);
    buildLayout();
    // The model does not show messages itself. It signals a refused value, and the window turns
    // that into a message.
    connect(m_lines, &PlanLineModel::editRefused, this,
            [](int, PlanField, const QString &message) { ShowMsg(message, 3); });
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_CGJHSR::~TfrmWZ_CGJHSR() = default;

// Creates the widgets once, from top to bottom. Whatever depends on the settings, such as the
// columns, the typing rule and the visibility of the supplier and suggestion controls, is left to
// FormShow.
void TfrmWZ_CGJHSR::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    QFrame *bar = MakeToolBarFrame(this);
    // Each row ties a button member to its object name, caption and click handler, so one loop
    // creates, connects and stores them all. A null handler leaves the button unconnected.
    const struct
    {
        QToolButton *TfrmWZ_CGJHSR::*button;
        const char16_t *name;
        const char16_t *caption;
        void (TfrmWZ_CGJHSR::*handler)();
    } buttons[] = {
        {&TfrmWZ_CGJHSR::TBtnAdd, u"TBtnAdd", u"增加(&A)", &TfrmWZ_CGJHSR::TBtnAddClick},
        {&TfrmWZ_CGJHSR::TBtnModify, u"TBtnModify", u"修改(&E)", &TfrmWZ_CGJHSR::TBtnModifyClick},
        {&TfrmWZ_CGJHSR::TBtnDelete, u"TBtnDelete", u"删除(&D)", &TfrmWZ_CGJHSR::TBtnDeleteClick},
        {&TfrmWZ_CGJHSR::TBtnSave, u"TBtnSave", u"保存(&S)", &TfrmWZ_CGJHSR::TBtnSaveClick},
        {&TfrmWZ_CGJHSR::TBtnCancel, u"TBtnCancel", u"取消(&C)", &TfrmWZ_CGJHSR::TBtnCancelClick},
        {&TfrmWZ_CGJHSR::TBtnRefresh, u"TBtnRefresh", u"刷新(&R)", &TfrmWZ_CGJHSR::TBtnRefreshClick},
        // Plans print after saving and from the other plan windows; this one has no
        // print of its own.
        {&TfrmWZ_CGJHSR::TBtnPrint, u"TBtnPrint", u"打印(&P)", nullptr},
        {&TfrmWZ_CGJHSR::TBtnFind, u"TBtnFind", u"查找(&F)", &TfrmWZ_CGJHSR::TBtnFindClick},
        {&TfrmWZ_CGJHSR::TBtnSelect, u"TBtnSelect", u"选项(&O)", &TfrmWZ_CGJHSR::TBtnSelectClick},
        {&TfrmWZ_CGJHSR::TBtnHelp, u"TBtnHelp", u"帮助(&H)", nullptr},
        {&TfrmWZ_CGJHSR::TBtnExit, u"TBtnExit", u"退出(&X)", &TfrmWZ_CGJHSR::TBtnExitClick},
    };
    for (const auto &b : buttons) {
        QToolButton *button = AddToolBarButton(bar, QString::fromUtf16(b.name),
                                               QString::fromUtf16(b.caption), 64);
        if (b.handler)
            connect(button, &QToolButton::clicked, this, b.handler);
        this->*(b.button) = button;
    }
    TBtnHelp->hide();
    layout->addWidget(bar);

    auto *title = new QLabel(PlanInputTitle(), this);
    title->setObjectName(u"LblTitle"_s);
    QFont titleFont = font();
    titleFont.setPixelSize(24);
    titleFont.setUnderline(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    // Adds a header label and returns it, so that labels which must be hidden later can be kept. A
    // buddy is set only where the label belongs to a particular edit.
    auto label = [&](const QString &text, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text, header);
        if (buddy)
            l->setBuddy(buddy);
        row->addWidget(l);
        return l;
    };
    // Makes a header lookup but does not place it, because the caller sets its width first and
    // then adds it to the row.
    auto lookup = [&](const QString &name, const TQueryOption &option, TSRMValue field) {
        auto *edit = new TInputEditBDE(header);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setQueryOption(option);
        edit->setInputFieldIndex(field);
        return edit;
    };
    label(u"采购仓库"_s);
    IEdtCGKS = lookup(u"IEdtCGKS"_s, PlanStoreroomLookupOption(), svPYM);
    IEdtCGKS->setMinimumWidth(140);
    row->addWidget(IEdtCGKS);
    label(u"(&1)"_s, IEdtCGKS);
    row->addSpacing(10);
    label(u"计划类别"_s);
    CmbJHLB = new TExpandComboBox(header);
    CmbJHLB->setObjectName(u"CmbJHLB"_s);
    // Captions and stored values are filled in the same order, so a position in the combo box is
    // also a position in Values(). setCategory relies on that match.
    QStringList values;
    for (const PlanCategory &c : kPlanCategories) {
        CmbJHLB->addItem(QString::fromUtf16(c.name));
        values << QString::fromUtf16(c.value);
    }
    CmbJHLB->setValues(values);
    CmbJHLB->setMinimumWidth(100);
    row->addWidget(CmbJHLB);
    // The connection is made after the items are added. Adding the first item to an empty combo
    // box selects it and emits currentIndexChanged, and categoryChanged would then use RbYS, which
    // is only created further down.
    connect(CmbJHLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_CGJHSR::categoryChanged);
    row->addSpacing(10);
    LblGHDW = label(u"供货单位"_s);
    IedtGHDW = lookup(u"IedtGHDW"_s, PlanHeaderSupplierLookupOption(), svMC);
    IedtGHDW->setMinimumWidth(220);
    row->addWidget(IedtGHDW);
    LblAlt2 = label(u"(&2)"_s, IedtGHDW);
    row->addSpacing(10);
    label(u"备注"_s);
    EditBZ = new QLineEdit(header);
    EditBZ->setObjectName(u"EditBZ"_s);
    EditBZ->setMaxLength(30);
    row->addWidget(EditBZ, 1);

    GrpLX = new QGroupBox(u"类型"_s, header);
    GrpLX->setObjectName(u"GrpLX"_s);
    auto *group = new QHBoxLayout(GrpLX);
    group->setContentsMargins(4, 0, 4, 0);
    RbDE = new QRadioButton(u"配置定额"_s, GrpLX);
    RbDE->setObjectName(u"RbDE"_s);
    RbYS = new QRadioButton(u"月数"_s, GrpLX);
    RbYS->setObjectName(u"RbYS"_s);
    SpinYS = new QSpinBox(GrpLX);
    SpinYS->setObjectName(u"SpinYS"_s);
    SpinYS->setRange(1, 12);
    RbKC = new QRadioButton(u"库存上限下限"_s, GrpLX);
    RbKC->setObjectName(u"RbKC"_s);
    RbKC->setChecked(true);
    // RbKC starts checked, so the number of months starts disabled. From here on it follows RbYS,
    // and SetPlanEditState applies the same condition together with the edit state.
    SpinYS->setEnabled(false);
    connect(RbYS, &QRadioButton::toggled, SpinYS, &QWidget::setEnabled);
    group->addWidget(RbDE);
    group->addWidget(RbYS);
    group->addWidget(SpinYS);
    group->addWidget(RbKC);
    row->addWidget(GrpLX);
    layout->addWidget(header);

    // The grid; the lookups over its cells are its siblings, laid over a cell when open.
    auto *gridArea = new QWidget(this);
    gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    DBGridEh1->setSortMarkingEnabled(true);
    DBGridEh1->setSortQueryOnMarking(false);
    // A changed sort mark reorders the lines in m_lines through sortLines, while the sort query on
    // marking is switched off above.
    connect(DBGridEh1, &WzDataGrid::sortMarkingChanged, this,
            [this] { m_lines->sortLines(GridSortFields(*DBGridEh1)); });
    m_delegate = new PlanGridDelegate(this);
    // This rule covers keys typed in a cell's editor, while gridKeyPress applies the same
    // PlanKeyRefused to keys typed on the grid itself. The lambda captures the window and not the
    // settings, so it sees what FormShow loads later.
    m_delegate->setKeyRule([this](PlanField field, QChar key) {
        bool notify = false;
        const bool refused = PlanKeyRefused(field, key, m_settings, &notify);
        if (notify)
            ShowMsg(u"只能输入数字"_s, 3);
        return refused;
    });
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->installEventFilter(this);
    gridLayout->addWidget(DBGridEh1);
    layout->addWidget(gridArea, 1);

    // Makes a lookup that stays hidden until openCellLookup lays it over a cell. The event filter
    // is installed so that losing the focus can end in lookupLeft.
    auto cellLookup = [&](const QString &name, const TQueryOption &option, TSRMValue field) {
        auto *edit = new TInputEditBDE(gridArea);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setQueryOption(option);
        edit->setInputFieldIndex(field);
        // Options are not applied on entering the edit, since openCellLookup applies them itself
        // for the supplier and manufacturer lookups.
        edit->setUserOptionsOnEnter(false);
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    IEdtWZMC = cellLookup(u"IEdtWZMC"_s, PlanMaterialLookupOption(), svBM);
    IEdtWZMC->setDispWinWidth(500);
    IEdtGYS = cellLookup(u"IEdtGYS"_s, PlanLineSupplierLookupOption(), svMC);
    IEdtCJ = cellLookup(u"IEdtCJ"_s, ManufacturerLookupOption(), svMC);
}

// ---- showing ---------------------------------------------------------------------

void TfrmWZ_CGJHSR::FormShow()
{
    m_settings = PlanSettings::current();
    m_lines->setTypingRule([this](PlanLine &line, PlanField field, const QString &text) {
        return TypePlanValue(line, field, text, m_settings);
    });
    DBGridEh1->setColumns(PlanInputColumns(m_settings.decimals));

    // Starting in Browse leaves CgjhEditMode untouched, because SetPlanEditState writes it only
    // for Add and Modify. The mode set by the opener is therefore still there when it is tested
    // below.
    SetPlanEditState(PlanEditState::Browse);
    // The query gives a row only if the user's department is listed as a storeroom, so a valid
    // result means yes. Without it the refresh button and the suggestion group are hidden.
    m_storeroom = hisDb().scalar(u"select 1 from BM_WZKFB0 where KFBMBH = ?"_s,
                                 {m_settings.deptId})
                      .isValid();
    if (!m_storeroom)
        TBtnRefresh->hide();
    GrpLX->setVisible(m_storeroom && m_settings.hideSuggestions.trimmed() != u"Y"_s);

    // Size and model are shown either as two columns or as one combined column, never both, so the
    // three calls use opposite conditions.
    const bool combined = m_settings.combinedSizeColumn();
    ShowGridField(*DBGridEh1, u"WZGG00"_s, !combined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !combined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, combined);
    for (int k = 0; k < 4; ++k) {
        const QString caption = m_settings.extFieldCaptions[size_t(k)].trimmed();
        // A caption of N leaves the extra column as it is. Otherwise the column gets its caption
        // and is shown; for example k = 2 reads the third caption and addresses field XZZD03.
        if (caption == u"N"_s)
            continue;
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        SetGridFieldCaption(*DBGridEh1, field, caption);
        ShowGridField(*DBGridEh1, field, true);
    }
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    m_saved = true;

    // One supplier for the whole plan: picked in the header, the lines' own column goes.
    const bool oneSupplier = m_settings.oneSupplierPerPlan();
    LblGHDW->setVisible(oneSupplier);
    IedtGHDW->setVisible(oneSupplier);
    LblAlt2->setVisible(oneSupplier);
    // This comes after LoadGridLayout so that the setting, and not a loaded layout, has the last
    // word on the supplier column. The field is also taken out of the editable set below, so
    // hiding the column is not the only barrier.
    ShowGridField(*DBGridEh1, u"GYSMC0"_s, !oneSupplier);
    if (oneSupplier) {
        QSet<PlanField> editable;
        for (PlanField f : PlanInputEditableFields())
            editable.insert(f);
        editable.remove(PlanField::GYSMC0);
        m_lines->setEditableFields(editable);
    }

    HandOffValues &h = handOff();
    if (h.CgjhEditMode == kAdd) {
        TBtnAddClick();
        // TBtnAddClick keeps a category that is already selected, so the opening for a new plan
        // sets category 1 explicitly afterwards.
        setCategory(u"1"_s);
    } else if (h.CgjhEditMode == kModify) {
        // The plan is read again instead of relying on the number alone. If it can no longer be
        // loaded as an entered plan, the window falls back to browsing.
        if (const std::optional<PlanHeader> plan = LoadEnteredPlan(hisDb(), h.CgjhEditNo)) {
            showPlan(*plan);
            SetPlanEditState(PlanEditState::Modify);
            m_rememberedManufacturer.clear();
        } else {
            // Confirmed or deleted since the list showed it.
            ShowWarning(PlanChangedElsewhereMessage());
            h.CgjhEditMode = kBrowse;
            TBtnRefreshClick();
        }
    } else {
        TBtnRefreshClick();
    }
}

// Shows the plan named by the hand-off. If there is none, or it is no longer an entered plan, the
// department's newest entered plan is shown and its number is written back to the hand-off. If
// that is missing too, the window is cleared. Saving, cancelling and deleting a line all end here,
// so the grid then holds what the database has.
void TfrmWZ_CGJHSR::TBtnRefreshClick()
{
    try {
        const QString wanted = handOff().CgjhEditNo;
        std::optional<PlanHeader> plan;
        if (!wanted.isEmpty())
            plan = LoadEnteredPlan(hisDb(), wanted);
        if (!plan) {
            plan = LoadNewestEnteredPlan(hisDb(), m_settings.deptId);
            if (plan)
                handOff().CgjhEditNo = plan->CGJHDH;
        }
        if (plan)
            showPlan(*plan);
        else
            clearPlan();
        DBGridEh1->clearFilter();
        runSuggestions();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// Fills the header and the lines from the stored plan. The result lists are emptied because the
// texts come from the database and not from a pick; pickedHeaderSupplier then returns nothing
// until the user picks a supplier again.
void TfrmWZ_CGJHSR::showPlan(const PlanHeader &header)
{
    m_shown = header;
    IEdtCGKS->setText(header.CGKSMC);
    IEdtCGKS->clearResultList();
    IedtGHDW->setText(header.GHDWMC);
    IedtGHDW->clearResultList();
    EditBZ->setText(header.BZ0000);
    setCategory(header.JHLB00);
    m_lines->setLines(LoadPlanLines(hisDb(), header.CGJHDH));
}

void TfrmWZ_CGJHSR::clearPlan()
{
    m_shown = {};
    CmbJHLB->setCurrentIndex(-1);
    IEdtCGKS->clear();
    IEdtCGKS->clearResultList();
    EditBZ->clear();
    m_lines->clear();
}

// A value that is not among the categories gives index -1, which leaves the combo box with nothing
// selected.
void TfrmWZ_CGJHSR::setCategory(const QString &value)
{
    CmbJHLB->setCurrentIndex(int(CmbJHLB->Values().indexOf(value.trimmed())));
}

// Category 3 counts in years and the others in months. Only the caption changes here;
// runSuggestions does the conversion.
void TfrmWZ_CGJHSR::categoryChanged()
{
    RbYS->setText(CmbJHLB->currentValue() == u"3"_s ? u"年数"_s : u"月数"_s);
}

void TfrmWZ_CGJHSR::runSuggestions()
{
    m_suggestionCount = 0;
    // isHidden() asks whether the group itself was hidden by FormShow. isVisible() would also be
    // false while the window is not on screen yet.
    if (GrpLX->isHidden())
        return;
    PlanSuggestion kind = PlanSuggestion::StockLimits;
    if (RbDE->isChecked())
        kind = PlanSuggestion::Quota;
    else if (RbYS->isChecked())
        kind = PlanSuggestion::Months;
    // The spin box holds 1 to 12. A value of 2 means 2 months for most categories, but 2 * 12 = 24
    // months for category 3.
    const int months = SpinYS->value() * (CmbJHLB->currentValue() == u"3"_s ? 12 : 1);
    m_suggestionCount
        = int(ReadPlanSuggestions(hisDb(), kind, m_settings.deptId, months).size());
}

// ---- states and buttons --------------------------------------------------------------

void TfrmWZ_CGJHSR::SetPlanEditState(PlanEditState state)
{
    m_editState = state;
    const bool edit = editing();
    // The storeroom and the category can be chosen only for a new plan. On a modified plan they
    // stay fixed, and TBtnSaveClick takes them from m_shown.
    IEdtCGKS->setEnabled(state == PlanEditState::Add);
    CmbJHLB->setEnabled(state == PlanEditState::Add);
    IedtGHDW->setEnabled(edit);
    EditBZ->setEnabled(edit);
    for (QWidget *w : {static_cast<QWidget *>(RbDE), static_cast<QWidget *>(RbYS),
                       static_cast<QWidget *>(RbKC)})
        w->setEnabled(edit);
    SpinYS->setEnabled(edit && RbYS->isChecked());
    TBtnRefresh->setEnabled(!edit);
    TBtnDelete->setEnabled(!edit);
    TBtnAdd->setEnabled(!edit);
    TBtnModify->setEnabled(!edit);
    TBtnSave->setEnabled(edit);
    TBtnCancel->setEnabled(edit);
    m_lines->setEditable(edit);
    // No cell lookup may stay open over a grid that is no longer editable. Save and Cancel have
    // already closed it through finishEditing, which also takes over its pick.
    if (!edit && m_openLookup) {
        m_openLookup->hide();
        m_openLookup = nullptr;
    }
    if (state == PlanEditState::Add) {
        handOff().CgjhEditMode = kAdd;
        ShowStatusText(u"增加"_s);
    } else if (state == PlanEditState::Modify) {
        handOff().CgjhEditMode = kModify;
        ShowStatusText(u"修改"_s);
    } else {
        ShowStatusText(u"浏览"_s);
    }
}

// Starts a new plan with one blank line. The state is changed before the focus is set, because the
// storeroom edit is enabled only in Add and a disabled widget cannot take the focus. Clearing
// m_shown removes the number of the plan shown before.
void TfrmWZ_CGJHSR::TBtnAddClick()
{
    m_rememberedManufacturer.clear();
    m_manufacturerPick.clear();
    SetPlanEditState(PlanEditState::Add);
    m_shown = {};
    m_lines->setLines({PlanLine {}});
    IEdtCGKS->clear();
    IEdtCGKS->clearResultList();
    EditBZ->clear();
    IedtGHDW->clear();
    IedtGHDW->clearResultList();
    if (CmbJHLB->currentIndex() < 0)
        setCategory(u"1"_s);
    IEdtCGKS->setFocus();
}

void TfrmWZ_CGJHSR::TBtnModifyClick()
{
    if (m_shown.CGJHDH.isEmpty())
        return;
    // The plan may have changed while it was on screen, so it is looked up again before editing
    // starts. If it is gone, the refresh shows another one.
    if (!LoadEnteredPlan(hisDb(), m_shown.CGJHDH)) {
        ShowWarning(PlanChangedElsewhereMessage());
        TBtnRefreshClick();
        return;
    }
    m_rememberedManufacturer.clear();
    m_manufacturerPick.clear();
    SetPlanEditState(PlanEditState::Modify);
    if (m_lines->lineCount() == 0)
        m_lines->appendLine();
    DBGridEh1->setFocus();
    const QModelIndex current = DBGridEh1->currentIndex();
    // The flags are asked only after SetPlanEditState has made the lines editable. A cell that
    // does not allow editing just keeps the focus.
    if (current.isValid() && (DBGridEh1->gridModel()->flags(current) & Qt::ItemIsEditable))
        DBGridEh1->edit(current);
}

// Open editors are closed first, which may still write their values into m_lines. The refresh at
// the end then replaces those lines with the stored ones, so nothing of the edit reaches the
// database.
void TfrmWZ_CGJHSR::TBtnCancelClick()
{
    finishEditing();
    handOff().CgjhEditMode = kBrowse;
    SetPlanEditState(PlanEditState::Browse);
    m_saved = true;
    TBtnRefreshClick();
}

// Deletes the current line directly in the database by its CGMXID, not just in the grid, and is
// therefore refused while editing. The refresh follows every outcome, so the grid shows the stored
// lines after a failure too.
void TfrmWZ_CGJHSR::TBtnDeleteClick()
{
    if (editing() || m_lines->lineCount() == 0 || currentRow() < 0)
        return;
    if (!AskYesNo(PlanDeleteLineQuestion(), kAsk))
        return;
    QString error;
    switch (DeletePlanLine(hisDb(), m_lines->value(currentRow(), PlanField::CGMXID),
                           m_settings.deptId, &error)) {
    case PlanLineDeleteOutcome::Deleted:
        break;
    case PlanLineDeleteOutcome::ChangedElsewhere:
        ShowWarning(PlanChangedElsewhereMessage());
        break;
    case PlanLineDeleteOutcome::Failed:
        ShowMsg(PlanDeleteLineFailedMessage(), 3);
        break;
    }
    TBtnRefreshClick();
}

void TfrmWZ_CGJHSR::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_CGJHSR::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_CGJHSR::TBtnExitClick()
{
    handOff().CgjhEditMode = kBrowse;
    close();
}

bool TfrmWZ_CGJHSR::FormCloseQuery()
{
    if (!editing() || m_saved)
        return true;
    return AskYesNo(PlanCloseUnsavedQuestion(), kAsk);
}

// ---- saving --------------------------------------------------------------------------

QString TfrmWZ_CGJHSR::pickedStoreroom() const
{
    const QStringList values = IEdtCGKS->ResultList();
    const QString text = IEdtCGKS->text().trimmed();
    if (text.isEmpty() || text != values.value(0).trimmed())
        return {};
    return LookupPickValue(values, text, 5, 4);
}

// Applies the same match as pickedStoreroom but returns the whole row, since the caller needs
// several of its values. TBtnSaveClick reads the name at position 0 and the id at position 4.
QStringList TfrmWZ_CGJHSR::pickedHeaderSupplier() const
{
    const QStringList values = IedtGHDW->ResultList();
    const QString text = IedtGHDW->text().trimmed();
    if (text.isEmpty() || text != values.value(0).trimmed()
        || LookupPickValue(values, text, 5, 4).isEmpty())
        return {};
    return values;
}

// Runs from closing the editors through validation and saving to the questions about printing and
// confirming. Until the outcome is Saved, every early return leaves the window in its edit state,
// so the user can correct the input and save again.
void TfrmWZ_CGJHSR::TBtnSaveClick()
{
    if (!editing())
        return;
    // The value still in an open cell editor or lookup must reach m_lines before the lines are
    // checked and copied.
    finishEditing();
    DBGridEh1->setFocus();
    const int rowBefore = currentRow();
    const int count = m_lines->lineCount();
    // The blank line waiting for the next material is not part of the plan. With three lines and
    // the cursor on the blank third, row 2, two lines remain and the cursor moves to min(2, 1) =
    // 1. If no line is left, the row becomes -1 and toCell does nothing.
    if (count > 0 && blankLine(m_lines->line(count - 1))) {
        m_lines->removeLine(count - 1);
        if (m_editState == PlanEditState::Modify && rowBefore >= 0)
            toCell(std::min(rowBefore, m_lines->lineCount() - 1), currentField());
    }

    const QStringList supplier = pickedHeaderSupplier();
    PlanValidationInput check;
    // A new plan needs a real pick, as typed text has no id. A modified plan cannot change its
    // storeroom, so the shown text and the stored id are enough.
    check.storeroomGiven = m_editState == PlanEditState::Add
        ? !pickedStoreroom().isEmpty()
        : !IEdtCGKS->text().trimmed().isEmpty() && !m_shown.CGKSBH.isEmpty();
    check.headerSupplierGiven = !IedtGHDW->text().trimmed().isEmpty();
    const PlanValidation v = ValidatePlanLines(m_lines->lines(), check, m_settings);
    if (!v.ok) {
        if (!v.message.isEmpty())
            ShowWarning(v.message);
        if (v.focusStoreroom)
            IEdtCGKS->setFocus();
        else if (v.focusHeaderSupplier)
            IedtGHDW->setFocus();
        else if (v.row >= 0)
            toCell(v.row, v.field);
        return;
    }
    // This warning does not stop the save, unlike the failed validation above.
    if (!v.approvalWarning.isEmpty())
        ShowWarning(v.approvalWarning);

    PlanSaveInput input;
    input.state = m_editState;
    input.planNo = m_editState == PlanEditState::Modify ? m_shown.CGJHDH : QString();
    input.storeroomId = m_editState == PlanEditState::Add ? pickedStoreroom() : m_shown.CGKSBH;
    input.category = m_editState == PlanEditState::Add ? CmbJHLB->currentValue() : m_shown.JHLB00;
    input.note = EditBZ->text();
    // Without a pick that matches the text, the header supplier's id and name in the input stay at
    // their defaults.
    if (!supplier.isEmpty()) {
        input.headerSupplierId = supplier.value(4).trimmed();
        input.headerSupplierName = supplier.value(0).trimmed();
    }
    input.lines = m_lines->lines();

    const PlanSaveResult result = PlanSaver(hisDb(), m_settings).save(input);
    // Manufacturer errors are reported separately and before the outcome, so they appear even when
    // the plan itself was saved.
    for (const QString &error : result.manufacturerErrors)
        ShowErrorDialog(u"出错"_s, ManufacturerSaveFailedMessage(), error);
    switch (result.outcome) {
    case PlanSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.errorText,
                        result.planNo + u","_s + handOff().CgjhEditMode);
        toCell(std::max(0, currentRow()), PlanField::WZMC00);
        return;
    case PlanSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(PlanChangedElsewhereMessage());
        return;
    case PlanSaveResult::Outcome::Saved:
        break;
    }

    m_saved = true;
    // The number returned by the save is handed on before the refresh, so that a newly added plan
    // is the one looked for.
    handOff().CgjhEditNo = result.planNo;
    ShowInfo(PlanSavedMessage());
    if (AskYesNo(PlanSavedPrintQuestion(), kAsk))
        PrintPurchasePlan(result.planNo, u"0"_s);
    if (m_settings.askConfirm && AskYesNo(PlanConfirmQuestionAfterSave(), kAsk))
        confirmAfterSave(result.planNo);
    SetPlanEditState(PlanEditState::Browse);
    handOff().CgjhEditMode = kBrowse;
    TBtnRefreshClick();
}

// Confirms the plan and, if the setting is on, audits it as well. Both calls share one try block:
// a failed confirmation skips the audit, and a failed audit comes after the confirmation message.
// The error ends here, so TBtnSaveClick still returns to Browse.
void TfrmWZ_CGJHSR::confirmAfterSave(const QString &planNo)
{
    PlanWorkflow flow(hisDb(), m_settings.deptId, m_settings.userId);
    try {
        flow.confirm(planNo.toLongLong());
        ShowInfo(PlanConfirmedMessage());
        if (m_settings.autoAuditOn())
            flow.autoAudit(planNo.toLongLong());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// ---- the lines grid ------------------------------------------------------------------

PlanField TfrmWZ_CGJHSR::currentField() const
{
    return planFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(PlanField::WZMC00);
}

int TfrmWZ_CGJHSR::currentRow() const
{
    return DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : -1;
}

// Rows out of range are ignored, which lets callers pass -1. FindGridColumn gives a position in
// the grid, which logicalColumn turns into the model's column; if the field has no column, the
// current column is kept.
void TfrmWZ_CGJHSR::toCell(int row, PlanField field)
{
    if (row < 0 || row >= m_lines->lineCount())
        return;
    const int position = FindGridColumn(*DBGridEh1, planFieldName(field));
    const int column = position >= 0 ? DBGridEh1->logicalColumn(position)
                                     : std::max(0, DBGridEh1->currentIndex().column());
    DBGridEh1->setFocus();
    DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(row, column));
}

// Moves to the material name of a blank last line, adding that line only when needed.
void TfrmWZ_CGJHSR::toNewLine()
{
    const int last = m_lines->lineCount() - 1;
    // A blank last line is where the next material goes; no second one follows it.
    if (last < 0 || !blankLine(m_lines->line(last)))
        m_lines->appendLine();
    toCell(m_lines->lineCount() - 1, PlanField::WZMC00);
}

// Decides where Enter leads. Fields named by PlanEnterStartsLine go straight to a new line.
// Otherwise hidden columns are skipped: with column 3 selected and 4 hidden, the cursor goes to 5.
void TfrmWZ_CGJHSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toNewLine();
        return;
    }
    const PlanField field = currentField();
    if (PlanEnterStartsLine(field)) {
        toNewLine();
        return;
    }
    // The next shown column, or a new line after the last one.
    const int count = DBGridEh1->gridColumnCount();
    for (int p = DBGridEh1->selectedGridColumn() + 1; p < count; ++p) {
        if (DBGridEh1->isGridColumnVisible(p)) {
            DBGridEh1->setSelectedGridColumn(p);
            return;
        }
    }
    toNewLine();
}

// Brings unfinished input into m_lines, first from the cell editor and then from an open lookup.
// False tells lookupLeft not to move the cursor afterwards.
void TfrmWZ_CGJHSR::finishEditing()
{
    m_delegate->commitPendingEdit();
    if (m_openLookup)
        lookupLeft(m_openLookup, false);
}

// Handles a character typed on a cell that has no editor open yet. True means the key is used up
// or refused; false lets the grid go on and start its normal editing.
bool TfrmWZ_CGJHSR::gridKeyPress(QChar key)
{
    if (!editing() || m_lines->lineCount() == 0 || currentRow() < 0)
        return false;
    const PlanField field = currentField();
    if (field == PlanField::WZMC00 && (key == u' ' || key.isDigit() || isAsciiLetter(key))) {
        // With this setting the material lookup is limited to a storeroom, by default the user's
        // department. Site variant 2 takes the one named in the header instead, so without a name
        // the focus goes there and the key is swallowed. In the other case 0 is passed.
        if (m_settings.storeroomMaterials == u"Y"_s) {
            qint64 storeroom = m_settings.deptId;
            if (m_settings.siteVariant.trimmed() == u"2"_s) {
                const QString name = IEdtCGKS->text().trimmed();
                if (name.isEmpty()) {
                    IEdtCGKS->setFocus();
                    return true;
                }
                storeroom = hisDb()
                                .scalar(u"select BMBH00 from VW_WZ_KCKS00 where BMMC00 = ?"
                                        " order by BMBH00 limit 1"_s,
                                        {name})
                                .toLongLong();
            }
            PreparePlanMaterialLookup(IEdtWZMC->QueryOption(), m_settings, storeroom);
        } else {
            PreparePlanMaterialLookup(IEdtWZMC->QueryOption(), m_settings, 0);
        }
        openCellLookup(IEdtWZMC, QString(key));
        return true;
    }
    if (field == PlanField::GYSMC0 && key == u' ' && !m_settings.oneSupplierPerPlan()) {
        // The cell is set to a single space before the lookup opens. lookupLeft writes a supplier
        // over it only if a row was picked.
        m_lines->setValue(currentRow(), PlanField::GYSMC0, u" "_s);
        openCellLookup(IEdtGYS, {});
        return true;
    }
    if (field == PlanField::SCCJZW && key == u' ') {
        m_lines->setValue(currentRow(), PlanField::SCCJZW, u" "_s);
        openCellLookup(IEdtCJ, {});
        return true;
    }
    bool notify = false;
    const bool refused = PlanKeyRefused(field, key, m_settings, &notify);
    if (notify)
        ShowMsg(u"只能输入数字"_s, 3);
    return refused;
}

// Remembers the row, because the current row may have moved by the time the lookup is left. The
// old result list is emptied so that a pick made for another line cannot be applied to this one.
void TfrmWZ_CGJHSR::openCellLookup(TInputEditBDE *edit, const QString &text)
{
    m_openLookup = edit;
    m_lookupRow = currentRow();
    edit->clearResultList();
    edit->clear();
    if (edit == IEdtWZMC) {
        BeginNameLookupEdit(edit, *DBGridEh1, text);
    } else {
        edit->applyUserOptions();
        ShowEditorOverCell(edit, *DBGridEh1, text);
    }
    edit->raise();
}

// Takes over the pick of a cell lookup and closes it. It is reached by Enter, by loss of focus and
// from finishEditing; byEnter decides whether the cursor then moves on.
void TfrmWZ_CGJHSR::lookupLeft(TInputEditBDE *edit, bool byEnter)
{
    // Moving the focus to the grid below sends the lookup a FocusOut, and eventFilter would call
    // this method again. The flag stops that second pass, which would otherwise apply the pick
    // twice.
    if (m_leavingLookup)
        return;
    m_leavingLookup = true;
    const QStringList values = edit->ResultList();
    const QString text = edit->text().trimmed();
    const int row = m_lookupRow;
    m_openLookup = nullptr;
    if (edit == IEdtWZMC) {
        if (row >= 0 && row < m_lines->lineCount() && !text.isEmpty()) {
            PlanLine line = m_lines->line(row);
            // The material pick may also draw on the header's supplier and on the last
            // manufacturer picked in this edit. The line is changed as a copy and put back only if
            // ApplyPickedPlanMaterial accepts it.
            PlanPickContext context;
            context.headerSupplierPick = pickedHeaderSupplier();
            context.manufacturerPick = m_manufacturerPick;
            context.rememberedManufacturer = &m_rememberedManufacturer;
            if (ApplyPickedPlanMaterial(line, values, m_settings, context)) {
                m_lines->replaceLine(row, line);
                m_saved = false;
            }
        }
    } else if (edit == IEdtGYS) {
        if (values.size() > 4 && !text.isEmpty()) {
            PlanLine line = m_lines->line(row);
            line[PlanField::GYSMC0] = text;
            m_lines->replaceLine(row, line);
        }
    } else if (edit == IEdtCJ) {
        if (values.size() > 1 && !text.isEmpty()) {
            PlanLine line = m_lines->line(row);
            line[PlanField::SCCJZW] = values.value(0).trimmed();
            line[PlanField::SCCJID] = values.value(4).trimmed();
            m_lines->replaceLine(row, line);
            m_manufacturerPick = values;
        }
    }
    // The grid takes the focus before the lookup goes, so that the focus does not
    // wander to the header meanwhile.
    if (byEnter)
        DBGridEh1->setFocus();
    edit->dismiss();
    m_leavingLookup = false;
    if (!byEnter)
        return;
    // After a supplier the entry goes on with a new line, and after a material with the JHSL00
    // cell of the same row. After a manufacturer the cursor stays where it is.
    if (edit == IEdtGYS)
        toNewLine();
    else if (edit == IEdtWZMC)
        toCell(row, PlanField::JHSL00);
}

bool TfrmWZ_CGJHSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        const std::optional<QChar> c = TypedCharacter(static_cast<QKeyEvent *>(event));
        // The result is final for the grid's key presses; the base class filter does not get them.
        // Keys that yield no character return false and take their normal way.
        return c && gridKeyPress(*c);
    }
    if (event->type() == QEvent::FocusOut
        && (watched == IEdtWZMC || watched == IEdtGYS || watched == IEdtCJ)) {
        // Leaving a lookup by mouse or by the focus moving on takes its pick as Enter
        // does; the focus going to the lookup's own pop-up is not leaving it.
        auto *edit = static_cast<TInputEditBDE *>(watched);
        if (edit->focusLeaves(event) && edit->isVisible())
            lookupLeft(edit, false);
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// Routes keys by sender, with the cell lookups tested before the grid. Setting key to 0 marks it
// as used, and a key the base class has already used is left alone. Outside the edit states
// nothing is done here.
void TfrmWZ_CGJHSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (!editing() || key == 0)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (sender == DBGridEh1)
            GridTabNavigate(this, *DBGridEh1, key,
                            key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        QWidget *target = key == Qt::Key_1 ? static_cast<QWidget *>(IEdtCGKS) : IedtGHDW;
        if (target->isVisible() && target->isEnabled())
            target->setFocus();
        key = 0;
        return;
    }

    if (sender == IEdtWZMC || sender == IEdtGYS || sender == IEdtCJ) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (CellLookupKeyDown(lookup, DBGridEh1, key,
                              [this, lookup](bool byEnter) { lookupLeft(lookup, byEnter); }))
            key = 0;
        return;
    }

    auto *widget = qobject_cast<QWidget *>(sender);
    const bool inGrid = widget && (widget == DBGridEh1 || DBGridEh1->isAncestorOf(widget));
    if (inGrid) {
        // Enter may come from a cell's editor. Its value is committed first, then the grid takes
        // the focus back, and only then does gridEnter move on from the current cell.
        if (lookupEnterKey(key)) {
            m_delegate->commitPendingEdit();
            DBGridEh1->setFocus();
            gridEnter();
            key = 0;
        }
        return;
    }
    if (!lookupEnterKey(key))
        return;
    if (sender == IEdtCGKS || sender == IedtGHDW) {
        // The edit still takes its Enter: the one its pop-up posts after a pick must
        // reach it.
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        // While the pop-up is busy the focus stays, because its pick is not finished. Otherwise
        // Enter leads from the storeroom to the category and from the supplier to the note.
        if (!lookup->popupBusy())
            (lookup == IEdtCGKS ? static_cast<QWidget *>(CmbJHLB) : EditBZ)->setFocus();
        return;
    }
    // After the category comes the supplier if it is in use, otherwise the lines.
    if (sender == CmbJHLB) {
        if (IedtGHDW->isVisible() && IedtGHDW->isEnabled())
            IedtGHDW->setFocus();
        else
            toNewLine();
    } else if (sender == EditBZ) {
        // A plan without lines gets one first, since toCell ignores a row that does not exist.
        // With no current row, the first one is used.
        if (m_lines->lineCount() == 0)
            m_lines->appendLine();
        toCell(std::max(0, currentRow()), PlanField::WZMC00);
    } else {
        return;
    }
    key = 0;
}
