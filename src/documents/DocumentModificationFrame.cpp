/*
 * Builds the two grids of a modification window and keeps the state between them: documents above,
 * the lines of the one in m_shownRow below. buildFrame() has to run first, because the other
 * methods work on the models and grids it creates. The hooks it sets on the models turn typed
 * cells into amounts and change flags, and m_reading silences them while rows are loaded. The
 * statement for the lines, the quantity check and the amount come from the derived window.
 */
#include "documents/DocumentModificationFrame.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/GridLayouts.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/EditableQueryModel.h"
#include "documents/PickListDelegate.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DocumentModificationFrame::~DocumentModificationFrame() = default;

void DocumentModificationFrame::buildFrame(QToolBar *toolBar, const ModificationFrameSetup &setup)
{
    setLineGridKeys(setup.lineGridKeys);
    QWidget *header = makeDatesHeader(setup.heading, setup.dateCaption, setup.outDocumentNames);

    m_docs = new EditableQueryModel({u"RCKLX0"_s}, this);
    m_docs->clear();
    m_lineRows = new EditableQueryModel(setup.lineFields, this);
    m_lineRows->clear();
    // Only CXSL00 is put to acceptQuantity(); every other editable field is accepted as typed.
    m_lineRows->accept = [this](int r, const QString &field, const QString &value) {
        return field != u"CXSL00"_s || acceptQuantity(r, value);
    };
    // A typed quantity: the amount follows it.
    m_lineRows->afterEdit = [this](int r, const QString &field) {
        // Edits reported while rows are loaded are not the user's, so they neither work out an
        // amount nor raise the flag.
        if (m_reading)
            return;
        if (field == u"CXSL00"_s)
            m_lineRows->setDerived(r, u"ZJE000"_s, modifiedAmount(r));
        m_linesChanged = true;
    };
    m_docs->afterEdit = [this](int, const QString &) {
        if (!m_reading)
            m_typeChanged = true;
    };

    m_list = new WzDataGrid(this);
    m_list->setObjectName(setup.outDocumentNames ? u"DBGridEhWCKD"_s : u"DBGridEhWRKD"_s);
    m_list->setColumns(setup.listColumns);
    m_list->setSourceModel(m_docs);
    m_list->setItemDelegate(new PickListDelegate(m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);

    m_lines = new WzDataGrid(this);
    m_lines->setObjectName(setup.outDocumentNames ? u"DBGridEhWCKMX"_s : u"DBGridEhWRKMX"_s);
    m_lines->setColumns(setup.lineColumns);
    m_lines->setSourceModel(m_lineRows);
    m_lines->setItemDelegate(new PickListDelegate(m_lines));
    m_lines->setEditTriggers(QAbstractItemView::AllEditTriggers);

    // Moving with the navigator keeps the current column; without a current cell the column is -1
    // and the first one is taken.
    AddListNavigator(toolBar, m_list, [this](int r) {
        const int column = m_list->currentIndex().column();
        m_list->setCurrentIndex(m_list->gridModel()->index(r, column < 0 ? 0 : column));
    });

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(u"Splitter1"_s);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_lines);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(m_splitter, 1);
}

void DocumentModificationFrame::FormShow()
{
    // With the flags down, saveTypeChange() has nothing to save until the user types a type again.
    m_linesChanged = false;
    m_typeChanged = false;
    DocumentDatesFrame::FormShow();
    // The stored layout goes over the columns buildFrame() set, so it can only be loaded after
    // them.
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    // The list stays empty until 刷新.
}

qint64 DocumentModificationFrame::documentId(int row) const
{
    return m_docs->text(row, u"RCKID0"_s).toLongLong();
}

void DocumentModificationFrame::readLines()
{
    m_reading = true;
    try {
        if (m_shownRow < 0) {
            m_lineRows->clear();
        } else {
            const DocumentListQuery q = linesQuery(documentId(m_shownRow));
            m_lineRows->read(q.sql, q.params);
        }
    } catch (const DbError &e) {
        // Emptied before the message appears, so that lines of the document shown earlier do not
        // stand under another one.
        m_lineRows->clear();
        ShowDocumentDbError(e);
    }
    m_reading = false;
}

void DocumentModificationFrame::readDocuments(const DocumentListQuery &query)
{
    // m_reading is still true on return, after an error as well; readLines() sets it back, and
    // until then the edit hooks stay silent.
    m_reading = true;
    try {
        m_docs->read(query.sql, query.params);
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}

void DocumentModificationFrame::selectListRow(int gridRow)
{
    // gridRow counts the rows of the grid's own model, whereas documentId() and m_shownRow count
    // those of m_docs; the two must not be mixed.
    m_list->selectionModel()->setCurrentIndex(m_list->gridModel()->index(gridRow, 0),
                                              QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
}

bool DocumentModificationFrame::saveTypeChange(int row,
                                               const std::function<void(const QString &)> &save,
                                               const QString &doneMessage)
{
    if (!m_typeChanged)
        return true;
    const QString type = m_docs->text(row, u"RCKLX0"_s).trimmed();
    // The flag only says that something was typed. A type changed from "01" to "02" and back to
    // "01" equals RCKLX0OLD again, so nothing is saved and the caller may go on. The list
    // statement therefore has to deliver RCKLX0OLD beside RCKLX0.
    if (type == m_docs->text(row, u"RCKLX0OLD"_s).trimmed())
        return true;
    m_typeChanged = false;
    try {
        save(type);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    ShowInfo(doneMessage);
    return true;
}

void DocumentModificationFrame::TBtnOptionClick()
{
    m_lines->chooseColumns(objectName());
}

