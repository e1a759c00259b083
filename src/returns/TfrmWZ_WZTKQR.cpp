/*
 * Lists returns of a date range with the lines of the current one, and confirms them, voids them
 * or passes one to the entry window. FormShow must find a valid mode first; without it the list is
 * not read and confirming and voiding do nothing. A change of the current row loads that return's
 * lines, while readList chooses between the normal and the older list. Confirming and voiding run
 * through a ReturnListFlow made for each click from the settings and mode read in FormShow, and
 * the list is read again when the result calls for it.
 */
#include "returns/TfrmWZ_WZTKQR.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "returns/ReturnListColumns.h"
#include "returns/ReturnListFlow.h"
#include "returns/ReturnStore.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The form in which a picked date is written to the list's RKRQ00 field: 5 March 2024 becomes
// 20240305.
const QString kYmd = u"yyyyMMdd"_s;

} // namespace

TfrmWZ_WZTKQR::TfrmWZ_WZTKQR(QWidget *parent) : DocumentFlowWindow(parent)
{
    setObjectName(u"frmWZ_wztkQR"_s);
    setWindowTitle(u"退库单入库确认"_s);
    buildLayout();
}

TfrmWZ_WZTKQR::~TfrmWZ_WZTKQR() = default;

void TfrmWZ_WZTKQR::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    const ToolButtonSpec<TfrmWZ_WZTKQR> buttons[] = {
        {u"TBtnConfirm", u"确认(&Q)", &TfrmWZ_WZTKQR::TBtnConfirmClick},
        {u"TBtnRefresh", u"刷新(&R)", &TfrmWZ_WZTKQR::TBtnRefreshClick},
        {u"TBtnModify", u"修改(&E)", &TfrmWZ_WZTKQR::TBtnModifyClick},
        {u"ToolButton1", u"作废(&D)", &TfrmWZ_WZTKQR::ToolButton1Click},
        {u"TBtnHelp", u"帮助(&H)", &TfrmWZ_WZTKQR::TBtnHelpClick},
        {u"TBtnExit", u"退出(&X)", &TfrmWZ_WZTKQR::TBtnExitClick},
    };
    AddToolButtons(toolBar, this, buttons);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *headerLayout = MakeDateRangeRow(header, u"开单日期"_s, m_start, m_end);
    m_rkDate = AddStockInDatePicker(header, headerLayout, m_rkDateLabel);
    m_typeLabel = new QLabel(u"退库类型"_s, header);
    m_typeLabel->setObjectName(u"LblTKLX"_s);
    headerLayout->addWidget(m_typeLabel);
    m_type = new TExpandComboBox(header);
    m_type->setObjectName(u"EcombTKLX"_s);
    m_type->setMinimumWidth(100);
    headerLayout->addWidget(m_type);
    m_typeKey = new QLabel(u"(&3)"_s, header);
    // The label carries the mnemonic for the box. FormKeyDown handles Alt+3 as well.
    m_typeKey->setBuddy(m_type);
    headerLayout->addWidget(m_typeKey);
    headerLayout->addStretch();
    connect(m_rkDate, &QDateEdit::dateChanged, this, &TfrmWZ_WZTKQR::RKDateChange);

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = std::make_unique<DocumentFlowPanes>(this, ReturnConfirmListColumns(),
                                                 ReturnConfirmLineColumns(amountFormat));
    // Shortcuts to the widgets in m_panes. They are set before the connections and the navigator
    // below, which use them.
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    // All loading of lines hangs on this signal, whether the row changes by mouse, by key or
    // through makeRowCurrent.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZTKQR::currentDocumentChanged);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_WZTKQR::TBtnModifyClick);
    AddListNavigator(toolBar, m_list, [this](int row) { m_panes->makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZTKQR::FormShow()
{
    m_settings = ReturnSettings::current();
    m_mode = ReturnWindowMode(this, m_settings.returnMode);
    // Without a mode the rest of the setup is skipped. m_mode stays empty, and readList,
    // confirming and voiding test it.
    if (!m_mode)
        return;
    const WzParameters &params = wzParams();
    const QDate today = ShowServerDay(m_start, m_end);

    m_chosenDate = m_settings.variant(u"3");
    m_rkDateLabel->setVisible(m_chosenDate);
    m_rkDate->setVisible(m_chosenDate);
    if (m_chosenDate) {
        // m_chosenDate is already true here, so an unblocked setDate would reach RKDateChange and
        // could write today's date into the current return.
        const QSignalBlocker block(m_rkDate);
        m_rkDate->setDate(today);
    }
    ShowGridField(*m_list, u"RKRQ00"_s, m_chosenDate);
    ApplySizeColumns(*m_lines, params);
    ApplyReturnUnitColumns(*m_lines, *m_mode);
    SetGridFieldCaption(*m_list, u"RCKBMC"_s, m_mode->packages() ? u"入库类型"_s : u"出库类型"_s);
    ApplyExtFieldColumns(*m_lines, params);

    // The type box only with loans on; it takes the place of the hidden date.
    const bool loans = m_settings.loansOn();
    m_typeLabel->setVisible(loans);
    m_typeKey->setVisible(loans);
    m_type->setVisible(loans);
    m_type->clear();
    // Values and items match by position, so the "all" entry needs a value of its own: row 0 is
    // -1, and the first loaded type is row 1. If loading fails, "all" is still there and the list
    // can be read.
    QStringList values {u"-1"_s};
    m_type->addItem(u"<全部>"_s);
    try {
        for (const ReturnChoice &c :
             ReturnTypeChoices(hisDb(), ConfirmedReturnTypes(*m_mode, loans))) {
            m_type->addItem(c.name);
            values << c.value;
        }
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    m_type->setValues(values);
    m_type->setCurrentIndex(0);

    // Comes after the type box is filled and set to its first entry, because the list query uses
    // the box's current value.
    TBtnRefreshClick();
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
}

void TfrmWZ_WZTKQR::readList(bool older)
{
    if (!m_mode)
        return;
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    const qint64 store = session().DeptId;
    // The older list does not depend on the type box or the loan setting; only the mode, the store
    // and the dates narrow it.
    m_panes->docs->read(older ? ReturnConfirmOlderListQuery(*m_mode, store, dates)
                              : ReturnConfirmListQuery(*m_mode, m_settings.loansOn(), store,
                                                       dates, m_type->currentValue()));
    // An empty list has no row to become current, so the signal cannot be relied on. The direct
    // call keeps the lines of the previous return from staying on screen.
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZTKQR::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (m_chosenDate)
        ShowStockInDate(m_rkDate, doc);
    // The query builder is passed as a function and the id separately, so the panes build the line
    // query for the document they are given.
    m_panes->showLinesOf(doc.id, ReturnLinesQuery);
}

void TfrmWZ_WZTKQR::RKDateChange()
{
    if (!m_chosenDate)
        return;
    const QModelIndex current = m_list->currentIndex();
    // An id of 0 stands for no document. The picked date goes into the current row of the list
    // model; this method itself stores nothing in the database.
    if (current.isValid() && m_panes->currentDocument().id != 0)
        m_list->gridModel()->setFieldValue(current.row(), u"RKRQ00"_s,
                                           m_rkDate->date().toString(kYmd));
}

void TfrmWZ_WZTKQR::TBtnConfirmClick()
{
    if (!m_mode || m_list->gridModel()->rowCount() == 0)
        return;
    const QList<int> rows = SelectedGridRows(*m_list);
    if (rows.isEmpty())
        return;
    // In list order, whatever order they were picked in.
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    // docs and ordered run in parallel, so the index the flow reports also finds the row. Picking
    // rows 5, 2 and 9 gives 2, 5, 9, and index 1 makes row 5 current.
    const QList<FlowDocument> docs = m_panes->documentsAt(ordered);
    ReturnListFlow flow(DocumentDataModule(), m_settings, *m_mode);
    const DocumentRunResult result = flow.confirmDocuments(
        docs, [&](int index) { m_panes->makeRowCurrent(ordered[index]); });
    // Showing the error and reading the list again are separate decisions, because a run can fail
    // after earlier returns of the same selection have been dealt with.
    if (result.outcome == DocumentRunResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
    if (result.rereadList())
        TBtnRefreshClick();
}

void TfrmWZ_WZTKQR::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(false); });
}

void TfrmWZ_WZTKQR::TBtnModifyClick()
{
    const FlowDocument doc = m_panes->currentDocument();
    // A department's application is not opened for modification from here, and neither is an empty
    // selection. The double click on the list ends here too.
    if (doc.id == 0 || IsDepartmentApplication(doc.remark))
        return;
    // The hand-off must be filled before the entry window opens, because that window takes the id
    // in its FormShow and clears it there.
    handOff().EditDocId = QString::number(doc.id);
    handOff().RkEditMode = u"MODIFY"_s;
    OpenChildForm(u"frmWZ_WZTK"_s);
    close();
}

void TfrmWZ_WZTKQR::ToolButton1Click()
{
    if (!m_mode)
        return;
    ReturnListFlow flow(DocumentDataModule(), m_settings, *m_mode);
    // Voids only the current return, even when several rows are selected, unlike TBtnConfirmClick,
    // which takes the whole selection.
    const ReturnVoidResult result = flow.voidDocument(m_panes->currentDocument());
    switch (result.outcome) {
    case ReturnVoidResult::Outcome::Voided:
        TBtnRefreshClick();
        break;
    case ReturnVoidResult::Outcome::Failed:
        ShowDocumentFlowError(result.error);
        break;
    // Neither outcome calls for a new reading of the list, so it stays as it is.
    case ReturnVoidResult::Outcome::NotAllowed:
    case ReturnVoidResult::Outcome::Declined:
        break;
    }
}

void TfrmWZ_WZTKQR::TBtnHelpClick()
{
    // Despite its name this button shows no help: it reads the older list. TBtnRefreshClick goes
    // back to the normal one.
    m_panes->reread([this] { readList(true); });
}

void TfrmWZ_WZTKQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if ((shift & Qt::AltModifier) && key == Qt::Key_3) {
        // Alt+3 is used up even when the box is hidden, so it does not reach the handling below.
        if (m_type->isVisible())
            m_type->setFocus();
        key = 0;
        return;
    }
    // Enter in the type box applies the chosen type by reading the list again.
    if (sender == m_type && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        TBtnRefreshClick();
        key = 0;
        return;
    }
    CorrectionWindowKeys(this, *m_lines, sender, key, shift, m_start, m_end);
    // Only keys that the shared handling left over, pressed in the grid of lines, go further.
    if (key == 0 || focusWidget() != m_lines)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int rows = m_lines->gridModel()->rowCount();
        const int row = m_lines->currentIndex().row();
        // Enter moves one row down in the same column and stops at the end: with 4 rows, row 2
        // goes to row 3 and row 3 stays. The key is used up in both cases.
        if (row >= 0 && row < rows - 1)
            m_lines->setCurrentIndex(
                m_lines->gridModel()->index(row + 1, m_lines->currentIndex().column()));
        key = 0;
    }
}
