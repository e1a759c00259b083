/*
 * Lists out-document lines for a set of filters and prints from them. The constructor builds the
 * tools, filters and grid; FormShow then loads the settings, fits the columns to them, fills the
 * filter choices and starts the first read. Each refresh turns the controls into one filter value,
 * builds the statement from it and reads the result in pages. Moving to another row only updates
 * the approval button, while the print handlers take their document from the current row.
 */
#include "stockout/TfrmWZ_WZCKCX.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/text/AmountRounding.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQuerySql.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/OutDocumentListWidgets.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutPrints.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKCX::TfrmWZ_WZCKCX(QWidget *parent)
    : DocumentListFrame(u"frmWZ_WZCKCX"_s, u"消耗品出库查询"_s, parent)
{
    using W = TfrmWZ_WZCKCX;
    addSearchTools();
    BtnSPDY = addTool(u"BtnSPDY"_s, u"审批单打印"_s, &W::BtnSPDYClick);
    addTool(u"BtnPrint"_s, u"打印(&P)"_s, &W::BtnPrintClick);
    addTool(u"ToolButton1"_s, u"打印(&T)"_s, &W::ToolButton1Click);
    addClosingTools();

    QHBoxLayout *row1 = addFilterRow();
    addDateRange(row1, u"出库日期"_s, u"StartDate"_s, u"EndDate"_s);
    row1->addSpacing(12);
    addCategoryFilters(row1);
    ECmbRKLX = makeFilterCombo(this, u"ECmbRKLX"_s, 100);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"出库类型"_s, ECmbRKLX));
    row1->addWidget(ECmbRKLX);
    ChkCxbz = addRefreshBox(row1, u"ChkCxbz"_s, u"显示被冲"_s);
    ChkXS0 = addRefreshBox(row1, u"ChkXS0"_s, u"显示0"_s);
    row1->addStretch();

    auto *lines = new PagedQueryModel(this);
    // The rows arrive in pages, so a count made right after the first page can be incomplete. It
    // is repeated once the last row is in.
    connect(lines, &PagedQueryModel::allRowsRead, this, &TfrmWZ_WZCKCX::TJCKDHGS);
    // Two decimals are only a starting format; FormShow sets the columns again with the number of
    // decimals from the settings.
    makeLineGrid(this, StockOutQueryColumns(AmountDisplayFormat(2)), lines);
    m_countDocumentNumbers = true;
    m_root->addWidget(m_lineGrid, 1);
    finishTools();
    // The selection model belongs to the grid, so this connection can only be made after
    // makeLineGrid.
    connect(m_lineGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZCKCX::DS_WZKCXXDataChange);
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_WZCKCX::~TfrmWZ_WZCKCX() = default;

void TfrmWZ_WZCKCX::FormShow()
{
    // The settings come first because the column format, the button's visibility and the storeroom
    // in the filter all depend on them. They are read anew on every show.
    m_settings = OutDocumentSettings::current();
    BtnSPDY->setVisible(OutDocumentSettings::yes(m_settings.returnApprovalPrint));
    m_lineGrid->setColumns(StockOutQueryColumns(AmountDisplayFormat(m_settings.decimals)));
    // Setting the columns replaces the whole set, so the optional ones are adjusted after it.
    ApplyOutSizeAndExtColumns(*m_lineGrid, m_settings);
    ShowGridField(*m_lineGrid, u"QLQRR0"_s,
                  OutDocumentSettings::yes(m_settings.requisitionConfirmer));
    showToday();
    // A failure here is reported but does not stop the window: the layout is still loaded and the
    // list still read, with whatever choices were filled.
    try {
        SqlSession &db = hisDb();
        fillCategoryFilters(db);
        fillComboEntries(*ECmbRKLX, StockOutQueryTypes(db));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    // The stored layout is applied after the columns have their final form and before the first
    // read.
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    BtnRefreshClick();
}

StockOutQueryFilter TfrmWZ_WZCKCX::currentFilter() const
{
    StockOutQueryFilter f;
    f.storeroom = m_settings.deptId;
    f.start = m_startDate->date();
    f.end = m_endDate->date();
    f.type = ECmbRKLX->currentValue();
    f.categoryPrefix = categoryPrefix();
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    return f;
}

void TfrmWZ_WZCKCX::BtnRefreshClick()
{
    m_lineGrid->setFocus();
    try {
        const DocumentListQuery q = StockOutQueryLines(currentFilter());
        // The first page shows at once; the rest follows as the grid scrolls.
        m_pagedLines->read(hisDb(), gridOrderedStatement(*m_lineGrid, q.sql), q.params);
    } catch (const DbError &e) {
        // The rows of the previous filter would not match the controls any more, so they are
        // removed when the read fails.
        m_pagedLines->clear();
        ShowErrorDialog({}, e);
    }
    m_lineGrid->clearFilter();
    TJCKDHGS();
    if (m_lineGrid->gridModel()->rowCount() > 0)
        m_lineGrid->setCurrentIndex(m_lineGrid->gridModel()->index(0, m_lineGrid->logicalColumn(0)));
    // Called directly because an empty list skips the cursor move above, and the button must then
    // still be brought up to date.
    DS_WZKCXXDataChange();
}

void TfrmWZ_WZCKCX::TJCKDHGS()
{
    CountDocumentNumbers(*m_lineGrid);
}

void TfrmWZ_WZCKCX::DS_WZKCXXDataChange()
{
    // Only a row of type 退货 has an approval to print. With no such current row the button is
    // disabled.
    BtnSPDY->setEnabled(currentLineValue(u"RCKBMC"_s) == u"退货"_s);
}

void TfrmWZ_WZCKCX::ToolButton1Click()
{
    printLineList(outListPrintTexts(m_settings.siteVariant, m_settings.userName), u"出库状态"_s);
}

void TfrmWZ_WZCKCX::BtnPrintClick()
{
    const QString id = currentLineValue(u"RCKID0"_s);
    if (id.isEmpty())
        return;
    // The routine to print with is chosen from the row's status and type together with the
    // settings, so one button serves different kinds of document.
    RunStockOutPrint(id.toLongLong(), PrintFromQuery(currentLineValue(u"ZTBZ00"_s),
                                                     currentLineValue(u"RCKBMC"_s), m_settings));
}

void TfrmWZ_WZCKCX::BtnSPDYClick()
{
    const QString id = currentLineValue(u"RCKID0"_s);
    // The conditions are tested again here and do not rely on the button being hidden or disabled.
    if (id.isEmpty() || !OutDocumentSettings::yes(m_settings.returnApprovalPrint)
        || currentLineValue(u"RCKBMC"_s) != u"退货"_s)
        return;
    PrintReturnApprovalFr3(id, 0);
}

void TfrmWZ_WZCKCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    DocumentListFrame::FormKeyDown(sender, key, shift);
    // The two layout keys work only while the grid itself has the focus, so typing these
    // characters in a filter is not affected.
    if (sender != m_lineGrid || (key != Qt::Key_Equal && key != Qt::Key_Minus))
        return;
    const QString id = currentLineValue(u"RCKID0"_s);
    if (id.isEmpty())
        return;
    // The layout files of the note and of the supplier return, for editing.
    if (key == Qt::Key_Equal && OutDocumentSettings::yes(m_settings.reportTemplatePrint)) {
        PrintStockOutNoteFr3(id, 0, 2);
        key = 0;
    } else if (key == Qt::Key_Minus && m_settings.vendorReturnTemplate.trimmed() != u"N"_s) {
        // This key is switched off by the setting N, also with blanks around it; any other value,
        // even an empty one, leaves it on. If a condition fails, the key is passed on unconsumed.
        PrintVendorReturnNote(id, u"0"_s, 2);
        key = 0;
    }
}
