#include "stockin/StockInLineModel.h"

#include "common/DbError.h"
#include "stockin/StockInLineRules.h"

using namespace Qt::StringLiterals;

StockInLineModel::StockInLineModel(QObject *parent) : QAbstractTableModel(parent) { }

void StockInLineModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StockInLineModel::setReadOnlyFields(const QSet<LineField> &fields)
{
    m_readOnly = fields;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StockInLineModel::setLines(std::vector<StockInLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

QString StockInLineModel::value(int row, LineField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

void StockInLineModel::replaceLine(int row, const StockInLine &line)
{
    StockInLine &current = m_lines[size_t(row)];
    int first = -1;
    int last = -1;
    for (int c = 0; c < kLineFieldCount; ++c) {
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

void StockInLineModel::setValue(int row, LineField field, const QString &value)
{
    if (row < 0 || row >= lineCount())
        return;
    StockInLine line = m_lines[size_t(row)];
    line[field] = value;
    replaceLine(row, line);
}

QString StockInLineModel::typeValue(int row, LineField field, const QString &text)
{
    if (row < 0 || row >= lineCount())
        return {};
    StockInLine line = m_lines[size_t(row)];
    QString error;
    if (m_rules) {
        try {
            error = m_rules->typed(line, field, text);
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
    replaceLine(row, line);
    Q_EMIT lineEdited(row);
    return {};
}

QString StockInLineModel::pickMaterial(int row, const QStringList &values)
{
    if (row < 0 || row >= lineCount() || !m_rules)
        return {};
    StockInLine line = m_lines[size_t(row)];
    QString error;
    switch (m_rules->ApplyPickedMaterial(line, values, &error)) {
    case StockInLineRules::Pick::NotPicked:
        return {};
    case StockInLineRules::Pick::Refused:
        Q_EMIT editRefused(row, LineField::WZMC00, error);
        return error;
    case StockInLineRules::Pick::Applied:
        break;
    }
    replaceLine(row, line);
    Q_EMIT lineEdited(row);
    return {};
}

void StockInLineModel::applyPick(int row, const QList<QPair<LineField, QString>> &values)
{
    if (row < 0 || row >= lineCount())
        return;
    StockInLine line = m_lines[size_t(row)];
    for (const auto &[field, value] : values)
        line[field] = value;
    replaceLine(row, line);
    Q_EMIT lineEdited(row);
}

int StockInLineModel::insertLine(int row, const StockInLine &line)
{
    row = std::clamp(row, 0, lineCount());
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, line);
    endInsertRows();
    return row;
}

int StockInLineModel::appendLine(const StockInLine &line)
{
    return insertLine(lineCount(), line);
}

void StockInLineModel::removeLine(int row)
{
    removeRows(row, 1);
}

void StockInLineModel::clear()
{
    setLines({});
}

int StockInLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

int StockInLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kLineFieldCount;
}

QVariant StockInLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != PlainValueRole)
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool StockInLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const LineField field = LineField(index.column());
    if (role == PlainValueRole) {
        setValue(index.row(), field, value.toString());
        return true;
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return typeValue(index.row(), field, value.toString()).isEmpty();
}

QVariant StockInLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < lineCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= kLineFieldCount)
        return {};
    if (role == Qt::DisplayRole)
        return lineFieldName(LineField(section));
    if (role == CaptionRole)
        return lineFieldCaption(LineField(section));
    return {};
}

Qt::ItemFlags StockInLineModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const LineField field = LineField(index.column());
    if (m_editable && !isDerivedLineField(field) && !m_readOnly.contains(field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool StockInLineModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row > lineCount() || count < 1)
        return false;
    beginInsertRows({}, row, row + count - 1);
    m_lines.insert(m_lines.begin() + row, size_t(count), StockInLine {});
    endInsertRows();
    return true;
}

bool StockInLineModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > lineCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_lines.erase(m_lines.begin() + row, m_lines.begin() + row + count);
    endRemoveRows();
    return true;
}
