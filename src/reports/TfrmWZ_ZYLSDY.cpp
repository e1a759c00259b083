/*
 * Prints the detail ledgers of several materials in one go, for the dates in the two date fields.
 * The caller sets the range and opens the list; on confirm the row ids are joined into one
 * "*"-separated text, split again, and each id gets its own ledger run, which is then printed
 * through m_sink. Refusals and database errors are gathered in the loop, so one bad material does
 * not hold up those after it.
 */
#include "reports/TfrmWZ_ZYLSDY.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "reports/ReportWindowParts.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Output goes to the printer sink unless setPrintSink replaces it before the confirm button is
// pressed.
TfrmWZ_ZYLSDY::TfrmWZ_ZYLSDY(QWidget *parent, bool variant)
    : QDialog(parent), m_variant(variant), m_sink(PrinterSink())
{
    setObjectName(u"frmWZ_ZYLSDY"_s);
    setWindowTitle(u"连续打印"_s);
    resize(620, 520);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddToolButton(bar, u"TBtnConfirm"_s, u"打印(&P)"_s, this, &TfrmWZ_ZYLSDY::TBtnConfirmClick);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_ZYLSDY::BtnExitClick);
    root->addWidget(bar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 2, 6, 2);
    MaskEYear = new QLineEdit(this);
    MaskEYear->setObjectName(u"MaskEYear"_s);
    MaskEYear->hide();
    StartDate = new QDateTimeEdit(this);
    StartDate->setObjectName(u"StartDate"_s);
    StartDate->setDisplayFormat(u"yyyy.MM.dd HH:mm:ss"_s);
    StartDate->setCalendarPopup(true);
    EndDate = new QDateTimeEdit(this);
    EndDate->setObjectName(u"EndDate"_s);
    EndDate->setDisplayFormat(u"yyyy.MM.dd HH:mm:ss"_s);
    EndDate->setCalendarPopup(true);
    row->addWidget(StartDate);
    row->addWidget(new QLabel(u"到"_s, this));
    row->addWidget(EndDate);
    row->addStretch();
    root->addLayout(row);

    m_items = new QSqlQueryModel(this);
    // WZID00 is hidden but has to stay among the columns, since idOf reads the material's id from
    // it.
    DBGridEh1 = MakeReportGrid(this, u"DBGridEh1"_s,
                               {ReadOnlyColumn(u"ROWNUM"_s, u"序号"_s, 50),
                                ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 110),
                                ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 200),
                                ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 120),
                                HiddenColumn(ReadOnlyColumn(u"WZID00"_s, u"ID"_s, 0))},
                               m_items);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    root->addWidget(DBGridEh1, 1);
}

TfrmWZ_ZYLSDY::~TfrmWZ_ZYLSDY() = default;

void TfrmWZ_ZYLSDY::setRange(const QDate &start, const QDate &end)
{
    MaskEYear->setText(QString::number(start.year()));
    // The range covers whole days, from 00:00:00 on the first to 23:59:59 on the last. The confirm
    // step uses only the date parts of both fields.
    StartDate->setDateTime(QDateTime(start, QTime(0, 0)));
    EndDate->setDateTime(QDateTime(end, QTime(23, 59, 59)));
}

void TfrmWZ_ZYLSDY::openItems(qint64 store, const QString &start, const QString &end,
                              const QString &pattern)
{
    ReadLinesModel(*m_items, ContinuousPrintItems(store, start, end, pattern));
    // The index comes from the grid's own model and not from m_items, because a view accepts only
    // indexes of the model it shows. An empty list leaves no current row.
    if (m_items->rowCount() > 0)
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(0, 0));
}

namespace {

// The id a row of the grid shows (in the grid's own order and filter).
QString idOf(const WzDataGrid &grid, int row)
{
    // The column is found by its field name and then mapped to the model's numbering, so the id
    // does not depend on where the column stands.
    const int column = grid.logicalColumn(FindGridColumn(grid, u"WZID00"_s));
    return grid.gridModel()->index(row, column).data().toString().trimmed();
}

} // namespace

QString TfrmWZ_ZYLSDY::JoinSelectedValues() const
{
    // Rows with the ids 12 and 15 give "12*15*". No selection gives an empty text, which is how
    // TBtnConfirmClick knows to fall back on CollectAllItemIds.
    QString ids;
    for (int row : SelectedGridRows(*DBGridEh1))
        ids += idOf(*DBGridEh1, row) + u'*';
    return ids;
}

QString TfrmWZ_ZYLSDY::CollectAllItemIds() const
{
    DBGridEh1->setUpdatesEnabled(false);
    QString ids;
    // Without a current row the index is -1, which is raised to 0 so that the whole list is taken.
    // With row 3 current in a list of 10, rows 3 to 9 are taken and the earlier ones left out.
    const int from = std::max(0, DBGridEh1->currentIndex().row());
    for (int row = from; row < DBGridEh1->gridModel()->rowCount(); ++row)
        ids += idOf(*DBGridEh1, row) + u'*';
    DBGridEh1->setUpdatesEnabled(true);
    return ids;
}

void TfrmWZ_ZYLSDY::TBtnConfirmClick()
{
    QString ids = JoinSelectedValues();
    if (ids.isEmpty())
        ids = CollectAllItemIds();
    QStringList messages;
    const QDate start = StartDate->date();
    const QDate end = EndDate->date();
    for (const QString &id : SplitItemIds(ids)) {
        // The try block sits inside the loop, so a DbError ends only the material at hand; its
        // text joins the messages and the next id is run.
        try {
            const ReportRun run = RunItemLedger(hisDb(), session().DeptId, id.toLongLong(), start,
                                                end, m_variant);
            if (!run.succeeded()) {
                messages << run.userMessage;
                continue;
            }
            // A material without movements is passed over silently and does not appear in the
            // closing warning.
            if (!LedgerRunHasMovements(hisDb(), run.runId))
                continue;
            // The same m_variant chose the run above and picks the page here, so the layout fits
            // the rows the run produced.
            PrintDetailLedger(run.runId, id.toLongLong(), m_sink, VariantLedgerPage(m_variant));
        } catch (const DbError &e) {
            messages << e.message();
        }
    }
    if (!messages.isEmpty())
        ShowWarning(u"以下物资没有打印："_s + messages.join(u","_s));
}

void TfrmWZ_ZYLSDY::BtnExitClick()
{
    close();
}
