/*
 * Drives the shared window of the plan lists: a grid of plans above, the lines of the current plan
 * below. A derived window adds its buttons, calls buildFrame and supplies the SQL through
 * listQuery; FormShow then sets the columns and runs the first refresh. A change of the current
 * row in the upper grid calls showCurrentLines, which loads that plan's lines into the lower one.
 * Edited purchase methods live in PlanListModel by plan number until the next read. The column
 * sets of the windows stand at the end.
 */
#include "purchasing/PlanListFrame.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "common/session/WzParams.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanRules.h"
#include "purchasing/PlanStore.h"
#include "documents/DocumentFlowWidgets.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- the plan list -------------------------------------------------------------------

PlanListModel::PlanListModel(QObject *parent) : QSqlQueryModel(parent)
{
    QSqlQueryModel::clear(); // until it runs, a query model offers rows to fetch for ever
}

// The select comes first because it may throw: rows and edited methods are then still untouched.
void PlanListModel::read(const QString &sql, const QVariantList &params)
{
    QSqlQuery rows = hisDb().select(sql, params);
    m_methods.clear();
    setQuery(std::move(rows));
    // Qt fetches rows in batches when the driver cannot report the result size. rowOfPlan and
    // methods go by rowCount, so a plan in a later batch would be missed without this loop.
    while (canFetchMore())
        fetchMore();
}

void PlanListModel::clear()
{
    m_methods.clear();
    QSqlQueryModel::clear();
}

QString PlanListModel::text(int row, const QString &field) const
{
    const int column = record().indexOf(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    // The stored value: record(row) would ask data(), which shows the edits.
    const QVariant v = QSqlQueryModel::data(index(row, column), Qt::EditRole);
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString PlanListModel::planNo(int row) const
{
    return text(row, u"CGJHDH"_s);
}

int PlanListModel::rowOfPlan(const QString &planNo) const
{
    for (int r = 0; r < rowCount(); ++r) {
        if (this->planNo(r) == planNo.trimmed())
            return r;
    }
    return -1;
}

void PlanListModel::setMethodEditable(bool on)
{
    m_methodEditable = on;
}

// Keeps the edit under the plan number, not the row, and then announces both method columns, since
// name and id change together. A row without a plan number is ignored.
void PlanListModel::setMethod(int row, const QString &name, const QString &id)
{
    const QString plan = planNo(row);
    if (plan.isEmpty())
        return;
    m_methods.insert(plan, {name, id});
    const int nameColumn = record().indexOf(u"CGFSMC"_s);
    const int idColumn = record().indexOf(u"CGFS00"_s);
    for (int column : {nameColumn, idColumn}) {
        if (column >= 0)
            Q_EMIT dataChanged(index(row, column), index(row, column));
    }
}

QList<QPair<QString, QString>> PlanListModel::methods() const
{
    QList<QPair<QString, QString>> result;
    for (int r = 0; r < rowCount(); ++r) {
        const QString plan = planNo(r);
        const auto edited = m_methods.constFind(plan);
        // The edited id wins over the stored one, so plans nobody touched come back with their
        // stored method.
        result << qMakePair(plan, edited != m_methods.cend() ? edited->id : text(r, u"CGFS00"_s));
    }
    return result;
}

QVariant PlanListModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.isValid()
        && !m_methods.isEmpty()) {
        const QString field = record().fieldName(index.column());
        if (field.compare(u"CGFSMC"_s, Qt::CaseInsensitive) == 0
            || field.compare(u"CGFS00"_s, Qt::CaseInsensitive) == 0) {
            // planNo reads through the base class's data(), so this lookup does not call itself
            // again.
            const auto edited = m_methods.constFind(planNo(index.row()));
            if (edited != m_methods.cend())
                return field.compare(u"CGFSMC"_s, Qt::CaseInsensitive) == 0 ? edited->name
                                                                           : edited->id;
        }
    }
    return QSqlQueryModel::data(index, role);
}

bool PlanListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The name is typed only through the purchase-method lookup, which sets the id too.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Only a name arrives here, so the id stays as it is: the one from an earlier edit, else the
    // stored one.
    const auto edited = m_methods.constFind(planNo(index.row()));
    setMethod(index.row(), value.toString(),
              edited != m_methods.cend() ? edited->id : text(index.row(), u"CGFS00"_s));
    return true;
}

// Found by column name, so the place of CGFSMC in the query does not matter. The id column is not
// made editable here.
Qt::ItemFlags PlanListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (m_methodEditable && index.isValid()
        && record().fieldName(index.column()).compare(u"CGFSMC"_s, Qt::CaseInsensitive) == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- the frame -----------------------------------------------------------------------

PlanListFrame::PlanListFrame(const QString &formName, const QString &caption, QWidget *parent)
    : TfrmQueryModel(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setStartMaximized(true);
    // The tool bar exists from here on, so a derived constructor can add buttons before buildFrame
    // lays the window out.
    m_toolBar = MakeWindowToolBar(this);
    m_plans = new PlanListModel(this);
    m_lines = new PlanLineModel(this);
}

QToolButton *PlanListFrame::addButton(const QString &name, const QString &caption,
                                      const std::function<void()> &handler)
{
    QToolButton *button = MakeToolButton(m_toolBar, name, caption);
    // An empty handler would throw std::bad_function_call on the click, so it is not connected.
    if (handler)
        connect(button, &QToolButton::clicked, this, handler);
    m_toolBar->addWidget(button);
    return button;
}

void PlanListFrame::setButtonVisible(QToolButton *button, bool visible)
{
    // A widget on a tool bar shows and hides through its action.
    for (QAction *action : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(action) == button)
            action->setVisible(visible);
    }
}

void PlanListFrame::buildFrame(const QList<WzGridColumn> &planColumns,
                               const QList<WzGridColumn> &lineColumns, QWidget *header)
{
    DBGridEh2 = new WzDataGrid(this);
    DBGridEh2->setObjectName(u"DBGridEh2"_s);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setColumns(planColumns);
    DBGridEh2->setSourceModel(m_plans);
    DBGridEh2->setMinimumHeight(120);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns(lineColumns);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setFooterVisible(true);
    m_chooserGrid = DBGridEh1;

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(u"Splitter1"_s);
    m_splitter->addWidget(DBGridEh2);
    m_splitter->addWidget(DBGridEh1);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);

    // Connected after setSourceModel, because a Qt view gets a new selection model with a new
    // model. The call is virtual, so a window's override runs.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentLines(); });
    // The navigator moves the current index, so its steps load lines by the same signal as a
    // click. The column is -1 while nothing is current, hence the max with 0.
    AddListNavigator(m_toolBar, DBGridEh2, [this](int row) {
        DBGridEh2->setCurrentIndex(
            DBGridEh2->gridModel()->index(row, std::max(0, DBGridEh2->currentIndex().column())));
    });
    // Mouse presses in a Qt scroll area arrive at the viewport, not at the grid itself.
    DBGridEh2->viewport()->installEventFilter(this);
    DBGridEh1->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    if (header)
        layout->addWidget(header);
    layout->addWidget(m_splitter, 1);
    DBGridEh1->agent()->AgentCreate();
}

// Needs buildFrame to have run. With WZ_YYGXH equal to "9", size and model appear as the one
// column GGXH00, otherwise as WZGG00 and WZXH00. The list is read last.
void PlanListFrame::FormShow()
{
    const WzParameters &params = wzParams();
    const bool combined = params.WZ_YYGXH.trimmed() == u"9"_s;
    ShowGridField(*DBGridEh1, u"WZGG00"_s, !combined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !combined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, combined);
    ApplyExtFieldColumns(*DBGridEh1, params);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    TBtnRefreshClick();
}

void PlanListFrame::TBtnRefreshClick()
{
    DBGridEh1->setFocus();
    const QString before = currentPlanNo();
    try {
        const ListQuery query = listQuery();
        m_plans->read(query.sql, query.params);
    } catch (const DbError &e) {
        // The old list is still in place after a failed read, so the steps below go on with it.
        ShowErrorDialog(u"错误"_s, e);
    }
    selectPlanRow(before);
    showCurrentLines();
    DBGridEh2->clearFilter();
}

void PlanListFrame::makePlanCurrent(const QString &planNo)
{
    selectPlanRow(planNo);
    showCurrentLines();
}

// Does nothing on an empty grid. A plan without a grid row falls back to the first: source row 4
// shown at grid row 1 selects row 1, a result of -1 selects row 0.
void PlanListFrame::selectPlanRow(const QString &planNo)
{
    const int rows = DBGridEh2->gridModel()->rowCount();
    if (rows == 0)
        return;
    const int source = m_plans->rowOfPlan(planNo);
    int row = source >= 0 ? DBGridEh2->gridModel()->rowOfSourceRow(source) : -1;
    if (row < 0)
        row = 0;
    // The marks stay as they are; the lines follow where the caller says.
    const QModelIndex index
        = DBGridEh2->gridModel()->index(row, std::max(0, DBGridEh2->currentIndex().column()));
    // Blocking stops the connected showCurrentLines, so callers load the lines just once. The view
    // misses the change as well and would not scroll by itself; hence the scrollTo below.
    const QSignalBlocker block(DBGridEh2->selectionModel());
    DBGridEh2->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    DBGridEh2->scrollTo(index);
}

void PlanListFrame::showCurrentLines()
{
    const QString plan = currentPlanNo();
    try {
        // setLines also replaces the copy as read, so unsaved edits to the former lines are gone
        // after this. Without a current plan the grid is emptied and no database read takes place.
        m_lines->setLines(plan.isEmpty() ? std::vector<PlanLine> {} : LoadPlanLines(hisDb(), plan));
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog(u"错误"_s, e);
    }
}

QString PlanListFrame::currentPlanNo() const
{
    const QModelIndex current = DBGridEh2->currentIndex();
    if (!current.isValid())
        return {};
    // The grid's row is translated first, as sorting or filtering can put a plan on another row
    // than in the model.
    return m_plans->planNo(DBGridEh2->gridModel()->sourceRow(current.row()));
}

QStringList PlanListFrame::markedPlanNos() const
{
    QStringList plans;
    for (int row : SelectedGridRows(*DBGridEh2))
        plans << m_plans->planNo(DBGridEh2->gridModel()->sourceRow(row));
    // With no marks the current plan stands in, so the result is empty only when no plan is
    // current.
    if (plans.isEmpty() && !currentPlanNo().isEmpty())
        plans << currentPlanNo();
    return plans;
}

// Counts the marks alone: it can be 0 while markedPlanNos returns the current plan.
int PlanListFrame::markedCount() const
{
    return int(SelectedGridRows(*DBGridEh2).size());
}

void PlanListFrame::TBtnOptionClick()
{
    m_chooserGrid->chooseColumns(objectName());
}

void PlanListFrame::TBtnExitClick()
{
    close();
}

// Call once, after buildFrame: the lines grid must exist, and a second call would connect the sort
// twice. Sorting reorders m_lines itself.
void PlanListFrame::enableLineSorting()
{
    DBGridEh1->setSortMarkingEnabled(true);
    DBGridEh1->setSortQueryOnMarking(false);
    connect(DBGridEh1, &WzDataGrid::sortMarkingChanged, this,
            [this] { m_lines->sortLines(GridSortFields(*DBGridEh1)); });
}

bool PlanListFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes which grid was pressed, for the column chooser; the event is not consumed here
    // but goes on to the base class.
    if (event->type() == QEvent::MouseButtonPress && m_chooserFollowsClicks) {
        if (watched == DBGridEh2->viewport())
            m_chooserGrid = DBGridEh2;
        else if (watched == DBGridEh1->viewport())
            m_chooserGrid = DBGridEh1;
    }
    return TfrmQueryModel::eventFilter(watched, event);
}

void PlanListFrame::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first and may change it, since key is a reference; only what is
    // left is tested for Alt+1 (plans) and Alt+2 (lines).
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (!shift.testFlag(Qt::AltModifier))
        return;
    if (key == Qt::Key_1) {
        DBGridEh2->setFocus();
        key = 0;
    } else if (key == Qt::Key_2) {
        DBGridEh1->setFocus();
        key = 0;
    }
}

// A plan moved on elsewhere is recognised by its text, so the error must carry exactly
// PlanChangedElsewhereMessage(). The full text goes along in both cases.
void ShowPlanActionError(const DbError &error, const QString &message)
{
    const bool changed = error.message() == PlanChangedElsewhereMessage();
    ShowErrorDialog(u"错误"_s, changed ? error.message() : message, error.fullText());
}

// ---- columns -------------------------------------------------------------------------

QList<WzGridColumn> PlanConfirmListColumns()
{
    return {ReadOnlyColumn(u"JHKSMC"_s, u"计划科室"_s, 100),
            ReadOnlyColumn(u"JHLBMC"_s, u"计划类别"_s, 80),
            YmdColumn(u"CGJHRQ"_s, u"计划日期"_s, 90),
            ReadOnlyColumn(u"JHRXM0"_s, u"操作员"_s, 80),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200),
            HiddenColumn(ReadOnlyColumn(u"GHDWMC"_s, u"供货单位"_s, 200))};
}

namespace {

// The field is a parameter because the query window shows WZSXMC where the others show WZLBMC. The
// footer holds the caption of the totals row.
WzGridColumn categoryColumn(const QString &field)
{
    return WithFooter(ReadOnlyColumn(field, u"类别"_s, 110), FooterKind::Text, u"合   计"_s);
}

WzGridColumn nameColumn()
{
    return WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150), FooterKind::Count);
}

// Size and model, together and apart; the window shows one or the other.
QList<WzGridColumn> sizeColumns()
{
    // FormShow switches GGXH00, WZGG00 and WZXH00 by these names, so a renamed field would stay
    // out of its reach.
    return {ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 140),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 90), ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40)};
}

// Builds XZZD01 to XZZD04, hidden and with the field name as caption. FormShow hands the grid to
// ApplyExtFieldColumns afterwards, with the parameters.
QList<WzGridColumn> extFieldColumns()
{
    QList<WzGridColumn> columns;
    for (int i = 1; i <= 4; ++i)
        columns << HiddenColumn(ReadOnlyColumn(u"XZZD0%1"_s.arg(i), u"XZZD0%1"_s.arg(i)));
    return columns;
}

// A number the user types into.
WzGridColumn editableNumber(const QString &field, const QString &caption, int width)
{
    WzGridColumn c = NumberColumn(field, caption, width);
    // This opens the column only; PlanLineModel takes a typed value only for fields named in
    // setEditableFields.
    c.readOnly = false;
    return c;
}

} // namespace

QList<WzGridColumn> PlanConfirmLineColumns()
{
    QList<WzGridColumn> columns {categoryColumn(u"WZLBMC"_s), nameColumn()};
    columns << sizeColumns();
    columns << NumberColumn(u"JHSL00"_s, u"计划数量"_s, 70)
            << ReadOnlyColumn(u"GYSMC0"_s, u"供货单位"_s, 180)
            << NumberColumn(u"KCZSL0"_s, u"库存数"_s, 60)
            << ReadOnlyColumn(u"SCCJZW"_s, u"生产厂家"_s, 180)
            << ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 150);
    columns << extFieldColumns();
    columns << NumberColumn(u"CGDJ00"_s, u"单价"_s, 70)
            << NumberColumn(u"JHCGJE"_s, u"金额"_s, 90);
    return columns;
}

QList<WzGridColumn> PlanAuditListColumns()
{
    // Opened for typing in the column, while the model's setMethodEditable decides whether the
    // cell takes it.
    WzGridColumn method = ReadOnlyColumn(u"CGFSMC"_s, u"采购方式"_s, 110);
    method.readOnly = false;
    return {ReadOnlyColumn(u"JHKSMC"_s, u"计划科室"_s, 100),
            YmdColumn(u"CGJHRQ"_s, u"计划日期"_s, 90),
            ReadOnlyColumn(u"JHLBMC"_s, u"计划类别"_s, 80),
            method,
            ReadOnlyColumn(u"JHRXM0"_s, u"操作员"_s, 80),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200),
            HiddenColumn(ReadOnlyColumn(u"CGJHDH"_s, u"计划单号"_s, 80)),
            HiddenColumn(ReadOnlyColumn(u"GHDWMC"_s, u"供货单位"_s, 200))};
}

QList<WzGridColumn> PlanAuditLineColumns(int decimals)
{
    QList<WzGridColumn> columns {categoryColumn(u"WZLBMC"_s), nameColumn()};
    columns << sizeColumns();
    // Only the price can be typed. The amount is shown with the given decimals and summed in the
    // footer.
    columns << editableNumber(u"CGDJ00"_s, u"单价"_s, 70)
            << NumberColumn(u"JHSL00"_s, u"计划数"_s, 70)
            << WithFooter(NumberColumn(u"JHCGJE"_s, u"计划金额"_s, 90,
                                       AmountDisplayFormat(decimals)),
                          FooterKind::Sum)
            << NumberColumn(u"KCZSL0"_s, u"库存数"_s, 60)
            << ReadOnlyColumn(u"GYSMC0"_s, u"供货单位"_s, 180)
            << ReadOnlyColumn(u"SCCJZW"_s, u"生产厂家"_s, 180)
            << ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 150);
    columns << extFieldColumns();
    return columns;
}

QList<WzGridColumn> PlanTransferListColumns()
{
    return {ReadOnlyColumn(u"JHKSMC"_s, u"计划科室"_s, 100),
            YmdColumn(u"CGJHRQ"_s, u"计划日期"_s, 90),
            ReadOnlyColumn(u"JHLBMC"_s, u"计划类别"_s, 80),
            ReadOnlyColumn(u"CGFSMC"_s, u"采购方式"_s, 110),
            ReadOnlyColumn(u"JHRXM0"_s, u"计划人"_s, 80),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200),
            HiddenColumn(ReadOnlyColumn(u"CGJHDH"_s, u"计划单号"_s, 80)),
            HiddenColumn(ReadOnlyColumn(u"GHDWMC"_s, u"供货单位"_s, 200))};
}

QList<WzGridColumn> PlanTransferLineColumns()
{
    QList<WzGridColumn> columns {categoryColumn(u"WZLBMC"_s), nameColumn()};
    columns << sizeColumns();
    // Price and quantity actually bought are the two fields open for typing; the set carries no
    // amount column, so no sum appears.
    columns << editableNumber(u"CGDJ00"_s, u"单价"_s, 70)
            << NumberColumn(u"JHSL00"_s, u"计划数"_s, 70)
            << editableNumber(u"SGSL00"_s, u"实购数"_s, 70)
            << ReadOnlyColumn(u"GYSMC0"_s, u"供货单位"_s, 200);
    columns << extFieldColumns();
    return columns;
}

QList<WzGridColumn> PlanQueryListColumns()
{
    WzGridColumn status = ReadOnlyColumn(u"CGJHBZ"_s, u"状态"_s, 70);
    status.pickList = planStatusNames();
    return {ReadOnlyColumn(u"JHKSMC"_s, u"计划科室"_s, 100),
            YmdColumn(u"CGJHRQ"_s, u"计划日期"_s, 90),
            ReadOnlyColumn(u"JHRXM0"_s, u"操作员"_s, 80),
            ReadOnlyColumn(u"QRRXM0"_s, u"审核人"_s, 80),
            status,
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

QList<WzGridColumn> PlanQueryLineColumns(int decimals)
{
    // Uses WZSXMC for the category, and shows the tender number and period that the other line
    // sets leave out.
    QList<WzGridColumn> columns {categoryColumn(u"WZSXMC"_s),
                                 ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 80), nameColumn()};
    columns << sizeColumns();
    columns << NumberColumn(u"JHSL00"_s, u"计划数"_s, 70)
            << NumberColumn(u"SGSL00"_s, u"实购数"_s, 70)
            << ReadOnlyColumn(u"SCCJZW"_s, u"生产厂家"_s, 180)
            << ReadOnlyColumn(u"GYSMC0"_s, u"供应商"_s, 180)
            << NumberColumn(u"ZBQNM0"_s, u"中标期"_s, 60);
    columns << extFieldColumns();
    columns << NumberColumn(u"CGDJ00"_s, u"单价"_s, 70)
            << WithFooter(NumberColumn(u"JHCGJE"_s, u"总金额"_s, 90, AmountDisplayFormat(decimals)),
                          FooterKind::Sum);
    return columns;
}
