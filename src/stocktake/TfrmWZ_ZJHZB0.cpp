/*
 * Sums up by category how stock moved between two dates and leads from a row to its details.
 * Refresh lets the routine SP_WZ_ZJHZB0 compute a run, reads that run's rows from WZ_TEMP00 into
 * m_rows and keeps its number in m_runId. BtnPrintClick builds its report from that number and
 * ToolButton1Click prints the grid, and both do nothing before a first run. BtnRetailClick chooses
 * the detail by column and category code, then fills the second grid or starts a separate run,
 * m_decreaseRun, for the embedded report.
 */
#include "stocktake/TfrmWZ_ZJHZB0.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/ExpandComboBox.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/ReportRunner.h"
#include "printing/LayoutFilePrints.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/MonthDrillDowns.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The field names match the select list in TBtnRefreshClick. HGH000 is hidden but has to stay,
// because BtnRetailClick reads the category code of the current row from it.
QList<WzGridColumn> summaryColumns()
{
    return {ReadOnlyColumn(u"TEMP00"_s, u"类别"_s, 230),
            NumberColumn(u"SDJ000"_s, u"期初结存"_s, 141),
            NumberColumn(u"SZJSL0"_s, u"本期增加"_s, 119),
            NumberColumn(u"SJSSL0"_s, u"本期减少"_s, 106),
            NumberColumn(u"SJCS00"_s, u"本期结存"_s, 142),
            HiddenColumn(ReadOnlyColumn(u"HGH000"_s, u"类别编码"_s))};
}

// Each entry is a caption followed by its value. The entry for all storerooms must stay last, as
// the constructor preselects the last one.
QList<ComboEntry> storeroomEntries(SqlSession &db)
{
    QList<ComboEntry> entries;
    QSqlQuery q
        = db.select(u"select trim(BMMC00), BMBH00 from VW_WZ_KCKS00 order by SXH000, BMBH00"_s);
    while (q.next())
        entries << ComboEntry {q.value(0).toString(), q.value(1).toString()};
    entries << ComboEntry {u"<全院>"_s, u"9999"_s};
    return entries;
}

} // namespace

// Builds the window, then reads the storerooms and one parameter. No report is run here, so the
// grid stays empty until the first refresh.
TfrmWZ_ZJHZB0::TfrmWZ_ZJHZB0(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_ZJHZB0"_s);
    setWindowTitle(u"库存物资增减汇总表"_s);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    QToolBar *bar = MakeWindowToolBar(this);
    root->addWidget(bar);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_ZJHZB0::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_ZJHZB0::TBtnLocateClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_ZJHZB0::BtnSelectClick);
    AddToolButton(bar, u"BtnRetail"_s, u"明细(&M)"_s, this, &TfrmWZ_ZJHZB0::BtnRetailClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_ZJHZB0::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_ZJHZB0::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_ZJHZB0::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(6, 2, 6, 2);
    root->addLayout(filters);
    filters->addWidget(new QLabel(u"日期"_s, this));
    DateStart = MakeDatePicker(this, u"DateStart"_s);
    filters->addWidget(DateStart);
    filters->addWidget(makeLabel(this, u"(&1)"_s, DateStart));
    filters->addWidget(new QLabel(u"--"_s, this));
    DateEnd = MakeDatePicker(this, u"DateEnd"_s);
    filters->addWidget(DateEnd);
    filters->addWidget(makeLabel(this, u"(&2)"_s, DateEnd));
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"仓库"_s, this));
    ECmb_CK = makeFilterCombo(this, u"ECmb_CK"_s, 160);
    filters->addWidget(ECmb_CK);
    filters->addStretch();

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddSummaryGrid(this, root, bar, summaryColumns(), m_rows);
    DBGridEh1->setSortMarkingEnabled(true);
    // A double click does the same as the detail button, working from the current cell.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_ZJHZB0::BtnRetailClick);

    QueryJsmx = new QSqlQueryModel(this);
    DBGridEh2 = MakeSecondLevelGrid(this, QueryJsmx);

    DateStart->setDate(QDate::currentDate());
    DateEnd->setDate(QDate::currentDate());
    // Both reads share one try: if the storerooms cannot be read, m_showCodes stays empty, which
    // BtnRetailClick treats like any value other than "Y".
    try {
        const QList<ComboEntry> entries = storeroomEntries(hisDb());
        fillComboEntries(*ECmb_CK, entries);
        // The last entry is "<全院>", so the window opens on all storerooms.
        ECmb_CK->setCurrentIndex(ECmb_CK->count() - 1);
        m_showCodes = QueryFirstValue(
            u"SELECT TRIM(VALUE0) FROM XT_XTCS00 WHERE trim(NAME00) = 'WZ_WZZJHZSFYBMBH' "_s);
        // Ends the transaction that the two reads above were made in; nothing was written.
        hisDb().rollback();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

TfrmWZ_ZJHZB0::~TfrmWZ_ZJHZB0() = default;

// Works on copies, so the pickers keep what the user chose. With 2024-03-31 as start and
// 2024-03-01 as end the result is "20240301", "20240331".
QPair<QString, QString> TfrmWZ_ZJHZB0::period() const
{
    QDate start = DateStart->date();
    QDate end = DateEnd->date();
    if (end < start)
        std::swap(start, end);
    return {DateToYYYYMMDD(start), DateToYYYYMMDD(end)};
}

// The number behind the chosen caption; "<全院>" gives 9999, which goes to the routines like any
// other storeroom number.
qint64 TfrmWZ_ZJHZB0::storeroom() const
{
    return ECmb_CK->currentValue().toLongLong();
}

void TfrmWZ_ZJHZB0::TBtnRefreshClick()
{
    // Takes the focus out of a date field before the dates are read.
    DBGridEh1->setFocus();
    const auto [start, end] = period();
    try {
        // The two times widen the period to whole days, from the first second of the start date to
        // the last second of the end date.
        const ReportRun run = RunReportRoutine(
            hisDb(), u"SP_WZ_ZJHZB0"_s, {storeroom(), start, u"00:00:00"_s, end, u"23:59:59"_s});
        // On a false answer the rows and the run number of the previous refresh are both left as
        // they were.
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_rows,
                       DocumentListQuery {
                           ReportRowsStatement(u"WZ_TEMP00"_s,
                                               u"TEMP00, SDJ000, SZJSL0, SJSSL0, SJCS00, HGH000"_s),
                           {run.runId}});
        // Stored once the rows have been read without an exception, so that printing does not turn
        // to a run whose rows could not be loaded.
        m_runId = run.runId;
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_ZJHZB0::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_ZJHZB0::BtnSelectClick()
{
    DBGridEh1->agent()->ShowColumnChooser();
}

// Collects everything the drill-down needs into one request. It ends quietly without a current
// cell or when the column and category have no detail.
void TfrmWZ_ZJHZB0::BtnRetailClick()
{
    if (!DBGridEh1->currentIndex().isValid())
        return;
    // Turns the view's column index into the grid's own column position, which ChooseDrillDown
    // decides by together with the category code.
    const int column = DBGridEh1->columnPosition(DBGridEh1->currentIndex().column());
    DrillDownRequest r;
    r.code = CurrentGridText(*DBGridEh1, u"HGH000"_s);
    r.caption = CurrentGridText(*DBGridEh1, u"TEMP00"_s);
    r.kind = ChooseDrillDown(column, r.code, true);
    if (r.kind == DrillDown::None)
        return;
    const auto [start, end] = period();
    const SessionValues &s = session();
    r.period = {storeroom(), start, end};
    // Counts as set for "Y" alone; an empty or different parameter value leaves the codes out.
    r.showDepartmentCode = m_showCodes == u"Y"_s;
    r.captionLabel = true;
    r.byAudit = GetCS(u"WZ_ZJMXASHRQ"_s, u"N"_s).trimmed() == u"Y"_s;
    r.decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS);
    try {
        SqlSession &db = hisDb();
        r.texts = {s.HospitalName, ECmb_CK->currentText(), start, end,
                   s.UserName,     ServerDateInWords(db)};
        // The server date was the last thing read for the texts; the transaction is closed before
        // the drill-down starts its own work.
        db.rollback();
        // The decrease by department has a second form with department codes. It needs a run of
        // its own and a banded report, so it leaves the common path here and returns before
        // ShowDrillDown.
        if (r.kind == DrillDown::DecreaseByDepartment && r.showDepartmentCode) {
            const ReportRun run
                = RunReportRoutine(db, u"SP_WZ_JSMXB0"_s, {r.period.storeroom, start, end});
            if (!ReportRunShown(run))
                return;
            // Kept in a member because ShowEmbeddedReport takes nothing but its kind and mode and
            // finds the run here.
            m_decreaseRun = run.runId;
            ShowEmbeddedReport(u"1"_s, u"V"_s);
            return;
        }
        ShowDrillDown(db, r, *DBGridEh2, *QueryJsmx);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// Fills the report from the run in m_decreaseRun, with the dates and storeroom now chosen as its
// texts. Kinds other than "1" return at once.
void TfrmWZ_ZJHZB0::ShowEmbeddedReport(const QString &kind, const QString &mode)
{
    if (kind != u"1"_s)
        return;
    const QString layout = u"库存物资减少明细表"_s;
    // Editing the layout needs neither a run nor data, so it is settled before the database is
    // touched.
    if (mode == u"D"_s) {
        QString error;
        PrintLayoutFile(layout, nullptr, {}, LayoutOutput::Edit, &error);
        return;
    }
    const auto [start, end] = period();
    const SessionValues &s = session();
    SqlSession &db = hisDb();
    const MonthPrintTexts texts {
        s.HospitalName, ECmb_CK->currentText(), start, end, s.UserName, {}};
    BandedReport report;
    QString error;
    bool filled = false;
    // Both ways out of this block roll back, so no transaction is held open while the report is
    // printed or looked at.
    try {
        filled = EmbeddedDecreaseReport(db, m_decreaseRun, texts, report, &error);
        db.rollback();
    } catch (const DbError &e) {
        db.rollback();
        ShowErrorDialog({}, e);
        return;
    }
    // A false result without an exception comes with its reason in error, which is shown in place
    // of the report.
    if (!filled) {
        ShowWarning(error);
        return;
    }
    // "D" has already returned, so any mode other than "P" ends in the preview.
    if (mode == u"P"_s)
        report.print();
    else
        report.preview();
}

void TfrmWZ_ZJHZB0::BtnPrintClick()
{
    // m_runId is 0 until a refresh has succeeded, so there is no run to print before that.
    if (m_runId < 1)
        return;
    const auto [start, end] = period();
    const SessionValues &s = session();
    try {
        SqlSession &db = hisDb();
        MonthPrintTexts texts {s.HospitalName, ECmb_CK->currentText(), start, end,
                               s.UserName,     ServerDateInWords(db)};
        db.rollback();
        // The signature line is added to the texts when the parameter is "Y"; otherwise
        // firstSignature keeps its default.
        if (wzParams().WZ_ZJBBHRKDSPRGD.trimmed() == u"Y"_s)
            texts.firstSignature = u"科室负责人："_s;
        // The lambda reads the rows of the run when it is called and rolls back before handing
        // over the result. It captures locals by reference, so it must have run before this method
        // returns.
        PreviewMonthReport([&](BandedReport &report, QString *error) {
            const bool filled = SummaryReport(db, m_runId, texts, report, error);
            db.rollback();
            return filled;
        });
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// Prints the grid rather than building a report from the run. The date of making comes from this
// computer's clock, where BtnPrintClick asks the server.
void TfrmWZ_ZJHZB0::ToolButton1Click()
{
    if (m_runId < 1)
        return;
    const auto [start, end] = period();
    const SessionValues &s = session();
    PrintGrid(DBGridEh1, s.HospitalName + u"库存物资增减汇总表"_s,
              u"仓库："_s + ECmb_CK->currentText() + u"   日期："_s + FormatDate8(start) + u"--"_s
                  + FormatDate8(end),
              u"   制表人:"_s + s.UserName + u"      制表时间:"_s
                  + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_ZJHZB0::BtnExitClick()
{
    close();
}

// 1 and 2 jump to the start and end date, alone or with Alt. The base form sees the key first, and
// setting key to 0 marks it as used.
void TfrmWZ_ZJHZB0::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (shift != Qt::NoModifier && shift != Qt::AltModifier)
        return;
    QWidget *from = qobject_cast<QWidget *>(sender);
    // A sender that is no widget gives a null pointer and counts as outside the dates. The
    // ancestor test covers the parts inside a picker, such as its edit field.
    const bool inDate = from
        && (DateStart->isAncestorOf(from) || DateEnd->isAncestorOf(from) || from == DateStart
            || from == DateEnd);
    // Inside a date a plain digit has to be typed into the field: 1 is entered there, while Alt+1
    // still jumps.
    if (inDate && shift == Qt::NoModifier)
        return;
    if (key == Qt::Key_1) {
        DateStart->setFocus();
        key = 0;
    } else if (key == Qt::Key_2) {
        DateEnd->setFocus();
        key = 0;
    }
}
