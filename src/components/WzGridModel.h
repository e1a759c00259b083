#pragma once

#include "common/text/HisPublic.h"
#include "components/GridColumn.h"
#include "components/GridFilter.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

// The model a data grid shows: the grid's own columns over the fields of a source
// model (a query model for lists, a window's own model for editable lines), with the
// client-side filter, the footer values, the sort markers and the alternate row
// colours. Columns are the design columns in design order; the grid's header keeps
// the order and visibility the user sees.
class WzGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit WzGridModel(QObject *parent = nullptr);

    // The source is not owned. A query model's rows are all fetched at once, as the
    // footers and the filter need every row. A paged list (PagedQueryModel) is read as
    // the grid scrolls; its counts and sums show once its last row is read, and a
    // filter reads the rest first.
    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const { return m_source; }
    // Whether there is data to show: a query model only while its query is active.
    bool isOpen() const;

    void setColumns(const QList<WzGridColumn> &columns);
    const QList<WzGridColumn> &columns() const { return m_columns; }
    const WzGridColumn &column(int column) const { return m_columns.at(column); }
    void setCaption(int column, const QString &caption);
    // Reads the rows of a paged list not read yet (print, export, counts over every
    // row). Throws DbError.
    void readAllRows();
    // Whether the source's every row is read (always, but for a paged list).
    bool allRowsRead() const;
    // Makes the footer of the column the given text (windows set counts of their own).
    void setFooterText(int column, const QString &text);

    // The source column of the column's field; -1 for a column bound to no field.
    int sourceColumn(int column) const;
    // The type of the column's field, as the source gives it.
    QMetaType fieldType(int column) const;
    // The stored value of the column's field in a row (before display formatting).
    QVariant fieldValue(int row, int column) const;
    // Writes a field of a row in the source, also one no column shows.
    bool setFieldValue(int row, const QString &fieldName, const QVariant &value);
    int sourceRow(int row) const;
    // The row that shows a source row; -1 when the filter hides it.
    int rowOfSourceRow(int sourceRow) const;
    QModelIndex mapToSource(const QModelIndex &index) const;

    // Client-side filter: every condition must pass (conditions on several columns
    // narrow the rows further). The source's rows are never touched.
    void addFilterCondition(const FilterCondition &condition);
    void clearFilter();
    const QList<FilterCondition> &filterConditions() const { return m_conditions; }

    bool hasFooter() const;
    QString footerText(int column) const;
    // The footer as a value for a spreadsheet: a number for counts and sums.
    QVariant footerValue(int column) const;

    SortMarker sortMarker(int column) const;
    // The marked columns in the order in which they were marked.
    const QList<int> &sortedColumns() const { return m_sortOrder; }
    // Without keepOthers the column becomes the only marked one.
    void setSortMarker(int column, SortMarker marker, bool keepOthers);

    // Rows in alternate colours while the user's option "documents in colour" is on.
    void setAlternateRowColours(bool on);
    bool alternateRowColours() const { return m_alternate; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void footersChanged();

private:
    void connectSource();
    void fetchAll();
    void rebuild();
    void mapSourceColumns();
    // fields: the source column of each filter condition's field (-1 when missing).
    bool rowPasses(int sourceRow, const QList<int> &fields) const;
    void invalidateFooters();
    QString computeFooter(int column) const;
    bool ownIndex(const QModelIndex &index) const;
    bool filtered() const { return !m_conditions.isEmpty(); }

    void beginRowChange(bool inserted, int first, int last);
    void endRowChange(bool inserted);
    void finishReset();

    // A reset of this model under way: started by the source's own reset, or by a
    // change of rows or columns that the rows shown must be worked out again for.
    enum class Reset { None, Source, Rows };

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<WzGridColumn> m_columns;
    QList<int> m_sourceColumns;
    QList<FilterCondition> m_conditions;
    QList<int> m_rows; // source rows shown while filtered
    QList<int> m_sortOrder;
    QList<SortMarker> m_markers;
    bool m_alternate = true;
    Reset m_reset = Reset::None;
    mutable bool m_footersValid = false;
    mutable QStringList m_footers;
};

// The background of a row with the given record number (from 1) when documents are
// shown in colour: two light blues, odd and even rows.
QColor alternateRowColour(int recordNumber);
