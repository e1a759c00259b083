/*
 * Shows the transfers a storeroom received, as plain lines or as documents with their lines, and
 * prints one document or the whole list. It reuses the stock-in query and grids, renaming the
 * columns so that the supplier side reads as the sending department. The constructor builds tools
 * and filters, FormShow adapts them to the site's parameters, and from then on each refresh reads
 * the filters afresh through currentFilter().
 */
#include "transfers/TfrmWZ_DBDRKCX.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/InDocumentQueryColumns.h"
#include "printing/DocumentPrints.h"
#include "transfers/TransferInput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_DBDRKCX::TfrmWZ_DBDRKCX(QWidget *parent)
    : DocumentListFrame(u"frmWZ_DBDRKCX"_s, u"调拨入库单查询"_s, parent)
{
    addSearchTools();
    addTool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_DBDRKCX::BtnPrintClick);
    addTool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_DBDRKCX::ToolButton1Click);
    addClosingTools();

    QHBoxLayout *row1 = addFilterRow();
    addDateRange(row1, u"入库日期"_s, u"StartDate"_s, u"EndDate"_s);
    IEdtGHDW = new TInputEditBDE(this);
    IEdtGHDW->setObjectName(u"IEdtGHDW"_s);
    IEdtGHDW->setDataBaseName(u"HIS_DB"_s);
    IEdtGHDW->setMinimumWidth(160);
    IEdtGHDW->setQueryOption(TransferReceiverLookupOption());
    IEdtGHDW->setInputFieldIndex(svPYM);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"调出部门"_s, IEdtGHDW));
    row1->addWidget(IEdtGHDW);
    row1->addSpacing(12);
    addCategoryFilters(row1);
    ChkXS0 = addRefreshBox(row1, u"ChkXS0"_s, u"显示0"_s);
    ChkCxbz = addRefreshBox(row1, u"ChkCxbz"_s, u"显示被冲"_s, true);
    row1->addStretch();

    makeInDocumentGrids();
    SetGridFieldCaption(*m_docGrid, u"RCKDH0"_s, u"调拨入库单号"_s);
    finishTools();
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_DBDRKCX::~TfrmWZ_DBDRKCX() = default;

void TfrmWZ_DBDRKCX::FormShow()
{
    const WzParameters &p = wzParams();
    // The columns depend on the site's parameters, so they are set here and not in the
    // constructor. Captions and visibility must follow, because they act on the columns just set;
    // the saved layout is loaded after both.
    m_lineGrid->setColumns(stockInLineColumns(p));
    SetGridFieldCaption(*m_lineGrid, u"RCKDH0"_s, u"调拨入库单号"_s);
    SetGridFieldCaption(*m_lineGrid, u"FHBMMC"_s, u"调出部门"_s);
    SetGridFieldCaption(*m_lineGrid, u"QGKSMC"_s, u"申请部门"_s);
    ShowGridField(*m_lineGrid, u"FPDWQK"_s, false);
    showToday();
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    try {
        fillCategoryFilters(hisDb());
    } catch (const DbError &e) {
        // A failure to fill the category filters is reported but does not stop the opening; the
        // list is still read.
        ShowErrorDialog({}, e);
    }
    // The view has to be decided before the first refresh, which reads the data for it.
    m_documentView = p.WZ_YYGXH.trimmed() == u"9"_s;
    m_docGrid->setVisible(m_documentView);
    BtnRefreshClick();
}

StockInQueryFilter TfrmWZ_DBDRKCX::currentFilter() const
{
    StockInQueryFilter f;
    f.startDate = m_startDate->date();
    f.endDate = m_endDate->date();
    f.deptId = session().DeptId;
    // This flag restricts the shared stock-in query to transfers, and the supplier field then
    // carries the text typed for the sending department. An empty text is passed on as it is.
    f.transfersIn = true;
    f.supplier = IEdtGHDW->text().trimmed();
    f.categoryPrefix = categoryPrefix();
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    f.showCategory = wzParams().WZ_SFXSWZLB.trimmed() == u"Y"_s;
    return f;
}

void TfrmWZ_DBDRKCX::BtnRefreshClick()
{
    // The filter is handed over as a function, so a database or input problem aside, it is built
    // when the query is read.
    readInDocumentQuery([this] { return currentFilter(); });
}

QueryStatement TfrmWZ_DBDRKCX::documentLinesQuery(qint64 docId) const
{
    return stockInDocumentLinesQuery(docId, wzParams().WZ_SFXSWZLB.trimmed() == u"Y"_s, true);
}

void TfrmWZ_DBDRKCX::BtnPrintClick()
{
    const auto doc = currentLineDocument();
    if (!doc)
        return;
    const QString id = QString::number(doc->id);
    // A reversed document, status "5", gets the reversal note whatever the format flag says.
    // Otherwise the flag decides: "N" prints the fixed note, while any other value, including a
    // blank one, prints by template.
    if (doc->status.trimmed() == u"5"_s)
        PrintStockInNote(id, 1);
    else if (wzParams().CustomFormatFlags[1].trimmed() != u"N"_s)
        PrintStockInByTemplate(id, u"0"_s);
    else
        PrintStockInNote(id, 0);
}

void TfrmWZ_DBDRKCX::ToolButton1Click()
{
    GridPrintTexts t = listPrintTexts(wzParams().WZ_YYGXH, session().UserName);
    // The title replaces the one from listPrintTexts, so it has to be set after that call and
    // before printing.
    t.title = u"消耗品入库报表"_s;
    printLineList(t, u"入库状态"_s);
}
