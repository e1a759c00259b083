#pragma once

#include "common/text/HisPublic.h"
#include "components/GridColumn.h"

#include <QList>
#include <QTableView>

class TDBgridEhAgent;
class TDbGridEhFilter;
class WzGridFooter;
class WzGridHeader;
class WzGridModel;

// The data grid of the business windows: a table over a source model with the
// window's column definitions, two-level titles, sort markers, a footer row and
// rows in alternate colours. Positions count the columns as the user sees them
// (after moving), hidden ones included; the grid's object name is the name its
// layout is saved under.
class WzDataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit WzDataGrid(QWidget *parent = nullptr);
    ~WzDataGrid() override;

    WzGridModel *gridModel() const { return m_model; }
    WzGridHeader *gridHeader() const { return m_header; }
    WzGridFooter *footer() const { return m_footer; }

    // The source is not owned (a query model for lists, the window's own line model).
    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const;
    // The design columns, in design order: the grid starts over with them. Design
    // widths are for a 9-point font at 96 dpi; the grid scales them to its font.
    // Until a stored layout is applied or the user sizes a column, every new set of
    // rows also widens each shown column to its title and contents.
    void setColumns(const QList<WzGridColumn> &columns);
    // A design width in pixels of the grid's font.
    int scaledWidth(int designWidth) const;
    // Whether the widths still follow the titles and contents.
    bool fitsColumnsToContents() const { return m_fitToContents; }

    int gridColumnCount() const;
    int logicalColumn(int position) const;
    int columnPosition(int logical) const;
    QString columnFieldName(int position) const;
    QString columnCaption(int position) const;
    void setColumnCaption(int position, const QString &caption);
    bool isGridColumnVisible(int position) const;
    void setGridColumnVisible(int position, bool visible);
    // Widths are kept for hidden columns too, so that a layout saves them.
    int gridColumnWidth(int position) const;
    void setGridColumnWidth(int position, int width);
    void moveGridColumn(int from, int to);
    QList<GridColumnState> columnStates() const;
    // Puts the columns into the given order (by id) with their widths and visibility.
    void applyColumnStates(const QList<GridColumnState> &states);
    // The design of the column at a position, and its replacement (another field or
    // caption for a while, as a print wants it); order, widths and visibility stay.
    WzGridColumn gridColumn(int position) const;
    void replaceGridColumn(int position, const WzGridColumn &column);

    // The column the cursor is in, also while there are no rows; -1 without columns.
    int selectedGridColumn() const;
    void setSelectedGridColumn(int position);

    // Clicking a title marks the column for sorting (ascending, descending, none);
    // with Ctrl the other marks stay. Off by default.
    void setSortMarkingEnabled(bool on);
    bool isSortMarkingEnabled() const { return m_sortMarking; }
    // When on (the default), a change of marks re-sorts a query source at once.
    void setSortQueryOnMarking(bool on) { m_sortQuery = on; }
    // The marked columns in the order they were marked.
    QList<GridSortColumn> sortColumns() const;

    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }

    // The grid's own column chooser and filter.
    TDBgridEhAgent *agent() const { return m_agent; }
    TDbGridEhFilter *filter() const { return m_filter; }
    // What a window's "选项(&O)" button does: the column chooser, then the layout saved
    // for the user under the window's name. A database error is shown, not thrown.
    void chooseColumns(const QString &windowName);
    // The window's filter button and its refresh.
    bool filterByColumn();
    void clearFilter();

    // Rows in two alternate colours while the user's option WZ_DJYS is on (the default;
    // grids that must not be coloured switch it off).
    void setAlternateRowColours(bool on);
    bool alternateRowColours() const;

Q_SIGNALS:
    void sortMarkingChanged();

protected:
    void updateGeometries() override;

private:
    void titleClicked(int logical);
    void restoreCurrentCell();
    void resizeLogical(int logical, int width);
    void fitColumnsToContents();

    WzGridModel *m_model;
    WzGridHeader *m_header;
    WzGridFooter *m_footer = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    QList<int> m_widths; // by logical column
    int m_selectedLogical = -1;
    bool m_sortMarking = false;
    bool m_sortQuery = true;
    bool m_footerVisible = true;
    bool m_fitToContents = true;
    bool m_resizing = false;
    QList<int> m_designWidths; // scaled, by logical column
};
