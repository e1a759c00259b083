#pragma once

#include <QTableView>

class PrintSheet;
class SheetModel;

// The view of the grid-print sheet: column widths, row heights and merged ranges of
// the sheet at the chosen zoom, cell borders, no grid lines and no editing. The
// sheet's fixed rows stay in place while the rest scrolls.
class SheetView : public QTableView
{
    Q_OBJECT
public:
    explicit SheetView(QWidget *parent = nullptr);
    ~SheetView() override;

    void setSheet(PrintSheet *sheet);
    SheetModel *sheetModel() const { return m_model; }

    // Takes over widths, heights, merged ranges and fixed rows after the sheet changed.
    void reload();
    // Texts and formats only.
    void refreshCells();
    // 100 for the sheet's own size.
    void setZoomPercent(int percent);
    int zoomPercent() const { return m_percent; }

    // The selected cell ranges in sheet numbers (QRect(column, row, width, height));
    // the current cell when nothing is selected.
    QList<QRect> selectedRanges() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void applySizes(QTableView *view);
    void placeFrozenView();

    PrintSheet *m_sheet = nullptr;
    SheetModel *m_model = nullptr;
    QTableView *m_frozen = nullptr;
    int m_percent = 100;
};
