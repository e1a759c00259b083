/*
 * Assembles a query window from parts and runs its list. A derived window builds top down: tool
 * buttons, filter rows, then grids, since the layout appends each in call order. After that,
 * reading fills a model, and whatever needs a row goes through lineRecord, which turns a grid row
 * into a model row. The lines live either in m_pagedLines or in m_wholeLines, depending on which
 * makeLineGrid was called, and the helpers test the paged one first. m_documentView decides
 * whether the stock-in reading fills the lines directly or the documents, whose current row then
 * brings its lines.
 */
#include "documents/DocumentListFrame.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/PagedQueryModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/InDocumentQueryColumns.h"
#include "documents/OutDocumentListWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DocumentListFrame::DocumentListFrame(const QString &name, const QString &caption, QWidget *parent)
    : TfrmQueryModel(parent)
{
    // BtnSelectClick passes this name to chooseColumns, so a window renamed here also makes its
    // column choice under another name.
    setObjectName(name);
    setWindowTitle(caption);
    setStartMaximized(true);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(2, 2, 2, 2);
    m_tools = new QHBoxLayout;
    m_root->addLayout(m_tools);
}

DocumentListFrame::~DocumentListFrame() = default;

QToolButton *DocumentListFrame::addTool(const QString &name, const QString &text)
{
    return addToolButton(this, m_tools, name, text);
}

void DocumentListFrame::addSearchTools()
{
    addTool(u"TBtnLocate"_s, u"查找(&L)"_s, &DocumentListFrame::TBtnLocateClick);
    // BtnRefreshClick is virtual, so the click runs the derived window's own reading although the
    // frame's member is named here.
    addTool(u"BtnRefresh"_s, u"刷新(&R)"_s, &DocumentListFrame::BtnRefreshClick);
    addTool(u"BtnSelect"_s, u"选项(&O)"_s, &DocumentListFrame::BtnSelectClick);
}

void DocumentListFrame::addClosingTools(bool helpFirst)
{
    if (helpFirst)
        addTool(u"BtnHelp"_s, u"帮助(&H)"_s);
    addTool(u"BtnExit"_s, u"退出(&X)"_s, &DocumentListFrame::BtnExitClick);
    if (!helpFirst)
        addTool(u"BtnHelp"_s, u"帮助(&H)"_s);
}

void DocumentListFrame::finishTools()
{
    addNavigator(this, m_tools, m_lineGrid);
    // The stretch takes the spare width and keeps the buttons to the left; a button added after it
    // would land at the right edge.
    m_tools->addStretch();
}

QHBoxLayout *DocumentListFrame::addFilterRow()
{
    // The count is 1 only while the tool row is alone in m_root, so the first filter row adds the
    // gap and later ones do not. Filter rows have to come before the grids, or they would be
    // appended below them.
    if (m_root->count() == 1) // the tool row's buttons end with a gap
        m_tools->addSpacing(16);
    auto *row = new QHBoxLayout;
    m_root->addLayout(row);
    return row;
}

void DocumentListFrame::addDateRange(QHBoxLayout *row, const QString &caption,
                                     const QString &startName, const QString &endName)
{
    m_startDate = MakeDatePicker(this, startName);
    m_endDate = MakeDatePicker(this, endName);
    row->addWidget(makeLabel(this, caption));
    row->addWidget(m_startDate);
    row->addWidget(makeLabel(this, u"(&1)"_s, m_startDate));
    row->addWidget(makeLabel(this, u"--"_s));
    row->addWidget(m_endDate);
    row->addWidget(makeLabel(this, u"(&2)"_s, m_endDate));
}

void DocumentListFrame::addCategoryFilters(QHBoxLayout *row)
{
    m_level1 = makeFilterCombo(this, u"ECmb_WZSX"_s, 100);
    m_level2 = makeFilterCombo(this, u"ECmb_EJLB"_s, 110);
    m_level3 = makeFilterCombo(this, u"ECmb_SJLB"_s, 110);
    row->addWidget(makeLabel(this, u"物资类别"_s, m_level1));
    row->addWidget(m_level1);
    row->addWidget(makeLabel(this, u"二级类别"_s, m_level2));
    row->addWidget(m_level2);
    row->addWidget(makeLabel(this, u"三级类别"_s, m_level3));
    row->addWidget(m_level3);
    // Each of the two upper levels refills what lies below it; nothing depends on the third, so it
    // has no handler. currentIndexChanged also comes when code changes the index, not just when
    // the user does.
    connect(m_level1, &QComboBox::currentIndexChanged, this, &DocumentListFrame::ECmb_WZSXChange);
    connect(m_level2, &QComboBox::currentIndexChanged, this, &DocumentListFrame::ECmb_EJLBChange);
}

QCheckBox *DocumentListFrame::addRefreshBox(QHBoxLayout *row, const QString &name,
                                            const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    row->addWidget(box);
    // clicked is emitted for the user's click but not for setChecked, so code can set the box
    // without reading the list again.
    connect(box, &QCheckBox::clicked, this, &DocumentListFrame::BtnRefreshClick);
    return box;
}

namespace {

void setUpLineGrid(WzDataGrid *grid, const QList<WzGridColumn> &columns, QAbstractItemModel *model)
{
    grid->setObjectName(u"DBGridEh1"_s);
    grid->setColumns(columns);
    grid->setSourceModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

void DocumentListFrame::makeLineGrid(QWidget *parent, const QList<WzGridColumn> &columns,
                                     PagedQueryModel *model)
{
    m_lineGrid = new WzDataGrid(parent);
    m_pagedLines = model;
    setUpLineGrid(m_lineGrid, columns, model);
    // The delegate asks lineReversed with the grid's row, not the model's; lineRecord does the
    // mapping. A view does not own its delegate, so the frame is its parent and the captured this
    // stays valid as long as the delegate lives.
    m_lineGrid->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
}

void DocumentListFrame::makeLineGrid(QWidget *parent, const QList<WzGridColumn> &columns,
                                     QSqlQueryModel *model)
{
    m_lineGrid = new WzDataGrid(parent);
    m_wholeLines = model;
    // A model that already holds a query is emptied, so the grid shows no rows until the window
    // reads its list.
    model->clear();
    setUpLineGrid(m_lineGrid, columns, model);
    m_lineGrid->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
}

void DocumentListFrame::makeInDocumentGrids()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_root->addWidget(splitter, 1);
    m_docGrid = new WzDataGrid(splitter);
    m_docGrid->setObjectName(u"DBGridEh2"_s);
    m_docs = new QSqlQueryModel(this);
    m_docGrid->setColumns(stockInDocumentColumns());
    m_docGrid->setSourceModel(m_docs);
    m_docGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_docGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_docGrid->hide();
    // The splitter orders its children as they are created, so the lines grid has to be made after
    // m_docGrid to lie below it.
    makeLineGrid(splitter, stockInLineColumns(wzParams()), new PagedQueryModel(this));
    m_lineGrid->setSortMarkingEnabled(true);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Connected after the source model is set, because Qt gives a view a new selection model when
    // its model changes. This signal covers moves by key as well; clicked is needed too, since a
    // click on the row that is already current changes no row.
    connect(m_docGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DocumentListFrame::showDocumentLines);
    connect(m_docGrid, &QAbstractItemView::clicked, this, &DocumentListFrame::showDocumentLines);
}

void DocumentListFrame::showToday()
{
    ShowServerDay(m_startDate, m_endDate);
}

void DocumentListFrame::fillCategoryFilters(SqlSession &db)
{
    // The first level is read into a local list before a combo is touched, so a DbError leaves all
    // three as they were. The lower two are filled last, which replaces anything a change of the
    // first level may have put there.
    QList<ComboEntry> level1 {allCategoriesEntry()};
    level1 << firstLevelCategories(db);
    fillComboEntries(*m_level1, level1);
    fillComboEntries(*m_level2, {allCategoriesEntry()});
    fillComboEntries(*m_level3, {allCategoriesEntry()});
}

QString DocumentListFrame::categoryPrefix() const
{
    return queryCategoryPrefix(hisDb(), m_level1->currentValue(), m_level2->currentValue(),
                               m_level3->currentValue());
}

void DocumentListFrame::ECmb_WZSXChange()
{
    refillSecondLevelCategories(*m_level1, *m_level2, *m_level3);
}

void DocumentListFrame::ECmb_EJLBChange()
{
    refillThirdLevelCategories(*m_level2, *m_level3);
}

int DocumentListFrame::lineRowCount() const
{
    // One of the makeLineGrid overloads must have run: without a paged model, m_wholeLines is used
    // unchecked.
    return m_pagedLines ? m_pagedLines->rowCount() : m_wholeLines->rowCount();
}

QSqlRecord DocumentListFrame::lineRecord(int gridRow) const
{
    // Filtering and sorting make grid rows differ from model rows. If a filter leaves model rows 4
    // and 9 in that order, grid row 1 has to read record 9. The range check below then turns a row
    // without a counterpart into an empty record.
    const int source = m_lineGrid->gridModel()->sourceRow(gridRow);
    if (source < 0 || source >= lineRowCount())
        return {};
    return m_pagedLines ? m_pagedLines->record(source) : m_wholeLines->record(source);
}

QString DocumentListFrame::currentLineValue(const QString &field) const
{
    const QModelIndex current = m_lineGrid->currentIndex();
    // There is no fallback to the first row here, unlike in currentLineDocument.
    if (!current.isValid())
        return {};
    return lineRecord(current.row()).value(field).toString().trimmed();
}

bool DocumentListFrame::lineReversed(int gridRow) const
{
    const QSqlRecord r = lineRecord(gridRow);
    // An empty record would yield an empty CXBZ00, which is not 'Z', so the row has to be ruled
    // out before the mark is tested.
    return !r.isEmpty() && isReversedLine(r.value(u"CXBZ00"_s).toString());
}

std::optional<DocumentListFrame::LineDocument> DocumentListFrame::currentLineDocument() const
{
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return std::nullopt;
    const QModelIndex current = m_lineGrid->currentIndex();
    // Row 0 is the first line as the grid shows it, after filter and sorting, not the first one
    // read.
    const QSqlRecord r = lineRecord(current.isValid() ? current.row() : 0);
    if (r.isEmpty())
        return std::nullopt;
    LineDocument doc;
    doc.id = r.value(u"RCKID0"_s).toLongLong();
    // Status and type name are passed on untrimmed, unlike the result of currentLineValue.
    doc.status = r.value(u"ZTBZ00"_s).toString();
    doc.typeName = r.value(u"RCKBMC"_s).toString();
    // A missing, NULL or non-numeric RCKID0 converts to 0, so such a line counts as having no
    // document.
    if (doc.id <= 0)
        return std::nullopt;
    return doc;
}

// Needs makeInDocumentGrids first: even in the line view a failure clears m_docs.
void DocumentListFrame::readInDocumentQuery(const std::function<StockInQueryFilter()> &filter)
{
    try {
        // The filter is built inside the try because it may read the database itself, as
        // categoryPrefix does.
        const StockInQueryFilter f = filter();
        SqlSession &db = hisDb();
        if (!m_documentView) {
            m_lineGrid->setFocus();
            const QueryStatement st = stockInLineQuery(f);
            // The marked columns keep their order over a new reading. Planned for its dates
            // each time (see kDateRangePlan); the first page shows at once, the rest follows
            // as the grid scrolls.
            m_pagedLines->read(db, gridOrderedStatement(*m_lineGrid, st.sql), st.params);
            m_lineGrid->clearFilter();
            return;
        }
        m_docGrid->setFocus();
        const QueryStatement st = stockInDocumentQuery(f);
        m_docs->setQuery(db.select(st.sql, st.params, kDateRangePlan));
        m_docGrid->clearFilter();
        // Called directly so that the lines match the new list without waiting for a change of the
        // current row; with no documents it empties them.
        showDocumentLines();
    } catch (const DbError &e) {
        // What was listed before no longer matches the filter: nothing stays shown.
        m_pagedLines->clear();
        m_docs->clear();
        ShowErrorDialog({}, e);
    }
}

QueryStatement DocumentListFrame::documentLinesQuery(qint64 docId) const
{
    // Only the exact value "Y" turns the flag on. A derived window may override this method, and
    // showDocumentLines then reads its statement.
    return stockInDocumentLinesQuery(docId, wzParams().WZ_SFXSWZLB == u"Y"_s);
}

void DocumentListFrame::showDocumentLines()
{
    // The document grid's signals stay connected in the line view, where they would otherwise
    // replace the filtered list with one document's lines.
    if (!m_documentView)
        return;
    if (m_docGrid->gridModel()->rowCount() == 0) {
        m_pagedLines->clear();
        return;
    }
    const QModelIndex current = m_docGrid->currentIndex();
    const int sourceRow = m_docGrid->gridModel()->sourceRow(current.isValid() ? current.row() : 0);
    const qint64 docId = m_docs->record(sourceRow).value(u"RCKID0"_s).toLongLong();
    try {
        const QueryStatement st = documentLinesQuery(docId);
        m_pagedLines->read(hisDb(), st.sql, st.params);
        m_lineGrid->clearFilter();
    } catch (const DbError &e) {
        // Only the lines are emptied; the documents listed above were read separately and stay.
        m_pagedLines->clear();
        ShowErrorDialog({}, e);
    }
}

GridPrintTexts DocumentListFrame::listPrintTexts(const QString &siteVariant,
                                                 const QString &userName) const
{
    return queryListPrintTexts(m_startDate->date(), m_endDate->date(), siteVariant, userName,
                               ServerClock::now().date());
}

GridPrintTexts DocumentListFrame::outListPrintTexts(const QString &siteVariant,
                                                    const QString &userName) const
{
    // The stock-in report's signature lines, under this report's title and dates.
    GridPrintTexts t = listPrintTexts(siteVariant, userName);
    t.title = u"消耗品出库报表"_s;
    t.subtitle = u"出库日期:"_s + m_startDate->date().toString(u"yyyy.MM.dd"_s) + u"至"_s
        + m_endDate->date().toString(u"yyyy.MM.dd"_s);
    return t;
}

void DocumentListFrame::printLineList(const GridPrintTexts &texts, const QString &statusCaption)
{
    // Counts the rows the grid shows, so a filter that hides every line also prints nothing.
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return;
    // The first column shows the status as a name for the print only.
    printGridWithStatusNames(m_lineGrid, u"ZTBZMC"_s, statusCaption, texts.title, texts.subtitle,
                             texts.footer);
}

void DocumentListFrame::TBtnLocateClick()
{
    m_lineGrid->filterByColumn();
    // Counting follows the filter so that it works on the grid as filtered.
    if (m_countDocumentNumbers)
        CountDocumentNumbers(*m_lineGrid);
}

void DocumentListFrame::BtnSelectClick()
{
    m_lineGrid->chooseColumns(objectName());
}

void DocumentListFrame::BtnExitClick()
{
    close();
}

void DocumentListFrame::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // The base class goes first and sets the key to 0 when it has used it up.
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        (key == Qt::Key_1 ? m_startDate : m_endDate)->setFocus();
        key = 0;
        return;
    }
    // Qt reports Shift+Tab as Key_Backtab. m_docGrid is null in windows without documents, hence
    // its own test; matching sender against the two grids is what makes the cast below valid.
    if (key == Qt::Key_Backtab && sender
        && (sender == m_lineGrid || (m_docGrid && sender == m_docGrid))) {
        auto *grid = static_cast<WzDataGrid *>(sender);
        const QModelIndex current = grid->currentIndex();
        // The first cell is judged by columnPosition, not by the column's number. Row 0 at
        // position 0 moves to the end date; row 1 at position 0 leaves the key unchanged.
        if (!current.isValid()
            || (current.row() == 0 && grid->columnPosition(current.column()) == 0)) {
            m_endDate->setFocus();
            key = 0;
        }
    }
}
