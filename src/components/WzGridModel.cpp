/*
 * Shows a source model's rows under the grid's own column definitions. Columns are tied to source
 * fields by name through a table of source column numbers, and under a filter a list of source
 * rows says which rows are shown. Signals of the source are turned into this model's own begin and
 * end calls, with m_reset remembering which kind of reset is open so that nested signals are not
 * announced twice. Reads and writes go straight through to the source; only footer texts are
 * cached, and they are worked out again on the next request after a change.
 */
#include "components/WzGridModel.h"

#include "common/session/UserOptions.h"
#include "components/PagedQueryModel.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QSqlQueryModel *asQueryModel(const QAbstractItemModel *model)
{
    return qobject_cast<const QSqlQueryModel *>(model);
}

PagedQueryModel *asPagedModel(QAbstractItemModel *model)
{
    return qobject_cast<PagedQueryModel *>(model);
}

// Gives the source column of a field, or -1. A query is asked through its record; another model is
// searched by its FieldName header, and by its title where it declares no field name. Case does
// not matter in either search.
int findSourceField(const QAbstractItemModel *source, const QString &field)
{
    if (!source || field.isEmpty())
        return -1;
    if (const QSqlQueryModel *query = asQueryModel(source))
        return query->record().indexOf(field);
    for (int c = 0; c < source->columnCount(); ++c) {
        QVariant name = source->headerData(c, Qt::Horizontal, GridRole::FieldName);
        if (!name.isValid())
            name = source->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (name.toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Digits after the decimal point of a number text.
int scaleOf(const QString &text)
{
    // "12.50" has its point at 2 and a size of 5, which gives 5 - 2 - 1 = 2. A trailing blank
    // would count as a digit, so the caller trims first.
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

QString longDoubleText(long double value, int decimals)
{
    char buffer[128];
    // The buffer bounds the text: anything beyond 127 characters is cut off.
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    return QString::fromLatin1(buffer);
}

} // namespace

QColor alternateRowColour(int recordNumber)
{
    // Record numbers start at 1, so the first row gets the darker of the two colours.
    return recordNumber % 2 != 0 ? QColor(0xC4, 0xC4, 0xFF) : QColor(0xDD, 0xDD, 0xFF);
}

WzGridModel::WzGridModel(QObject *parent) : QAbstractTableModel(parent) { }

// Everything happens inside one reset: the old source's signals are cut first, then the new source
// is read, mapped and filtered before views may look again. Columns, sort markers and filter
// conditions stay, and null leaves a grid without rows.
void WzGridModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (m_source) {
        connectSource();
        fetchAll();
    }
    mapSourceColumns();
    rebuild();
    endResetModel();
    invalidateFooters();
}

void WzGridModel::connectSource()
{
    QAbstractItemModel *s = m_source;
    // Each connection is recorded, so that setSourceModel can cut exactly these when the source
    // changes.
    auto on = [&](auto signal, auto slot) {
        m_connections << connect(s, signal, this, slot);
    };

    // Only the outermost change opens a reset. While m_reset is Source, row signals of the source
    // are ignored, because the rows they speak of are part of this reset.
    on(&QAbstractItemModel::modelAboutToBeReset, [this] {
        if (m_reset == Reset::None) {
            beginResetModel();
            m_reset = Reset::Source;
        }
    });
    on(&QAbstractItemModel::modelReset, [this] {
        if (m_reset != Reset::Source)
            return;
        // Still inside the reset, so the rows brought in here are not announced as inserts.
        fetchAll();
        finishReset();
    });
    // Rows come and go one by one while nothing is filtered; under a filter the rows
    // shown are worked out again.
    on(&QAbstractItemModel::rowsAboutToBeInserted,
       [this](const QModelIndex &, int first, int last) { beginRowChange(true, first, last); });
    on(&QAbstractItemModel::rowsInserted, [this] { endRowChange(true); });
    on(&QAbstractItemModel::rowsAboutToBeRemoved,
       [this](const QModelIndex &, int first, int last) { beginRowChange(false, first, last); });
    on(&QAbstractItemModel::rowsRemoved, [this] { endRowChange(false); });

    // Moves, sorting and changed source columns can shift both the column table and the filtered
    // rows, so they are passed on as a full reset. Views lose their selection by it.
    auto beginShapeChange = [this] {
        if (m_reset == Reset::None) {
            beginResetModel();
            m_reset = Reset::Rows;
        }
    };
    auto endShapeChange = [this] {
        if (m_reset == Reset::Rows)
            finishReset();
    };
    on(&QAbstractItemModel::layoutAboutToBeChanged, beginShapeChange);
    on(&QAbstractItemModel::layoutChanged, endShapeChange);
    on(&QAbstractItemModel::rowsAboutToBeMoved, beginShapeChange);
    on(&QAbstractItemModel::rowsMoved, endShapeChange);
    on(&QAbstractItemModel::columnsAboutToBeInserted, beginShapeChange);
    on(&QAbstractItemModel::columnsInserted, endShapeChange);
    on(&QAbstractItemModel::columnsAboutToBeRemoved, beginShapeChange);
    on(&QAbstractItemModel::columnsRemoved, endShapeChange);
    on(&QAbstractItemModel::columnsAboutToBeMoved, beginShapeChange);
    on(&QAbstractItemModel::columnsMoved, endShapeChange);

    on(&QAbstractItemModel::dataChanged,
       [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
           // Source columns may stand in any order in the grid, so whole rows are reported.
           // Without a filter the row numbers are the same on both sides; under one they differ,
           // and all shown rows are reported. The filter is not run again here, so an edited row
           // stays shown.
           if (m_reset != Reset::None || rowCount() == 0 || m_columns.isEmpty())
               return;
           int first = 0;
           int last = rowCount() - 1;
           if (!filtered()) {
               first = topLeft.row();
               last = bottomRight.row();
           }
           Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
           invalidateFooters();
       });
    on(&QAbstractItemModel::headerDataChanged, [this](Qt::Orientation orientation) {
        // A model that is not a query may be matched by its header texts, so a changed header can
        // tie a column to another field.
        if (orientation == Qt::Horizontal && m_reset == Reset::None)
            mapSourceColumns();
    });
    // The source is not owned and may go first; the grid then falls back to having no rows.
    on(&QObject::destroyed, [this] { setSourceModel(nullptr); });
    // Counts and sums stay empty until the last page is in, so its arrival must make them be
    // worked out.
    if (PagedQueryModel *paged = asPagedModel(s))
        m_connections << connect(paged, &PagedQueryModel::allRowsRead, this,
                                 &WzGridModel::invalidateFooters);
}

// First half of a row change. Without a filter the source's row numbers are passed on as they are;
// with one a reset is opened instead, since the new rows may be shown in part or not at all.
void WzGridModel::beginRowChange(bool inserted, int first, int last)
{
    if (m_reset != Reset::None)
        return;
    if (filtered()) {
        beginResetModel();
        m_reset = Reset::Rows;
    } else if (inserted) {
        beginInsertRows({}, first, last);
    } else {
        beginRemoveRows({}, first, last);
    }
}

// Closes what beginRowChange opened, going by m_reset: a source reset goes on untouched, a Rows
// reset is finished, and otherwise the plain insert or removal ends.
void WzGridModel::endRowChange(bool inserted)
{
    if (m_reset == Reset::Source)
        return;
    if (m_reset == Reset::Rows) {
        finishReset();
        return;
    }
    if (inserted)
        endInsertRows();
    else
        endRemoveRows();
    invalidateFooters();
}

// The column table comes first and the rows after it, both before endResetModel, because views
// read the model during that call. m_reset is cleared before it too, so that rows fetched by a
// view in answer to the reset are announced as ordinary inserts.
void WzGridModel::finishReset()
{
    mapSourceColumns();
    rebuild();
    m_reset = Reset::None;
    endResetModel();
    invalidateFooters();
}

void WzGridModel::fetchAll()
{
    if (!m_source)
        return;
    // A query model that was never given a query answers "more rows" for ever.
    if (const QSqlQueryModel *query = asQueryModel(m_source); query && !query->query().isActive())
        return;
    // A paged list is read as the grid scrolls; what needs every row reads the rest.
    if (asPagedModel(m_source) && !filtered())
        return;
    const Reset before = m_reset;
    // The rows fetched now belong to the reset or set-up under way.
    if (m_reset == Reset::None)
        m_reset = Reset::Source;
    // A model may keep saying there is more while fetching adds nothing (a query model
    // whose statement never ran does): stop as soon as a fetch brings no rows.
    int rows = m_source->rowCount();
    while (m_source->canFetchMore({})) {
        m_source->fetchMore({});
        const int now = m_source->rowCount();
        if (now == rows)
            break;
        rows = now;
    }
    // Put back rather than set to None: when called within a source reset, that reset must still
    // be open for finishReset.
    m_reset = before;
}

// Keeps one entry per grid column, in the same order. A field the source does not have gives -1,
// and that column shows no source value.
void WzGridModel::mapSourceColumns()
{
    m_sourceColumns.clear();
    for (const WzGridColumn &c : std::as_const(m_columns))
        m_sourceColumns << findSourceField(m_source, c.fieldName);
}

// Lists the source rows that pass, in source order. Without a filter the list stays empty and rows
// are passed through by number. The callers have a reset open, since the row count may change
// here.
void WzGridModel::rebuild()
{
    m_rows.clear();
    if (!filtered() || !m_source)
        return;
    // The conditions' fields are looked up once, not again for every row.
    QList<int> fields;
    for (const FilterCondition &condition : std::as_const(m_conditions))
        fields << findSourceField(m_source, condition.fieldName);
    const int n = m_source->rowCount();
    for (int r = 0; r < n; ++r) {
        if (rowPasses(r, fields))
            m_rows << r;
    }
}

// All conditions must hold. The fields must be in the order of the conditions, as rebuild collects
// them. The edit value is tested, not the formatted text.
bool WzGridModel::rowPasses(int sourceRow, const QList<int> &fields) const
{
    for (int i = 0; i < m_conditions.size(); ++i) {
        // A condition on a field the data no longer has lets no row through.
        if (fields[i] < 0)
            return false;
        if (!conditionAccepts(m_conditions[i],
                              m_source->index(sourceRow, fields[i]).data(Qt::EditRole)))
            return false;
    }
    return true;
}

// A query or a paged list is open while it is active; another kind of model counts as open as soon
// as it is set.
bool WzGridModel::isOpen() const
{
    if (!m_source)
        return false;
    if (const QSqlQueryModel *query = asQueryModel(m_source))
        return query->query().isActive();
    if (const auto *paged = qobject_cast<const PagedQueryModel *>(m_source.data()))
        return paged->isActive();
    return true;
}

void WzGridModel::setColumns(const QList<WzGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Markers and sort order go by column number, which means nothing for a new set of columns, so
    // they start over. The filtered rows can stay: conditions name source fields, not grid
    // columns.
    m_markers = QList<SortMarker>(m_columns.size(), SortMarker::None);
    m_sortOrder.clear();
    mapSourceColumns();
    endResetModel();
    invalidateFooters();
}

void WzGridModel::setCaption(int column, const QString &caption)
{
    m_columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void WzGridModel::setFooterText(int column, const QString &text)
{
    // Replaces a count or sum as well: from here on the column shows the fixed text.
    m_columns[column].footerKind = FooterKind::Text;
    m_columns[column].footerText = text;
    invalidateFooters();
}

int WzGridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_sourceColumns.size() ? m_sourceColumns[column] : -1;
}

// Asks in order: the query's record, the type declared in the source's header, the first value
// that is not null in any source row, and at last text. A column without a source field gives an
// invalid type.
QMetaType WzGridModel::fieldType(int column) const
{
    const int sc = sourceColumn(column);
    if (sc < 0)
        return {};
    if (const QSqlQueryModel *query = asQueryModel(m_source))
        return query->record().field(sc).metaType();
    const QVariant declared = m_source->headerData(sc, Qt::Horizontal, GridRole::FieldType);
    if (declared.isValid())
        return QMetaType(declared.toInt());
    for (int r = 0; r < m_source->rowCount(); ++r) {
        const QVariant v = m_source->index(r, sc).data(Qt::EditRole);
        if (!v.isNull())
            return v.metaType();
    }
    return QMetaType::fromType<QString>();
}

QVariant WzGridModel::fieldValue(int row, int column) const
{
    const int sc = sourceColumn(column);
    if (sc < 0 || row < 0 || row >= rowCount())
        return {};
    return m_source->index(sourceRow(row), sc).data(Qt::EditRole);
}

// Works by field name, so the field needs no grid column, and a column's readOnly mark is not
// consulted. Views hear of the change through the source's dataChanged.
bool WzGridModel::setFieldValue(int row, const QString &fieldName, const QVariant &value)
{
    const int sc = findSourceField(m_source, fieldName);
    if (sc < 0 || row < 0 || row >= rowCount())
        return false;
    return m_source->setData(m_source->index(sourceRow(row), sc), value, Qt::EditRole);
}

// With source rows 1 and 3 passing the filter, row 1 is source row 3; rowOfSourceRow goes back
// from 3 to 1 and answers -1 for the filtered-out row 2.
int WzGridModel::sourceRow(int row) const
{
    return filtered() ? m_rows.value(row, -1) : row;
}

int WzGridModel::rowOfSourceRow(int sourceRow) const
{
    return filtered() ? int(m_rows.indexOf(sourceRow)) : sourceRow;
}

// Answers an invalid index for another model's index and for a column without a source field, so
// callers test the result before using it.
QModelIndex WzGridModel::mapToSource(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !m_source)
        return {};
    const int sc = sourceColumn(index.column());
    if (sc < 0)
        return {};
    return m_source->index(sourceRow(index.row()), sc);
}

void WzGridModel::readAllRows()
{
    PagedQueryModel *paged = asPagedModel(m_source);
    if (paged && !paged->allRead())
        paged->readAll();
}

bool WzGridModel::allRowsRead() const
{
    const PagedQueryModel *paged = qobject_cast<const PagedQueryModel *>(m_source.data());
    // A source that is not paged counts as read, since fetchAll does its reading when it is set or
    // reset.
    return !paged || paged->allRead();
}

bool WzGridModel::canFetchMore(const QModelIndex &parent) const
{
    // Offered to views for an unfiltered paged list alone; other sources are read ahead by
    // fetchAll.
    return !parent.isValid() && !filtered() && m_source && asPagedModel(m_source)
        && m_source->canFetchMore({});
}

void WzGridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_source->fetchMore({});
}

void WzGridModel::addFilterCondition(const FilterCondition &condition)
{
    // The filter looks at every row of the list.
    readAllRows();
    // Opened only after the reading is done, because rows arriving from it are announced on their
    // own and must not fall inside this reset.
    beginResetModel();
    m_conditions << condition;
    rebuild();
    endResetModel();
    invalidateFooters();
}

void WzGridModel::clearFilter()
{
    // Leaving early spares views a reset, and with it the loss of their selection, when there is
    // nothing to clear.
    if (m_conditions.isEmpty())
        return;
    beginResetModel();
    m_conditions.clear();
    rebuild();
    endResetModel();
    invalidateFooters();
}

bool WzGridModel::hasFooter() const
{
    for (const WzGridColumn &c : m_columns) {
        if (c.footerKind != FooterKind::None)
            return true;
    }
    return false;
}

// Merely drops the cached texts, so a hundred row changes before the next paint cost one
// calculation instead of a hundred.
void WzGridModel::invalidateFooters()
{
    m_footersValid = false;
    Q_EMIT footersChanged();
}

QString WzGridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // All columns are worked out together on the first request; later requests of the same paint
    // read the cache.
    if (!m_footersValid) {
        m_footers.clear();
        for (int c = 0; c < m_columns.size(); ++c)
            m_footers << computeFooter(c);
        m_footersValid = true;
    }
    return m_footers.value(column);
}

QString WzGridModel::computeFooter(int column) const
{
    const WzGridColumn &c = m_columns[column];
    switch (c.footerKind) {
    case FooterKind::None:
        return {};
    case FooterKind::Text:
        return c.footerText;
    case FooterKind::Count:
    case FooterKind::Sum:
        // Counts and sums of a list still being read would look final: they wait for
        // its last row.
        if (!allRowsRead())
            return {};
        // Counts the shown rows, so a filter lowers it.
        if (c.footerKind == FooterKind::Count)
            return QString::number(rowCount());
        break;
    }
    // Amounts arrive as decimal texts; long double adds them without losing a cent.
    long double sum = 0;
    int scale = 0;
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant v = fieldValue(r, column);
        if (v.isNull())
            continue;
        const QString text = v.toString().trimmed();
        const QByteArray latin = text.toLatin1();
        char *end = nullptr;
        const long double x = std::strtold(latin.constData(), &end);
        // No number could be read at the start of the text, so the row adds nothing; "abc" is
        // passed over like a null.
        if (end == latin.constData())
            continue;
        sum += x;
        // The sum shows as many decimals as its most precise value, at most 8: 1.5 and 2.25 give
        // scales 1 and 2, and the text "3.75".
        scale = qMax(scale, qMin(scaleOf(text), 8));
    }
    if (!c.displayFormat.isEmpty())
        return formatDecimalText(longDoubleText(sum, 10), c.displayFormat);
    return longDoubleText(sum, scale);
}

// Read back from the shown text, so a sum carries the rounding of its display format. While a
// paged list is still being read the text is empty and a count or sum comes out as 0; readAllRows
// beforehand gives the real figure.
QVariant WzGridModel::footerValue(int column) const
{
    const QString text = footerText(column);
    if (column < 0 || column >= m_columns.size())
        return {};
    switch (m_columns[column].footerKind) {
    case FooterKind::Count:
        return text.toInt();
    case FooterKind::Sum:
        // Grouping commas would stop the conversion: "1,234.50" becomes 1234.5.
        return QString(text).remove(u',').toDouble();
    default:
        return text;
    }
}

SortMarker WzGridModel::sortMarker(int column) const
{
    return m_markers.value(column, SortMarker::None);
}

// m_sortOrder holds the marked columns in the order they were marked. With order 2, 0, changing
// column 2 from Up to Down and keeping the others leaves 2, 0; without keeping them it leaves just
// 2. None takes the column out of the order.
void WzGridModel::setSortMarker(int column, SortMarker marker, bool keepOthers)
{
    if (column < 0 || column >= m_columns.size())
        return;
    if (!keepOthers) {
        // The order list tells which markers to clear, so it is shortened only after this loop.
        for (int c : std::as_const(m_sortOrder)) {
            if (c != column)
                m_markers[c] = SortMarker::None;
        }
        m_sortOrder.removeIf([column](int c) { return c != column; });
    }
    m_markers[column] = marker;
    if (marker == SortMarker::None)
        m_sortOrder.removeAll(column);
    else if (!m_sortOrder.contains(column))
        m_sortOrder << column;
    if (!m_columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void WzGridModel::setAlternateRowColours(bool on)
{
    if (m_alternate == on)
        return;
    m_alternate = on;
    if (rowCount() > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole});
}

bool WzGridModel::ownIndex(const QModelIndex &index) const
{
    // Refuses indexes beyond the present rows and columns too, such as one kept from before a
    // filter shrank the list.
    return index.isValid() && index.model() == this && index.row() < rowCount()
        && index.column() < columnCount();
}

int WzGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return filtered() ? int(m_rows.size()) : m_source->rowCount();
}

int WzGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant WzGridModel::data(const QModelIndex &index, int role) const
{
    if (!ownIndex(index))
        return {};
    const WzGridColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return columnDisplayText(c, fieldValue(index.row(), index.column()));
    case Qt::EditRole:
        return fieldValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(c.alignment);
    case Qt::BackgroundRole:
        // The user's option is read as the rows are drawn, so a change shows at once.
        if (m_alternate && userOptions().WZ_DJYS)
            return alternateRowColour(index.row() + 1);
        break;
    default:
        break;
    }
    // Roles not answered above come from the source, including its own background when alternate
    // colours are off.
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.data(role) : QVariant();
}

bool WzGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Check boxes of an editable source are set through their check state.
    if ((role != Qt::EditRole && role != Qt::CheckStateRole) || !ownIndex(index))
        return false;
    // Refused here as well as in flags, so a direct call cannot write to a read-only column
    // either.
    if (m_columns[index.column()].readOnly)
        return false;
    const QModelIndex source = mapToSource(index);
    // No dataChanged is sent from here; the source's own signal is passed on by the connection
    // made in connectSource.
    return source.isValid() && m_source->setData(source, value, role);
}

QVariant WzGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].caption;
    case GridRole::FieldName:
        return m_columns[section].fieldName;
    case GridRole::Footer:
        return footerText(section);
    case GridRole::SortMarker:
        return int(sortMarker(section));
    default:
        return {};
    }
}

Qt::ItemFlags WzGridModel::flags(const QModelIndex &index) const
{
    if (!ownIndex(index))
        return Qt::NoItemFlags;
    const QModelIndex source = mapToSource(index);
    // A column without a source field can still be selected, but not edited.
    Qt::ItemFlags f
        = source.isValid() ? m_source->flags(source) : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[index.column()].readOnly)
        f &= ~Qt::ItemIsEditable;
    return f;
}
