/*
 * Lists the transfer stock-outs of the session's department for a date range and prints either the
 * list or the note of the current line. FormShow has to run first, because it loads the settings
 * that give currentFilter its storeroom. Each refresh turns the filter widgets into a query, loads
 * its rows completely, counts the document numbers and moves to the last row.
 */
#include "transfers/TfrmWZ_CKDBDCX.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/text/AmountRounding.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentQuerySql.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/OutDocumentListWidgets.h"
#include "transfers/TransferFlow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QHBoxLayout>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_CKDBDCX::TfrmWZ_CKDBDCX(QWidget *parent)
    : DocumentListFrame(u"frmWZ_CKDBDCX"_s, u"调拨出库查询"_s, parent)
{
    addSearchTools();
    addTool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_CKDBDCX::BtnPrintClick);
    addTool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_CKDBDCX::ToolButton1Click);
    addClosingTools();

    QHBoxLayout *row1 = addFilterRow();
    addDateRange(row1, u"出库日期"_s, u"StartDate"_s, u"EndDate"_s);
    row1->addSpacing(12);
    addCategoryFilters(row1);
    ChkCxbz = addRefreshBox(row1, u"ChkCxbz"_s, u"显示被冲"_s, true);
    ChkXS0 = addRefreshBox(row1, u"ChkXS0"_s, u"显示0"_s);
    row1->addStretch();

    // The two decimals are provisional: FormShow sets the columns again with the decimals of the
    // settings.
    makeLineGrid(this, StockOutQueryColumns(AmountDisplayFormat(2), true), new QSqlQueryModel(this));
    m_countDocumentNumbers = true;
    m_root->addWidget(m_lineGrid, 1);
    finishTools();
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_CKDBDCX::~TfrmWZ_CKDBDCX() = default;

void TfrmWZ_CKDBDCX::FormShow()
{
    m_settings = OutDocumentSettings::current();
    m_lineGrid->setColumns(StockOutQueryColumns(AmountDisplayFormat(m_settings.decimals), true));
    // Follows setColumns because it adjusts the columns just set.
    ApplyOutSizeAndExtColumns(*m_lineGrid, m_settings);
    showToday();
    try {
        fillCategoryFilters(hisDb());
    } catch (const DbError &e) {
        // A failure here is shown but does not stop the refresh below.
        ShowErrorDialog({}, e);
    }
    BtnRefreshClick();
}

StockOutQueryFilter TfrmWZ_CKDBDCX::currentFilter() const
{
    StockOutQueryFilter f;
    f.storeroom = m_settings.deptId;
    f.start = m_startDate->date();
    f.end = m_endDate->date();
    // Fixed rather than offered as a choice: this narrows the general stock-out query to
    // transfers.
    f.transfers = true;
    f.categoryPrefix = categoryPrefix();
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    return f;
}

void TfrmWZ_CKDBDCX::BtnRefreshClick()
{
    // A grid filter left from the previous list could hide rows of the new one.
    m_lineGrid->clearFilter();
    m_lineGrid->setFocus();
    try {
        const DocumentListQuery q = StockOutQueryLines(currentFilter());
        m_wholeLines->setQuery(
            hisDb().select(gridOrderedStatement(*m_lineGrid, q.sql), q.params, kDateRangePlan));
        // The model may load a large result in portions. Without the loop, the count and the jump
        // to the last row would see just the first portion.
        while (m_wholeLines->canFetchMore())
            m_wholeLines->fetchMore();
    } catch (const DbError &e) {
        // Clears the old rows, which would otherwise stand under the new filter values.
        m_wholeLines->clear();
        ShowErrorDialog({}, e);
    }
    // Runs after a failure too, so the count fits the emptied list.
    TJCKDHGS();
    const int rows = m_lineGrid->gridModel()->rowCount();
    // Row indexes start at 0, so with 3 rows the current one becomes row 2.
    if (rows > 0)
        m_lineGrid->setCurrentIndex(m_lineGrid->gridModel()->index(rows - 1, m_lineGrid->logicalColumn(0)));
}

void TfrmWZ_CKDBDCX::TJCKDHGS()
{
    CountDocumentNumbers(*m_lineGrid);
}

void TfrmWZ_CKDBDCX::ToolButton1Click()
{
    printLineList(outListPrintTexts(m_settings.siteVariant, m_settings.userName), u"出库状态"_s);
}

void TfrmWZ_CKDBDCX::BtnPrintClick()
{
    // Empty when there is no current line to print. The id and the state both come from that line.
    const QString id = currentLineValue(u"RCKID0"_s);
    if (id.isEmpty())
        return;
    PrintTransferNote(id.toLongLong(), m_settings, currentLineValue(u"ZTBZ00"_s) == u"5"_s);
}
