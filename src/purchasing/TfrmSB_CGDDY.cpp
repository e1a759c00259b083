/*
 * Dialog for picking an equipment purchase order: filters on top, the matching orders in the upper
 * grid and the lines of the current order in the lower one. FormShow sets the filters and calls
 * TBtnRefreshClick, which reloads the orders and ends in QueryRKDZBAfterScroll to load the lines;
 * filter changes take the same path. While m_loading is set, row and type changes are ignored, so
 * a reload reads the lines once. The picked id leaves through handOff().SbCgjhId, which is empty
 * after the exit button.
 */
#include "purchasing/TfrmSB_CGDDY.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/LookupRules.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/EquipmentOrders.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes a grid read-only with one whole row selected at a time, so that the current row stands for
// exactly one record.
WzDataGrid *makeListGrid(QWidget *parent, const QString &name, QSqlQueryModel *model,
                         const QList<WzGridColumn> &columns)
{
    WzDataGrid *grid = MakeEquipmentGrid(parent, name, model, columns);
    grid->setFooterVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

} // namespace

TfrmSB_CGDDY::TfrmSB_CGDDY(QWidget *parent) : EquipmentDialog(parent)
{
    setObjectName(u"frmSB_CGDDY"_s);
    setWindowTitle(EquipmentOrderPickTitle());
    m_orders = new QSqlQueryModel(this);
    m_lines = new QSqlQueryModel(this);
    // A query model that never ran offers rows to fetch for ever; cleared, it has none.
    m_orders->clear();
    m_lines->clear();

    const auto [layout, bar] = MakeEquipmentFrame(this);
    TBtnAdd = addToolButton(this, bar, u"TBtnAdd"_s, u"调用(&A)"_s);
    TBtnRefresh = addToolButton(this, bar, u"TBtnRefresh"_s, u"刷新(R)"_s);
    TBtnExit = addToolButton(this, bar, u"TBtnExit"_s, u"退出(&X)"_s);
    bar->addStretch(1);

    auto *filter = new QWidget(this);
    filter->setObjectName(u"PnlFilter"_s);
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(u"日期"_s, filter));
    DtpQSRQ = MakeDatePicker(filter, u"DtpQSRQ"_s);
    row->addWidget(DtpQSRQ);
    row->addWidget(new QLabel(u"至"_s, filter));
    DtpZZRQ = MakeDatePicker(filter, u"DtpZZRQ"_s);
    row->addWidget(DtpZZRQ);
    row->addSpacing(10);
    row->addWidget(new QLabel(u"采购类型"_s, filter));
    CmbRKLX = new TExpandComboBox(filter);
    CmbRKLX->setObjectName(u"CmbRKLX"_s);
    CmbRKLX->setMinimumWidth(130);
    row->addWidget(CmbRKLX);
    row->addSpacing(10);
    row->addWidget(new QLabel(u"采购单号"_s, filter));
    EditRKDH = new QLineEdit(filter);
    EditRKDH->setObjectName(u"EditRKDH"_s);
    EditRKDH->setMaxLength(10);
    // Zero digits must be accepted as well: QLineEdit reports editingFinished only for acceptable
    // input, and clearing the number has to refresh the list too.
    EditRKDH->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), EditRKDH));
    EditRKDH->setMaximumWidth(120);
    row->addWidget(EditRKDH);
    row->addStretch(1);
    layout->addWidget(filter);

    DbgEhRKDZB = makeListGrid(this, u"DbgEhRKDZB"_s, m_orders, EquipmentOrderColumns());
    DbgEhRKDMX = makeListGrid(this, u"DbgEhRKDMX"_s, m_lines, EquipmentOrderLineColumns());
    layout->addWidget(DbgEhRKDZB, 3);
    layout->addWidget(DbgEhRKDMX, 2);
    layout->addWidget(statusBar());

    connect(TBtnAdd, &QToolButton::clicked, this, &TfrmSB_CGDDY::TBtnAddClick);
    connect(TBtnRefresh, &QToolButton::clicked, this, &TfrmSB_CGDDY::TBtnRefreshClick);
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmSB_CGDDY::TBtnExitClick);
    // The selection model goes with the model set on the grid; giving the grid another model later
    // would replace it and lose this connection.
    connect(DbgEhRKDZB->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_loading)
            QueryRKDZBAfterScroll();
    });
    // After the picker took the calendar's date.
    connect(DtpQSRQ->calendarWidget(), &QCalendarWidget::clicked, this,
            &TfrmSB_CGDDY::DtpQSRQCloseUp, Qt::QueuedConnection);
    connect(DtpZZRQ->calendarWidget(), &QCalendarWidget::clicked, this,
            &TfrmSB_CGDDY::DtpZZRQCloseUp, Qt::QueuedConnection);
    // Covers dates typed by hand, which never pass through the calendar; both ways run the same
    // range check.
    connect(DtpQSRQ, &QDateEdit::editingFinished, this, &TfrmSB_CGDDY::DtpQSRQCloseUp);
    connect(DtpZZRQ, &QDateEdit::editingFinished, this, &TfrmSB_CGDDY::DtpZZRQCloseUp);
    connect(CmbRKLX, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            TBtnRefreshClick();
    });
    connect(EditRKDH, &QLineEdit::editingFinished, this, &TfrmSB_CGDDY::TBtnRefreshClick);
}

TfrmSB_CGDDY::~TfrmSB_CGDDY() = default;

// The filters must be complete before the refresh at the end, since the order query is built from
// them.
void TfrmSB_CGDDY::FormShow()
{
    resize(808, 560);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center().x() - width() / 2, s->availableGeometry().top() + 38);
    // Filling the type box changes its index several times, and each change would otherwise start
    // a refresh with half-set filters.
    m_loading = true;
    ShowServerDay(DtpQSRQ, DtpZZRQ);
    const ChoiceList types = LoadEquipmentPurchaseTypes(hisDb());
    CmbRKLX->clear();
    CmbRKLX->addItems(types.names);
    CmbRKLX->setValues(types.values);
    // Adding items to an empty combo box selects the first one; -1 puts it back to no type chosen.
    CmbRKLX->setCurrentIndex(-1);
    m_loading = false;
    TBtnRefreshClick();
    DtpQSRQ->setFocus();
}

// Gives an empty string when no row is current, which callers take as "no order". The grid row is
// mapped to the query's row first, as the two need not be the same.
QString TfrmSB_CGDDY::currentOrderValue(const QString &field) const
{
    const QModelIndex current = DbgEhRKDZB->currentIndex();
    if (!current.isValid())
        return {};
    const int source = DbgEhRKDZB->gridModel()->sourceRow(current.row());
    return m_orders->record(source).value(field).toString().trimmed();
}

// Reloads the orders and tries to stay on the order shown before.
void TfrmSB_CGDDY::TBtnRefreshClick()
{
    m_loading = true;
    try {
        ReadLinesModel(*m_orders, EquipmentOrderListQuery(DtpQSRQ->date(), DtpZZRQ->date(),
                                                          CmbRKLX->currentValue(), EditRKDH->text()));
    } catch (const DbError &e) {
        // Must be reset before leaving early, or later row and type changes would be ignored.
        m_loading = false;
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    const WzGridModel *model = DbgEhRKDZB->gridModel();
    // If order 57 was current and is now in row 3, row 3 is selected again; if it is no longer
    // listed, row 0 stays the choice.
    int current = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (m_orders->record(model->sourceRow(r)).value(u"CGJHID"_s).toString() == m_orderId) {
            current = r;
            break;
        }
    }
    if (model->rowCount() > 0)
        DbgEhRKDZB->setCurrentIndex(model->index(current, 0));
    m_loading = false;
    // Row changes were ignored during the reload, so the lines are loaded here. With no orders
    // found this empties the lower grid.
    QueryRKDZBAfterScroll();
    setStatusText(0, u"浏览"_s);
}

// Only an order with CGJHBZ '0' can be taken over. Without a current order m_orderId keeps its
// value, so an order that drops out through a filter is found again once the filter is widened.
void TfrmSB_CGDDY::QueryRKDZBAfterScroll()
{
    const QString id = currentOrderValue(u"CGJHID"_s);
    if (!id.isEmpty()) {
        TBtnAdd->setEnabled(currentOrderValue(u"CGJHBZ"_s) == u"0"_s);
        m_orderId = id;
    }
    try {
        if (id.isEmpty())
            m_lines->clear();
        else
            ReadLinesModel(*m_lines, EquipmentOrderLinesQuery(id.toLongLong()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmSB_CGDDY::TBtnAddClick()
{
    // Set before accept closes the dialog, so the id is already there when the opener goes on.
    handOff().SbCgjhId = currentOrderValue(u"CGJHID"_s);
    accept();
}

void TfrmSB_CGDDY::TBtnExitClick()
{
    // Cleared so that an id from an earlier pick is not taken for a new choice.
    handOff().SbCgjhId.clear();
    reject();
}

// The date just changed is the one that gives way: a start of 20 March with an end of 10 March
// becomes 10 March. The list is refreshed whether or not a correction was made.
void TfrmSB_CGDDY::DtpQSRQCloseUp()
{
    if (DtpQSRQ->date() > DtpZZRQ->date()) {
        ShowInfo(PickStartAfterEndMessage());
        DtpQSRQ->setDate(DtpZZRQ->date());
    }
    TBtnRefreshClick();
}

// Mirror of DtpQSRQCloseUp: here the end date is moved up to the start date.
void TfrmSB_CGDDY::DtpZZRQCloseUp()
{
    if (DtpZZRQ->date() < DtpQSRQ->date()) {
        ShowInfo(PickEndBeforeStartMessage());
        DtpZZRQ->setDate(DtpQSRQ->date());
    }
    TBtnRefreshClick();
}

// A key used here is set to 0 through the reference; other keys keep their value.
void TfrmSB_CGDDY::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers)
{
    // Going to -1 drops the type filter, and the index change itself starts the refresh.
    if (KeyFromWithin(sender, CmbRKLX) && key == Qt::Key_Delete) {
        CmbRKLX->setCurrentIndex(-1);
        key = 0;
        return;
    }
    // Choosing the first type already refreshes the list, if the index changes, before the popup
    // opens.
    if (KeyFromWithin(sender, CmbRKLX) && key == Qt::Key_Space) {
        if (CmbRKLX->count() > 0)
            CmbRKLX->setCurrentIndex(0);
        CmbRKLX->showPopup();
        key = 0;
        return;
    }
    if (!lookupEnterKey(key))
        return;
    // Enter walks from start date to end date, type, order number and then the order grid. Moving
    // the focus out of an edited date or number still fires editingFinished, so its check and
    // refresh are not skipped. From any other widget next stays null and the key is left alone.
    QWidget *next = nullptr;
    if (KeyFromWithin(sender, DtpQSRQ))
        next = DtpZZRQ;
    else if (KeyFromWithin(sender, DtpZZRQ))
        next = CmbRKLX;
    else if (KeyFromWithin(sender, CmbRKLX))
        next = EditRKDH;
    else if (KeyFromWithin(sender, EditRKDH))
        next = DbgEhRKDZB;
    if (next) {
        next->setFocus();
        key = 0;
    }
}
