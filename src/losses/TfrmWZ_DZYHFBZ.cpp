/*
 * Builds the ledger window, runs the ledger for the material picked in the lookup and prints what
 * was run. A refresh takes the material, the two dates and the day, month or year choice, has the
 * database produce a run, and reads that run's rows into the grid by its id. The run id and its
 * material are then kept as a pair, because the lookup can move on to another material while the
 * grid still shows the earlier one. Layout printing works from that pair, grid printing from the
 * grid and the labels. Before the first refresh the run id is 0.
 */
#include "losses/TfrmWZ_DZYHFBZ.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "losses/LossWorkflow.h"
#include "printing/LayoutFilePrints.h"
#include "printing/TfrmPrintGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Department and date come first, then the quantities gained, given up and held. The widths add up
// to 160 + 90 + 3 * 80 = 490.
QList<WzGridColumn> ledgerColumns()
{
    return {ReadOnlyColumn(u"KSMC00"_s, u"科室名称"_s, 160), ReadOnlyColumn(u"QRRQ00"_s, u"日期"_s, 90),
            QuantityColumn(u"ZJSL00"_s, u"增加"_s, 80), QuantityColumn(u"JSSL00"_s, u"减少"_s, 80),
            QuantityColumn(u"JCS000"_s, u"结存"_s, 80)};
}

} // namespace

// The widgets and the row model have the window or its header panel as parent, so Qt deletes them
// and the member pointers need no cleanup. No ledger is run here; the grid starts on an empty
// model.
TfrmWZ_DZYHFBZ::TfrmWZ_DZYHFBZ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_DZYHFBZ"_s);
    setWindowTitle(LedgerCaption());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_DZYHFBZ::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_DZYHFBZ::TBtnPrintClick);
    AddToolButton(toolBar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_DZYHFBZ::ToolButton1Click);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_DZYHFBZ::TBtnExitClick);
    // A tool bar shows a widget through the action that addWidget() returns, so the button is
    // hidden through that action and not through the button itself.
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(toolBar);

    auto *title = new QLabel(LedgerTitle(), this);
    title->setObjectName(u"PanelTitle"_s);
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(6, 2, 6, 2);
    IEdtMC = new TInputEditBDE(header);
    IEdtMC->setObjectName(u"IEdtMC"_s);
    IEdtMC->setDataBaseName(u"HIS_DB"_s);
    IEdtMC->setDispWinWidth(520);
    IEdtMC->setMinimumWidth(200);
    IEdtMC->setQueryOption(MaterialPickLookupOption(true));
    IEdtMC->setInputFieldIndex(svPYM);
    auto *materialLabel = new QLabel(u"品名(&1)"_s, header);
    materialLabel->setBuddy(IEdtMC);
    grid->addWidget(materialLabel, 0, 0);
    grid->addWidget(IEdtMC, 0, 1);
    // Adds a caption on row 1 with its value label in the next column: captions at 0, 2, 4 and 6
    // put the values at 1, 3, 5 and 7. Plain text format keeps markup characters in a material
    // name from being rendered.
    const auto shown = [&](const QString &caption, const QString &name, int column) {
        grid->addWidget(new QLabel(caption, header), 1, column);
        auto *value = new QLabel(header);
        value->setObjectName(name);
        value->setTextFormat(Qt::PlainText);
        value->setMinimumWidth(80);
        grid->addWidget(value, 1, column + 1);
        return value;
    };
    LabelPM = shown(u"品名："_s, u"LabelPM"_s, 0);
    LabelGG = shown(u"规格："_s, u"LabelGG"_s, 2);
    LabelXH = shown(u"型号："_s, u"LabelXH"_s, 4);
    LabelJLDW = shown(u"计量单位："_s, u"LabelJLDW"_s, 6);
    grid->addWidget(new QLabel(u"日期"_s, header), 0, 2);
    StartDate = MakeDatePicker(header, u"StartDate"_s);
    grid->addWidget(StartDate, 0, 3);
    grid->addWidget(new QLabel(u"--"_s, header), 0, 4);
    EndDate = MakeDatePicker(header, u"EndDate"_s);
    grid->addWidget(EndDate, 0, 5);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(u"显示类别"_s, header));
    auto *group = new QButtonGroup(header);
    // The button group makes the choices exclusive. It is given no ids, so displayKind() asks the
    // buttons themselves.
    const auto kind = [&](const QString &caption, const QString &name) {
        auto *b = new QRadioButton(caption, header);
        b->setObjectName(name);
        group->addButton(b);
        kinds->addWidget(b);
        return b;
    };
    rbDay = kind(u"日"_s, u"rbDay"_s);
    rbMonth = kind(u"月"_s, u"rbMonth"_s);
    rbYear = kind(u"年"_s, u"rbYear"_s);
    rbDay->setChecked(true);
    grid->addLayout(kinds, 0, 6, 1, 2);
    // Columns 0 to 7 hold the fields; the empty column 8 takes the spare width, so the fields stay
    // together on the left.
    grid->setColumnStretch(8, 1);
    layout->addWidget(header);

    DBGridEhFBZ = new WzDataGrid(this);
    DBGridEhFBZ->setObjectName(u"DBGridEhFBZ"_s);
    m_rows = new QSqlQueryModel(this);
    m_rows->clear(); // until it runs, a query model offers rows to fetch for ever
    DBGridEhFBZ->setColumns(ledgerColumns());
    DBGridEhFBZ->setSourceModel(m_rows);
    DBGridEhFBZ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGridEhFBZ, 1);
    // Moving to another row keeps the current column. Without a current cell that column is -1,
    // which would give an invalid index, so max() turns it into 0.
    AddListNavigator(toolBar, DBGridEhFBZ, [this](int row) {
        DBGridEhFBZ->setCurrentIndex(
            DBGridEhFBZ->gridModel()->index(row, std::max(0, DBGridEhFBZ->currentIndex().column())));
    });
}

TfrmWZ_DZYHFBZ::~TfrmWZ_DZYHFBZ() = default;

void TfrmWZ_DZYHFBZ::FormShow()
{
    ShowServerDay(StartDate, EndDate);
    // The focus starts in the lookup because a refresh does nothing until a material is picked.
    IEdtMC->setFocus();
}

void TfrmWZ_DZYHFBZ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(LossListHint());
}

LedgerMaterial TfrmWZ_DZYHFBZ::pickedMaterial() const
{
    // An emptied or blank edit counts as no pick, whatever the lookup's result list would yield.
    if (IEdtMC->text().trimmed().isEmpty())
        return {};
    return PickedMaterialFromLookup(IEdtMC->ResultList());
}

// Gives the code passed to the ledger run: 3 for year, 2 for month, otherwise 1. Day is thus also
// the fallback when neither of the other buttons is checked.
QString TfrmWZ_DZYHFBZ::displayKind() const
{
    return rbYear->isChecked() ? u"3"_s : rbMonth->isChecked() ? u"2"_s : u"1"_s;
}

void TfrmWZ_DZYHFBZ::TBtnRefreshClick()
{
    const LedgerMaterial material = pickedMaterial();
    // Without a material nothing is run, and the grid, the labels and the stored run stay as they
    // are.
    if (material.WZID00.isEmpty())
        return;
    try {
        const LedgerRun run = RunDistributionLedger(hisDb(), material.WZID00.toLongLong(),
                                                    StartDate->date(), EndDate->date(),
                                                    displayKind());
        // A false result ends the refresh before the rows are read, so the previous run stays the
        // current one.
        if (!ReportRunShown(run))
            return;
        const DocumentListQuery rows = LedgerRows(run.runId);
        ReadLinesModel(*m_rows, rows);
        // Stored only after the rows have been read. If the run or the reading throws a DbError,
        // the id and the material still describe the previous run and the labels below are not
        // touched.
        m_runId = run.runId;
        m_runMaterial = material;
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    // The labels name the material of the rows the grid shows.
    LabelPM->setText(m_runMaterial.WZMC00);
    LabelGG->setText(m_runMaterial.WZGG00);
    LabelXH->setText(m_runMaterial.WZXH00);
    LabelJLDW->setText(m_runMaterial.JLDW00);
}

void TfrmWZ_DZYHFBZ::TBtnPrintClick()
{
    // The material of the run wins over the lookup: after a refresh for one material, picking
    // another without refreshing still prints the first. The lookup counts only while there is no
    // run.
    const LedgerMaterial material = m_runId != 0 ? m_runMaterial : pickedMaterial();
    if (material.WZID00.isEmpty())
        return;
    if (!LayoutFileAvailable(QString::fromUtf16(kLedgerLayout)))
        return;
    try {
        BandedReport report;
        QString error;
        if (!report.load(LayoutFilePath(QString::fromUtf16(kLedgerLayout)), &error))
            throw DbError(error);
        // Before the first refresh m_runId is passed as 0, together with the material picked in
        // the lookup.
        FillLedgerReport(report, hisDb(), m_runId, material.WZID00.toLongLong(),
                         session().HospitalName);
        report.preview(this);
    } catch (const std::exception &) {
        presenter().messageBox(u"警告"_s, LedgerPrintFailedMessage(), Presenter::Icon::Error);
    }
}

void TfrmWZ_DZYHFBZ::ToolButton1Click()
{
    // Either a pick or an earlier run is enough to go on, so clearing the lookup after a refresh
    // does not stop the print.
    if (pickedMaterial().WZID00.isEmpty() && m_runId == 0)
        return;
    // The texts come from the labels and not from the lookup, so the heading names the material
    // whose rows are in the grid. The first member stays empty, as the labels hold no id.
    const LedgerMaterial shownMaterial {{}, LabelPM->text(), LabelGG->text(), LabelXH->text(),
                                        LabelJLDW->text()};
    const GridPrintTexts t
        = LedgerGridPrintTexts(shownMaterial, session().UserName, ServerClock::now().date());
    // The date in these texts is the server's day, not the workstation's.
    PrintGrid(DBGridEhFBZ, t.title, t.subtitle, t.footer);
}

void TfrmWZ_DZYHFBZ::TBtnExitClick()
{
    close();
}

// A key of 0 means it has been consumed. The base class goes first, then Alt+1, then the lookup,
// and what remains goes to the grid's key handling.
void TfrmWZ_DZYHFBZ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        IEdtMC->setFocus();
        key = 0;
        return;
    }
    if (sender == IEdtMC) {
        // While the popup is busy Enter belongs to it and must not start a run. The return below
        // holds for other keys too, so typing in the lookup does not reach the grid's keys.
        if (!IEdtMC->popupBusy() && lookupEnterKey(key))
            TBtnRefreshClick();
        return;
    }
    ReadOnlyGridKey(this, sender, *DBGridEhFBZ, key, shift);
}
