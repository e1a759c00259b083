/*
 * Runs the material editor: builds the toolbar, category filter, optional tree and grid, then
 * switches them between browsing, adding and editing. FormShow reads the parameters and rights
 * before the first load, and TBtnRefreshClick reads the list again whenever a filter changes. In
 * the Add and Edit modes keys go to m_entry, values live in m_rows, and a completed row returns
 * through rowCompleted. Depending on batchStyle, rows are stored as each is completed or wait for
 * TBtnSaveClick; both ways end in storeRow. SetMaterialEditMode is the one place that changes
 * m_mode, so buttons, model and entry stay in step.
 */
#include "masterdata/TfrmWZ_WZZDWH.h"

#include "common/text/AmountRounding.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/MasterDataWidgets.h"
#include "masterdata/MaterialCodes.h"
#include "masterdata/MaterialGridEntry.h"
#include "masterdata/MaterialRowChecks.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/MaterialStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;
const QString kUnsaved = u"还未保存,您真的要退出吗？"_s;

// Turns a yes/no parameter into an optional department: the session's department when the
// restriction applies, nullopt for no restriction. Categories, units and the storeroom filter all
// pass through here.
std::optional<qint64> deptIf(bool restricted)
{
    return restricted ? std::optional<qint64>(session().DeptId) : std::nullopt;
}

} // namespace

TfrmWZ_WZZDWH::TfrmWZ_WZZDWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZZDWH"_s);
    setWindowTitle(QString::fromUtf16(kMaterialEditorCaption));
    // The row model has to exist before buildLayout, which hands it to the grid and to the entry
    // helper.
    m_rows = new MaterialRowModel(this);
    for (const CheckField &c : MaterialCheckFields())
        m_rows->setCheckField(c.field, c.checked, c.unchecked);
    buildLayout();
    // Set only after buildLayout, because that is where m_entry is created. This hook is a
    // callback rather than a signal because the entry needs the yes or no back before it goes on.
    m_entry->acceptChargeItem = [this](const QString &id, const QString &name) {
        return acceptChargeItem(id, name);
    };
    connect(m_entry, &MaterialGridEntry::rowCompleted, this, &TfrmWZ_WZZDWH::rowCompleted);
    connect(m_rows, &MaterialRowModel::editRefused, this,
            [](int, const QString &, const QString &message) { ShowWarning(message); });
}

TfrmWZ_WZZDWH::~TfrmWZ_WZZDWH() = default;

void TfrmWZ_WZZDWH::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    QFrame *bar = MakeToolBarFrame(this);
    // The button is taken as a reference to the member pointer, so one call both fills the member
    // and wires its handler.
    auto button = [&](QToolButton *&b, const QString &name, const QString &caption,
                      void (TfrmWZ_WZZDWH::*handler)()) {
        b = AddToolBarButton(bar, name, caption);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
    };
    button(TBtnAdd, u"TBtnAdd"_s, u"增加(&A)"_s, &TfrmWZ_WZZDWH::TBtnAddClick);
    button(TBtnModify, u"TBtnModify"_s, u"修改(&E)"_s, &TfrmWZ_WZZDWH::TBtnModifyClick);
    button(TBtnSave, u"TBtnSave"_s, u"保存(&S)"_s, &TfrmWZ_WZZDWH::TBtnSaveClick);
    button(TBtnDelete, u"TBtnDelete"_s, u"作废(&D)"_s, &TfrmWZ_WZZDWH::TBtnDeleteClick);
    button(TBtnQY, u"TBtnQY"_s, u"启用(&Q)"_s, &TfrmWZ_WZZDWH::TBtnQYClick);
    button(TBtnCancel, u"TBtnCancel"_s, u"取消(&C)"_s, &TfrmWZ_WZZDWH::TBtnCancelClick);
    button(TBtnFind, u"TBtnFind"_s, u"查找(&L)"_s, &TfrmWZ_WZZDWH::TBtnFindClick);
    button(TBtnRefresh, u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZZDWH::TBtnRefreshClick);
    button(TBtnSelect, u"TBtnSelect"_s, u"选项(&O)"_s, &TfrmWZ_WZZDWH::TBtnSelectClick);
    button(TBtnPrint, u"TBtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZZDWH::TBtnPrintClick);
    button(TBtnPrintGrid, u"TBtnPrintGrid"_s, u"打印(&O)"_s, &TfrmWZ_WZZDWH::TBtnPrintGridClick);
    button(TBtnExcel, u"TBtnExcel"_s, u"excel导入"_s, &TfrmWZ_WZZDWH::TBtnExcelClick);
    button(TBtnFP, u"TBtnFP"_s, u"分配(&F)"_s, &TfrmWZ_WZZDWH::TBtnFPClick);
    button(TBtnExit, u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZZDWH::TBtnExitClick);
    layout->addWidget(bar);

    auto *filter = new QWidget(this);
    filter->setObjectName(u"PnlFilter"_s);
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    // The returned labels are kept because FormShow hides them when the tree is in use.
    m_altLabels = addCategoryCombos(filter, row, m_combos);
    addCaption(filter, row, u"是否有效"_s);
    CmbSFYX = new QComboBox(filter);
    CmbSFYX->setObjectName(u"CmbSFYX"_s);
    CmbSFYX->addItems(validityCaptions());
    row->addWidget(CmbSFYX);
    row->addStretch(1);
    layout->addWidget(filter);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"SplitterTree"_s);
    fcTreeViewWZFL = new QTreeWidget(split);
    fcTreeViewWZFL->setObjectName(u"fcTreeViewWZFL"_s);
    fcTreeViewWZFL->setHeaderHidden(true);
    fcTreeViewWZFL->setExpandsOnDoubleClick(true);
    fcTreeViewWZFL->setRootIsDecorated(true);
    // Stays hidden until FormShow finds WZ_YYGXH set to "1"; the other settings work with the
    // combo boxes alone.
    fcTreeViewWZFL->hide();
    auto *gridArea = new QWidget(split);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_rows);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    gridLayout->addWidget(DBGridEh1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 1000});
    layout->addWidget(split, 1);
    m_entry = new MaterialGridEntry(DBGridEh1, m_rows, this);

    // Catches DbError inside the slot, since an exception must not travel out through Qt's signal
    // delivery. The refresh that follows in the callers runs even after a failure.
    auto dbCall = [](const std::function<void(SqlSession &)> &call) {
        try {
            call(hisDb());
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
    };
    // The combos take in the change first, because TBtnRefreshClick derives the category code from
    // their state.
    connect(m_combos.level1, &QComboBox::currentIndexChanged, this, [this, dbCall] {
        dbCall([this](SqlSession &db) { m_combos.level1Changed(db); });
        TBtnRefreshClick();
    });
    connect(m_combos.level2, &QComboBox::currentIndexChanged, this, [this, dbCall] {
        dbCall([this](SqlSession &db) { m_combos.level2Changed(db); });
        TBtnRefreshClick();
    });
    connect(m_combos.level3, &QComboBox::currentIndexChanged, this,
            &TfrmWZ_WZZDWH::TBtnRefreshClick);
    connect(CmbSFYX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZZDWH::TBtnRefreshClick);
    connect(fcTreeViewWZFL, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { fcTreeViewWZFLChange(node); });
    // A click means two things: while browsing it fits the void and restore buttons to the row,
    // while entering data it may only move the cursor.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_mode == MaterialMode::Browse)
            rowClicked();
        // The automatic switch is set where the charge item is.
        else if (DBGridEh1->gridModel()->column(index.column()).fieldName == MaterialField::AUTOSF)
            m_entry->toField(m_entry->currentRow(), MaterialField::XMMC00);
    });
}

// Order matters here: the tender rights must be known before SetMaterialEditMode applies the
// column rights, and the columns must be set before the saved layout is loaded onto them. The list
// is read last, once filters and price decimals are in place.
void TfrmWZ_WZZDWH::FormShow()
{
    SqlSession &db = hisDb();
    const WzParameters &p = wzParams();
    const bool byDept = categoriesByDepartment();
    m_combos.load(db, deptIf(byDept));
    // Without the block, a change of index would start a refresh in the middle of the set-up.
    CmbSFYX->blockSignals(true);
    CmbSFYX->setCurrentIndex(0);
    CmbSFYX->blockSignals(false);

    // One number of decimals serves both the model's prices and the grid's display format, so the
    // two cannot drift apart.
    const int decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    m_rows->setPriceDecimals(decimals);
    DBGridEh1->setColumns(MaterialEditorColumns(p, AmountDisplayFormat(decimals)));
    DBGridEh1->agent()->AgentCreate();
    if (p.WZ_SFQYEJKF == u"Y"_s) {
        // Alternate row colours are switched off so that they don't mix with the colours the model
        // gives.
        m_rows->setChargeColours(true);
        DBGridEh1->setAlternateRowColours(false);
    }
    m_entry->setup(p, loadUnitNames(db),
                   deptIf(GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s) == u"Y"_s));
    m_tenderRights = mayEditTenderData(GetCS(u"WZ_WZZDZBDWZBDJQX"_s, u"N"_s), session().UserId);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    // Only "N" hides the button, whereas the storeroom filter in TBtnRefreshClick needs exactly
    // "Y". A third value would show the button and leave the list unfiltered by storeroom.
    TBtnFP->setVisible(p.WZ_SFKFGL != u"N"_s);

    m_treeRows = categoryTreeRows(db);
    if (p.WZ_YYGXH.trimmed() == u"1"_s) {
        for (QLabel *alt : std::as_const(m_altLabels))
            alt->hide();
        fcTreeViewWZFL->show();
        m_treeCodes.clear();
        // Filling the tree could change its current item, which would choose a category and
        // refresh the list. The blocker lasts to the end of this branch.
        const QSignalBlocker block(fcTreeViewWZFL);
        CreateTreeView(m_treeRows, u"FLMC00"_s, {}, &m_treeCodes, fcTreeViewWZFL, u"FLBH00"_s);
    }
    SetMaterialEditMode(MaterialMode::Browse);
    TBtnRefreshClick();
}

// Anything but exactly "N" counts as batch style, an empty parameter included. In batch style rows
// wait for the save button; otherwise rowCompleted stores each one.
bool TfrmWZ_WZZDWH::batchStyle() const
{
    return wzParams().WZ_PMSFYCXBC != u"N"_s;
}

bool TfrmWZ_WZZDWH::autoChargeItems() const
{
    return GetCS(u"WZ_PMZDWHSFZDSCDYSFXM"_s, u"N"_s) == u"Y"_s;
}

void TfrmWZ_WZZDWH::TBtnPrintClick()
{
    PrintDictionaryGrid(*DBGridEh1, u"库存物资信息一览表"_s);
}

void TfrmWZ_WZZDWH::TBtnPrintGridClick()
{
    if (DBGridEh1->gridModel()->rowCount() == 0)
        return;
    PrintGrid(DBGridEh1, session().HospitalName + u"库存物资信息一览表"_s, {}, {});
}

// Every change of mode goes through here. The filter boxes are locked outside browsing, so the
// category under which codes are generated stays the same while rows are being added.
void TfrmWZ_WZZDWH::SetMaterialEditMode(MaterialMode mode)
{
    m_mode = mode;
    const bool browse = mode == MaterialMode::Browse;
    const QList<QWidget *> browseOnly {TBtnAdd,   TBtnModify,      TBtnSelect,      TBtnDelete,
                                       TBtnQY,    TBtnRefresh,     TBtnFind,        TBtnExit,
                                       TBtnPrint, CmbSFYX,         m_combos.level1, m_combos.level2,
                                       m_combos.level3};
    // This enables void and restore together when browsing. A TBtnRefreshClick after the switch
    // narrows them to what the validity filter allows, so callers that return to browsing to go on
    // working refresh next.
    for (QWidget *w : browseOnly)
        w->setEnabled(browse);
    TBtnCancel->setEnabled(!browse);
    // With immediate storing there is nothing for the button to collect, so it stays disabled even
    // while editing.
    TBtnSave->setEnabled(!browse && batchStyle());
    m_rows->setEditable(!browse);
    applyColumnRights();
    m_entry->setEditing(!browse);
    ShowStatusText(materialModeText(mode));
}

// Two sets are kept: fields the model refuses to have typed into, and fields the entry cursor
// passes over. The lookup columns are only in the first, as the cursor must still stop there to
// choose a value. Without tender rights the two tender fields join both.
void TfrmWZ_WZZDWH::applyColumnRights()
{
    // Lookup and check-box columns take no typed text; the code is never typed.
    QSet<QString> readOnly {MaterialField::WZDMBM, MaterialField::SCCJZW, MaterialField::GHDWMC,
                            MaterialField::SFLBMC, MaterialField::XMMC00};
    QSet<QString> passed {MaterialField::WZDMBM};
    if (!m_tenderRights) {
        readOnly << MaterialField::ZBDW00 << MaterialField::ZBDJ00;
        passed << MaterialField::ZBDW00 << MaterialField::ZBDJ00;
    }
    m_rows->setReadOnlyFields(readOnly);
    m_entry->setPassedFields(passed);
}

void TfrmWZ_WZZDWH::TBtnRefreshClick()
{
    // Outside browsing the mode alone decides these buttons, so a refresh must not enable them
    // again.
    if (m_mode == MaterialMode::Browse) {
        const VoidRestore v = voidRestoreForFilter(validityValue(CmbSFYX->currentIndex()));
        TBtnDelete->setEnabled(v.voidEnabled);
        TBtnQY->setEnabled(v.restoreEnabled);
    }
    try {
        SqlSession &db = hisDb();
        // Kept in a member because appendNewRow builds the pattern of new codes from it. Each
        // change of a category box passes through here, so it matches the boxes when adding
        // starts.
        m_categoryCode = m_combos.code(db);
        MaterialListFilter filter;
        filter.valid = validityValue(CmbSFYX->currentIndex());
        filter.categoryCode = m_categoryCode;
        filter.categoryDept = deptIf(categoriesByDepartment());
        filter.storeroom = deptIf(wzParams().WZ_SFKFGL == u"Y"_s);
        m_rows->load(db, materialListStatement(filter));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

// Overrides the buttons set from the filter with those that fit the clicked row's SFYX00. This
// matters when the filter shows valid and void rows together.
void TfrmWZ_WZZDWH::rowClicked()
{
    const int row = m_entry->currentRow();
    const VoidRestore v
        = voidRestoreForRow(m_rows->rowCountOf() > 0, m_rows->value(row, u"SFYX00"_s));
    TBtnDelete->setEnabled(v.voidEnabled);
    TBtnQY->setEnabled(v.restoreEnabled);
}

void TfrmWZ_WZZDWH::fcTreeViewWZFLChange(QTreeWidgetItem *node)
{
    const auto row = categoryTreeRow(m_treeRows, categoryTreeCode(node));
    // Choosing a node must not change the category under rows being entered, so it is ignored
    // outside browsing, as is a node without a category row.
    if (!node || !row || m_mode != MaterialMode::Browse)
        return;
    try {
        m_combos.choose(hisDb(), *row);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    TBtnRefreshClick();
}

bool TfrmWZ_WZZDWH::appendNewRow()
{
    const bool level2Chosen = !m_combos.level2Id().isEmpty();
    const QString pattern
        = materialCodePattern(m_categoryCode, wzParams().WZ_YYGXH, level2Chosen);
    MaterialCodeResult code;
    try {
        // In batch style earlier new rows are not in the database yet, so the offset has to count
        // them: with two rows appended, the third asks with 3. With immediate storing the previous
        // row is already committed and 1 is enough.
        code = GenMaterialCode(hisDb(), pattern, batchStyle() ? m_added + 1 : 1);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (!code.ok()) {
        ShowWarning(code.error);
        return false;
    }
    // Counted only once a code was obtained, so a failed attempt leaves no gap in the offsets.
    ++m_added;
    m_newestCode = code.code;
    const int row = m_rows->appendRow(newMaterialRow(m_combos.level1->currentText(), code.code));
    m_entry->toField(row, MaterialField::WZMC00);
    return true;
}

void TfrmWZ_WZZDWH::TBtnAddClick()
{
    if (m_combos.level1Code().isEmpty()) {
        ShowWarning(u"请选择要增加库存物资的类别!"_s);
        m_combos.level1->setFocus();
        return;
    }
    // A second-level category is required unless WZ_YYGXH is "2"; under that setting the first
    // level alone is enough for a new code.
    if (wzParams().WZ_YYGXH.trimmed() != u"2"_s && m_combos.level2Id().isEmpty()) {
        ShowWarning(u"请选择要增加库存物资的二级分类!"_s);
        m_combos.level2->setFocus();
        return;
    }
    // The rows added must stay in view.
    DBGridEh1->clearFilter();
    m_saveKind = SaveKind::Add;
    // The offset for batch codes starts afresh with each run of adding.
    m_added = 0;
    // The mode is switched before the row is appended so that the cursor lands in an editable
    // grid. If no code can be had, the form goes back to browsing.
    SetMaterialEditMode(MaterialMode::Add);
    if (!appendNewRow())
        SetMaterialEditMode(MaterialMode::Browse);
}

void TfrmWZ_WZZDWH::TBtnModifyClick()
{
    if (m_entry->currentRow() < 0)
        return;
    // Row and field are read before the switch, so that the cursor can be put back where the user
    // left it.
    const int row = m_entry->currentRow();
    const QString field = m_entry->currentField();
    m_saveKind = SaveKind::Edit;
    SetMaterialEditMode(MaterialMode::Edit);
    m_entry->toField(row, field);
}

bool TfrmWZ_WZZDWH::validateRows(bool all)
{
    const auto value = [this](int row, const QString &field) { return m_rows->value(row, field); };
    std::optional<MaterialRowsFailure> failure;
    // Adding and the batch save check all rows and stop at the failure reported; completing a row
    // in Edit mode checks that row alone. The row number travels with the failure so the cursor
    // can be moved there.
    if (all) {
        failure = ValidateMaterialRows(m_rows->rowCountOf(), value);
    } else {
        const int row = m_entry->currentRow();
        if (const auto f = ValidateMaterialRow([&](const QString &field) { return value(row, field); }))
            failure = MaterialRowsFailure {row, *f};
    }
    if (!failure)
        return true;
    ShowWarning(failure->failure.message);
    m_entry->toField(failure->row, failure->failure.field);
    return false;
}

// Stores one row and returns false after a charge item failure, which it has already rolled back
// and shown. A DbError is not caught here: the caller must roll back and report it.
bool TfrmWZ_WZZDWH::storeRow(int row, bool commitRow)
{
    SqlSession &db = hisDb();
    MaterialStore store(db);
    // Works on a copy, so the model's row stays untouched until the store has succeeded.
    MaterialValues values = m_rows->row(row).values;
    // WZID00 decides the kind of statement: a row without one is inserted under the session's
    // department and first-level category, any other is updated.
    const bool stored = !values.value(u"WZID00"_s).trimmed().isEmpty();
    const ChargeItemOutcome charge
        = stored ? store.updateRow(values, autoChargeItems())
                 : store.insertRow(values, {session().DeptId, m_combos.level1Code()},
                                   autoChargeItems());
    if (charge.failed()) {
        // The charge item failed: the row's own statements go back with it.
        RollBackQuietly();
        ShowErrorDialog(charge.userMessage, charge.systemMessage, {});
        return false;
    }
    // False only for edited rows of a batch save, which TBtnSaveClick commits together after its
    // loop.
    if (commitRow)
        ExecSQLText(u"Commit"_s);
    // Comes after the store, so that the model takes over the values as the store left them.
    m_rows->setStoredValues(row, values);
    return true;
}

bool TfrmWZ_WZZDWH::storeCurrentRow()
{
    const int row = m_entry->currentRow();
    try {
        return storeRow(row, true);
    } catch (const DbError &e) {
        // A row stored on its own, new or changed, names its failure alike.
        RollBackQuietly();
        ShowErrorDialog(u"保存错误出错！"_s, e);
        return false;
    }
}

// In both modes the order is check, store if rows are stored at once, then move on; a failure at
// either step leaves the user on the row. Adding opens a further row, while editing returns to the
// first input column of the same one.
void TfrmWZ_WZZDWH::rowCompleted()
{
    const int row = m_entry->currentRow();
    if (m_mode == MaterialMode::Add) {
        // All rows are checked, not just this one, so that in batch style no faulty earlier row
        // stays behind when a new one is opened.
        if (!validateRows(true))
            return;
        if (!batchStyle() && !storeCurrentRow())
            return;
        appendNewRow();
        m_entry->toFirstInputColumn(m_rows->rowCountOf() - 1);
    } else if (m_mode == MaterialMode::Edit) {
        if (!validateRows(false))
            return;
        if (!batchStyle() && !storeCurrentRow())
            return;
        m_entry->toFirstInputColumn(row);
    }
}

void TfrmWZ_WZZDWH::TBtnSaveClick()
{
    // An open cell editor is closed first, so that its text takes part in the checks and the save.
    m_entry->finishEditing();
    m_entry->toField(std::max(0, m_entry->currentRow()), MaterialField::WZMC00);
    // A filter could hide the row on which validateRows wants to put the cursor.
    DBGridEh1->clearFilter();
    const int last = m_rows->rowCountOf() - 1;
    // Completing a row opens the next one, so a batch usually ends in an unused row that has a
    // code but no name. It is removed here, as the checks would otherwise run on it too.
    if (last >= 0 && m_rows->row(last).appended
        && m_rows->value(last, MaterialField::WZMC00).trimmed().isEmpty())
        m_rows->removeRowAt(last);
    if (!validateRows(true))
        return;
    SqlSession &db = hisDb();
    MaterialStore store(db);
    try {
        for (int row = 0; row < m_rows->rowCountOf(); ++row) {
            // The two kinds commit differently. New rows are committed one by one, so if the third
            // of five fails, the first two stay stored. Edited rows share one transaction that
            // ends with the Commit after the loop.
            if (m_saveKind == SaveKind::Add) {
                // Rows stored by an earlier try are skipped.
                if (!store.isUnstored(m_rows->row(row).values))
                    continue;
                if (!storeRow(row, true))
                    return;
            } else if (m_rows->row(row).edited && !storeRow(row, false)) {
                return;
            }
        }
        ExecSQLTemp(u"Commit"_s);
    } catch (const DbError &e) {
        RollBackQuietly();
        ShowErrorDialog(u"保存错误！*"_s, e);
        m_entry->toField(std::max(0, m_entry->currentRow()), MaterialField::WZMC00);
        return;
    }
    ShowInfo(u"保存成功！"_s);
    SetMaterialEditMode(MaterialMode::Browse);
    TBtnRefreshClick();
}

void TfrmWZ_WZZDWH::setValidity(bool valid)
{
    // Needs a current row; the name is read from it so that the question shows which material is
    // meant.
    const int row = m_entry->currentRow();
    if (m_rows->rowCountOf() == 0 || row < 0)
        return;
    const QString name = m_rows->value(row, MaterialField::WZMC00).trimmed();
    const QString question = (valid ? u"真的要恢复 ["_s : u"真的要作废 ["_s) + name + u"] 吗?"_s;
    if (!AskYesNo(question, kAsk))
        return;
    try {
        MaterialStore(hisDb()).setValid(m_rows->value(row, u"WZDMID"_s),
                                        m_rows->value(row, u"WZID00"_s), valid);
        ExecSQLTemp(u"Commit"_s);
    } catch (const DbError &e) {
        RollBackQuietly();
        ShowErrorDialog(u"错误"_s, u"保存出错.*"_s, e.serverTextOrMessage());
        return;
    }
    ShowInfo(valid ? u"启用保存成功！"_s : u"作废保存成功！"_s);
    TBtnRefreshClick();
}

void TfrmWZ_WZZDWH::TBtnDeleteClick()
{
    setValidity(false);
}

void TfrmWZ_WZZDWH::TBtnQYClick()
{
    setValidity(true);
}

void TfrmWZ_WZZDWH::TBtnCancelClick()
{
    // Only entries that were not stored are lost: the refresh reads the list again from the
    // database, and rows committed one by one while adding remain.
    m_entry->setEditing(false);
    SetMaterialEditMode(MaterialMode::Browse);
    TBtnRefreshClick();
}

void TfrmWZ_WZZDWH::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_WZZDWH::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZZDWH::TBtnExcelClick()
{
    OpenChildForm(u"frmWZ_WZZDDR_xls"_s);
}

void TfrmWZ_WZZDWH::TBtnFPClick()
{
    OpenChildForm(u"frmWZ_WZZDFP"_s);
}

void TfrmWZ_WZZDWH::TBtnExitClick()
{
    close();
}

// An item is accepted only when no link to it exists yet. A failed query counts as a refusal too,
// since uniqueness could not be established.
bool TfrmWZ_WZZDWH::acceptChargeItem(const QString &id, const QString &name)
{
    try {
        if (MaterialStore(hisDb()).chargeItemLinks(id) == 0)
            return true;
        ShowWarning(u"收费项目:"_s + name + u",不能重复"_s);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    return false;
}

// A row counts only if it was appended, has no WZID00 and has a name; the empty row waiting for
// input therefore raises no question on closing.
bool TfrmWZ_WZZDWH::hasUnsavedAppendedRows() const
{
    for (int row = 0; row < m_rows->rowCountOf(); ++row) {
        const MaterialRowModel::Row &r = m_rows->row(row);
        if (r.appended && r.values.value(u"WZID00"_s).isEmpty()
            && !r.values.value(MaterialField::WZMC00).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool TfrmWZ_WZZDWH::FormCloseQuery()
{
    m_entry->finishEditing();
    // Edit mode asks every time, whether or not a cell was changed.
    if (m_mode == MaterialMode::Edit) {
        if (!AskYesNo(kUnsaved, kAsk))
            return false;
    } else if (m_mode == MaterialMode::Add && batchStyle()) {
        // Rows waiting for the batch save are not dropped without a word.
        if (hasUnsavedAppendedRows() && !AskYesNo(kUnsaved, kAsk))
            return false;
    } else if (m_mode == MaterialMode::Add) {
        const int row = m_entry->currentRow();
        // With immediate storing only the newest row can still be waiting. It is recognised by its
        // code and must have a name; it is then checked and stored without asking, and a failure
        // keeps the window open.
        const bool newest = row >= 0
            && !m_rows->value(row, MaterialField::WZMC00).trimmed().isEmpty()
            && m_rows->value(row, MaterialField::WZDMBM).trimmed() == m_newestCode;
        if (newest && (!validateRows(true) || !storeCurrentRow()))
            return false;
    }
    SetMaterialEditMode(MaterialMode::Browse);
    return true;
}

void TfrmWZ_WZZDWH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 means it has been used up, here by the base class; the branches below use the
    // same sign towards their caller.
    if (key == 0)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (sender == DBGridEh1)
            GridTabNavigate(this, *DBGridEh1, key, shift);
        return;
    }
    // Limited to browsing because the category boxes are disabled in the other modes.
    if (key == Qt::Key_1 && shift == Qt::AltModifier && m_mode == MaterialMode::Browse) {
        m_combos.level1->setFocus();
        key = 0;
        return;
    }
    switch (m_entry->keyDown(sender, key, shift)) {
    case MaterialGridEntry::KeyUse::Consumed:
        key = 0;
        break;
    case MaterialGridEntry::KeyUse::PassedOn:
    case MaterialGridEntry::KeyUse::Ignored:
        break;
    }
}
