/*
 * Builds and drives the window that lists the document lines behind one row of a cross-tab
 * statistic, and opens it modally. The constructor lays out the controls for one kind; FormShow
 * runs the first query, and a changed category, the refresh button or Enter in the end date runs
 * it again. Every load goes through TBtnRefreshClick, which turns the two combos into one code
 * pattern and reads the login department's lines into m_rows, the model behind the grid.
 * ShowCrossTabDetail sets dates, category and row key before showing, because that first query
 * reads them.
 */
#include "reports/CrossTabDetail.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"
#include "reports/TFrmWZ_KSCKHZMX.h"
#include "reports/TFrmWZ_KSRKHZMX.h"
#include "reports/TFrmWZ_KSTHHZMX.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The two texts that depend on the kind: formName becomes the object name, which BtnSelectClick
// hands to the column chooser, and caption becomes the window title.
struct DetailSetup
{
    QString formName;
    QString caption;
};

DetailSetup detailSetup(CrossTabDetailKind kind)
{
    switch (kind) {
    case CrossTabDetailKind::StockIn:
        return {u"FrmWZ_KSRKHZMX"_s, u"科室入库明细"_s};
    case CrossTabDetailKind::SupplierReturn:
        return {u"FrmWZ_KSTHHZMX"_s, u"科室退货明细"_s};
    case CrossTabDetailKind::StockOut:
        break;
    }
    // StockOut leaves the switch to arrive here, so this return also serves a value that the
    // switch does not name.
    return {u"FrmWZ_KSCKHZMX"_s, u"科室出库汇总明细"_s};
}

} // namespace

CrossTabDetail::CrossTabDetail(CrossTabDetailKind kind, QWidget *parent)
    : TfrmRootModel(parent), m_kind(kind)
{
    const DetailSetup setup = detailSetup(kind);
    setObjectName(setup.formName);
    setWindowTitle(setup.caption);

    const ReportFrame frame = MakeReportFrame(this);
    AddToolButton(frame.bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this,
                  &CrossTabDetail::TBtnRefreshClick);
    AddToolButton(frame.bar, u"TBtnLocate"_s, u"查找(&L)"_s, this,
                  &CrossTabDetail::TBtnLocateClick);
    AddToolButton(frame.bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &CrossTabDetail::BtnSelectClick);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this,
                  &CrossTabDetail::ToolButton1Click);
    AddToolButton(frame.bar, u"BtnExit"_s, u"退出(&X)"_s, this, &CrossTabDetail::BtnExitClick);

    AddCategoryCombos(this, frame.filters, ECmb_WZSX, ECmb_EJLB, 140);
    frame.filters->addSpacing(12);
    frame.filters->addWidget(new QLabel(u"统计日期"_s, this));
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    EndDate = MakeDatePicker(this, u"EndDate"_s);
    frame.filters->addWidget(StartDate);
    frame.filters->addWidget(new QLabel(u"--"_s, this));
    frame.filters->addWidget(EndDate);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame,
                              CrossTabDetailColumns(kind, StockAmountFormat(wzParams())), m_rows);
    DBGridEh1->setSortMarkingEnabled(true);
    ApplyExtFieldColumns(*DBGridEh1, wzParams());

    ShowServerDay(StartDate, EndDate);
    QList<ComboEntry> categories = firstLevelCategories(hisDb());
    categories << allCategoriesEntry();
    FillReportCombo(*ECmb_WZSX, categories, -1);
    fillSecondLevel();
    // Connected only after both combos have been filled, so that filling them in the constructor
    // runs no query.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &CrossTabDetail::categoryChanged);
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &CrossTabDetail::TBtnRefreshClick);
}

CrossTabDetail::~CrossTabDetail() = default;

void CrossTabDetail::selectCategoryText(const QString &text)
{
    // Keeps categoryChanged from running on this change, which is why the second level is refilled
    // by hand below. The text must equal an entry exactly, case included; otherwise findText gives
    // -1 and the combo is left without a selection.
    const QSignalBlocker quiet(ECmb_WZSX);
    ECmb_WZSX->setCurrentIndex(ECmb_WZSX->findText(text));
    fillSecondLevel();
}

void CrossTabDetail::fillSecondLevel()
{
    try {
        // The entries are read before FillReportCombo is entered, so a failed read leaves the
        // combo with its earlier entries.
        FillReportCombo(*ECmb_EJLB, CrossTabSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void CrossTabDetail::categoryChanged()
{
    fillSecondLevel();
    TBtnRefreshClick();
}

void CrossTabDetail::FormShow()
{
    // A layout that fails to load is reported here, and the query below still runs.
    try {
        LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    TBtnRefreshClick();
}

void CrossTabDetail::TBtnRefreshClick()
{
    // Counted before the read, so a run that ends in a database error is included.
    ++m_runs;
    try {
        const QString prefix
            = StockCodePrefix(hisDb(), ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
        ReadLinesModel(*m_rows,
                       CrossTabDetailRows(m_kind, session().DeptId, StartDate->date(),
                                          EndDate->date(), prefix, RowKey));
        // Reached only after a successful read; a filter kept from the earlier rows could hide new
        // ones.
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void CrossTabDetail::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void CrossTabDetail::BtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void CrossTabDetail::ToolButton1Click()
{
    if (m_rows->rowCount() == 0)
        return;
    // The print date comes from the server clock, so it does not depend on the workstation's own
    // date.
    const GridPrintTexts t = CrossTabDetailPrintTexts(
        m_kind, session().HospitalName, ECmb_WZSX->currentText(), ECmb_EJLB->currentText(),
        StartDate->date(), EndDate->date(), session().UserName, ServerClock::now().date());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void CrossTabDetail::BtnExitClick()
{
    m_rows->clear();
    // Under ShowCrossTabDetail, window() is the host dialog, and closing it ends the modal loop;
    // closing just this child would leave an empty dialog open. A form without a host is its own
    // window and closes itself.
    if (QWidget *host = window(); host != this)
        host->close();
    else
        close();
}

void CrossTabDetail::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmRootModel::FormKeyDown(sender, key, shift);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked out so that it counts as plain
    // Enter. With Shift, Ctrl or Alt held the key is left alone.
    if (!enter || (shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    // Enter walks from first level to second level, start date and end date, and there runs the
    // query. Setting key to 0 marks the press as used.
    if (KeyFromWithin(sender, ECmb_WZSX)) {
        ECmb_EJLB->setFocus();
        key = 0;
    } else if (KeyFromWithin(sender, ECmb_EJLB)) {
        StartDate->setFocus();
        key = 0;
    } else if (KeyFromWithin(sender, StartDate)) {
        EndDate->setFocus();
        key = 0;
    } else if (KeyFromWithin(sender, EndDate)) {
        TBtnRefreshClick();
        key = 0;
    }
}

void ShowCrossTabDetail(CrossTabDetailKind kind, const QDate &start, const QDate &end,
                        const QString &categoryText, const QString &rowKey, QWidget *parent)
{
    // The host lives on the stack and is the form's parent, so returning from here destroys both
    // and the form needs no delete.
    QDialog host(parent);
    CrossTabDetail *form = nullptr;
    switch (kind) {
    case CrossTabDetailKind::StockOut:
        form = new TFrmWZ_KSCKHZMX(&host);
        break;
    case CrossTabDetailKind::StockIn:
        form = new TFrmWZ_KSRKHZMX(&host);
        break;
    case CrossTabDetailKind::SupplierReturn:
        form = new TFrmWZ_KSTHHZMX(&host);
        break;
    }
    host.setWindowTitle(form->windowTitle());
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    host.resize(1100, 600);
    form->startEdit()->setDate(start);
    form->endEdit()->setDate(end);
    form->selectCategoryText(categoryText);
    form->RowKey = rowKey;
    presenter().execModal(&host);
}
