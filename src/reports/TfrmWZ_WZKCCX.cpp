/*
 * Queries the stock of the session's department and prints the result. Filter changes lead to
 * TBtnRefreshClick, which collects the filters, starts a run and reads its rows into a paged
 * model. The manufacturer and supplier combos each have a hidden lookup that Space lays over them,
 * and its pick goes back into the combo when the lookup loses the focus. Because the model holds
 * only the pages read so far, both prints first fetch the remaining rows.
 */
#include "reports/TfrmWZ_WZKCCX.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemName = u"库存物资管理子系统"_s;

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both are
// accepted.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmWZ_WZKCCX::TfrmWZ_WZKCCX(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_WZKCCX"_s);
    setWindowTitle(u"物资库存查询"_s);
    setStartMaximized(true);
    buildControls();

    SqlSession &db = hisDb();
    FillReportCombo(*ECmb_WZSX, StockCategoryEntries(db), -1);
    fillSecondLevel();
    // The supplier and manufacturer lists are restricted when the parameter is exactly Y; a
    // missing parameter counts as N.
    const bool deptOnly = GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s) == u"Y"_s;
    FillReportCombo(*EcombGHDW, StockSupplierEntries(db, deptOnly, session().DeptId));
    FillReportCombo(*EcombSCCJ, StockManufacturerEntries(db, deptOnly, session().DeptId));
    IedtSCCJ->setQueryOption(StockManufacturerLookupOption(session().DeptId));
    IedtGHDW->setQueryOption(StockSupplierLookupOption(session().DeptId));

    // The filters refresh as they change (the category through its second level).
    FollowCategoryCombo(
        this, ECmb_WZSX, [this] { fillSecondLevel(); }, [this] { TBtnRefreshClick(); });
    // The combos are filled before they are connected, so building the window starts no stock run.
    // The first one comes from FormShow.
    for (TExpandComboBox *combo : {ECmb_EJLB, EcombSCCJ, EcombGHDW})
        connect(combo, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZKCCX::TBtnRefreshClick);
    // clicked is sent for a user's click but not for setChecked, so setting the box from code does
    // not refresh.
    connect(ChkPH, &QCheckBox::clicked, this, &TfrmWZ_WZKCCX::TBtnRefreshClick);
}

TfrmWZ_WZKCCX::~TfrmWZ_WZKCCX() = default;

void TfrmWZ_WZKCCX::buildControls()
{
    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZKCCX::BtnPrintClick);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_WZKCCX::ToolButton1Click);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB, 130, true);
    // The label has to stand before its combo in the row, so it is made without a buddy and gets
    // one as soon as the combo exists.
    QLabel *second = AddAcceleratorLabel(this, filters, u"(&2)"_s, nullptr);
    EcombSCCJ = AddReportCombo(this, filters, u"生产厂家"_s, u"EcombSCCJ"_s, 180);
    second->setBuddy(EcombSCCJ);
    QLabel *third = AddAcceleratorLabel(this, filters, u"(&3)"_s, nullptr);
    EcombGHDW = AddReportCombo(this, filters, u"供货单位"_s, u"EcombGHDW"_s, 180);
    third->setBuddy(EcombGHDW);
    ChkPH = new QCheckBox(u"是否区分批号"_s, this);
    ChkPH->setObjectName(u"ChkPH"_s);
    ChkPH->setChecked(true);
    AddAcceleratorLabel(this, filters, u"(&4)"_s, ChkPH);
    filters->addWidget(ChkPH);

    // The lookups lie over their combos while the user searches.
    const auto makeLookup = [this](const QString &name) {
        auto *edit = new TInputEditBDE(this);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(420);
        // The window has to see the lookup's FocusOut, because that is the moment its pick is
        // taken over.
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    IedtSCCJ = makeLookup(u"IedtSCCJ"_s);
    IedtGHDW = makeLookup(u"IedtGHDW"_s);

    m_rows = new PagedQueryModel(this);
    // The parameter works in reverse: Y hides the footer, and other values show it. The same flag
    // goes to the columns and to the grid so that the two agree.
    const bool footer = GetCS(u"WZ_KCCXSFXSXJ"_s, u"N"_s) != u"Y"_s;
    DBGridEh1 = AddReportGrid(this, frame, StockOnHandColumns(wzParams(), withLoans(), footer), m_rows);
    DBGridEh1->setFooterVisible(footer);
    DBGridEh1->setSortMarkingEnabled(true);
}

// Everything except N switches loans on, and a missing parameter counts as N. The columns and the
// run both ask here, so they follow one rule.
bool TfrmWZ_WZKCCX::withLoans() const
{
    return GetCS(u"WZ_SFQYWZJY"_s, u"N"_s) != u"N"_s;
}

void TfrmWZ_WZKCCX::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, StockSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

void TfrmWZ_WZKCCX::FormShow()
{
    try {
        // The layout comes before the first refresh, because the refresh consults the grid for the
        // order and for the visibility of a column. If loading fails, the error is shown and the
        // refresh still runs.
        LoadGridLayout(kSystemName, this);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    TBtnRefreshClick();
}

// Gathers the filters into the argument of a stock run. The code prefix is looked up in the
// database and may throw a DbError, so this is to be called inside a try block.
StockOnHandChoice TfrmWZ_WZKCCX::currentChoice()
{
    StockOnHandChoice c;
    c.deptId = session().DeptId;
    c.prefix = StockCodePrefix(hisDb(), ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
    // The index is passed along with the value so that a combo without a choice, at -1, can be
    // told from one with a value.
    c.manufacturer = ComboIdOrAny(EcombSCCJ->currentIndex(), EcombSCCJ->currentValue());
    c.supplier = ComboIdOrAny(EcombGHDW->currentIndex(), EcombGHDW->currentValue());
    c.splitBatches = ChkPH->isChecked();
    c.withLoans = withLoans();
    return c;
}

void TfrmWZ_WZKCCX::TBtnRefreshClick()
{
    try {
        const ReportRun run = RunStockOnHand(hisDb(), currentChoice());
        // When the run is not to be shown, the earlier rows and their run id both remain.
        if (!ReportRunShown(run))
            return;
        // The row query depends on whether the WZDMBM column exists and is visible. A negative
        // position means it does not exist, and the visibility is then not asked.
        const int code = FindGridColumn(*DBGridEh1, u"WZDMBM"_s);
        const DocumentListQuery rows
            = StockOnHandRows(run.runId, code >= 0 && DBGridEh1->isGridColumnVisible(code));
        m_rows->read(hisDb(), gridOrderedStatement(*DBGridEh1, rows.sql), rows.params);
        // The id is stored after the read has succeeded, so a failed read does not replace the id
        // of the previous run.
        m_runId = run.runId;
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZKCCX::BtnSelectClick()
{
    ChooseKeptColumns(*DBGridEh1, objectName());
}

void TfrmWZ_WZKCCX::BtnPrintClick()
{
    const QString variant = wzParams().WZ_YYGXH.trimmed();
    QString date;
    // The day is fetched for this value alone, and from the database clock rather than the
    // workstation's. A failure cancels the print; for other values the date text stays empty.
    if (variant == u"2"_s) {
        try {
            date = hisDb().scalar(u"select to_char(clock_timestamp(), 'YYYY.MM.DD')"_s).toString();
        } catch (const DbError &e) {
            ShowErrorDialog({}, e);
            return;
        }
    }
    // A print holds every row of the list, not only the pages read so far.
    if (!readAllGridRows(*DBGridEh1))
        return;
    PrintDictionaryGrid(*DBGridEh1, StockPrintTitle(variant, ECmb_WZSX->currentText()), false,
                        u"库存日期:"_s + date);
}

void TfrmWZ_WZKCCX::ToolButton1Click()
{
    // An empty list is not printed, and neither is one whose remaining pages could not be read.
    if (m_rows->rowCount() == 0 || !readAllGridRows(*DBGridEh1))
        return;
    const GridPrintTexts t
        = StockGridPrintTexts(session().HospitalName, wzParams().WZ_YYGXH, ECmb_WZSX->currentText(),
                              session().UserName, QDate::currentDate());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void TfrmWZ_WZKCCX::showLookup(TInputEditBDE *lookup, TExpandComboBox *combo)
{
    // A widget's geometry is relative to its parent, so the lookup covers the combo as long as
    // both share one.
    lookup->setGeometry(combo->geometry());
    // The lookup starts empty, so leaving it without typing or picking counts as no choice in
    // takeLookup.
    lookup->clearResultList();
    lookup->clear();
    lookup->show();
    lookup->raise();
    lookup->setFocus();
}

void TfrmWZ_WZKCCX::takeLookup(TInputEditBDE *lookup, TExpandComboBox *combo)
{
    // The pick is copied before the lookup is hidden and cleared. A choice needs both a text and a
    // picked row, so typed text alone does not touch the combo.
    const QStringList pick = lookup->ResultList();
    const bool chosen = !lookup->text().trimmed().isEmpty() && !pick.isEmpty();
    // Hiding comes before the combo is changed: eventFilter acts on visible lookups only, so a
    // focus change caused from here cannot take the pick a second time.
    lookup->hide();
    if (chosen) {
        // A row whose id the combo does not list leaves it without a choice ("%").
        const int index = combo->Values().indexOf(pick.last().trimmed());
        // A changed index refreshes through the combo's signal. The same index sends no signal, so
        // the refresh is called directly: with the combo at 3, a pick found at 5 goes through the
        // signal and one found at 3 does not.
        if (index != combo->currentIndex()) {
            combo->setCurrentIndex(index);
        } else {
            TBtnRefreshClick();
        }
    }
    lookup->clearResultList();
    lookup->clear();
}

bool TfrmWZ_WZKCCX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == IedtSCCJ || watched == IedtGHDW)) {
        auto *lookup = static_cast<TInputEditBDE *>(watched);
        // Focus lost while the popup is busy does not mean the user has left the lookup, so the
        // pick is not taken yet.
        if (lookup->isVisible() && !lookup->popupBusy())
            takeLookup(lookup, lookup == IedtSCCJ ? EcombSCCJ : EcombGHDW);
    }
    // The event is passed on and not swallowed, so the lookup still handles its own loss of focus.
    return TfrmQueryModel::eventFilter(watched, event);
}

void TfrmWZ_WZKCCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (sender == IedtSCCJ || sender == IedtGHDW) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        // Enter merely moves the focus to the combo. The FocusOut this causes runs takeLookup, so
        // the pick is handled in one place whether the user presses Enter or clicks elsewhere.
        if (isEnter(key) && !lookup->popupBusy()) {
            TExpandComboBox *combo = lookup == IedtSCCJ ? EcombSCCJ : EcombGHDW;
            combo->setFocus();
            key = 0;
        }
        // Other keys typed in a lookup stay with it and must not reach the Space and Enter rules
        // below.
        return;
    }
    // A plain Space on either combo opens its lookup instead of acting on the combo, and the key
    // is used up so that it is not typed into the lookup.
    if (key == Qt::Key_Space && shift == Qt::NoModifier
        && (KeyFromWithin(sender, EcombSCCJ) || KeyFromWithin(sender, EcombGHDW))) {
        const bool maker = KeyFromWithin(sender, EcombSCCJ);
        showLookup(maker ? IedtSCCJ : IedtGHDW, maker ? EcombSCCJ : EcombGHDW);
        key = 0;
        return;
    }
    if (!isEnter(key))
        return;
    // Enter walks through the filters in screen order, from category to second level, manufacturer
    // and supplier, and on the last one it refreshes.
    if (KeyFromWithin(sender, ECmb_WZSX)) {
        ECmb_EJLB->setFocus();
    } else if (KeyFromWithin(sender, ECmb_EJLB)) {
        EcombSCCJ->setFocus();
    } else if (KeyFromWithin(sender, EcombSCCJ)) {
        EcombGHDW->setFocus();
    } else if (KeyFromWithin(sender, EcombGHDW)) {
        TBtnRefreshClick();
    } else {
        // Enter pressed elsewhere is left unused, so the key keeps its value for the widget that
        // has the focus.
        return;
    }
    key = 0;
}
