/*
 * Holds the editable lines of one plan beside a copy of them as last read. Typed values pass
 * through the typing rule on a scratch line and reach the model only when accepted, while plain
 * values skip the rule. Both paths end in storeChangedFields. Comparing the two copies by line id
 * tells a save what changed, and the same copy serves to undo the edits.
 */
#include "purchasing/PlanLineModel.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "components/GridColumn.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

PlanLineModel::PlanLineModel(QObject *parent) : LineListModel(parent) { }

void PlanLineModel::setEditableFields(const QSet<PlanField> &fields)
{
    m_editableFields = fields;
    allCellsChanged();
}

void PlanLineModel::setLines(std::vector<PlanLine> lines)
{
    // Copied before the move below empties the argument.
    m_read = lines;
    LineListModel::setLines(std::move(lines));
}

QString PlanLineModel::value(int row, PlanField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

void PlanLineModel::setValue(int row, PlanField field, const QString &value)
{
    if (row < 0 || row >= lineCount())
        return;
    PlanLine line = m_lines[size_t(row)];
    line[field] = value;
    storeChangedFields(row, line);
}

QString PlanLineModel::typeValue(int row, PlanField field, const QString &text)
{
    if (row < 0 || row >= lineCount())
        return {};
    PlanLine line = m_lines[size_t(row)];
    QString error;
    // The rule works on a copy, so a refusal, or a DbError thrown halfway, leaves the stored line
    // untouched even if some fields were already changed.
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
        Q_EMIT editRefused(row, field, error);
        return error;
    }
    storeChangedFields(row, line);
    Q_EMIT lineEdited(row);
    return {};
}

void PlanLineModel::replaceLine(int row, const PlanLine &line)
{
    if (row < 0 || row >= lineCount())
        return;
    storeChangedFields(row, line);
    Q_EMIT lineEdited(row);
}

QList<PlanLine> PlanLineModel::changedStoredLines() const
{
    QHash<QString, const PlanLine *> read;
    // Matched by id rather than by row, so sorting alone marks nothing as changed. The pointers
    // stay valid because m_read is not touched here.
    for (const PlanLine &l : m_read)
        read.insert(l[PlanField::CGMXID], &l);
    QList<PlanLine> changed;
    for (const PlanLine &l : m_lines) {
        const QString id = l[PlanField::CGMXID];
        if (id.isEmpty())
            continue;
        // An id unknown to the read copy gives null, and the line is not reported.
        const PlanLine *before = read.value(id);
        if (before && !(*before == l))
            changed << l;
    }
    return changed;
}

void PlanLineModel::revert()
{
    // The by-value parameter copies m_read first, so setLines can assign to it.
    setLines(m_read);
}

void PlanLineModel::sortLines(const QList<GridSortColumn> &columns)
{
    QList<QPair<PlanField, bool>> keys; // field, descending
    for (const GridSortColumn &c : columns) {
        const std::optional<PlanField> field = planFieldByName(c.fieldName);
        if (field && c.marker != SortMarker::None)
            keys << qMakePair(*field, c.marker == SortMarker::Up);
    }
    if (keys.isEmpty() || m_lines.size() < 2)
        return;
    auto compare = [](PlanField field, const QString &a, const QString &b) {
        if (isNumericPlanField(field)) {
            const long double x = DecimalOrZero(a);
            const long double y = DecimalOrZero(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return QString::compare(a, b);
    };
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(m_lines.begin(), m_lines.end(), [&](const PlanLine &a, const PlanLine &b) {
        // The first field that differs decides; with quantity descending, 10 against 9 gives c =
        // 1, so the 10 goes first.
        for (const auto &[field, descending] : keys) {
            const int c = compare(field, a[field], b[field]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    Q_EMIT layoutChanged();
}

QVariant PlanLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != PlainValueRole)
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool PlanLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index))
        return false;
    const PlanField field = PlanField(index.column());
    // A plain value is accepted even in a cell that is not editable; the flag is checked only for
    // typed values below.
    if (role == PlainValueRole) {
        setValue(index.row(), field, value.toString());
        return true;
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return typeValue(index.row(), field, value.toString()).isEmpty();
}
