/*
 * Builds and runs the stock-in query window on top of DocumentListFrame. The constructor lays out
 * the tools, two filter rows and the grids; FormShow fills the combo boxes, decides what is
 * visible and starts the first query. Each query goes through BtnRefreshClick, which has
 * currentFilter() turn the controls, the login department and the parameters into a
 * StockInQueryFilter. The document print and the layout keys act on the document of the current
 * line, so they do nothing when there is none.
 */
#include "stockin/TfrmWZ_WZRKCX.h"

#include "common/db/UnitDB.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/InDocumentQueryColumns.h"
#include "printing/DocumentPrints.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInPrints.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmWZ_WZRKCX::TfrmWZ_WZRKCX(QWidget *parent)
    : DocumentListFrame(u"frmWZ_WZRKCX"_s, u"消耗品入库查询"_s, parent)
{
    addSearchTools();
    m_print = addTool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZRKCX::BtnPrintClick);
    m_printList = addTool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_WZRKCX::ToolButton1Click);
    addClosingTools(true);

    // The filter panel: dates, supplier and type on the first row, categories, check
    // boxes and invoice state on the second.
    QHBoxLayout *row1 = addFilterRow();
    QHBoxLayout *row2 = addFilterRow();
    addDateRange(row1, u"入库日期"_s, u"DTPStart"_s, u"DTPEnd"_s);

    m_supplier = new TInputEditBDE(this);
    m_supplier->setObjectName(u"IEdtGHDW"_s);
    m_supplier->setMinimumWidth(200);
    // A reference to the lookup's own options: the changes here and later in IEdtGHDWEnter act on
    // the lookup directly.
    TQueryOption &option = m_supplier->QueryOption();
    option.TableName = u"VW_WZ_RKGHDW"_s;
    option.addField(u"GHDWMC"_s, u"名称"_s, 200);
    option.addField(u"GHDWBH"_s, u"编码"_s, 70);
    option.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    option.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    option.addField(u"GHDWID"_s, u"GHDWID"_s, 0, false);
    option.searchIn(u"GHDWBH"_s, u"GHDWMC"_s);
    option.RecordNumber = 30;
    m_supplier->setInputFieldIndex(svPYM);
    m_supplier->setUserOptionsOnEnter(false);
    // The department restriction is set on each entry to the field, not once here, so it follows
    // the parameter and the session as they are at that moment.
    connect(m_supplier, &TInputEditBDE::entered, this, &TfrmWZ_WZRKCX::IEdtGHDWEnter);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"供货"_s, m_supplier));
    row1->addWidget(m_supplier);

    m_type = makeFilterCombo(this, u"ECmbRKLX"_s, 100);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"入库类型"_s, m_type));
    row1->addWidget(m_type);
    m_tenderOnly = addRefreshBox(row1, u"CheckBoxZB"_s, u"只显示中标"_s);
    row1->addStretch();

    addCategoryFilters(row2);
    m_showZero = addRefreshBox(row2, u"CheckBoxZero"_s, u"显示0"_s);
    m_showReversed = addRefreshBox(row2, u"CheckBoxReversed"_s, u"显示被冲"_s, true);
    m_invoice = makeFilterCombo(this, u"ECmbFPQK"_s, 70);
    m_invoiceLabel = makeLabel(this, u"发票"_s, m_invoice);
    row2->addWidget(m_invoiceLabel);
    row2->addWidget(m_invoice);
    // In a box layout the hidden invoice controls leave no gap behind the check boxes.
    m_invoiceLabel->hide();
    m_invoice->hide();
    row2->addStretch();

    makeInDocumentGrids();
    finishTools();
    // Comes after makeInDocumentGrids(), because the line grid must exist before its agent can be
    // used.
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_WZRKCX::~TfrmWZ_WZRKCX() = default;

void TfrmWZ_WZRKCX::FormShow()
{
    const WzParameters &p = wzParams();
    // The columns are those of the parameters already (set when the window was made);
    // the invoice state is offered only where the invoice column is shown.
    const bool invoice = stockInInvoiceStateShown(p);
    // Label and box are switched together by the same test that currentFilter() uses for
    // invoiceFilter.
    m_invoiceLabel->setVisible(invoice);
    m_invoice->setVisible(invoice);
    // Each entry pairs the caption with the value that the filter receives: 未到 gives "0" and 已到
    // gives "1".
    fillComboEntries(*m_invoice, {allEntry(), {u"未到"_s, u"0"_s}, {u"已到"_s, u"1"_s}});
    showToday();

    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);

    SqlSession &db = hisDb();
    fillCategoryFilters(db);
    fillComboEntries(*m_type, stockInTypeEntries(db));

    // The whole text is compared, so only exactly "9" shows the document grid. The flag is set
    // before the refresh so that the first query already finds it.
    m_documentView = p.WZ_YYGXH == u"9"_s;
    m_docGrid->setVisible(m_documentView);
    // Stays last: the filter reads the dates, categories, type and invoice state filled in above.
    BtnRefreshClick();
}

void TfrmWZ_WZRKCX::IEdtGHDWEnter()
{
    TQueryOption &option = m_supplier->QueryOption();
    if (GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s) == u"Y"_s) {
        // With department 5, suppliers whose XZBMBH is 5, 0 or null are offered, and one with 7 is
        // not. coalesce is needed because a comparison with null is never true in SQL. The
        // department is bound to the placeholder, not written into the text.
        option.FilterStr = u"(XZBMBH = ? or coalesce(XZBMBH, 0) = 0)"_s;
        option.FilterParams = {session().DeptId};
    } else {
        // Text and parameters are cleared together, because a parameter left behind would have no
        // placeholder to fill.
        option.FilterStr.clear();
        option.FilterParams.clear();
    }
}

StockInQueryFilter TfrmWZ_WZRKCX::currentFilter() const
{
    const WzParameters &p = wzParams();
    StockInQueryFilter f;
    f.startDate = m_startDate->date();
    f.endDate = m_endDate->date();
    f.deptId = session().DeptId;
    // Blanks around the name are dropped, so a field holding only blanks counts as empty.
    f.supplier = m_supplier->text().trimmed();
    // An empty combo value is replaced by the constant for all types, so the filter's type is
    // taken from the box only when it holds a value.
    f.type = m_type->currentValue().isEmpty() ? QString::fromUtf16(kAllTypesValue)
                                              : m_type->currentValue();
    f.categoryPrefix = categoryPrefix();
    f.showReversed = m_showReversed->isChecked();
    f.showZero = m_showZero->isChecked();
    f.tenderOnly = m_tenderOnly->isChecked();
    // The same test shows or hides the box in FormShow, so invoiceFilter is off whenever the user
    // cannot see the invoice state.
    f.invoiceFilter = stockInInvoiceStateShown(p);
    f.invoiceState = m_invoice->currentValue();
    f.showCategory = p.WZ_SFXSWZLB == u"Y"_s;
    return f;
}

void TfrmWZ_WZRKCX::BtnRefreshClick()
{
    // The filter is handed over as a function, so the dictionary read for the category prefix,
    // which can throw DbError, happens inside readInDocumentQuery() and not before it.
    readInDocumentQuery([this] { return currentFilter(); });
}

void TfrmWZ_WZRKCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // The modifiers must equal Alt exactly: Alt+Shift+1 does not match, nor does 1 on the numeric
    // keypad, which carries a modifier of its own. The "=" and "-" branch below leaves out the
    // keypad as well.
    if (shift == Qt::AltModifier && key == Qt::Key_1) {
        m_startDate->setFocus();
        key = 0;
    } else if (shift == Qt::AltModifier && key == Qt::Key_2) {
        m_endDate->setFocus();
        key = 0;
    } else if ((key == Qt::Key_Equal || key == Qt::Key_Minus) && !(shift & Qt::KeypadModifier)
               && (m_lineGrid->hasFocus() || m_docGrid->hasFocus())) {
        // The layout files of the current line's document open for editing: "=" the
        // stock-in note's, "-" the supplier return's.
        const std::optional<LineDocument> doc = currentLineDocument();
        if (!doc)
            return;
        const DocumentPrintSettings s = DocumentPrintSettings::current();
        const QString id = QString::number(doc->id);
        // The key is cleared only when a layout is opened. If the settings provide none, it goes
        // on to the grid.
        if (key == Qt::Key_Equal && s.byLayoutFile()) {
            PrintStockInNoteFr3(id, 0, 2);
            key = 0;
        } else if (key == Qt::Key_Minus && s.templateSet(8)) {
            PrintVendorReturnNote(id, u"0"_s, 2);
            key = 0;
        }
    } else if (key == Qt::Key_Backtab && (m_lineGrid->hasFocus() || m_docGrid->hasFocus())) {
        // The line grid's current cell decides even when the document grid has the focus. Row 0 at
        // position 0, or no current cell, moves the focus to the end date; row 0 at position 2
        // leaves the key to the grid.
        const QModelIndex current = m_lineGrid->currentIndex();
        const bool atStart = !current.isValid()
            || (current.row() == 0 && m_lineGrid->columnPosition(current.column()) == 0);
        if (atStart) {
            m_endDate->setFocus();
            key = 0;
        }
    }
}

void TfrmWZ_WZRKCX::BtnPrintClick()
{
    // Without a current line nothing is printed and no message appears; otherwise status, type and
    // print settings together choose the print.
    const std::optional<LineDocument> doc = currentLineDocument();
    if (doc)
        RunStockInPrint(doc->id, StockInPrintFromQuery(doc->status, doc->typeName,
                                                       DocumentPrintSettings::current()));
}

void TfrmWZ_WZRKCX::ToolButton1Click()
{
    printLineList(listPrintTexts(wzParams().WZ_YYGXH, session().UserName), u"入库状态"_s);
}
