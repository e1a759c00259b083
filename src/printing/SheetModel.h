#pragma once

#include "printing/PrintSheet.h"

#include <QAbstractTableModel>

// The grid-print sheet as a table for its view: the formatted texts, fonts, alignments
// and fills of the cells at the view's zoom; borders are drawn by the view.
class SheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        BordersRole = Qt::UserRole + 1, // bits: 1 left, 2 top, 4 right, 8 bottom
        WrapRole,
    };

    explicit SheetModel(PrintSheet *sheet, QObject *parent = nullptr);

    // Call after the sheet changed as a whole (built again, opened).
    void reload();
    // Call after the formats or texts of cells changed.
    void cellsChanged();
    void setZoom(qreal zoom);
    qreal zoom() const { return m_zoom; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    PrintSheet *m_sheet;
    qreal m_zoom = 1;
};

// "A", "B", ... "Z", "AA" for a column counted from 1.
QString sheetColumnName(int column);
