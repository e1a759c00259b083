/*
 * Shows the losses of a date range in an upper list and the lines of the current one beside it,
 * without changing either. FormShow loads the settings and sets the dates to the server's day,
 * then runs the refresh, which reads the list and makes its first row current. Each change of the
 * current row leads to currentDocumentChanged, which fetches that loss's lines. Printing works on
 * the same current row, with the settings taken when the window was shown.
 */
#include "losses/TfrmWZ_BSDCX.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "losses/LossRules.h"
#include "losses/LossWorkflow.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> listColumns()
{
    WzGridColumn status = ReadOnlyColumn(u"ZTBZ00"_s, u"状态"_s, 70);
    // The pick list turns the stored code into its text, so a loss with '3' reads 已审核.
    status.pickList = {{u"1"_s, u"已开单"_s}, {u"2"_s, u"已确认"_s}, {u"3"_s, u"已审核"_s},
                       {u"4"_s, u"已作废"_s}};
    return {ReadOnlyColumn(u"RCKDH0"_s, u"报损单号"_s, 110), YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 90),
            ReadOnlyColumn(u"QRYGXM"_s, u"审核人"_s, 80), status,
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

} // namespace

TfrmWZ_BSDCX::TfrmWZ_BSDCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_BSDCX"_s);
    setWindowTitle(u"报损单查询"_s);
    setStartMaximized(true);

    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_BSDCX::TBtnLocateClick);
    AddToolButton(toolBar, u"BtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_BSDCX::BtnRefreshClick);
    // Hidden through the action that addWidget returns, because a tool bar governs its widgets'
    // visibility by their actions.
    toolBar->addWidget(MakeToolButton(toolBar, u"BtnSelect"_s, u"选项(&O)"_s))->setVisible(false);
    AddToolButton(toolBar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_BSDCX::BtnPrintClick);
    AddToolButton(toolBar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_BSDCX::BtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"BtnHelp"_s, u"帮助(&H)"_s));

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *row = MakeDateRangeRow(header, u"报损日期"_s, StartDate, EndDate);
    StartDate->setObjectName(u"StartDate"_s);
    EndDate->setObjectName(u"EndDate"_s);
    row->addStretch(1);

    // Two decimals only serve until FormShow knows the settings and sets the line columns again.
    m_panes = std::make_unique<DocumentFlowPanes>(this, listColumns(),
                                                  LossQueryLineColumns(AmountDisplayFormat(2)));
    m_panes->list->setObjectName(u"DBGridEh2"_s);
    m_panes->lines->setObjectName(u"DBGridEh1"_s);
    m_panes->lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_panes->list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_BSDCX::currentDocumentChanged);
    // A click on the row that is already current raises no currentRowChanged, so clicks are
    // connected as well.
    connect(m_panes->list, &QAbstractItemView::clicked, this, &TfrmWZ_BSDCX::currentDocumentChanged);
    AddListNavigator(toolBar, m_panes->list, [this](int r) { m_panes->makeRowCurrent(r); });
    m_panes->layOut(this, toolBar, header);
}

// Defined here because the unique_ptr needs the complete DocumentFlowPanes, which the header only
// declares.
TfrmWZ_BSDCX::~TfrmWZ_BSDCX() = default;

WzDataGrid *TfrmWZ_BSDCX::documentGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_BSDCX::lineGrid() const
{
    return m_panes->lines;
}

void TfrmWZ_BSDCX::FormShow()
{
    m_settings = LossSettings::current();
    WzDataGrid &lines = *m_panes->lines;
    // The order matters: new columns first, then the saved layout on them, then the rules of the
    // settings, which so have the last word. The refresh comes after ShowServerDay since it reads
    // both date boxes.
    lines.setColumns(LossQueryLineColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    ApplyLossColumnRules(lines, m_settings);
    ShowServerDay(StartDate, EndDate);
    BtnRefreshClick();
}

void TfrmWZ_BSDCX::FormClose()
{
    TfrmQueryModel::FormClose();
    m_panes->showLines(nullptr);
    m_panes->docs->clear();
}

// The lines are emptied before the read, because currentDocumentChanged leaves the line pane alone
// when there is no current loss; an empty result would otherwise keep the former loss's lines.
// After a DbError the list is emptied too, and the rest runs on with no rows.
void TfrmWZ_BSDCX::BtnRefreshClick()
{
    m_panes->lines->setFocus();
    m_panes->showLines(nullptr);
    try {
        m_panes->docs->read(LossQueryList(m_settings.deptId, StartDate->date(), EndDate->date()));
    } catch (const DbError &e) {
        m_panes->docs->clear();
        ShowDocumentDbError(e);
    }
    m_panes->list->clearFilter();
    if (m_panes->list->gridModel()->rowCount() > 0)
        m_panes->makeRowCurrent(0);
    currentDocumentChanged();
}

void TfrmWZ_BSDCX::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0)
        return;
    const DocumentListQuery lines = LossLines(doc.id);
    m_panes->showLines(&lines);
}

void TfrmWZ_BSDCX::TBtnLocateClick()
{
    m_panes->list->filterByColumn();
}

void TfrmWZ_BSDCX::BtnSelectClick()
{
    m_panes->lines->chooseColumns(objectName());
}

// A loss without lines is not printed.
void TfrmWZ_BSDCX::BtnPrintClick()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0 || m_panes->lineRows->rowCount() == 0)
        return;
    PrintLoss(doc.id, m_settings);
}

void TfrmWZ_BSDCX::BtnExitClick()
{
    close();
}

// The base class may use up the key by setting it to 0; only a key still left is tried as a date
// range shortcut.
void TfrmWZ_BSDCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key != 0)
        FocusDateRangeKey(key, shift, StartDate, EndDate);
}
