/*
 * Lists confirmed returns by date, shows the lines of the current one and audits the selected ones
 * in a single run. FormShow has to run first: it sets the settings, the return mode and the dates
 * that the later steps read. A refresh hands readList to the panes' reread, and a change of
 * current row leads to currentDocumentChanged, which loads that document's lines. The audit itself
 * is left to ReturnListFlow, whose result decides whether the list is read again.
 */
#include "returns/TfrmWZ_WZTKSH.h"

#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnListColumns.h"
#include "returns/ReturnListFlow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmWZ_WZTKSH::TfrmWZ_WZTKSH(QWidget *parent) : DocumentFlowWindow(parent)
{
    setObjectName(u"frmWZ_wztkSH"_s);
    setWindowTitle(u"退库单入库审核"_s);
    buildLayout();
}

TfrmWZ_WZTKSH::~TfrmWZ_WZTKSH() = default;

void TfrmWZ_WZTKSH::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"审核(&Q)"_s, this, &TfrmWZ_WZTKSH::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZTKSH::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZTKSH::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZTKSH::TBtnExitClick);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *headerLayout = MakeDateRangeRow(header, u"开单日期:"_s, m_start, m_end);
    headerLayout->addStretch();

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = std::make_unique<DocumentFlowPanes>(this, ReturnAuditListColumns(),
                                                 ReturnAuditLineColumns(amountFormat));
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZTKSH::currentDocumentChanged);
    // A click on the row that is already current emits no currentRowChanged, so clicked is
    // connected as well to reload its lines.
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZTKSH::currentDocumentChanged);
    AddListNavigator(toolBar, m_list, [this](int row) { m_panes->makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZTKSH::FormShow()
{
    m_settings = ReturnSettings::current();
    m_mode = ReturnWindowMode(this, m_settings.returnMode);
    // Without a mode the window stays empty: readList and TBtnConfirmClick both test m_mode and
    // return.
    if (!m_mode)
        return;
    const WzParameters &params = wzParams();
    // The dates must be in place before TBtnRefreshClick below, because readList builds its query
    // from them.
    ShowServerDay(m_start, m_end);
    ApplySizeColumns(*m_lines, params);
    ApplyReturnUnitColumns(*m_lines, *m_mode);
    ApplyExtFieldColumns(*m_lines, params);
    TBtnRefreshClick();
}

void TfrmWZ_WZTKSH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZTKSH::readList()
{
    if (!m_mode)
        return;
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    m_panes->docs->read(ReturnAuditListQuery(*m_mode, session().DeptId, dates));
    // An empty list has no row to become current, so the lines pane is brought up to date by hand.
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZTKSH::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    m_panes->showLinesOf(doc.id, ReturnLinesQuery);
}

void TfrmWZ_WZTKSH::TBtnConfirmClick()
{
    if (!m_mode || m_list->gridModel()->rowCount() == 0)
        return;
    QList<int> rows = SelectedGridRows(*m_list);
    // The list has rows but none is selected: nothing is audited, the list is only read again.
    if (rows.isEmpty()) {
        TBtnRefreshClick();
        return;
    }
    // In list order, whatever order they were picked in.
    std::sort(rows.begin(), rows.end());
    ReturnListFlow flow(DocumentDataModule(), m_settings, *m_mode);
    // The callback gets a position in rows, not a grid row: with rows 2 and 5 selected, index 1
    // makes row 5 current.
    const DocumentRunResult result = flow.auditDocuments(
        m_panes->documentsAt(rows), [&](int index) { m_panes->makeRowCurrent(rows[index]); });
    if (result.outcome == DocumentRunResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
    // Tested apart from the failure above, since a run that failed may still ask for a fresh list.
    if (result.rereadList())
        TBtnRefreshClick();
}

void TfrmWZ_WZTKSH::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZTKSH::TBtnPrintClick()
{
    const FlowDocument doc = m_panes->currentDocument();
    // An id of 0 means there is no current document to print.
    if (doc.id != 0)
        PrintStockInNote(QString::number(doc.id), 0);
}

void TfrmWZ_WZTKSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    FocusDateRangeKey(key, shift, m_start, m_end);
}
