/*
 * Maintains level-3 categories below the level-2 category chosen in the combo, or below a tree
 * node on sites that have the tree. Both choices end in ECmb_YJBMChange, which reloads the grid
 * and makes it read-only; adding a row makes it editable again. A tree click also leaves behind
 * the code prefix and the parent code that new rows take over. Rows are saved by the save button
 * or by Enter in the last column, whereas a deletion goes to the database at once, followed by a
 * fresh read of the list.
 */
#include "masterdata/TfrmWZ_WZEJFL.h"

#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "masterdata/CategoryDictionaries.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/DictionaryWindow.h"
#include "printing/GridPrinter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"EJFLMC"_s;
const QString kCode = u"EJFLBH"_s;

// Name and code are both required, and the code is named as the code field of the check.
DictionaryCheck level3Check()
{
    DictionaryCheck check;
    check.required = {{kName, u"二级分类名称"_s, {}, {}},
                      {kCode, u"二级分类编码"_s, {}, kName}};
    check.codeField = kCode;
    return check;
}

} // namespace

TfrmWZ_WZEJFL::TfrmWZ_WZEJFL(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_WZEJFL"_s);
    setWindowTitle(u"物质三级分类码维护"_s);
    setStartMaximized(true);

    QVBoxLayout *layout = nullptr;
    QToolBar *bar = MakeTopToolBar(this, layout);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    auto *label = new QLabel(u"二级编码"_s, panel);
    ECmb_YJBM = new TExpandComboBox(panel);
    ECmb_YJBM->setObjectName(u"ECmb_YJBM"_s);
    ECmb_YJBM->setMinimumWidth(260);
    label->setBuddy(ECmb_YJBM);
    row->addWidget(label);
    row->addWidget(ECmb_YJBM);
    row->addStretch(1);
    layout->addWidget(panel);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"Splitter1"_s);
    fcTreeViewWZFL = new QTreeWidget(split);
    fcTreeViewWZFL->setObjectName(u"fcTreeViewWZFL"_s);
    fcTreeViewWZFL->setHeaderHidden(true);
    fcTreeViewWZFL->setExpandsOnDoubleClick(true);
    // Stays hidden until a refresh finds the site parameter set and has tree rows to show.
    fcTreeViewWZFL->hide();
    auto *gridArea = new QWidget(split);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DictionaryGrid(gridArea);
    gridLayout->addWidget(grid());
    // Widening the window gives the extra space to the grid; the tree keeps its width until the
    // splitter is moved.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 1000});
    layout->addWidget(split, 1);

    AddToolButton(bar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TfrmWZ_WZEJFL::TBtnAddClick);
    TBtnSave = AddToolButton(bar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_WZEJFL::TBtnSaveClick);
    AddToolButton(bar, u"TBtnDelete"_s, u"删除(&D)"_s, this, &TfrmWZ_WZEJFL::TBtnDeleteClick);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZEJFL::TBtnRefreshClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZEJFL::BtnPrintClick);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZEJFL::BtnExitClick);
    for (QToolButton *b : bar->findChildren<QToolButton *>()) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(55);
    }
    m_grid->addNavigator(bar);

    m_grid->setColumns({EditColumn(kName, u"三级分类名称"_s, 271),
                        EditColumn(kCode, u"三级分类编码"_s, 276), HiddenField(u"YJFLID"_s),
                        HiddenField(u"EJFLID"_s), HiddenField(u"SJFLBH"_s),
                        HiddenField(u"SXH000"_s), HiddenField(u"BMBH00"_s)});
    rows()->setFieldWidth(kName, 40);
    rows()->setFieldWidth(kCode, 10);
    grid()->setSortMarkingEnabled(true);
    grid()->setSortQueryOnMarking(false);

    // Connected once the grid and its columns are ready, since the handler loads rows and places
    // the cursor.
    connect(ECmb_YJBM, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZEJFL::ECmb_YJBMChange);
    connect(fcTreeViewWZFL, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { fcTreeViewWZFLClick(item); });
    connect(grid(), &WzDataGrid::sortMarkingChanged, this, &TfrmWZ_WZEJFL::ApplyGridSortOrder);
}

// The edit mode has no flag of its own; it is the editable state of the row model.
bool TfrmWZ_WZEJFL::editing() const
{
    return rows()->isEditable();
}

bool TfrmWZ_WZEJFL::siteTree() const
{
    return wzParams().WZ_YYGXH.trimmed() == u"1"_s;
}

void TfrmWZ_WZEJFL::FormShow()
{
    rows()->setEditable(false);
    TBtnRefreshClick();
}

// Rebuilds the combo and, where used, the tree, and tries to keep the user's choice. The choice is
// remembered by its text, because its index may differ after refilling.
void TfrmWZ_WZEJFL::TBtnRefreshClick()
{
    const QString remembered = ECmb_YJBM->currentText();
    const auto dept = restrictingDepartment(u"WZ_WZLBSCQYBMXZ"_s);
    try {
        fillCategoryCombo(*ECmb_YJBM, level2ComboEntries(hisDb(), dept));
        // On the first call there is no earlier choice to restore. Later, a text that has vanished
        // makes findText() return -1, which leaves the combo without a selection.
        if (m_comboFilled && !remembered.isEmpty()) {
            // Restoring the choice must not start a load of its own; the explicit
            // ECmb_YJBMChange() below does that once, even when the index has not changed.
            const QSignalBlocker block(ECmb_YJBM);
            ECmb_YJBM->setCurrentIndex(ECmb_YJBM->findText(remembered));
        }
        m_comboFilled = true;
        ECmb_YJBMChange();
        if (siteTree()) {
            m_treeRows = level3TreeRows(hisDb());
            fcTreeViewWZFL->show();
            m_treeCodes.clear();
            // Filling the tree must not pass for a click of the user.
            const QSignalBlocker block(fcTreeViewWZFL);
            CreateTreeView(m_treeRows, u"FLMC00"_s, {}, &m_treeCodes, fcTreeViewWZFL, u"FLBH00"_s);
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZEJFL::ECmb_YJBMChange()
{
    // A newly loaded list starts read-only, so Enter in its last column goes round the row and
    // does not add one.
    rows()->setEditable(false);
    Level3Filter filter;
    filter.level2Id = ECmb_YJBM->currentValue();
    filter.treeCode = m_treeCode;
    // The tree code takes part only if the site uses the tree and a node has been clicked.
    filter.treeBelow = siteTree() && !m_treeCode.isEmpty();
    filter.deptId = restrictingDepartment(u"WZ_WZLBSCQYBMXZ"_s);
    try {
        rows()->load(hisDb(), level3ListStatement(filter));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    // An empty list has no cell to go to, so the cursor is placed only when there are rows.
    if (rows()->rowCountOf() > 0)
        m_grid->toPosition(m_grid->shownRows().value(0), m_grid->firstShownPosition());
}

void TfrmWZ_WZEJFL::fcTreeViewWZFLClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A node whose code is not among the rows read for the tree is ignored, and the current list
    // stays.
    const auto row = categoryTreeRow(m_treeRows, categoryTreeCode(node));
    if (!row)
        return;
    const auto text = [&row](const QString &field) {
        const QVariant v = row->value(field);
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    {
        // The combo is changed silently because m_treeCode still holds the previous node here; a
        // load at this point would use the old code.
        const QSignalBlocker block(ECmb_YJBM);
        // A code missing from the combo gives index -1 and clears the selection, after which
        // TBtnAddClick asks for a category first.
        ECmb_YJBM->setCurrentIndex(int(ECmb_YJBM->Values().indexOf(text(u"EJBH00"_s))));
    }
    // Has to come before the reload, which builds its filter from it.
    m_treeCode = text(u"FLBH00"_s);
    ECmb_YJBMChange();
    m_codePrefix = text(u"EJFLBH"_s);
    // With SJFLBH "01" and EJFLBH "02", new rows get the parent code "0102", while the prefix for
    // their own codes is just "02".
    m_parentCode = text(u"SJFLBH"_s) + text(u"EJFLBH"_s);
}

// Values a new row starts with. The code is cut to 10, the same width the constructor sets for the
// field, so a longer proposal cannot exceed it.
QHash<QString, QString> TfrmWZ_WZEJFL::newRow(const QString &code) const
{
    return {{kCode, cutToWidth(code, 10)},
            {u"YJFLID"_s, ECmb_YJBM->currentValue()},
            {u"SJFLBH"_s, m_parentCode},
            {u"BMBH00"_s, QString::number(session().DeptId)}};
}

void TfrmWZ_WZEJFL::TBtnAddClick()
{
    // Two cases are told apart: no entry selected at all, and a selected entry that carries no
    // value. Neither could give the new row its parent id.
    if (ECmb_YJBM->currentIndex() < 0) {
        ShowErrorDialog(u"提示"_s, u"请选择二级分类!"_s, {});
        return;
    }
    if (ECmb_YJBM->currentValue().isEmpty()) {
        ShowErrorDialog(u"提示"_s, u"请选择一级分类!"_s, {});
        return;
    }
    rows()->setEditable(true);
    const int last = m_grid->lastShownRow();
    const QString first = siteTree() ? m_codePrefix + u"01"_s : u"01"_s;
    // The proposal builds on the code of the last shown row. In an empty list the first code
    // counts: prefix "02" gives "0201" with the tree, and plain "01" without it.
    const QString code = ProposeDictionaryCode(last < 0, rows()->value(last, kCode), first, 10);
    m_grid->appendRow(newRow(code), kName);
    grid()->setFocus();
}

bool TfrmWZ_WZEJFL::ValidateDictionaryRows()
{
    // The :: picks the free function that this member hides by having the same name.
    const auto failure = ::ValidateDictionaryRows(*rows(), m_grid->shownRows(), level3Check());
    if (!failure)
        return true;
    m_grid->showFailure(*failure);
    return false;
}

bool TfrmWZ_WZEJFL::savePending()
{
    return SaveDictionaryRowsOrShow(hisDb(), *rows(), level3Statements());
}

// Outside edit mode nothing is written. The open cell is finished first, so that validation sees
// the text just typed.
void TfrmWZ_WZEJFL::TBtnSaveClick()
{
    m_grid->finishEditing();
    m_grid->toField(m_grid->currentRow(), kCode);
    if (!editing() || !ValidateDictionaryRows())
        return;
    savePending();
}

void TfrmWZ_WZEJFL::TBtnDeleteClick()
{
    const int row = m_grid->currentRow();
    if (!rows()->isOpen() || rows()->rowCountOf() == 0 || row < 0)
        return;
    // Deletes by the row's EJFLID directly in the database, not as a pending change of the model.
    // A false result ends the handler with the list untouched.
    if (!DeleteCategoryAtOnce(windowTitle(), rows()->value(row, u"BMBH00"_s), {},
                              QString::fromUtf16(kLevel3DeleteSql),
                              rows()->value(row, u"EJFLID"_s)))
        return;
    // The list is read anew; the choice and the state stay.
    const bool wasEditing = editing();
    // The edit mode noted above is put back after the catch block, so it survives a failed reload
    // too.
    try {
        rows()->reload(hisDb());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    rows()->setEditable(wasEditing);
}

void TfrmWZ_WZEJFL::BtnPrintClick()
{
    PrintDictionaryGrid(*grid(), u"物资二级分类编码一览表"_s);
}

void TfrmWZ_WZEJFL::BtnExitClick()
{
    close();
}

// A click on a column's sort mark ends up here, and the row model is reordered by the fields
// marked in the grid.
void TfrmWZ_WZEJFL::ApplyGridSortOrder()
{
    try {
        rows()->resort(hisDb(), GridSortFields(*grid()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// Enter moves right until the last shown column. There it returns to the first column in read-only
// mode; in edit mode it validates and saves, and only if both succeed does it open the next row.
void TfrmWZ_WZEJFL::DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers)
{
    const int row = m_grid->takeEnter(key);
    if (row < 0)
        return;
    const int position = m_grid->currentPosition();
    if (position < m_grid->lastShownPosition()) {
        m_grid->toPosition(row, m_grid->nextPosition(position, true));
        return;
    }
    if (!editing()) {
        m_grid->toPosition(row, m_grid->firstShownPosition());
        return;
    }
    if (!ValidateDictionaryRows() || !savePending())
        return;
    // The new row continues from the code just saved, so a series can be entered without touching
    // the toolbar.
    const QString code = IncNumberText(rows()->value(m_grid->currentRow(), kCode));
    m_grid->appendRow(newRow(code), kName);
}

// Keys from outside the grid, such as those typed in the combo, are left alone. Within it, Enter
// has its own path and other keys are offered to rowKey; setting key to 0 marks them as used.
void TfrmWZ_WZEJFL::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !KeyFromWithin(sender, grid()))
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        DBGridEh1KeyDown(key, shift);
        return;
    }
    if (m_grid->rowKey(key, shift))
        key = 0;
}
