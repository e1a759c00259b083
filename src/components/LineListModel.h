#pragma once

#include "components/GridColumn.h"

#include <QAbstractTableModel>
#include <QMetaType>

#include <algorithm>
#include <any>
#include <vector>

// The lines of a document window's grid, kept in the window until they are saved: one
// row per line, one column per field, named in the horizontal header so that the grid
// finds its columns by field; the vertical header numbers the lines from 1. While the
// model is editable, the fields the user types into are editable cells.
//
// A document's model says how many fields there are, their names and which of them are
// typed and which hold numbers; it shows and takes the values itself (data, setData).
// What a grid's keys and a window's frame do with the lines of any document: count,
// insert and remove them, switch editing, and keep one line aside while a lookup over
// one of its cells is open.
class LineRows : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual int lineCount() const = 0;
    virtual int insertEmptyLine(int row) = 0;
    virtual void removeLine(int row) = 0;
    virtual void setEditable(bool editable) = 0;
    // The line of a row as it is now, and that copy put back.
    virtual std::any lineCopy(int row) const = 0;
    virtual void restoreLine(int row, const std::any &copy) = 0;
};

template <typename Line>
class LineListModel : public LineRows
{
public:
    using LineRows::LineRows;

    void setEditable(bool editable) override
    {
        if (m_editable == editable)
            return;
        m_editable = editable;
        allCellsChanged();
    }
    bool isEditable() const { return m_editable; }

    void setLines(std::vector<Line> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const std::vector<Line> &lines() const { return m_lines; }
    const Line &line(int row) const { return m_lines.at(size_t(row)); }
    int lineCount() const override { return int(m_lines.size()); }
    std::any lineCopy(int row) const override { return line(row); }
    void restoreLine(int row, const std::any &copy) override
    {
        if (const Line *l = std::any_cast<Line>(&copy))
            setLine(row, *l);
    }

    void setLine(int row, const Line &line)
    {
        if (row < 0 || row >= lineCount())
            return;
        m_lines[size_t(row)] = line;
        lineChanged(row);
    }

    int insertLine(int row, const Line &line = {})
    {
        row = std::clamp(row, 0, lineCount());
        beginInsertRows({}, row, row);
        m_lines.insert(m_lines.begin() + row, line);
        endInsertRows();
        return row;
    }
    int appendLine(const Line &line = {}) { return insertLine(lineCount(), line); }
    int insertEmptyLine(int row) override { return insertLine(row); }

    void removeLine(int row) override
    {
        if (row < 0 || row >= lineCount())
            return;
        beginRemoveRows({}, row, row);
        m_lines.erase(m_lines.begin() + row);
        endRemoveRows();
    }

    void clear() { setLines({}); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : lineCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : fieldCount();
    }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal) {
            if (role == Qt::DisplayRole && section >= 0 && section < lineCount())
                return section + 1;
            return {};
        }
        if (section < 0 || section >= fieldCount())
            return {};
        if (role == Qt::DisplayRole || role == GridRole::FieldName)
            return fieldName(section);
        if (role == GridRole::FieldType)
            return numberField(section) ? int(QMetaType::Double) : int(QMetaType::QString);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!validCell(index))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (m_editable && typedField(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

protected:
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int column) const = 0;
    // Fields the user types into while the model is editable.
    virtual bool typedField(int column) const = 0;
    // Fields the grid sorts and sums as numbers.
    virtual bool numberField(int column) const = 0;

    bool validCell(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
    void lineChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, fieldCount() - 1)); }
    // Replaces the row's line (one whose fields are held in an array "values") and tells
    // the views the span of its cells that changed; nothing when no field did.
    void storeChangedFields(int row, const Line &line)
    {
        Line &current = m_lines[size_t(row)];
        int first = -1;
        int last = -1;
        for (int c = 0; c < fieldCount(); ++c) {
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
    // Every cell shows anew (only the roles named, or all).
    void allCellsChanged(const QList<int> &roles = {})
    {
        if (!m_lines.empty())
            Q_EMIT dataChanged(index(0, 0), index(lineCount() - 1, fieldCount() - 1), roles);
    }

    std::vector<Line> m_lines;
    bool m_editable = false;
};
