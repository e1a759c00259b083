/*
 * Shows two lists of products, the unassigned ones above and those of the login storeroom below,
 * and moves single rows between them. Both lists are loaded by the refresh with the same category
 * code and storeroom. The add and remove buttons and a double click all end in moveRow(), which
 * changes the database first and then carries the row from one model to the other without
 * reloading. Changing a category combo only refills the next level; the lists follow at the next
 * refresh.
 */
#include "masterdata/TfrmWZ_WZZDFP.h"

#include "common/text/AmountRounding.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/MasterDataWidgets.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/StoreroomAssignment.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> assignmentColumns()
{
    // The price shows as many decimals as the WZ_SYDJJEBLSWXS parameter yields through
    // AmountDecimals(); it is read when the grids are built, so a later change doesn't reach an
    // open window.
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    return {WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 220), FooterKind::Text, u"合计:"_s),
            WithFooter(ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 100), FooterKind::Count),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 160),
            ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 50),
            NumberColumn(u"RKDJ00"_s, u"单价"_s, 80, format)};
}

WzDataGrid *makeList(QWidget *parent, const QString &name, MaterialRowModel *rows)
{
    auto *grid = new WzDataGrid(parent);
    grid->setObjectName(name);
    grid->setSourceModel(rows);
    // Whole rows are selected and editing is off, because a row is moved as a unit and a double
    // click is taken for the move.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns(assignmentColumns());
    return grid;
}

} // namespace

TfrmWZ_WZZDFP::TfrmWZ_WZZDFP(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZZDFP"_s);
    setWindowTitle(u"消耗品品名字典分配"_s);
    m_free = new MaterialRowModel(this);
    m_own = new MaterialRowModel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFrame *bar = MakeToolBarFrame(this);
    auto button = [&](const QString &name, const QString &caption, void (TfrmWZ_WZZDFP::*handler)()) {
        connect(AddToolBarButton(bar, name, caption), &QToolButton::clicked, this, handler);
    };
    button(u"TBtnAdd"_s, u"添加(&A)"_s, &TfrmWZ_WZZDFP::TBtnAddClick);
    button(u"TBtnRemove"_s, u"移出(&D)"_s, &TfrmWZ_WZZDFP::TBtnRemoveClick);
    button(u"TBtnFind"_s, u"查找(&L)"_s, &TfrmWZ_WZZDFP::TBtnFindClick);
    button(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZZDFP::TBtnRefreshClick);
    button(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZZDFP::TBtnExitClick);
    layout->addWidget(bar);

    auto *filter = new QWidget(this);
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(6, 2, 6, 2);
    addCategoryCombos(filter, row, m_combos);
    row->addStretch(1);
    layout->addWidget(filter);

    auto *split = new QSplitter(Qt::Vertical, this);
    DBGridEh1 = makeList(split, u"DBGridEh1"_s, m_free);
    DBGridEh2 = makeList(split, u"DBGridEh2"_s, m_own);
    layout->addWidget(split, 1);

    // Choosing a category fills the next level; the lists wait for 刷新(&R).
    connect(m_combos.level1, &QComboBox::currentIndexChanged, this, [this] {
        try {
            // Filling a combo queries the database, so errors are caught here and don't leave the
            // slot.
            m_combos.level1Changed(hisDb());
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
    });
    connect(m_combos.level2, &QComboBox::currentIndexChanged, this, [this] {
        try {
            m_combos.level2Changed(hisDb());
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_WZZDFP::TBtnAddClick);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TfrmWZ_WZZDFP::TBtnRemoveClick);
}

TfrmWZ_WZZDFP::~TfrmWZ_WZZDFP() = default;

void TfrmWZ_WZZDFP::FormShow()
{
    m_combos.load(hisDb(), std::nullopt);
    TBtnRefreshClick();
}

void TfrmWZ_WZZDFP::TBtnRefreshClick()
{
    try {
        SqlSession &db = hisDb();
        // The code is worked out once and used for both statements, so the two lists always cover
        // the same category.
        const QString code = m_combos.code(db);
        const qint64 store = session().DeptId;
        // The flag picks the list: false for products without a storeroom, true for those of this
        // store.
        m_free->load(db, assignmentListStatement(false, code, store));
        m_own->load(db, assignmentListStatement(true, code, store));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

void TfrmWZ_WZZDFP::moveRow(WzDataGrid *fromGrid, MaterialRowModel *from, MaterialRowModel *to,
                            bool assign)
{
    const QModelIndex current = fromGrid->currentIndex();
    // An empty list or one without a current row has nothing to move.
    if (!current.isValid())
        return;
    // The view's row number counts only what the grid shows. If a filter hides the first three
    // source rows, view row 0 stands for source row 3, and that is the one to read and later
    // remove.
    const int row = fromGrid->gridModel()->sourceRow(current.row());
    MaterialValues values = from->row(row).values;
    const QString product = values.value(u"WZDMID"_s);
    SqlSession &db = hisDb();
    try {
        Transaction t(db);
        const qint64 store = session().DeptId;
        // The result tells whether the product really changed hands. On false the transaction is
        // rolled back, a warning is shown and both lists stay as they are until the user
        // refreshes.
        const bool moved = assign ? assignProduct(db, product, store)
                                  : releaseProduct(db, product, store);
        if (!moved) {
            t.rollback();
            ShowWarning(productMovedMessage());
            return;
        }
        t.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据修改出错.*"_s, e.serverTextOrMessage());
        return;
    }
    // The moved row has no item row id until the next refresh: the product id is what
    // a move back needs.
    values.remove(u"WZID00"_s);
    // Reached only after the commit, so the lists never show a move that was not stored.
    to->appendRow(values);
    from->removeRowAt(row);
}

void TfrmWZ_WZZDFP::TBtnAddClick()
{
    moveRow(DBGridEh1, m_free, m_own, true);
}

void TfrmWZ_WZZDFP::TBtnRemoveClick()
{
    moveRow(DBGridEh2, m_own, m_free, false);
}

void TfrmWZ_WZZDFP::TBtnFindClick()
{
    // Filters the upper list only; the refresh clears this filter again.
    DBGridEh1->filterByColumn();
}

void TfrmWZ_WZZDFP::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZZDFP::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first and may change it, as it is passed by reference; the tests
    // below use what it leaves.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == Qt::Key_Tab && sender == DBGridEh2) {
        GridTabNavigate(this, *DBGridEh2, key, shift);
    } else if (key == Qt::Key_1 && shift == Qt::AltModifier) {
        m_combos.level1->setFocus();
        // Zero marks the key as handled, so that Alt+1 only moves the focus to the first category
        // combo.
        key = 0;
    }
}
