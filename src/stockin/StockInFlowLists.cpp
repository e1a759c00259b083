#include "stockin/StockInFlowLists.h"

#include "common/UnitDB.h"
#include "stockin/StockInQuerySql.h"

#include <QColor>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

StockInListDates StockInQueryDates(const QDate &start, const QDate &end)
{
    const auto [first, last] = orderedDateRange(start, end);
    return {first, last};
}

StockInListQuery ConfirmListQuery(qint64 deptId, const StockInListDates &dates)
{
    return {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, FHBMMC, CGYGXM, BZ0000, RCKID0, KFBMBH,\n"
            "       coalesce(nullif(trim(QRRQBC), ''), to_char(clock_timestamp(), 'YYYYMMDD'))"
            " as RKRQ00\n"
            "  from VW_WZ_RCK000\n"
            " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ?\n"
            "   and RCKLB0 = '1' and ZTBZ00 = '1' and RCKLX0 <> '07'\n"
            " order by RCKDH0 desc"_s,
            {deptId, dates.start, dates.end}};
}

StockInListQuery AuditListQuery(qint64 deptId, const StockInListDates &dates,
                                const QString &number)
{
    StockInListQuery q;
    q.sql = u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, CGYGXM, BZ0000, RCKID0, KFBMBH, QRRQ00,"
            " FHBMMC\n"
            "  from VW_WZ_RCK000\n"
            " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ?\n"
            "   and RCKLB0 = '1' and ZTBZ00 = '2' and RCKLX0 <> '07'\n"_s;
    q.params = {deptId, dates.start, dates.end};
    const QString wanted = number.trimmed();
    if (!wanted.isEmpty()) {
        q.sql += u"   and RCKDH0 = ?\n"_s;
        q.params << wanted;
    }
    q.sql += u" order by RCKDH0 desc"_s;
    return q;
}

StockInListQuery ConfirmLinesQuery(qint64 docId)
{
    return {u"select *\n"
            "  from VW_WZ_RCKMX0\n"
            " where RCKID0 = ?\n"
            " order by RCKMXH"_s,
            {docId}};
}

StockInListQuery AuditLinesQuery(qint64 docId)
{
    return {u"select RCKMXH, RCKID0, KCID00, FPH000, FPRQ00, WZDMID, WZMC00, WZSXMC, WZID00,"
            " CJMC00, CJID00, GJMC00, GGXH00, GG0000, PH0000, YXQ000, WZXH00, SXRQ00, BZSL00,"
            " BZDW00, CGJBZ0, CKJBZ0, KL0000, CRCJ00, CXBZ00, CXMXID, ZJE000, JCS000, WZLBMC,"
            " WZJCL0, LSJ000, ZBXH00, QGKSMC, XZZD01, XZZD02, XZZD03, XZZD04\n"
            "  from VW_WZ_RCKMX0\n"
            " where RCKID0 = ?\n"
            " order by RCKMXH"_s,
            {docId}};
}

StockInDocListModel::StockInDocListModel(QObject *parent)
    : QSqlQueryModel(parent)
{
    // A query model that never ran offers rows to fetch for ever; cleared, it has none.
    QSqlQueryModel::clear();
}

void StockInDocListModel::read(const StockInListQuery &query)
{
    // Run it before touching the model, so that a failing statement leaves the list.
    QSqlQuery rows = hisDb().select(query.sql, query.params);
    m_chosenDates.clear();
    setQuery(std::move(rows));
    while (canFetchMore())
        fetchMore();
}

void StockInDocListModel::clear()
{
    m_chosenDates.clear();
    QSqlQueryModel::clear();
}

QString StockInDocListModel::text(int row, const QString &field) const
{
    const int column = record().indexOf(field);
    if (column < 0 || row < 0 || row >= rowCount())
        return {};
    return data(index(row, column), Qt::EditRole).toString().trimmed();
}

qint64 StockInDocListModel::documentId(int row) const
{
    return text(row, u"RCKID0"_s).toLongLong();
}

StockInFlowDoc StockInDocListModel::document(int row) const
{
    StockInFlowDoc doc;
    doc.id = documentId(row);
    if (doc.id == 0)
        return doc;
    doc.number = text(row, u"RCKDH0"_s);
    doc.typeName = text(row, u"RCKBMC"_s);
    doc.remark = text(row, u"BZ0000"_s);
    doc.stockInDate = text(row, u"RKRQ00"_s);
    return doc;
}

int StockInDocListModel::rowOfDocument(qint64 docId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (documentId(row) == docId)
            return row;
    }
    return -1;
}

QVariant ReversedRowForeground(const QSqlQueryModel &model, const QModelIndex &index, int role)
{
    if (role != Qt::ForegroundRole || !index.isValid())
        return {};
    const int flag = model.record().indexOf(u"CXBZ00"_s);
    if (flag < 0)
        return {};
    const QString value = model.record(index.row()).value(flag).toString().trimmed();
    if (value.isEmpty() || value == u"Z"_s)
        return {};
    return QColor(Qt::red);
}

QVariant StockInReversedLinesModel::data(const QModelIndex &index, int role) const
{
    const QVariant red = ReversedRowForeground(*this, index, role);
    return red.isValid() ? red : QSqlQueryModel::data(index, role);
}

QVariant StockInDocListModel::data(const QModelIndex &index, int role) const
{
    if (m_markReversed) {
        const QVariant red = ReversedRowForeground(*this, index, role);
        if (red.isValid())
            return red;
    }
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && !m_chosenDates.isEmpty()
        && index.isValid() && index.column() == record().indexOf(u"RKRQ00"_s)) {
        const int idColumn = record().indexOf(u"RCKID0"_s);
        const qint64 id = QSqlQueryModel::data(this->index(index.row(), idColumn), Qt::EditRole)
                              .toLongLong();
        const auto chosen = m_chosenDates.constFind(id);
        if (chosen != m_chosenDates.constEnd())
            return *chosen;
    }
    return QSqlQueryModel::data(index, role);
}

bool StockInDocListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid()
        || index.column() != record().indexOf(u"RKRQ00"_s)
        || text(index.row(), u"RCKDH0"_s).isEmpty())
        return false;
    const qint64 id = documentId(index.row());
    if (id == 0)
        return false;
    m_chosenDates.insert(id, value.toString().trimmed());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
