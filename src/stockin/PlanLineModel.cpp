/*
 * Keeps plan lines as a table with one column per PlanField, beside a copy of them as setLines
 * last received them. A cell typed in a view goes from setData through typeValue, where the typing
 * rule may refuse it, to storeLine; setValue reaches storeLine without that rule and without
 * lineEdited. Inserting, removing, sorting and editing touch m_lines alone, so changedStoredLines
 * can compare with m_read and revert can go back to it.
 */
#include "stockin/PlanLineModel.h"

#include "common/AmountRounding.h"
#include "common/DbError.h"
#include "components/GridColumn.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

PlanLineModel::PlanLineModel(QObject *parent) : QAbstractTableModel(parent) { }

void PlanLineModel::setEditableFields(const QSet<PlanField> &fields)
{
    m_editableFields = fields;
    // The editable state shows up in flags(), so views are told to look at the cells again. An
    // empty model is left out because it has no corner cells to name.
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PlanLineModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PlanLineModel::setLines(std::vector<PlanLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    // Copied from m_lines, as the parameter has been moved from by now.
    m_read = m_lines;
    endResetModel();
}

QString PlanLineModel::value(int row, PlanField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

void PlanLineModel::storeLine(int row, const PlanLine &line)
{
    PlanLine &current = m_lines[size_t(row)];
    // first and last span the changed columns: a change in columns 3 and 7 is announced as 3 to 7,
    // the unchanged ones between included. An equal line is neither stored nor announced. The row
    // must be valid, which the callers check.
    int first = -1;
    int last = -1;
    for (int c = 0; c < kPlanFieldCount; ++c) {
        if (current.values[size_t(c)] != line.values[size_t(c)]) {
            if (first < 0)
                first = c;
            last = c;
        }
    }
    if (first < 0)
        return;
    current = line;
    Q_EMIT dataChanged(index(row, first), index(row, last));
}

void PlanLineModel::setValue(int row, PlanField field, const QString &value)
{
    if (row < 0 || row >= lineCount())
        return;
    PlanLine line = m_lines[size_t(row)];
    line[field] = value;
    storeLine(row, line);
}

QString PlanLineModel::typeValue(int row, PlanField field, const QString &text)
{
    if (row < 0 || row >= lineCount())
        return {};
    // The typing rule works on a copy, so a refusal or a thrown DbError leaves the stored line as
    // it was.
    PlanLine line = m_lines[size_t(row)];
    QString error;
    if (m_typing) {
        try {
            error = m_typing(line, field, text);
        } catch (const DbError &e) {
            error = e.message();
        }
    } else {
        line[field] = text;
    }
    if (!error.isEmpty()) {
        // setData can only answer false to the view; this signal carries the reason.
        Q_EMIT editRefused(row, field, error);
        return error;
    }
    storeLine(row, line);
    // Sent even when the typed text left the line equal and storeLine announced nothing.
    Q_EMIT lineEdited(row);
    return {};
}

void PlanLineModel::replaceLine(int row, const PlanLine &line)
{
    if (row < 0 || row >= lineCount())
        return;
    storeLine(row, line);
    Q_EMIT lineEdited(row);
}

QList<PlanLine> PlanLineModel::changedStoredLines() const
{
    // Points into m_read, which must not change while the hash is in use.
    QHash<QString, const PlanLine *> read;
    for (const PlanLine &l : m_read)
        read.insert(l[PlanField::CGMXID], &l);
    QList<PlanLine> changed;
    for (const PlanLine &l : m_lines) {
        // A line without an id has no counterpart to compare with and is left out, as is one whose
        // id was not read. Removed lines are not reported either, since only the present lines are
        // walked.
        const QString id = l[PlanField::CGMXID];
        if (id.isEmpty())
            continue;
        const PlanLine *before = read.value(id);
        if (before && !(*before == l))
            changed << l;
    }
    return changed;
}

void PlanLineModel::revert()
{
    // Passing m_read by value copies it before setLines assigns to it. Inserted lines go and
    // removed ones come back, in the order they were read.
    setLines(m_read);
}

int PlanLineModel::insertLine(int row, const PlanLine &line)
{
    // With 3 lines, row -1 becomes 0 and row 9 becomes 3; the caller gets the row really used.
    row = std::clamp(row, 0, lineCount());
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, line);
    endInsertRows();
    return row;
}

int PlanLineModel::appendLine(const PlanLine &line)
{
    return insertLine(lineCount(), line);
}

void PlanLineModel::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
}

void PlanLineModel::clear()
{
    // The read copy is emptied too, so a revert after this brings nothing back.
    setLines({});
}

void PlanLineModel::sortLines(const QList<GridSortColumn> &columns)
{
    QList<QPair<PlanField, bool>> keys; // field, descending
    for (const GridSortColumn &c : columns) {
        const std::optional<PlanField> field = planFieldByName(c.fieldName);
        // SortMarker::Up sorts descending. Columns without a marker or without a plan field are
        // passed over, and the order of the list sets the priority of the keys.
        if (field && c.marker != SortMarker::None)
            keys << qMakePair(*field, c.marker == SortMarker::Up);
    }
    if (keys.isEmpty() || m_lines.size() < 2)
        return;
    auto compare = [](PlanField field, const QString &a, const QString &b) {
        // Numeric fields compare by value, so "9" comes before "10"; as text it would come after.
        if (isNumericPlanField(field)) {
            const long double x = DecimalOrZero(a);
            const long double y = DecimalOrZero(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return QString::compare(a, b);
    };
    Q_EMIT layoutAboutToBeChanged();
    // A stable sort keeps lines that are equal in all keys in their present order.
    std::stable_sort(m_lines.begin(), m_lines.end(), [&](const PlanLine &a, const PlanLine &b) {
        for (const auto &[field, descending] : keys) {
            const int c = compare(field, a[field], b[field]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        // Equal lines must answer false, or the comparison would not be a valid ordering for the
        // sort.
        return false;
    });
    Q_EMIT layoutChanged();
}

int PlanLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

int PlanLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kPlanFieldCount;
}

QVariant PlanLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != PlainValueRole)
        return {};
    // The three roles give the same stored text.
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool PlanLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const PlanField field = PlanField(index.column());
    // PlainValueRole writes past the editable check and the typing rule, so it also works on a
    // locked model.
    if (role == PlainValueRole) {
        setValue(index.row(), field, value.toString());
        return true;
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return typeValue(index.row(), field, value.toString()).isEmpty();
}

QVariant PlanLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < lineCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= kPlanFieldCount)
        return {};
    const PlanField field = PlanField(section);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return planFieldName(field);
    if (role == GridRole::FieldType)
        return isNumericPlanField(field) ? int(QMetaType::Double) : int(QMetaType::QString);
    return {};
}

Qt::ItemFlags PlanLineModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Both conditions must hold: the model is unlocked and the column is among the editable
    // fields.
    if (m_editable && m_editableFields.contains(PlanField(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
