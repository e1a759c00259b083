/*
 * Runs the document list statements and serves their rows to the grids, laying two things over the
 * raw query result: red for reversed rows and the stock-in dates the user typed. setData() stores
 * a date under the document's id and data() looks it up by that id. text(), and through it
 * document(), reads by way of data(), so a typed date is returned in place of the one read.
 */
#include "documents/DocumentLists.h"

#include "common/db/UnitDB.h"
#include "documents/DocumentQuerySql.h"

#include <QColor>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

DocumentListDates ListQueryDates(const QDate &start, const QDate &end)
{
    const auto [first, last] = orderedDateRange(start, end);
    return {first, last};
}

DocumentListQuery CustomPlanned(DocumentListQuery query)
{
    query.sql = SqlSession::customPlans(query.sql);
    return query;
}

DocumentListModel::DocumentListModel(QObject *parent)
    : QSqlQueryModel(parent)
{
    // A query model that never ran offers rows to fetch for ever; cleared, it has none.
    QSqlQueryModel::clear();
}

void DocumentListModel::read(const DocumentListQuery &query)
{
    // Run it before touching the model, so that a failing statement leaves the list.
    QSqlQuery rows = hisDb().select(query.sql, query.params, kDateRangePlan);
    m_chosenDates.clear();
    setQuery(std::move(rows));
    // rowCount() counts only the rows fetched so far, and rowOfDocument() and text() rely on it,
    // so a result handed out in blocks is fetched to its end here.
    while (canFetchMore())
        fetchMore();
}

void DocumentListModel::clear()
{
    m_chosenDates.clear();
    QSqlQueryModel::clear();
}

QString DocumentListModel::text(int row, const QString &field) const
{
    const int column = record().indexOf(field);
    // A missing column or a row outside the list gives an empty text, which documentId() turns
    // into 0 and document() into an empty document.
    if (column < 0 || row < 0 || row >= rowCount())
        return {};
    return data(index(row, column), Qt::EditRole).toString().trimmed();
}

qint64 DocumentListModel::documentId(int row) const
{
    return text(row, u"RCKID0"_s).toLongLong();
}

FlowDocument DocumentListModel::document(int row) const
{
    FlowDocument doc;
    doc.id = documentId(row);
    if (doc.id == 0)
        return doc;
    doc.number = text(row, u"RCKDH0"_s);
    doc.typeName = text(row, u"RCKBMC"_s);
    doc.remark = text(row, u"BZ0000"_s);
    doc.stockInDate = text(row, u"RKRQ00"_s);
    doc.kind = text(row, u"RCKLX0"_s);
    return doc;
}

int DocumentListModel::rowOfDocument(qint64 docId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (documentId(row) == docId)
            return row;
    }
    return -1;
}

QVariant ReversedRowForeground(const QSqlQueryModel &model, const QModelIndex &index, int role)
{
    // The record read below fetches its values through the model's data() with the edit role;
    // leaving here for that role keeps the data() overrides from calling each other without end.
    if (role != Qt::ForegroundRole || !index.isValid())
        return {};
    const int flag = model.record().indexOf(u"CXBZ00"_s);
    if (flag < 0)
        return {};
    const QString value = model.record(index.row()).value(flag).toString().trimmed();
    // A NULL flag arrives as empty text and counts as not reversed, just like 'Z'.
    if (value.isEmpty() || value == u"Z"_s)
        return {};
    return QColor(Qt::red);
}

QVariant ReversedLinesModel::data(const QModelIndex &index, int role) const
{
    const QVariant red = ReversedRowForeground(*this, index, role);
    return red.isValid() ? red : QSqlQueryModel::data(index, role);
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (m_markReversed) {
        const QVariant red = ReversedRowForeground(*this, index, role);
        if (red.isValid())
            return red;
    }
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && !m_chosenDates.isEmpty()
        && index.isValid() && index.column() == record().indexOf(u"RKRQ00"_s)) {
        const int idColumn = record().indexOf(u"RCKID0"_s);
        // A list without RCKID0 gives id 0 here, for which setData() stores nothing.
        const qint64 id = QSqlQueryModel::data(this->index(index.row(), idColumn), Qt::EditRole)
                              .toLongLong();
        const auto chosen = m_chosenDates.constFind(id);
        if (chosen != m_chosenDates.constEnd())
            return *chosen;
    }
    return QSqlQueryModel::data(index, role);
}

bool DocumentListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid()
        || index.column() != record().indexOf(u"RKRQ00"_s)
        || text(index.row(), u"RCKDH0"_s).isEmpty())
        return false;
    const qint64 id = documentId(index.row());
    if (id == 0)
        return false;
    // An emptied cell is stored too, and from then on hides the date that was read.
    m_chosenDates.insert(id, value.toString().trimmed());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
