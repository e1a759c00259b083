#include "stockin/TfrmWZ_WZRKCX.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/GridPrintTexts.h"
#include "printing/DocumentPrints.h"
#include "printing/TfrmPrintGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInPrints.h"
#include "documents/InDocumentQueryColumns.h"
#include "documents/DocumentQueryWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Draws the lines that were reversed in red.
class ReversedLineDelegate : public QStyledItemDelegate
{
public:
    explicit ReversedLineDelegate(TfrmWZ_WZRKCX *window)
        : QStyledItemDelegate(window), m_window(window)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_window->isLineReversed(index.row()))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    TfrmWZ_WZRKCX *m_window;
};

} // namespace

TfrmWZ_WZRKCX::TfrmWZ_WZRKCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_WZRKCX"_s);
    setWindowTitle(u"消耗品入库查询"_s);
    setStartMaximized(true);
    buildControls();
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_WZRKCX::~TfrmWZ_WZRKCX() = default;

void TfrmWZ_WZRKCX::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto *tools = new QHBoxLayout;
    root->addLayout(tools);
    connect(addToolButton(this, tools, u"TBtnLocate"_s, u"查找(&L)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKCX::TBtnLocateClick);
    connect(addToolButton(this, tools, u"BtnRefresh"_s, u"刷新(&R)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKCX::BtnRefreshClick);
    connect(addToolButton(this, tools, u"BtnSelect"_s, u"选项(&O)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKCX::BtnSelectClick);
    m_print = addToolButton(this, tools, u"BtnPrint"_s, u"打印(&P)"_s);
    connect(m_print, &QToolButton::clicked, this, &TfrmWZ_WZRKCX::BtnPrintClick);
    m_printList = addToolButton(this, tools, u"ToolButton1"_s, u"打印(&T)"_s);
    connect(m_printList, &QToolButton::clicked, this, &TfrmWZ_WZRKCX::ToolButton1Click);
    addToolButton(this, tools, u"BtnHelp"_s, u"帮助(&H)"_s);
    connect(addToolButton(this, tools, u"BtnExit"_s, u"退出(&X)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKCX::BtnExitClick);
    tools->addSpacing(16);

    // The filter panel: dates, supplier and type on the first row, categories, check
    // boxes and invoice state on the second.
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    root->addLayout(row1);
    root->addLayout(row2);
    m_startDate = MakeDatePicker(this, u"DTPStart"_s);
    m_endDate = MakeDatePicker(this, u"DTPEnd"_s);
    row1->addWidget(makeLabel(this, u"入库日期"_s));
    row1->addWidget(m_startDate);
    row1->addWidget(makeLabel(this, u"(&1)"_s, m_startDate));
    row1->addWidget(makeLabel(this, u"--"_s));
    row1->addWidget(m_endDate);
    row1->addWidget(makeLabel(this, u"(&2)"_s, m_endDate));

    m_supplier = new TInputEditBDE(this);
    m_supplier->setObjectName(u"IEdtGHDW"_s);
    m_supplier->setMinimumWidth(200);
    TQueryOption &option = m_supplier->QueryOption();
    option.TableName = u"VW_WZ_RKGHDW"_s;
    option.addField(u"GHDWMC"_s, u"名称"_s, 200);
    option.addField(u"GHDWBH"_s, u"编码"_s, 70);
    option.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    option.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    option.addField(u"GHDWID"_s, u"GHDWID"_s, 0, false);
    option.InputFieldBM = u"GHDWBH"_s;
    option.InputFieldMC = u"GHDWMC"_s;
    option.InputFieldPYM = u"PYSM00"_s;
    option.InputFieldWBM = u"WBSM00"_s;
    option.RecordNumber = 30;
    m_supplier->setInputFieldIndex(svPYM);
    m_supplier->setUserOptionsOnEnter(false);
    connect(m_supplier, &TInputEditBDE::entered, this, &TfrmWZ_WZRKCX::IEdtGHDWEnter);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"供货"_s, m_supplier));
    row1->addWidget(m_supplier);

    m_type = makeFilterCombo(this, u"ECmbRKLX"_s, 100);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"入库类型"_s, m_type));
    row1->addWidget(m_type);
    m_tenderOnly = new QCheckBox(u"只显示中标"_s, this);
    m_tenderOnly->setObjectName(u"CheckBoxZB"_s);
    row1->addWidget(m_tenderOnly);
    row1->addStretch();

    m_level1 = makeFilterCombo(this, u"ECmb_WZSX"_s, 100);
    m_level2 = makeFilterCombo(this, u"ECmb_EJLB"_s, 110);
    m_level3 = makeFilterCombo(this, u"ECmb_SJLB"_s, 110);
    row2->addWidget(makeLabel(this, u"物资类别"_s, m_level1));
    row2->addWidget(m_level1);
    row2->addWidget(makeLabel(this, u"二级类别"_s, m_level2));
    row2->addWidget(m_level2);
    row2->addWidget(makeLabel(this, u"三级类别"_s, m_level3));
    row2->addWidget(m_level3);
    m_showZero = new QCheckBox(u"显示0"_s, this);
    m_showZero->setObjectName(u"CheckBoxZero"_s);
    m_showReversed = new QCheckBox(u"显示被冲"_s, this);
    m_showReversed->setObjectName(u"CheckBoxReversed"_s);
    m_showReversed->setChecked(true);
    row2->addWidget(m_showZero);
    row2->addWidget(m_showReversed);
    m_invoice = makeFilterCombo(this, u"ECmbFPQK"_s, 70);
    m_invoiceLabel = makeLabel(this, u"发票"_s, m_invoice);
    row2->addWidget(m_invoiceLabel);
    row2->addWidget(m_invoice);
    // In a box layout the hidden invoice controls leave no gap behind the check boxes.
    m_invoiceLabel->hide();
    m_invoice->hide();
    row2->addStretch();

    for (QCheckBox *box : {m_tenderOnly, m_showZero, m_showReversed})
        connect(box, &QCheckBox::clicked, this, &TfrmWZ_WZRKCX::BtnRefreshClick);
    connect(m_level1, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZRKCX::ECmb_WZSXChange);
    connect(m_level2, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZRKCX::ECmb_EJLBChange);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    root->addWidget(splitter, 1);
    m_docGrid = new WzDataGrid(splitter);
    m_docGrid->setObjectName(u"DBGridEh2"_s);
    m_docs = new QSqlQueryModel(this);
    m_docGrid->setColumns(stockInDocumentColumns());
    m_docGrid->setSourceModel(m_docs);
    m_docGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_docGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_docGrid->hide();
    m_lineGrid = new WzDataGrid(splitter);
    m_lineGrid->setObjectName(u"DBGridEh1"_s);
    m_lines = new PagedQueryModel(this);
    m_lineGrid->setColumns(stockInLineColumns(wzParams()));
    m_lineGrid->setSourceModel(m_lines);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineGrid->setSortMarkingEnabled(true);
    m_lineGrid->setItemDelegate(new ReversedLineDelegate(this));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    addNavigator(this, tools, m_lineGrid);
    tools->addStretch();
    connect(m_docGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZRKCX::showDocumentLines);
    connect(m_docGrid, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKCX::showDocumentLines);
}

void TfrmWZ_WZRKCX::FormShow()
{
    const WzParameters &p = wzParams();
    // The columns are those of the parameters already (set when the window was made);
    // the invoice state is offered only where the invoice column is shown.
    const bool invoice = stockInInvoiceStateShown(p);
    m_invoiceLabel->setVisible(invoice);
    m_invoice->setVisible(invoice);
    fillComboEntries(*m_invoice, {allEntry(), {u"未到"_s, u"0"_s}, {u"已到"_s, u"1"_s}});
    const QDate today = ServerClock::now().date();
    m_startDate->setDate(today);
    m_endDate->setDate(today);

    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);

    SqlSession &db = hisDb();
    QList<ComboEntry> level1 {allCategoriesEntry()};
    level1 << firstLevelCategories(db);
    fillComboEntries(*m_level1, level1);
    fillComboEntries(*m_level2, {allCategoriesEntry()});
    fillComboEntries(*m_level3, {allCategoriesEntry()});
    fillComboEntries(*m_type, stockInTypeEntries(db));

    m_documentView = p.WZ_YYGXH == u"9"_s;
    m_docGrid->setVisible(m_documentView);
    BtnRefreshClick();
}

void TfrmWZ_WZRKCX::ECmb_WZSXChange()
{
    refillSecondLevelCategories(*m_level1, *m_level2, *m_level3);
}

void TfrmWZ_WZRKCX::ECmb_EJLBChange()
{
    refillThirdLevelCategories(*m_level2, *m_level3);
}

void TfrmWZ_WZRKCX::IEdtGHDWEnter()
{
    TQueryOption &option = m_supplier->QueryOption();
    if (GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s) == u"Y"_s) {
        option.FilterStr = u"(XZBMBH = ? or coalesce(XZBMBH, 0) = 0)"_s;
        option.FilterParams = {session().DeptId};
    } else {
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
    f.supplier = m_supplier->text().trimmed();
    f.type = m_type->currentValue().isEmpty() ? QString::fromUtf16(kAllTypesValue)
                                              : m_type->currentValue();
    f.categoryPrefix = queryCategoryPrefix(hisDb(), m_level1->currentValue(),
                                             m_level2->currentValue(), m_level3->currentValue());
    f.showReversed = m_showReversed->isChecked();
    f.showZero = m_showZero->isChecked();
    f.tenderOnly = m_tenderOnly->isChecked();
    f.invoiceFilter = stockInInvoiceStateShown(p);
    f.invoiceState = m_invoice->currentValue();
    f.showCategory = p.WZ_SFXSWZLB == u"Y"_s;
    return f;
}

bool TfrmWZ_WZRKCX::isLineReversed(int row) const
{
    const int sourceRow = m_lineGrid->gridModel()->sourceRow(row);
    if (sourceRow < 0 || sourceRow >= m_lines->rowCount())
        return false;
    return isReversedLine(m_lines->record(sourceRow).value(u"CXBZ00"_s).toString());
}

void TfrmWZ_WZRKCX::BtnRefreshClick()
{
    try {
        readList();
    } catch (const DbError &e) {
        // What was listed before no longer matches the filter: nothing stays shown.
        m_lines->clear();
        m_docs->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZRKCX::readList()
{
    const StockInQueryFilter filter = currentFilter();
    SqlSession &db = hisDb();
    if (!m_documentView) {
        m_lineGrid->setFocus();
        const QueryStatement st = stockInLineQuery(filter);
        // The marked columns keep their order over a new reading. Planned for its dates
        // each time (see kDateRangePlan); the first page shows at once, the rest follows
        // as the grid scrolls.
        m_lines->read(db, gridOrderedStatement(*m_lineGrid, st.sql), st.params);
        m_lineGrid->clearFilter();
        return;
    }
    m_docGrid->setFocus();
    const QueryStatement st = stockInDocumentQuery(filter);
    m_docs->setQuery(db.select(st.sql, st.params, kDateRangePlan));
    m_docGrid->clearFilter();
    showDocumentLines();
}

void TfrmWZ_WZRKCX::showDocumentLines()
{
    if (!m_documentView)
        return;
    const QModelIndex current = m_docGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (m_docGrid->gridModel()->rowCount() == 0) {
        m_lines->clear();
        return;
    }
    const int sourceRow = m_docGrid->gridModel()->sourceRow(row);
    const qint64 docId = m_docs->record(sourceRow).value(u"RCKID0"_s).toLongLong();
    try {
        const QueryStatement st
            = stockInDocumentLinesQuery(docId, wzParams().WZ_SFXSWZLB == u"Y"_s);
        m_lines->read(hisDb(), st.sql, st.params);
        m_lineGrid->clearFilter();
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZRKCX::TBtnLocateClick()
{
    m_lineGrid->filterByColumn();
}

void TfrmWZ_WZRKCX::BtnSelectClick()
{
    m_lineGrid->chooseColumns(objectName());
}

void TfrmWZ_WZRKCX::BtnExitClick()
{
    close();
}

void TfrmWZ_WZRKCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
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
        if (key == Qt::Key_Equal && s.byLayoutFile()) {
            PrintStockInNoteFr3(id, 0, 2);
            key = 0;
        } else if (key == Qt::Key_Minus && s.templateSet(8)) {
            PrintVendorReturnNote(id, u"0"_s, 2);
            key = 0;
        }
    } else if (key == Qt::Key_Backtab && (m_lineGrid->hasFocus() || m_docGrid->hasFocus())) {
        const QModelIndex current = m_lineGrid->currentIndex();
        const bool atStart = !current.isValid()
            || (current.row() == 0 && m_lineGrid->columnPosition(current.column()) == 0);
        if (atStart) {
            m_endDate->setFocus();
            key = 0;
        }
    }
}

std::optional<TfrmWZ_WZRKCX::LineDocument> TfrmWZ_WZRKCX::currentLineDocument() const
{
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return std::nullopt;
    const QModelIndex current = m_lineGrid->currentIndex();
    const int sourceRow = m_lineGrid->gridModel()->sourceRow(current.isValid() ? current.row() : 0);
    if (sourceRow < 0 || sourceRow >= m_lines->rowCount())
        return std::nullopt;
    const QSqlRecord r = m_lines->record(sourceRow);
    LineDocument doc;
    doc.id = r.value(u"RCKID0"_s).toLongLong();
    doc.status = r.value(u"ZTBZ00"_s).toString();
    doc.typeName = r.value(u"RCKBMC"_s).toString();
    if (doc.id <= 0)
        return std::nullopt;
    return doc;
}

void TfrmWZ_WZRKCX::BtnPrintClick()
{
    const std::optional<LineDocument> doc = currentLineDocument();
    if (doc)
        RunStockInPrint(doc->id, StockInPrintFromQuery(doc->status, doc->typeName,
                                                       DocumentPrintSettings::current()));
}

void TfrmWZ_WZRKCX::ToolButton1Click()
{
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return;
    const GridPrintTexts t
        = queryListPrintTexts(m_startDate->date(), m_endDate->date(), wzParams().WZ_YYGXH,
                                  session().UserName, ServerClock::now().date());
    // The first column shows the status as a name for the print only.
    printGridWithStatusNames(m_lineGrid, u"ZTBZMC"_s, u"入库状态"_s, t.title, t.subtitle, t.footer);
}
