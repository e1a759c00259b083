#pragma once

#include "components/LookupQuery.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>

// The rows of the pop-up list: every column of the lookup query (list columns, then
// memo and colour), values as the server gave them. The list columns carry the
// captions of the field list; a row with a colour value shows its text in that colour.
class LookupResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // captions: one per list column; colourColumn: index of the colour column or -1.
    void setRows(LookupRows rows, QStringList captions, int colourColumn, bool boldFirstColumn);
    void clear();
    // The font of the first column when it is shown bold (the list's font, bold).
    void setBoldFont(const QFont &font) { m_boldFont = font; }

    const QStringList &rowValues(int row) const { return m_rows.rows.at(row); }
    QString value(int row, int column) const;
    const QStringList &columnNames() const { return m_rows.columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    LookupRows m_rows;
    QStringList m_captions;
    int m_colourColumn = -1;
    bool m_boldFirst = false;
    QFont m_boldFont;
};
