/*
 * Keeps two linked pages: a list of the department's materials and the ledger of one chosen
 * material. A double-click in the list or a pick in the lookup sets the shared item fields, from
 * which refreshLedger runs and shows the ledger. Each refresh starts a run on the server and then
 * reads its rows by run id; the ids are kept so that template and page prints use the run on the
 * screen. Refresh, locate, column choice and both single prints act on whichever page is in front.
 */
#include "reports/TfrmWZ_WZMXZ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"
#include "printing/GridPrinter.h"
#include "printing/TemplatePrint.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/LedgerPrinting.h"
#include "reports/Ledgers.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"
#include "reports/TfrmWZ_ZYLSDY.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The name under which FormShow loads the saved grid layouts.
const QString kSystemName = u"库存物资管理子系统"_s;

// The order of the fields is a contract with refreshLedger, which reads the pick by position: 0 is
// the name, 1 the size, 5 the item id and 6 the model. Inserting or moving a field here means
// changing those indexes too.
TQueryOption materialLookup()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXX00"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 160);
    o.addField(u"WZGG00"_s, u"规格"_s, 90);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    // These last three have no display width but still count towards the eight values
    // refreshLedger expects in a pick.
    o.addField(u"WZID00"_s, u"ID"_s, 0, false);
    o.addField(u"WZXH00"_s, u"型号"_s, 0, false);
    o.addField(u"WZDMBM"_s, u"编码"_s, 0, false);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.LiteralText = true;
    return o;
}

} // namespace

TfrmWZ_WZMXZ::TfrmWZ_WZMXZ(QWidget *parent, bool variant) : TfrmQueryModel(parent), m_variant(variant)
{
    setObjectName(u"frmWZ_WZMXZ"_s);
    setWindowTitle(u"库存物资明细帐"_s);
    setStartMaximized(true);
    // The controls must exist before the fills below, which write to the combos and date fields.
    buildControls();

    SqlSession &db = hisDb();
    FillReportCombo(*ECmb_WZSX, LedgerCategoryEntries(db), 0);
    fillSecondLevel();
    // The variant has no status combo, so the pointer stays null there and each use has to test
    // it.
    if (ECmb_YPZT)
        FillReportCombo(*ECmb_YPZT, {{u"正常"_s, u"Y"_s}, {u"停用"_s, u"N"_s}}, 0);
    const QDate today = QDate::currentDate();
    EndDate->setDate(today);
    // The variant starts at the first of January of the current year, so on 2024-05-17 it shows
    // 2024-01-01 to 2024-05-17; otherwise the start comes from the ini default.
    StartDate->setDate(m_variant ? QDate(today.year(), 1, 1)
                                 : ApplyDefaultDateFromIni(ReturnKeyIniPath(), today));
    PageControl1->setCurrentIndex(0);

    FollowCategoryCombo(this, ECmb_WZSX, [this] { fillSecondLevel(); });
    // Connected after the initial fills, so setting up the filters does not run the material list.
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZMXZ::refreshList);
    if (ECmb_YPZT)
        connect(ECmb_YPZT, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZMXZ::refreshList);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseListRow(index.row()); });
    // While the lookup's popup is busy, Return does not start a ledger run, as the pick may not be
    // complete yet.
    connect(IEdtMC, &TInputEditBDE::returnPressed, this, [this] {
        if (!IEdtMC->popupBusy())
            refreshLedger();
    });
}

TfrmWZ_WZMXZ::~TfrmWZ_WZMXZ() = default;

void TfrmWZ_WZMXZ::buildControls()
{
    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZMXZ::BtnPrintClick);
    AddToolButton(frame.bar, u"BtnPrintAll"_s, u"连续打印"_s, this, &TfrmWZ_WZMXZ::BtnPrintAll);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_WZMXZ::ToolButton1Click);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB);
    if (!m_variant)
        ECmb_YPZT = AddReportCombo(this, filters, u"状态"_s, u"ECmb_YPZT"_s, 70);
    AddReportCaption(this, filters, u"库 存 物 资 明 细 帐"_s);
    filters->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    frame.root->addWidget(PageControl1, 1);

    m_list = new QSqlQueryModel(this);
    DBGridEh2 = MakeReportGrid(this, u"DBGridEh2"_s, LedgerMaterialColumns(m_variant), m_list);
    DBGridEh2->agent()->AgentCreate();
    PageControl1->addTab(DBGridEh2, u"物资信息"_s);

    auto *ledgerPage = new QWidget(this);
    auto *ledgerLayout = new QVBoxLayout(ledgerPage);
    ledgerLayout->setContentsMargins(0, 2, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(new QLabel(u"名称"_s, ledgerPage));
    IEdtMC = new TInputEditBDE(ledgerPage);
    IEdtMC->setObjectName(u"IEdtMC"_s);
    IEdtMC->setDataBaseName(u"HIS_DB"_s);
    IEdtMC->setDispWinWidth(480);
    IEdtMC->setQueryOption(materialLookup());
    IEdtMC->setFixedWidth(180);
    row->addWidget(IEdtMC);
    row->addSpacing(12);
    row->addWidget(new QLabel(u"日期"_s, ledgerPage));
    StartDate = MakeDatePicker(ledgerPage, u"StartDate"_s);
    row->addWidget(StartDate);
    row->addWidget(new QLabel(u"--"_s, ledgerPage));
    EndDate = MakeDatePicker(ledgerPage, u"EndDate"_s);
    row->addWidget(EndDate);
    row->addSpacing(12);
    LabelPM = AddValueLabel(ledgerPage, row, u"品名："_s, u"LabelPM"_s);
    LabelGG = AddValueLabel(ledgerPage, row, u"规格："_s, u"LabelGG"_s);
    LabelXH = AddValueLabel(ledgerPage, row, u"型号："_s, u"LabelXH"_s);
    row->addStretch();
    ledgerLayout->addLayout(row);
    m_ledger = new QSqlQueryModel(this);
    DBGridEh1 = MakeReportGrid(ledgerPage, u"DBGridEh1"_s, ItemLedgerColumns(m_variant), m_ledger);
    DBGridEh1->agent()->AgentCreate();
    ledgerLayout->addWidget(DBGridEh1, 1);
    PageControl1->addTab(ledgerPage, u"物资帐页"_s);
    // The navigator steps through the ledger grid, not the material list, and puts the current
    // cell in the first column of the row asked for.
    AddListNavigator(frame.bar, DBGridEh1, [this](int r) {
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(r, 0));
    });
}

void TfrmWZ_WZMXZ::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, LedgerSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

void TfrmWZ_WZMXZ::FormShow()
{
    // The variant loads no saved layout and keeps the columns it was built with.
    if (m_variant)
        return;
    try {
        LoadGridLayout(kSystemName, this);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    // Also reached when the layout could not be loaded: after the error dialog the window still
    // opens on the material list.
    PageControl1->setCurrentIndex(0);
}

// Turns the two category combos into one code prefix. It needs the database, and both callers,
// refreshList and BtnPrintAll, call it inside their try blocks so that a DbError ends in the error
// dialog.
QString TfrmWZ_WZMXZ::codePrefix()
{
    return StockCodePrefix(hisDb(), ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
}

void TfrmWZ_WZMXZ::TBtnRefreshClick()
{
    if (PageControl1->currentIndex() == 0)
        refreshList();
    else
        refreshLedger();
}

void TfrmWZ_WZMXZ::refreshList()
{
    try {
        // The place in the list is remembered by row number, not by material. With row 7 current
        // and 5 rows after the refresh, 7 is out of range and no row is set; with 20 rows, row 7
        // becomes current again, whatever material it now holds.
        const int before = DBGridEh2->currentIndex().row();
        // A null status combo passes an empty status, which is how the variant runs.
        const ReportRun run = RunLedgerMaterials(hisDb(), session().DeptId, codePrefix(),
                                                 ECmb_YPZT ? ECmb_YPZT->currentValue() : QString());
        // When the run is not to be shown, the old rows and the old run id both stay, so they
        // still belong together.
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_list, LedgerMaterialRows(run.runId));
        // Stored after its rows are read: if the read throws, the id does not move on to a run
        // that never reached the grid.
        m_listRun = run.runId;
        DBGridEh2->clearFilter();
        if (before >= 0 && before < m_list->rowCount())
            DBGridEh2->setCurrentIndex(DBGridEh2->gridModel()->index(before, 0));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZMXZ::chooseListRow(int row)
{
    // A double-click can arrive with a row the list no longer has, and an invalid index gives row
    // -1; both are ignored.
    if (row < 0 || row >= m_list->rowCount())
        return;
    const auto value = [&](const QString &field) {
        return m_list->record(row).value(field).toString().trimmed();
    };
    m_wzid = value(u"WZID00"_s);
    m_name = value(u"WZMC00"_s);
    m_size = value(u"WZGG00"_s);
    m_model = value(u"WZXH00"_s);
    LabelPM->setText(m_name);
    LabelGG->setText(m_size);
    LabelXH->setText(m_model);
    // The page is switched before the refresh because refreshLedger moves the focus to the ledger
    // grid, which sits on that page.
    PageControl1->setCurrentIndex(1);
    refreshLedger();
}

void TfrmWZ_WZMXZ::refreshLedger()
{
    // Takes the focus from the lookup and the date fields before their values are read.
    DBGridEh1->setFocus();
    const QStringList pick = IEdtMC->ResultList();
    // A pick replaces the chosen material when the lookup still has text and the result holds all
    // eight fields. Otherwise the material chosen earlier is kept, so a plain refresh runs the
    // same item with new dates.
    if (!IEdtMC->text().trimmed().isEmpty() && pick.size() >= 8) {
        m_name = pick.value(0).trimmed();
        m_size = pick.value(1).trimmed();
        m_wzid = pick.value(5).trimmed();
        m_model = pick.value(6).trimmed();
        LabelPM->setText(m_name);
        LabelGG->setText(m_size);
        LabelXH->setText(m_model);
        // The text stays in the box, so the pick is dropped once taken; otherwise the next refresh
        // would apply it again over a material double-clicked in the list since.
        IEdtMC->clearResultList();
    }
    // Before a first choice there is no item to run, so the refresh ends without a message.
    if (m_wzid.isEmpty())
        return;
    try {
        const ReportRun run = RunItemLedger(hisDb(), session().DeptId, m_wzid.toLongLong(),
                                            StartDate->date(), EndDate->date(), m_variant);
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_ledger, ItemLedgerRows(run.runId));
        // BtnPrintClick and printLedgerPage print from this id, so it changes together with the
        // rows.
        m_ledgerRun = run.runId;
        DBGridEh1->clearFilter();
        if (m_ledger->rowCount() > 0)
            DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(0, 0));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZMXZ::TBtnLocateClick()
{
    (PageControl1->currentIndex() == 0 ? DBGridEh2 : DBGridEh1)->filterByColumn();
}

void TfrmWZ_WZMXZ::BtnSelectClick()
{
    WzDataGrid *grid = PageControl1->currentIndex() == 0 ? DBGridEh2 : DBGridEh1;
    ChooseKeptColumns(*grid, objectName());
}

// Prints the page in front, by template or by the built-in layout. The parameter entry decides:
// "N", also with blanks around it, means built-in, and any other text, even an empty one, goes to
// PrintByTemplate.
void TfrmWZ_WZMXZ::BtnPrintClick()
{
    const WzParameters &p = wzParams();
    if (PageControl1->currentIndex() == 1) {
        if (m_ledger->rowCount() == 0 || m_wzid.isEmpty())
            return;
        // Entry 12 governs the ledger page, entry 11 the material list.
        const QString entry = p.CustomFormatFlags[12].trimmed();
        if (entry != u"N"_s) {
            const QString view = m_variant ? u"VW_WZ_WZMXZ0_WZZY_JV_MSQL"_s
                                           : u"VW_WZ_WZMXZ0_WZZY_MSQL"_s;
            // Two queries on the same run: the first gives one row, the second all rows in the
            // same order. Both take the stored run id, so the print follows the last run shown and
            // not dates changed since.
            PrintByTemplate({u"select * from "_s + view + u" where TJID00 = ? order by TJPX00 limit 1"_s,
                             {m_ledgerRun}},
                            {u"select * from "_s + view + u" where TJID00 = ? order by TJPX00"_s,
                             {m_ledgerRun}},
                            u"0"_s, entry);
            return;
        }
        printLedgerPage();
        return;
    }
    if (m_list->rowCount() == 0)
        return;
    const QString entry = p.CustomFormatFlags[11].trimmed();
    if (entry != u"N"_s) {
        PrintByTemplate({u"select * from VW_WZ_WZMXZ0_WZXX_MSQL where TJID00 = ? order by TJPX00 limit 1"_s,
                         {m_listRun}},
                        {u"select * from VW_WZ_WZMXZ0_WZXX_MSQL where TJID00 = ? order by TJPX00"_s,
                         {m_listRun}},
                        u"0"_s, entry);
        return;
    }
    PrintMaterialList(*DBGridEh2);
}

void TfrmWZ_WZMXZ::printLedgerPage()
{
    PreviewDetailLedger(m_ledgerRun, m_wzid.toLongLong(), VariantLedgerPage(m_variant));
}

void TfrmWZ_WZMXZ::BtnPrintAll()
{
    // The dialog gets the same variant flag, so the continuous print follows the same kind of
    // ledger as this window.
    TfrmWZ_ZYLSDY dialog(this, m_variant);
    // The items are asked for with text bounds that cover whole days: 2024-03-01 to 2024-03-31
    // becomes "20240301 00:00:00" to "20240331 23:59:59", so movements late on the last day count.
    const QString start = StartDate->date().toString(u"yyyyMMdd"_s) + u" 00:00:00"_s;
    const QString end = EndDate->date().toString(u"yyyyMMdd"_s) + u" 23:59:59"_s;
    try {
        dialog.setRange(StartDate->date(), EndDate->date());
        dialog.openItems(session().DeptId, start, end, codePrefix());
    } catch (const DbError &e) {
        // If the items cannot be read, the dialog is dropped without ever being shown.
        ShowErrorDialog({}, e);
        return;
    }
    presenter().execModal(&dialog);
}

// Prints the grid in front as it stands, with no template or ledger layout. The ledger's texts use
// the item fields set by the last choice and the dates now in the controls.
void TfrmWZ_WZMXZ::ToolButton1Click()
{
    const SessionValues &s = session();
    const QDate today = QDate::currentDate();
    if (PageControl1->currentIndex() == 1) {
        if (m_ledger->rowCount() == 0 || m_wzid.isEmpty())
            return;
        const GridPrintTexts t = ItemLedgerPrintTexts(s.HospitalName, s.UserName, m_name, m_size,
                                                      m_model, StartDate->date(), EndDate->date(), today);
        PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
        return;
    }
    if (m_list->rowCount() == 0)
        return;
    // The heading carries the end date alone, as the material list is run without a date range.
    PrintGrid(DBGridEh2, s.HospitalName + u"物资情况"_s,
              u"仓库名称:"_s + s.DeptName + u"   日期："_s + EndDate->date().toString(u"yyyy.MM.dd"_s),
              u"操作员:"_s + s.UserName + u"        制表时间:"_s + today.toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_WZMXZ::BtnExitClick()
{
    // Both models are emptied before the window closes, which releases their query results even if
    // the window object lives on.
    m_ledger->clear();
    m_list->clear();
    close();
}
