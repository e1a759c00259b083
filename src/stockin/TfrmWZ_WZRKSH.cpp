/*
 * Builds and drives the audit window: a tool bar, a header with a date range and a document
 * number, a document list and a grid for the lines of the current document. TBtnRefreshClick is
 * the common way to reread; it hands readList to the panes, and a change of the current row then
 * brings in that document's lines. TBtnConfirmClick passes the selected documents to StockInFlow
 * and rereads when the result asks for it. The constructor must run buildLayout, because the other
 * methods use the widgets and panes without checking them.
 */
#include "stockin/TfrmWZ_WZRKSH.h"

#include "common/text/AmountRounding.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockin/StockInPrints.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmWZ_WZRKSH::TfrmWZ_WZRKSH(QWidget *parent) : DocumentFlowWindow(parent)
{
    setObjectName(u"frmWZ_WZRKSH"_s);
    setWindowTitle(u"入库单审核"_s);
    buildLayout();
}

TfrmWZ_WZRKSH::~TfrmWZ_WZRKSH() = default;

QSqlQueryModel *TfrmWZ_WZRKSH::lineModel() const
{
    return m_panes->lineRows;
}

void TfrmWZ_WZRKSH::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"审核(&Q)"_s, this, &TfrmWZ_WZRKSH::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZRKSH::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZRKSH::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZRKSH::TBtnExitClick);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    // m_start and m_end are still null here; the call creates both date boxes and sets the members
    // that FormShow and readList depend on.
    QHBoxLayout *headerLayout = MakeDateRangeRow(header, u"开单日期:"_s, m_start, m_end);
    headerLayout->addWidget(new QLabel(u"入库单号"_s, header));
    m_number = new QLineEdit(header);
    m_number->setObjectName(u"EdtRCKDH0"_s);
    headerLayout->addWidget(m_number);
    auto *alt3 = new QLabel(u"(&3)"_s, header);
    // With the number box as its buddy, the label's mnemonic makes Alt+3 move the focus there.
    // FormKeyDown answers the same key.
    alt3->setBuddy(m_number);
    headerLayout->addWidget(alt3);
    headerLayout->addStretch();
    connect(m_number, &QLineEdit::returnPressed, this, &TfrmWZ_WZRKSH::TBtnRefreshClick);

    // The number of decimals is taken from the site parameters once, while the window is being
    // built.
    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));

    // The panes must exist before the connections below, which need the list's selection model.
    // m_panes owns the panes object; m_list and m_lines are only shortcuts into it.
    m_panes = std::make_unique<DocumentFlowPanes>(this, AuditListColumns(),
                                                 AuditLineColumns(amountFormat));
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZRKSH::currentDocumentChanged);
    // A click on the row that is already current changes no row, so only this signal reloads its
    // lines. A click on another row runs the handler through both connections.
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKSH::currentDocumentChanged);
    AddListNavigator(toolBar, m_list, [this](int row) { m_panes->makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZRKSH::FormShow()
{
    const WzParameters &params = wzParams();
    // The dates are set before the refresh at the end, since readList takes its range from these
    // boxes.
    ShowServerDay(m_start, m_end);
    m_panes->applyLineFieldRules(params);
    ApplyExtFieldColumns(*m_lines, params);
    TBtnRefreshClick();
}

void TfrmWZ_WZRKSH::FormActivate()
{
    // The base class goes first so that the hint about selecting several rows is the last status
    // text set here.
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZRKSH::readList()
{
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    m_panes->docs->read(AuditListQuery(session().DeptId, dates, m_number->text()));
    // An empty list has no row that could become current, so the handler is called by hand to
    // bring the lower grid into step with having no document.
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZRKSH::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    // AuditLinesQuery is passed as a function; the panes call it to get the query for this
    // document's lines.
    m_panes->showLinesOf(doc.id, AuditLinesQuery);
}

void TfrmWZ_WZRKSH::TBtnConfirmClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const QList<int> rows = SelectedGridRows(*m_list);
    // The list has rows but none is selected: the click then only refreshes, and nothing is
    // audited.
    if (rows.isEmpty()) {
        TBtnRefreshClick();
        return;
    }
    // The documents are gathered before the run starts, so moving the current row during the run
    // cannot change which ones are audited.
    const QList<FlowDocument> docs = m_panes->documentsAt(rows);
    StockInFlow flow(DocumentDataModule(), StockInFlowSettings::current());
    // The callback receives a position in docs, which is in the order of rows. With rows 2 and 5
    // selected, index 1 makes grid row 5 current, so the list follows the document being handled.
    const DocumentRunResult result
        = flow.auditDocuments(docs, [&](int index) { m_panes->makeRowCurrent(rows[index]); });
    if (result.outcome == DocumentRunResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
    // Tested apart from the failure above, so a run that ended in an error can still refresh the
    // list.
    if (result.rereadList())
        TBtnRefreshClick();
}

void TfrmWZ_WZRKSH::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZRKSH::TBtnPrintClick()
{
    const FlowDocument doc = m_panes->currentDocument();
    // An id of 0 means there is no current document, and nothing is printed.
    if (doc.id != 0)
        RunStockInPrint(doc.id, {StockInPrintCall::Routine::Note, {}, 0});
}

void TfrmWZ_WZRKSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first and may change it, as key is a reference; only
    // combinations with Alt are looked at afterwards.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (!(shift & Qt::AltModifier))
        return;
    // Alt+1, Alt+2 and Alt+3 lead to the start date, the end date and the number. The casts give
    // the branches one common pointer type, which the conditional operator needs.
    QWidget *target = key == Qt::Key_1 ? static_cast<QWidget *>(m_start)
        : key == Qt::Key_2             ? static_cast<QWidget *>(m_end)
        : key == Qt::Key_3             ? static_cast<QWidget *>(m_number)
                                       : nullptr;
    if (target) {
        target->setFocus();
        // Clearing the caller's key marks the press as used.
        key = 0;
    }
}
