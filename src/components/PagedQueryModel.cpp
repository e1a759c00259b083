/*
 * Shows the rows of a statement while they are still being fetched. read() resets the model and
 * either runs the statement whole on the main session or declares a cursor on the model's own
 * connection; readPage() then appends one fetched result at a time to m_pages. The grid, the
 * zero-delay timer and readAll() all advance that same cursor, and m_done tells them when to stop.
 * Each page keeps its query, and data() finds the page by row number and seeks within it. The main
 * session is held by pointer only, so it must outlive any reread().
 */
#include "components/PagedQueryModel.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/GridColumn.h"

#include <QAtomicInt>
#include <QSqlField>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The one cursor of a model's reading connection.
constexpr auto kCursor = u"wz_paged_list";

bool sameServer(const ConnectionParams &a, const ConnectionParams &b)
{
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user;
}

} // namespace

PagedQueryModel::PagedQueryModel(QObject *parent) : QAbstractTableModel(parent) { }

PagedQueryModel::~PagedQueryModel()
{
    // The pages' results belong to the reading connection: let them go first.
    m_pages.clear();
    if (m_reader)
        m_reader->close();
}

void PagedQueryModel::setPageRows(int first, int later)
{
    // At least one row per page: with 0, "got < rows" in readPage() could never hold and readAll()
    // would loop without end.
    m_firstPageRows = std::max(1, first);
    m_pageRows = std::max(1, later);
}

SqlSession &PagedQueryModel::reader(SqlSession &main)
{
    if (m_reader && m_reader->isOpen() && !m_reader->lost()
        && sameServer(m_reader->params(), main.params()))
        return *m_reader;
    // The pages hold queries of the connection about to be reopened, so they go first.
    m_pages.clear();
    if (!m_reader) {
        static QAtomicInt serial;
        // The serial number gives each model's connection its own name. Auto-commit is off because
        // a cursor declared without hold lives only inside a transaction.
        m_reader = std::make_unique<SqlSession>(
            u"WZ_PAGED_LIST_%1"_s.arg(serial.fetchAndAddRelaxed(1)), SqlSession::Mode::NoAutoCommit);
    }
    QString error;
    if (!m_reader->open(main.params(), &error))
        throw DbError(u"数据库连接失败"_s, error);
    return *m_reader;
}

void PagedQueryModel::read(SqlSession &main, const QString &sql, const QVariantList &params)
{
    beginResetModel();
    forget();
    m_sql = sql;
    m_params = params;
    m_main = &main;
    try {
        if (main.inTransaction()) {
            // Only the main session sees the work of its open transaction.
            QSqlQuery q = main.select(sql, params, SqlSession::Plan::Once);
            m_record = q.record();
            const int rows = std::max(0, q.size());
            if (rows > 0)
                m_pages.push_back(Page {0, rows, std::move(q)});
            // forget() left m_done true, so this path counts as completely read and no cursor is
            // opened.
            m_rows = rows;
        } else {
            SqlSession &db = reader(main);
            db.exec(u"declare "_s + QString::fromUtf16(kCursor) + u" no scroll cursor for "_s + sql,
                    params, SqlSession::Plan::Once);
            m_cursorOpen = true;
            // Must come before readPage(), which sets m_done again when the first page is already
            // the last.
            m_done = false;
            readPage(m_firstPageRows);
        }
    } catch (const DbError &) {
        // The reset must be closed on this path too, after the rows are dropped, so that views
        // find an empty list.
        forget();
        endResetModel();
        throw;
    }
    endResetModel();
    if (m_done)
        Q_EMIT allRowsRead();
    else
        scheduleReadAhead();
}

void PagedQueryModel::reread(const QString &sql)
{
    // Nothing has been read yet, so there is no session to read from.
    if (!m_main)
        return;
    const QVariantList params = m_params; // read() forgets its own
    read(*m_main, sql, params);
}

void PagedQueryModel::clear()
{
    beginResetModel();
    forget();
    endResetModel();
}

void PagedQueryModel::forget()
{
    endCursor();
    m_pages.clear();
    m_rows = 0;
    m_record = QSqlRecord();
    m_sql.clear();
    m_params.clear();
    m_done = true;
    ++m_generation; // a read-ahead step still queued finds nothing to do
}

void PagedQueryModel::endCursor()
{
    if (!m_cursorOpen || !m_reader)
        return;
    // Cleared before the rollback, so a failure there is not tried again. The connection is closed
    // instead, and reader() opens it anew for the next statement.
    m_cursorOpen = false;
    try {
        // A cursor read to its end or given up: its transaction has nothing to keep.
        m_reader->rollback();
    } catch (const DbError &) {
        m_reader->close();
    }
}

bool PagedQueryModel::readPage(int rows)
{
    QSqlQuery q = m_reader->exec(u"fetch forward %1 from "_s.arg(rows) + QString::fromUtf16(kCursor),
                                 {}, SqlSession::Plan::Once);
    // Taken from the first fetch even when it brings no rows, so the headers are known for an
    // empty list.
    if (m_record.isEmpty())
        m_record = q.record();
    const int got = std::max(0, q.size());
    // A short page marks the end. A statement of exactly 500 rows fills a first page of 500, and
    // only the next fetch, with 0 rows, ends it.
    const bool last = got < rows;
    if (last) {
        m_done = true;
        endCursor();
    }
    if (got > 0) {
        // The first page belongs to the reset of read().
        const bool inserting = !m_pages.empty();
        // With 500 rows held and 2000 fetched, rows 500 to 2499 are announced; m_rows must change
        // between the begin and end calls.
        if (inserting)
            beginInsertRows({}, m_rows, m_rows + got - 1);
        m_pages.push_back(Page {m_rows, got, std::move(q)});
        m_rows += got;
        if (inserting)
            endInsertRows();
    }
    return last;
}

void PagedQueryModel::scheduleReadAhead()
{
    if (!m_readAhead || m_done || m_readAheadQueued)
        return;
    m_readAheadQueued = true;
    const quint64 generation = m_generation;
    // One page per timer event lets input and painting run in between; with this as context, the
    // call is dropped if the model is destroyed.
    QTimer::singleShot(0, this, [this, generation] {
        m_readAheadQueued = false;
        if (generation != m_generation || m_done)
            return;
        fetchMore();
        // fetchMore() sets m_done after the last page or a failure, and then nothing more is
        // queued.
        scheduleReadAhead();
    });
}

void PagedQueryModel::readAll()
{
    if (m_done)
        return;
    try {
        // Larger fetches mean fewer round trips: 16000 rows each at the default page size.
        while (!readPage(m_pageRows * 8)) {
        }
    } catch (const DbError &) {
        // The rows already read stay and the signal still goes out, but the error passes to the
        // caller, whereas fetchMore() shows it itself.
        m_done = true;
        endCursor();
        Q_EMIT allRowsRead();
        throw;
    }
    Q_EMIT allRowsRead();
}

bool PagedQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_done;
}

void PagedQueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_done)
        return;
    try {
        if (readPage(m_pageRows))
            Q_EMIT allRowsRead();
    } catch (const DbError &e) {
        // What was read stays; the rest cannot be had without reading the list anew.
        m_done = true;
        endCursor();
        Q_EMIT allRowsRead();
        ShowErrorDialog({}, e);
    }
}

const PagedQueryModel::Page *PagedQueryModel::pageOf(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    // Finds the first page starting after the row and steps back one. With pages starting at 0,
    // 500 and 2500, row 600 stops at 2500, steps back to 500 and seeks to 100.
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), row,
                               [](int r, const Page &p) { return r < p.first; });
    if (it == m_pages.begin())
        return nullptr;
    --it;
    // The seek moves the page's shared query, so a caller must take its values before asking for
    // another row.
    if (!it->query.seek(row - it->first))
        return nullptr;
    return &*it;
}

QSqlRecord PagedQueryModel::record(int row) const
{
    const Page *page = pageOf(row);
    // Outside the rows the caller gets the field list alone.
    if (!page)
        return m_record;
    return page->query.record();
}

int PagedQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_record.count());
}

QVariant PagedQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Page *page = pageOf(index.row());
    if (!page)
        return {};
    return page->query.value(index.column());
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_record.count())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return m_record.fieldName(section);
    if (role == GridRole::FieldType)
        return m_record.field(section).metaType().id();
    return {};
}
