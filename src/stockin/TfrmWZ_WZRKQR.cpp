/*
 * Lists stock-in documents that wait for confirmation and lets the user confirm, void or open them
 * for editing. The list drives everything: a new current row loads its lines and, at site variant
 * "3", sets the stock-in date picker. Confirming and voiding are left to StockInFlow, whose result
 * decides whether an error is shown and the list read again. Editing hands the document id to
 * another form through handOff and closes this window. FormShow must run after the layout is
 * built, since it adapts the columns to the site before the first read.
 */
#include "stockin/TfrmWZ_WZRKQR.h"

#include "common/text/AmountRounding.h"
#include "common/session/HandOff.h"
#include "common/session/Parameters.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// RKRQ00 is kept as text in this form, so whatever is written to the column has to use it too.
const QString kYmd = u"yyyyMMdd"_s;

} // namespace

TfrmWZ_WZRKQR::TfrmWZ_WZRKQR(QWidget *parent) : DocumentFlowWindow(parent)
{
    setObjectName(u"frmWZ_WZRKQR"_s);
    setWindowTitle(u"入库单确认"_s);
    buildLayout();
}

TfrmWZ_WZRKQR::~TfrmWZ_WZRKQR() = default;

QSqlQueryModel *TfrmWZ_WZRKQR::lineModel() const
{
    return m_panes->lineRows;
}

void TfrmWZ_WZRKQR::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    const ToolButtonSpec<TfrmWZ_WZRKQR> buttons[] = {
        {u"TBtnConfirm", u"确认(&Q)", &TfrmWZ_WZRKQR::TBtnConfirmClick},
        {u"TBtnRefresh", u"刷新(&R)", &TfrmWZ_WZRKQR::TBtnRefreshClick},
        {u"TBtnModify", u"修改(&E)", &TfrmWZ_WZRKQR::TBtnModifyClick},
        {u"ToolButton1", u"作废(&D)", &TfrmWZ_WZRKQR::ToolButton1Click},
        {u"TBtnOption", u"选项(&O)", &TfrmWZ_WZRKQR::TBtnOptionClick},
        {u"TBtnHelp", u"帮助(&H)", &TfrmWZ_WZRKQR::TBtnHelpClick},
        {u"TBtnExit", u"退出(&X)", &TfrmWZ_WZRKQR::TBtnExitClick},
    };
    AddToolButtons(toolBar, this, buttons);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    // m_start and m_end are assigned by this call, and m_rkDate and its label by the next.
    // FormShow relies on all four.
    QHBoxLayout *headerLayout = MakeDateRangeRow(header, u"开单日期"_s, m_start, m_end);
    m_rkDate = AddStockInDatePicker(header, headerLayout, m_rkDateLabel);
    headerLayout->addStretch();
    // The signal is connected at every site. RKDateChange returns at once unless the variant uses
    // the chosen date.
    connect(m_rkDate, &QDateEdit::dateChanged, this, &TfrmWZ_WZRKQR::RKDateChange);

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    // Must come before the connections below, which use the list that the panes create.
    m_panes = std::make_unique<DocumentFlowPanes>(this, ConfirmListColumns(),
                                                 ConfirmLineColumns(amountFormat));
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZRKQR::currentDocumentChanged);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_WZRKQR::TBtnModifyClick);
    AddListNavigator(toolBar, m_list, [this](int row) { m_panes->makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZRKQR::FormShow()
{
    const WzParameters &params = wzParams();
    const QString variant = params.WZ_YYGXH.trimmed();
    const QDate today = ShowServerDay(m_start, m_end);

    // Runs before the site's own column settings, so where both touch a column the later ones win.
    m_panes->applyLineFieldRules(params);
    // Variant "9" shows PZWH00 in place of YXQ000, ZBXH00 and QGKSMC. The others show those three
    // and hide PZWH00.
    const bool combined = variant == u"9"_s;
    ShowGridField(*m_lines, u"YXQ000"_s, !combined);
    ShowGridField(*m_lines, u"ZBXH00"_s, !combined);
    ShowGridField(*m_lines, u"QGKSMC"_s, !combined);
    ShowGridField(*m_lines, u"PZWH00"_s, combined);

    // Set before the first refresh, because currentDocumentChanged and RKDateChange both test it.
    m_chosenDate = variant == u"3"_s;
    if (m_chosenDate) {
        m_rkDateLabel->show();
        m_rkDate->show();
        {
            // Without the block, setting the day would raise dateChanged, and RKDateChange would
            // write it into the current row as if the user had picked it.
            const QSignalBlocker block(m_rkDate);
            m_rkDate->setDate(today);
        }
        const int position = FindGridColumn(*m_list, u"RKRQ00"_s);
        // A negative position means that the list has no such column, and the step is then
        // skipped.
        if (position >= 0) {
            m_list->setGridColumnVisible(position, true);
            m_list->setGridColumnWidth(position, m_list->scaledWidth(66));
        }
    }

    TBtnRefreshClick();

    ApplyExtFieldColumns(*m_lines, params);
    // An unset parameter counts as "N". With "Y", PZWH00 gets another caption and two more columns
    // appear.
    if (GetCS(u"WZ_WZRKZJMJPHTXM"_s, u"N"_s).trimmed() == u"Y"_s) {
        SetGridFieldCaption(*m_lines, u"PZWH00"_s, u"注册证号"_s);
        ShowGridField(*m_lines, u"MJPH00"_s, true);
        ShowGridField(*m_lines, u"TXM000"_s, true);
    }
    // Loaded after all visibility and caption changes, so the layout is applied to the final set
    // of columns.
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
}

void TfrmWZ_WZRKQR::readList()
{
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    m_panes->docs->read(ConfirmListQuery(session().DeptId, dates));
    // With no rows there may be no change of the current row to signal, and the lines of the last
    // document would remain. The direct call brings them in line with the empty list.
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

// Works for an empty list too, where the id comes from whatever currentDocument returns without a
// row.
void TfrmWZ_WZRKQR::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (m_chosenDate)
        ShowStockInDate(m_rkDate, doc);
    m_panes->showLinesOf(doc.id, ConfirmLinesQuery);
}

void TfrmWZ_WZRKQR::RKDateChange()
{
    if (!m_chosenDate)
        return;
    const QModelIndex current = m_list->currentIndex();
    // Writes the picked day into the current row as eight digits, so 7 May gives a text ending in
    // 0507. With no current row the pick changes nothing in the list.
    if (current.isValid())
        m_list->gridModel()->setFieldValue(current.row(), u"RKRQ00"_s,
                                           m_rkDate->date().toString(kYmd));
}

void TfrmWZ_WZRKQR::TBtnConfirmClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const QList<int> rows = SelectedGridRows(*m_list);
    if (rows.isEmpty())
        return;
    const QList<FlowDocument> docs = m_panes->documentsAt(rows);
    StockInFlow flow(DocumentDataModule(), StockInFlowSettings::current());
    // The index passed to the callback counts within docs, which was built from rows in the same
    // order. With rows 2 and 5 selected, index 1 makes row 5 current, so the user can follow the
    // run.
    const DocumentRunResult result
        = flow.confirmDocuments(docs, [&](int index) { m_panes->makeRowCurrent(rows[index]); });
    if (result.outcome == DocumentRunResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
    // Asked separately from the outcome, so a run that failed can still have the list read again
    // after its error is shown.
    if (result.rereadList())
        TBtnRefreshClick();
}

void TfrmWZ_WZRKQR::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZRKQR::TBtnModifyClick()
{
    const FlowDocument doc = m_panes->currentDocument();
    // A document that came from a department's return, as its remark tells, is not opened for
    // editing. This also holds for a double click, which lands here.
    if (StockInFromDeptReturn(doc.remark))
        return;
    // Assigned even when there is no document, so an id left from an earlier hand-off does not
    // survive. Id 0 stands for no document.
    handOff().EditDocId = doc.id != 0 ? QString::number(doc.id) : QString();
    if (handOff().EditDocId.isEmpty())
        return;
    // Id and mode must both be in place before the form opens, since it may read them while
    // opening.
    handOff().RkEditMode = u"MODIFY"_s;
    OpenChildForm(u"frmWZ_WZRK"_s);
    close();
}

void TfrmWZ_WZRKQR::ToolButton1Click()
{
    StockInFlow flow(DocumentDataModule(), StockInFlowSettings::current());
    // Voids the current document only. Other selected rows are not touched, unlike in
    // TBtnConfirmClick.
    const StockInVoidResult result = flow.voidDocument(m_panes->currentDocument());
    switch (result.outcome) {
    case StockInVoidResult::Outcome::Voided:
        TBtnRefreshClick();
        break;
    case StockInVoidResult::Outcome::Failed:
        ShowDocumentFlowError(result.error);
        break;
    // Nothing was changed in these two cases, so the list is left as it is and no error is shown
    // here.
    case StockInVoidResult::Outcome::NotAllowed:
    case StockInVoidResult::Outcome::Declined:
        break;
    }
}

void TfrmWZ_WZRKQR::TBtnOptionClick()
{
    m_lines->chooseColumns(objectName());
}

void TfrmWZ_WZRKQR::TBtnHelpClick()
{
    TBtnRefreshClick();
}

void TfrmWZ_WZRKQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (shift & Qt::AltModifier) {
        if (key == Qt::Key_1) {
            m_start->setFocus();
            key = 0;
        } else if (key == Qt::Key_2) {
            m_end->setFocus();
            key = 0;
        }
        // Every combination with Alt ends here, so the grid keys below are handled only without
        // it.
        return;
    }
    // The rules below apply only while the line grid itself has the focus. In the document list
    // the keys keep their usual effect.
    if (focusWidget() != m_lines)
        return;
    const int rows = m_lines->gridModel()->rowCount();
    const int row = m_lines->currentIndex().row();
    switch (key) {
    case Qt::Key_Tab:
        GridTabNavigate(this, *m_lines, key, shift);
        break;
    case Qt::Key_Backtab: {
        // Qt reports Shift+Tab as a key of its own. It is turned back into Tab with Shift, the
        // form passed to GridTabNavigate for going backwards.
        key = Qt::Key_Tab;
        GridTabNavigate(this, *m_lines, key, shift | Qt::ShiftModifier);
        break;
    }
    case Qt::Key_Down:
        // The lines are read only: no new line below the last.
        if (row >= rows - 1)
            key = 0;
        break;
    case Qt::Key_Insert:
        key = 0;
        break;
    case Qt::Key_Delete:
        // Only Ctrl+Delete is swallowed. Delete alone passes through.
        if (shift & Qt::ControlModifier)
            key = 0;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Moves one row down in the same column. With 5 rows, row 3 goes to row 4, and row 4 stays
        // put. Without a current cell row is -1 and nothing moves, but the key is used up in each
        // case.
        if (row >= 0 && row < rows - 1)
            m_lines->setCurrentIndex(
                m_lines->gridModel()->index(row + 1, m_lines->currentIndex().column()));
        key = 0;
        break;
    default:
        break;
    }
}
