/*
 * Common part of the windows that list out-documents beside the lines of the current one. A
 * receiver choice reads the document list through listQuery(), the first row becomes current, and
 * the current row decides which lines are read. The steps build on each other: the constructor
 * creates the widgets, layOut() places them, showCommon() takes the settings and dates, and
 * refresh() fills the receiver box and the list. runOverSelection() hands the selected documents
 * to an action and rereads when its result asks for that.
 */
#include "documents/OutDocumentListWindow.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentFlow.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentListWidgets.h"
#include "documents/OutDocumentLists.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

OutDocumentListWindow::OutDocumentListWindow(const QString &name, const QString &caption,
                                       const QList<WzGridColumn> &listColumns, bool confirmation,
                                       QWidget *parent)
    : TfrmOperateModel(parent), m_confirmation(confirmation)
{
    setObjectName(name);
    setWindowTitle(caption);

    m_header = new QWidget(this);
    m_header->setObjectName(u"Panel1"_s);
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(6, 2, 6, 2);
    m_headerRow->addWidget(new QLabel(u"收货方"_s, m_header));
    CmbSHF = new TExpandComboBox(m_header);
    CmbSHF->setObjectName(u"CmbSHF"_s);
    CmbSHF->setMinimumWidth(160);
    m_headerRow->addWidget(CmbSHF);
    auto *alt1 = new QLabel(u"(&1)"_s, m_header);
    alt1->setBuddy(CmbSHF);
    m_headerRow->addWidget(alt1);
    m_headerRow->addSpacing(16);
    m_headerRow->addWidget(new QLabel(u"开单日期"_s, m_header));
    StartDate = MakeDatePicker(m_header, u"StartDate"_s);
    m_headerRow->addWidget(StartDate);
    m_headerRow->addWidget(new QLabel(u"--"_s, m_header));
    EndDate = MakeDatePicker(m_header, u"EndDate"_s);
    m_headerRow->addWidget(EndDate);
    connect(CmbSHF, &QComboBox::currentIndexChanged, this, &OutDocumentListWindow::CmbSHFChange);

    // The two decimals here only serve until showCommon() sets the columns again with the decimals
    // from the settings.
    m_panes = std::make_unique<DocumentFlowPanes>(
        this, listColumns, StockOutListLineColumns(AmountDisplayFormat(2), confirmation));
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    m_list->setObjectName(u"DBGridEhWCKD"_s);
    m_lines->setObjectName(u"DBGridEhWCKMX"_s);
    // The delegate asks lineReversed() while a row is drawn, so the colour follows the lines now
    // loaded.
    m_lines->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &OutDocumentListWindow::currentDocumentChanged);
    // A click on the row that is already current brings no currentRowChanged; this connection
    // reads its lines again all the same.
    connect(m_list, &QAbstractItemView::clicked, this, &OutDocumentListWindow::currentDocumentChanged);
}

// Defined here, where DocumentFlowPanes is a complete type, as destroying the owned panes
// requires.
OutDocumentListWindow::~OutDocumentListWindow() = default;

QSqlQueryModel *OutDocumentListWindow::lineModel() const
{
    return m_panes->lineRows;
}

void OutDocumentListWindow::layOut(QToolBar *toolBar)
{
    // The stretch goes in last and pushes the header to the left, so a widget meant to stand
    // beside the dates must be added to m_headerRow before this call.
    m_headerRow->addStretch(1);
    AddListNavigator(toolBar, m_list, [this](int row) { makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, m_header);
    m_list->agent()->AgentCreate();
}

void OutDocumentListWindow::showCommon()
{
    m_settings = OutDocumentSettings::current();
    // The server's date is used, so a wrong clock on the workstation does not shift the range. On
    // the 10th it runs from the 3rd to the 10th.
    const QDate today = ServerClock::now().date();
    StartDate->setDate(today.addDays(-7));
    EndDate->setDate(today);
    // Columns first, rules second: the new columns start from their design state, and rules
    // applied earlier would be lost.
    m_lines->setColumns(
        StockOutListLineColumns(AmountDisplayFormat(m_settings.decimals), m_confirmation));
    ApplyStockOutLineRules(*m_lines, m_settings);
}

void OutDocumentListWindow::refresh()
{
    m_panes->reread([this] {
        // The refill sends no signal, which is why CmbSHFChange() is called by hand below.
        RefillReceiverBox(*CmbSHF, receiverEntries());
        // Cleared beforehand because CmbSHFChange() returns without reading when no receiver is
        // selected; the former documents would otherwise stay in the list.
        m_panes->docs->clear();
        m_panes->showLines(nullptr);
        CmbSHFChange();
    });
}

void OutDocumentListWindow::CmbSHFChange()
{
    if (CmbSHF->currentIndex() < 0)
        return;
    // Emptied before the read, so a database error does not leave the lines of a former document
    // on show.
    m_panes->showLines(nullptr);
    try {
        m_panes->docs->read(listQuery());
        // Done before the rows are counted, since a filter kept from the former list could hide
        // the new rows.
        m_list->clearFilter();
        if (m_list->gridModel()->rowCount() > 0) {
            // The list opens on its first row, chosen as a click would choose it, so that
            // 确认 and 审核 act on it without a click.
            makeRowCurrent(0);
            m_list->selectionModel()->select(m_list->currentIndex(),
                                             QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
        }
        // Called directly because an empty list brings no change of row; currentDocument() then
        // yields a default document and the lines follow that.
        currentDocumentChanged();
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}

void OutDocumentListWindow::makeRowCurrent(int row)
{
    m_panes->makeRowCurrent(row);
}

void OutDocumentListWindow::runOverSelection(const SelectionRun &run)
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    QList<int> rows;
    const QList<OutDocument> docs = selectedDocuments(rows);
    // Rows are there but none is selected: the list is only read again and the action does not
    // run.
    if (docs.isEmpty()) {
        refresh();
        return;
    }
    // The action reports the index of the document it is working on, and the same index in rows
    // gives the grid row to make current.
    const DocumentRunResult result = run(docs, [&](int index) { makeRowCurrent(rows[index]); });
    if (result.outcome == DocumentRunResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
    if (result.rereadList())
        refresh();
}

OutDocument OutDocumentListWindow::currentDocument() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return {};
    // The grid's row can differ from the query's row, so it is translated by sourceRow() before
    // the record is taken.
    return StockOutDocFromRecord(
        m_panes->docs->record(m_list->gridModel()->sourceRow(current.row())));
}

QList<OutDocument> OutDocumentListWindow::selectedDocuments(QList<int> &rows) const
{
    rows = SelectedGridRows(*m_list);
    // Documents are handled from top to bottom whatever the order of selection: rows 5 and 2
    // become 2 and 5. Sorting before the documents are collected keeps both lists in step.
    std::sort(rows.begin(), rows.end());
    QList<OutDocument> docs;
    for (int row : rows)
        docs << StockOutDocFromRecord(m_panes->docs->record(m_list->gridModel()->sourceRow(row)));
    return docs;
}

void OutDocumentListWindow::currentDocumentChanged()
{
    const OutDocument doc = currentDocument();
    m_panes->showLinesOf(doc.id, StockOutLines);
}

bool OutDocumentListWindow::lineReversed(int row) const
{
    const int source = m_lines->gridModel()->sourceRow(row);
    // A row without a record behind it is drawn in the normal colour.
    if (source < 0 || source >= m_panes->lineRows->rowCount())
        return false;
    // Any mark other than "Z" counts as reversed, a blank or NULL one included; trimming lets a
    // padded "Z " pass as "Z".
    return m_panes->lineRows->record(source).value(u"CXBZ00"_s).toString().trimmed() != u"Z"_s;
}

bool OutDocumentListWindow::listKeys(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // Tested ahead of the grid's keys, so Alt+1 reaches the receiver box from the lines as well.
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        CmbSHF->setFocus();
        key = 0;
        return true;
    }
    return LinesGridKeys(this, *m_lines, sender, key, shift);
}
