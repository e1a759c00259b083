/*
 * Adds a grid's visible columns to a report as ruled boxes with texts and passes the grid's rows
 * on as the data behind them. BuildQuickRepFromGrid changes a local layout: bandOf finds the two
 * bands in it, box and text make the objects, and the layout goes back to the report before the
 * dataset does. The detail band's dataset name is used both in the cell placeholders and for the
 * rows, which ties the cells to their data.
 */
#include "printing/GridReport.h"

#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/BandedReport.h"

#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isNumberField(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

LayoutBand *bandOf(BandedLayout &layout, LayoutBand::Kind kind)
{
    for (LayoutBand &b : layout.bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

LayoutObject box(qreal left, qreal width, qreal height)
{
    LayoutObject o;
    o.kind = LayoutObject::Kind::Frame;
    o.rect = QRectF(left, 0, width, height);
    return o;
}

LayoutObject text(qreal left, qreal width, qreal height, const QString &content,
                  Qt::Alignment horizontal)
{
    LayoutObject o;
    o.kind = LayoutObject::Kind::Text;
    o.rect = QRectF(left, 0, width, height);
    o.text = content;
    o.font.size = 9;
    o.align = horizontal | Qt::AlignVCenter;
    return o;
}

} // namespace

void BuildQuickRepFromGrid(const WzDataGrid &grid, BandedReport &report,
                           LayoutBand::Kind headerBand, LayoutBand::Kind detailBand,
                           const QString &captionLabel, const QString &caption)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    report.setMemoText(captionLabel, caption);
    const WzGridModel *model = grid.gridModel();
    BandedLayout layout = report.layout();
    LayoutBand *header = bandOf(layout, headerBand);
    // Both pointers reach into the local layout's band list, so no band may be added or removed
    // while they are in use.
    LayoutBand *detail = bandOf(layout, detailBand);
    QList<int> shown;
    qreal total = 0;
    for (int p = 0; p < grid.gridColumnCount(); ++p) {
        if (grid.isGridColumnVisible(p) && grid.gridColumnWidth(p) > 0) {
            shown << p;
            total += grid.gridColumnWidth(p);
        }
    }
    // The caption label has been set by now, so this way out leaves only the bands and the dataset
    // untouched.
    if (!header || !detail || shown.isEmpty() || !model || !model->isOpen()) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    const qreal bandWidth = layout.pageSize.width() - layout.margins.left() - layout.margins.right();
    const QString dataset = detail->dataset;
    ReportDataset rows;
    qreal x = 0;
    for (const int p : shown) {
        // The grid is asked by position p, the model by the column that logicalColumn returns for
        // it; the two numbers are not interchangeable.
        const int column = grid.logicalColumn(p);
        const QString field = grid.columnFieldName(p);
        // Each box is one unit wider than its share while x advances by the share alone, which
        // makes the borders overlap. With a band of 1900 and grid columns of 100 and 300, the
        // boxes are 476 and 1426 wide and start at 0 and 475.
        const qreal width = std::trunc(bandWidth * grid.gridColumnWidth(p) / total) + 1;
        header->objects << box(x, width, header->height)
                        << text(x, width, header->height, grid.columnCaption(p), Qt::AlignLeft);
        detail->objects << box(x, width, detail->height)
                        << text(x, width, detail->height, u"[%1.\"%2\"]"_s.arg(dataset, field),
                                isNumberField(model->fieldType(column)) ? Qt::AlignRight
                                                                        : Qt::AlignLeft);
        rows.fields << field;
        x += width - 1;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList values;
        // Values must follow the order of rows.fields, which was filled from this same list.
        for (const int p : shown)
            values << model->fieldValue(r, grid.logicalColumn(p));
        rows.rows << values;
    }
    report.setLayout(layout);
    report.setDataset(dataset, rows);
    QGuiApplication::restoreOverrideCursor();
}
