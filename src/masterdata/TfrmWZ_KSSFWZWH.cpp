/*
 * Shows materials in a grid and, for the current one, two department lists: those allowed to
 * charge it and those that may be added. A change of row, a filter or a reload ends in
 * LoadChargeDepartments, which fills both lists from the database. The four add and delete buttons
 * check their input and go through run, which applies the operation and then reads the lists
 * again. The lists are therefore never edited locally, and the database stays the only source of
 * their content.
 */
#include "masterdata/TfrmWZ_KSSFWZWH.h"

#include "common/text/AmountRounding.h"
#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/ChargeLinks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each list item carries its department's id and code beside the visible name; selectedDepartments
// reads the id back.
constexpr int kDepartmentRole = Qt::UserRole;
constexpr int kDepartmentCodeRole = Qt::UserRole + 1;

QList<WzGridColumn> materialColumns()
{
    // The format is worked out once, while the window is built, so a later change of the parameter
    // does not reach an open window.
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    return {WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 170), FooterKind::Count),
            HiddenColumn(ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 100)),
            NumberColumn(u"RKDJ00"_s, u"单价"_s, 60, format),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 80),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 50),
            ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 64),
            ReadOnlyColumn(u"PYSM00"_s, u"拼音"_s, 56),
            ReadOnlyColumn(u"WBSM00"_s, u"五笔"_s, 56)};
}

void fillList(QListWidget *list, const QList<ChargeDepartment> &departments)
{
    // Clearing deletes the old items and with them the selection, so nothing stays selected after
    // a refill.
    list->clear();
    for (const ChargeDepartment &d : departments) {
        auto *item = new QListWidgetItem(d.name, list);
        item->setData(kDepartmentRole, d.id);
        item->setData(kDepartmentCodeRole, d.code);
    }
}

QListWidget *departmentList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QPushButton *addButton(QWidget *parent, QLayout *layout, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a dialog a push button is auto-default, and Enter could then press one of these, a
    // deletion included.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

} // namespace

TfrmWZ_KSSFWZWH::TfrmWZ_KSSFWZWH(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(u"frmWZ_KSSFWZWH"_s);
    setWindowTitle(u"科室收费物资维护"_s);
    setMinimumSize(1200, 680);
    m_materials = new QSqlQueryModel(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_materials);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSortMarkingEnabled(true);
    // The list is read again in the order of the titles marked.
    DBGridEh1->setSortQueryOnMarking(false);
    DBGridEh1->setColumns(materialColumns());
    layout->addWidget(DBGridEh1, 1);

    auto *side = new QWidget(this);
    side->setFixedWidth(300);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(6, 0, 0, 0);
    // A row of two buttons under the lists.
    auto buttons = [this, side, column](const QString &name1, const QString &caption1,
                                        void (TfrmWZ_KSSFWZWH::*slot1)(), const QString &name2,
                                        const QString &caption2, void (TfrmWZ_KSSFWZWH::*slot2)()) {
        auto *row = new QHBoxLayout;
        connect(addButton(side, row, name1, caption1), &QPushButton::clicked, this, slot1);
        connect(addButton(side, row, name2, caption2), &QPushButton::clicked, this, slot2);
        column->addLayout(row);
    };
    column->addWidget(new QLabel(u"收费科室:"_s, side));
    LstAllowed = departmentList(side, u"LstAllowed"_s);
    column->addWidget(LstAllowed, 1);
    buttons(u"BtnDelete"_s, u"删除(&D)"_s, &TfrmWZ_KSSFWZWH::BtnDeleteClick, u"BtnDeleteAll"_s,
            u"全删(&C)"_s, &TfrmWZ_KSSFWZWH::BtnDeleteAllClick);
    buttons(u"BtnAdd"_s, u"增加(&A)"_s, &TfrmWZ_KSSFWZWH::BtnAddClick, u"BtnAddAll"_s,
            u"全增(&I)"_s, &TfrmWZ_KSSFWZWH::BtnAddAllClick);
    column->addSpacing(6);
    column->addWidget(new QLabel(u"待选临床科室:"_s, side));
    auto *title = new QLabel(u"本  院  科  室 / 病  区"_s, side);
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    column->addWidget(title);
    LstCandidates = departmentList(side, u"LstCandidates"_s);
    column->addWidget(LstCandidates, 2);
    buttons(u"BtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_KSSFWZWH::BtnRefreshClick, u"BtnFilter"_s,
            u"过虑(&F)"_s, &TfrmWZ_KSSFWZWH::BtnFilterClick);
    ChkNoConfirm = new QCheckBox(u"删除时不确认"_s, side);
    ChkNoConfirm->setObjectName(u"ChkNoConfirm"_s);
    column->addWidget(ChkNoConfirm);
    layout->addWidget(side);

    // The slots work on the selection and ignore the item that was signalled. A plain double click
    // has already reduced the selection to that one item.
    connect(LstCandidates, &QListWidget::itemDoubleClicked, this, &TfrmWZ_KSSFWZWH::BtnAddClick);
    connect(LstAllowed, &QListWidget::itemDoubleClicked, this, &TfrmWZ_KSSFWZWH::BtnDeleteClick);
    // The connection belongs to the selection model the grid has at this point. If that object
    // were replaced later, the lists would stop following the row, so the source model is set
    // first.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_KSSFWZWH::LoadChargeDepartments);
    connect(DBGridEh1, &WzDataGrid::sortMarkingChanged, this, &TfrmWZ_KSSFWZWH::loadMaterials);
}

TfrmWZ_KSSFWZWH::~TfrmWZ_KSSFWZWH() = default;

// The constructor runs no query; the first data is read here.
void TfrmWZ_KSSFWZWH::FormShow()
{
    BtnRefreshClick();
}

// Reads the materials, puts the cursor on the first row and refreshes both lists. It also runs
// when the sort marking changes, and unlike BtnRefreshClick it does not clear the filter.
void TfrmWZ_KSSFWZWH::loadMaterials()
{
    // Only the value "Y" limits the list to the session's department; with "Y" and department 12
    // the store is 12, with any other value no store is passed.
    const std::optional<qint64> store = wzParams().WZ_SFKFGL == u"Y"_s
        ? std::optional<qint64>(session().DeptId)
        : std::nullopt;
    const Statement s = chargeLinkListStatement({}, store);
    const QList<GridSortColumn> order = GridSortFields(*DBGridEh1);
    try {
        m_materials->setQuery(
            hisDb().select(order.isEmpty() ? s.sql : sortedStatement(s.sql, order), s.params));
    } catch (const DbError &e) {
        // After a failed read the grid is emptied, so rows from an earlier query are not taken for
        // the current result.
        m_materials->clear();
        ShowErrorDialog(windowTitle(), e);
    }
    if (DBGridEh1->gridModel()->rowCount() > 0) {
        // Moving the cursor would fire currentRowChanged and read the departments once more. The
        // signal is held back, and the explicit call below does the read once, also when the grid
        // is empty or the row did not change.
        const QSignalBlocker quiet(DBGridEh1->selectionModel());
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(0, 0));
    }
    LoadChargeDepartments();
}

void TfrmWZ_KSSFWZWH::BtnRefreshClick()
{
    DBGridEh1->clearFilter();
    loadMaterials();
}

void TfrmWZ_KSSFWZWH::BtnFilterClick()
{
    DBGridEh1->filterByColumn();
    // Filtering can change which material is current, or leave none, so the lists are read again.
    LoadChargeDepartments();
}

qint64 TfrmWZ_KSSFWZWH::currentItem() const
{
    const QModelIndex index = DBGridEh1->currentIndex();
    if (!index.isValid())
        return 0;
    // The view's row numbers differ from the query's once a filter is active; for example, the
    // first visible row may be record 7. sourceRow translates before the record is read. The id
    // comes from the record because it is not among the grid's columns.
    return m_materials->record(DBGridEh1->gridModel()->sourceRow(index.row()))
        .value(u"WZID00"_s)
        .toLongLong();
}

void TfrmWZ_KSSFWZWH::LoadChargeDepartments()
{
    const qint64 item = currentItem();
    // Starts empty and stays so without a material or after a failed read, so both lists are
    // cleared instead of showing the previous material's departments.
    ChargeDepartments departments;
    if (item > 0) {
        try {
            // The leading :: is required: the member of the same name hides the free function.
            departments = ::LoadChargeDepartments(hisDb(), item);
        } catch (const DbError &e) {
            ShowErrorDialog(windowTitle(), e);
        }
    }
    fillList(LstAllowed, departments.allowed);
    fillList(LstCandidates, departments.candidates);
}

QList<qint64> TfrmWZ_KSSFWZWH::selectedDepartments(const QListWidget *list) const
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            ids << list->item(i)->data(kDepartmentRole).toLongLong();
    }
    return ids;
}

// Shared last step of the four buttons. The callers have already made sure that a material is
// current.
void TfrmWZ_KSSFWZWH::run(const QString &operation, const QList<qint64> &departments)
{
    // Each failing department is reported on its own: what the database said, with its
    // whole report behind the details.
    applyChargeDepartments(hisDb(), currentItem(), operation, departments,
                           [this](const DbError &e) {
                               ShowErrorDialog(windowTitle(), RaisedMessage(e.serverTextOrMessage()),
                                               e.databaseText());
                           });
    // Read again even when some departments failed, so the lists show what was really stored.
    LoadChargeDepartments();
}

void TfrmWZ_KSSFWZWH::BtnAddClick()
{
    if (currentItem() <= 0) {
        ShowWarning(u"没有选择物资，无法增加科室"_s);
        return;
    }
    // Having nothing selected is passed over silently, whereas a missing material gives a warning.
    const QList<qint64> departments = selectedDepartments(LstCandidates);
    if (!departments.isEmpty())
        run(ChargeDepartmentOp::Allow, departments);
}

void TfrmWZ_KSSFWZWH::BtnAddAllClick()
{
    if (currentItem() <= 0) {
        ShowWarning(u"没有选择物资，无法增加科室"_s);
        return;
    }
    if (LstCandidates->count() == 0) {
        ShowWarning(u"没有待选临床科室，无法增加科室"_s);
        return;
    }
    // The operation itself means all departments, so the id list is empty; the selection plays no
    // part.
    run(ChargeDepartmentOp::AllowAll, {});
}

void TfrmWZ_KSSFWZWH::BtnDeleteClick()
{
    const QList<qint64> departments = selectedDepartments(LstAllowed);
    if (departments.isEmpty() || currentItem() <= 0)
        return;
    // The question comes only after it is certain that there is something to delete, and the check
    // box skips it.
    if (!ChkNoConfirm->isChecked() && !AskYesNo(u"您确定要删除吗？"_s, windowTitle()))
        return;
    run(ChargeDepartmentOp::Withdraw, departments);
}

void TfrmWZ_KSSFWZWH::BtnDeleteAllClick()
{
    // Looks at the whole list, not the selection, and warns where BtnDeleteClick simply returns.
    if (LstAllowed->count() == 0 || currentItem() <= 0) {
        ShowWarning(u"没有科室，无法删除"_s);
        return;
    }
    if (!ChkNoConfirm->isChecked() && !AskYesNo(u"您确定要全部删除吗？"_s, windowTitle()))
        return;
    run(ChargeDepartmentOp::WithdrawAll, {});
}
