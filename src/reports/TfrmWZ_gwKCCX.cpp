/*
 * Asks for the login department's stock at a chosen date and time and shows the rows of that run.
 * The first query runs when the window is shown; after that a change in either category combo or
 * the refresh button runs it again. Each query turns the combos into a code prefix, starts a run
 * for the instant, and loads its rows by run id. The two prints differ in source of texts: one
 * goes through the dictionary grid print, the other through the general grid print.
 */
#include "reports/TfrmWZ_gwKCCX.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_gwKCCX::TfrmWZ_gwKCCX(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_gwKCCX"_s);
    setWindowTitle(u"物资库存查询"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_gwKCCX::BtnPrintClick);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_gwKCCX::ToolButton1Click);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB, 130, true);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"库存日期"_s, this));
    dtp_kcrq = MakeDatePicker(this, u"dtp_kcrq"_s);
    filters->addWidget(dtp_kcrq);
    filters->addWidget(new QLabel(u"时间"_s, this));
    dtp_kcsj = new QTimeEdit(this);
    dtp_kcsj->setObjectName(u"dtp_kcsj"_s);
    dtp_kcsj->setDisplayFormat(u"HH:mm:ss"_s);
    filters->addWidget(dtp_kcsj);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, PastStockColumns(wzParams()), m_rows);
    DBGridEh1->setSortMarkingEnabled(true);

    // The date the server's, the time now: the instant a clerk asks about is most often
    // earlier today or on a day past at this hour.
    const QDateTime now = ServerClock::now();
    dtp_kcrq->setDate(now.date());
    // Rebuilt from hour, minute and second to drop the milliseconds, so 14:05:09.730 becomes
    // 14:05:09. The instant queried is then exactly the one the field displays.
    dtp_kcsj->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));

    // Both combos are filled before their change handlers are attached below, so building the
    // window does not start a query through them; FormShow starts the first one.
    FillReportCombo(*ECmb_WZSX, StockCategoryEntries(hisDb()), -1);
    fillSecondLevel();
    // The second level is refilled for the new category by the first callback, and the query
    // belongs to the second. The query reads both combos, so it needs the refilled list to get a
    // matching prefix.
    FollowCategoryCombo(
        this, ECmb_WZSX, [this] { fillSecondLevel(); }, [this] { TBtnRefreshClick(); });
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_gwKCCX::TBtnRefreshClick);
}

TfrmWZ_gwKCCX::~TfrmWZ_gwKCCX() = default;

void TfrmWZ_gwKCCX::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, StockSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

void TfrmWZ_gwKCCX::FormShow()
{
    TBtnRefreshClick();
}

void TfrmWZ_gwKCCX::TBtnRefreshClick()
{
    try {
        SqlSession &db = hisDb();
        const QString prefix
            = StockCodePrefix(db, ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
        const ReportRun run
            = RunPastStock(db, session().DeptId, prefix, dtp_kcrq->date(), dtp_kcsj->time());
        // When the run is not to be shown, the grid keeps the rows of the last good run and
        // m_runId keeps pointing to it.
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_rows, PastStockRows(run.runId));
        m_runId = run.runId;
        // A filter set on the former rows could hide rows of the new result, so it is dropped once
        // they are loaded.
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_gwKCCX::BtnPrintClick()
{
    // The date printed is the day of printing, not the instant asked about.
    const QString variant = wzParams().WZ_YYGXH.trimmed();
    // WZ_YYGXH selects both the title and the date text: with "2" the label is followed by today's
    // date, with another value the label stands alone.
    PrintDictionaryGrid(*DBGridEh1, StockPrintTitle(variant, ECmb_WZSX->currentText()), false,
                        u"库存日期:"_s
                            + (variant == u"2"_s ? QDate::currentDate().toString(u"yyyy.MM.dd"_s)
                                                 : QString()));
}

void TfrmWZ_gwKCCX::ToolButton1Click()
{
    if (m_rows->rowCount() == 0)
        return;
    // Title, subtitle and footer are made together from the hospital, the WZ_YYGXH setting, the
    // category shown, the user and the day of printing.
    const GridPrintTexts t
        = StockGridPrintTexts(session().HospitalName, wzParams().WZ_YYGXH, ECmb_WZSX->currentText(),
                              session().UserName, QDate::currentDate());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}
