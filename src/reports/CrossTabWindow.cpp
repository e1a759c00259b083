/*
 * Runs a category statistic on the server and shows the result in a grid whose columns are known
 * only once the run has answered. The constructor builds the controls the kind's setup asks for
 * and fills them before a category change can start a run; FormShow makes the first one. A refresh
 * calls the routine, counts the categories, builds the statement, loads the model and makes the
 * columns from the record that came back. Printing, export and the detail window take the loaded
 * rows and the controls and do not call the routine again.
 */
#include "reports/CrossTabWindow.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridExcelExport.h"
#include "components/GridLayouts.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/CrossTabDetail.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The seconds are shown because the range ends at 23:59:59 by default; with hours and minutes
// alone they would be sent unseen.
QTimeEdit *makeTimePicker(QWidget *parent, const QString &name, const QTime &time)
{
    auto *picker = new QTimeEdit(time, parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(u"HH:mm:ss"_s);
    return picker;
}

} // namespace

// StartTime, EndTime, ChkSL and ChkJE are created only when the setup has times and stay null
// otherwise, so code that uses them has to test them first.
CrossTabWindow::CrossTabWindow(CrossTabKind kind, QWidget *parent)
    : TfrmQueryModel(parent), m_kind(kind)
{
    const CrossTabSetup &setup = crossTabSetup(kind);
    setObjectName(setup.formName);
    setWindowTitle(setup.caption);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddToolButton(frame.bar, u"TBtnRefresh"_s, u"统计(&R)"_s, this,
                  &CrossTabWindow::TBtnRefreshClick);
    QToolButton *locate = AddToolButton(frame.bar, u"TBtnLocate"_s, u"查找(&L)"_s, this,
                                        &CrossTabWindow::TBtnLocateClick);
    QToolButton *select = AddToolButton(frame.bar, u"BtnSelect"_s, u"选项(&O)"_s, this,
                                        &CrossTabWindow::BtnSelectClick);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this,
                  &CrossTabWindow::ToolButton1Click);
    if (kind == CrossTabKind::CKEJFLTJ) {
        AddToolButton(frame.bar, u"TBtnImEXL"_s, u"导出Excel"_s, this,
                      &CrossTabWindow::TBtnImEXLClick);
        // A widget on a QToolBar is hidden through the action that holds it, so the loop looks for
        // the actions of the two buttons instead of hiding the buttons themselves.
        for (QAction *action : frame.bar->actions()) {
            if (frame.bar->widgetForAction(action) == locate
                || frame.bar->widgetForAction(action) == select)
                action->setVisible(false);
        }
    }
    AddToolButton(frame.bar, u"BtnExit"_s, u"退出(&X)"_s, this, &CrossTabWindow::BtnExitClick);

    QHBoxLayout *filters = frame.filters;
    LabWZSX = new QLabel(u"类别"_s, this);
    LabWZSX->setObjectName(u"LabWZSX"_s);
    filters->addWidget(LabWZSX);
    ECmb_WZSX = makeFilterCombo(this, u"ECmb_WZSX"_s, 120);
    filters->addWidget(ECmb_WZSX);
    LabWZSX->setBuddy(ECmb_WZSX);
    // The combo exists even when it is hidden, which lets currentRequest and categoryText read it
    // without a test.
    if (!setup.category) {
        LabWZSX->setVisible(false);
        ECmb_WZSX->setVisible(false);
    }
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"统计日期"_s, this));
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    EndDate = MakeDatePicker(this, u"EndDate"_s);
    filters->addWidget(StartDate);
    if (setup.times) {
        StartTime = makeTimePicker(this, u"StartTime"_s, QTime(0, 0, 0));
        filters->addWidget(StartTime);
    }
    filters->addWidget(new QLabel(u"--"_s, this));
    filters->addWidget(EndDate);
    if (setup.times) {
        EndTime = makeTimePicker(this, u"EndTime"_s, QTime(23, 59, 59));
        filters->addWidget(EndTime);
        filters->addSpacing(12);
        ChkSL = new QCheckBox(u"显示数量"_s, this);
        ChkSL->setObjectName(u"ChkSL"_s);
        ChkSL->setChecked(true);
        ChkJE = new QCheckBox(u"显示金额"_s, this);
        ChkJE->setObjectName(u"ChkJE"_s);
        ChkJE->setChecked(true);
        filters->addWidget(ChkSL);
        filters->addWidget(ChkJE);
    }

    // The grid stays bound to this one model; a run refills it in place.
    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, {}, m_rows);
    // The result brings its own total row, so no footer is needed below it.
    DBGridEh1->setFooterVisible(false);
    if (setup.detail)
        connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
                &CrossTabWindow::DBGridEh1DblClick);

    ShowServerDay(StartDate, EndDate);
    QList<ComboEntry> categories = firstLevelCategories(hisDb());
    categories << allCategoriesEntry();
    FillReportCombo(*ECmb_WZSX, categories, -1);
    // Connected last, because filling the combo can change its current index and would start a run
    // before the window is shown. From here on a new category runs at once, while new dates wait
    // for the button.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &CrossTabWindow::TBtnRefreshClick);
}

CrossTabWindow::~CrossTabWindow() = default;

void CrossTabWindow::FormShow()
{
    TBtnRefreshClick();
}

CrossTabRequest CrossTabWindow::currentRequest() const
{
    // Without time controls the request keeps its defaults, 00:00:00 and 23:59:59. The dates go in
    // as picked.
    CrossTabRequest r;
    r.start = StartDate->date();
    r.end = EndDate->date();
    r.category = ECmb_WZSX->currentValue().trimmed();
    r.deptId = session().DeptId;
    if (StartTime)
        r.startTime = StartTime->time();
    if (EndTime)
        r.endTime = EndTime->time();
    return r;
}

QString CrossTabWindow::categoryText() const
{
    return ECmb_WZSX->currentText();
}

// The routine leaves its result on the connection it was called on, so the count, the titles and
// the rows must be read through the same session, after the call.
void CrossTabWindow::TBtnRefreshClick()
{
    const CrossTabSetup &setup = crossTabSetup(m_kind);
    if (m_kind != CrossTabKind::YJFYTJ)
        DBGridEh1->setFocus();
    // Counted before the call, so a run that fails counts as well.
    ++m_runs;
    try {
        const CrossTabAnswer answer = RunCrossTab(hisDb(), m_kind, currentRequest());
        // A message from the routine ends the run here; the grid keeps its former rows and
        // columns, and m_statement stays as it was.
        if (!answer.succeeded()) {
            ShowErrorDialog(u"统计出错"_s, answer.userMessage, answer.systemMessage);
            return;
        }
        const int n = CrossTabCategoryCount(hisDb());
        CrossTabMeasures measures;
        // The two boxes are created together, so one test covers both; without them both measures
        // are shown.
        if (ChkSL) {
            measures.quantities = ChkSL->isChecked();
            measures.amounts = ChkJE->isChecked();
        }
        const QString sql
            = CrossTabStatement(n, setup.view, m_kind == CrossTabKind::CKEJFLTJ, measures);
        const QMap<QString, QString> titles = CrossTabCategoryTitles(hisDb());
        ReadLinesModel(*m_rows, {sql, {}});
        // Set after the load, so an exception from the load leaves the former statement in place.
        m_statement = sql;
        // CrossTabColumns works by position, so the names are taken from the loaded record in its
        // order. Two categories with both measures give name, key, four category fields and two
        // totals, 8 in all.
        QStringList fields;
        const QSqlRecord record = m_rows->record();
        for (int i = 0; i < record.count(); ++i)
            fields << record.fieldName(i);
        DBGridEh1->setColumns(CrossTabColumns(fields, titles, setup.firstTitle, setup.firstWidth,
                                              StockAmountFormat(wzParams())));
        // A filter set on the former result could hide rows of the new one.
        DBGridEh1->clearFilter();
        // This has to follow setColumns, which has just replaced the columns the layout or the
        // agent works on. CKEJFLTJ gets neither.
        if (setup.storedLayout)
            LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
        else if (m_kind != CrossTabKind::CKEJFLTJ)
            DBGridEh1->agent()->AgentCreate();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void CrossTabWindow::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void CrossTabWindow::BtnSelectClick()
{
    // The choice follows the same flag as the refresh, so columns are chosen by the means that
    // arranged them. The stored choice goes by the object name, which is the setup's form name.
    if (crossTabSetup(m_kind).storedLayout)
        DBGridEh1->chooseColumns(objectName());
    else
        DBGridEh1->agent()->ShowColumnChooser();
}

void CrossTabWindow::ToolButton1Click()
{
    // An empty result prints nothing and gives no message.
    if (m_rows->rowCount() == 0)
        return;
    const GridPrintTexts t
        = CrossTabPrintTexts(m_kind, session().HospitalName, categoryText(), currentRequest(),
                             session().UserName, ServerClock::now().date());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void CrossTabWindow::TBtnImEXLClick()
{
    if (m_rows->rowCount() == 0)
        return;
    const GridPrintTexts t = CrossTabExportTexts(categoryText(), currentRequest(),
                                                 session().UserName, ServerClock::now().date());
    ExportGridToExcel(t.title, t.subtitle, t.footer, *DBGridEh1);
}

void CrossTabWindow::BtnExitClick()
{
    close();
}

void CrossTabWindow::DBGridEh1DblClick()
{
    const CrossTabSetup &setup = crossTabSetup(m_kind);
    if (!setup.detail || m_rows->rowCount() == 0)
        return;
    // Without a current cell the row is -1, and the first row is taken.
    const int row = std::max(0, DBGridEh1->currentIndex().row());
    const int keyColumn = m_rows->record().indexOf(u"KSBH00"_s);
    // The row on screen is translated to the model's row, since a filter can make them differ. The
    // key is read from the model because its column is hidden.
    QString key = m_rows->index(DBGridEh1->gridModel()->sourceRow(row), keyColumn)
                      .data()
                      .toString()
                      .trimmed();
    // The total row belongs to no single department or supplier; an empty key makes the detail
    // window list them all.
    if (key == QString::fromUtf16(kCrossTabTotalKey))
        key.clear();
    CrossTabDetailKind detail = CrossTabDetailKind::StockOut;
    if (m_kind == CrossTabKind::KSRKHZB)
        detail = CrossTabDetailKind::StockIn;
    else if (m_kind == CrossTabKind::KSTHHZB)
        detail = CrossTabDetailKind::SupplierReturn;
    ShowCrossTabDetail(detail, StartDate->date(), EndDate->date(), categoryText(), key, this);
}

void CrossTabWindow::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // The base class goes first and may use up the key by setting it to 0. The keypad flag is
    // masked out because the keypad's Enter carries it and would otherwise count as a modified
    // key.
    if (key == 0 || (shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && KeyFromWithin(sender, DBGridEh1)
        && crossTabSetup(m_kind).detail) {
        key = 0;
        DBGridEh1DblClick();
    }
}
