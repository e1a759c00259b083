#pragma once

#include "printing/RecordedPages.h"
#include "printing/TemplateExport.h"

class TPrintTemplate;
struct TxxGrid;
struct TxxGridCol;
struct TemplateFont;

// Lays a loaded print template out on recorded pages: the page models (one master record
// after the other, or a matrix of cells), the static items, the grid with its merged
// captions, growing rows, group lines, rules, filler rows and totals, and the copy of it
// all for the export. Units are tenths of a millimetre from the paper's top-left corner.
class TemplateRenderer
{
public:
    // exportSheet may be null (no export wanted).
    TemplateRenderer(TPrintTemplate &tpl, PageRecorder &recorder, TemplateExport *exportSheet);

    // The paper of the template, raised to at least 1 and cut to at most 32767 units.
    QSizeF paperSize() const;
    // Stand-alone run: one master record in cell (0, 0).
    void RenderTemplate();
    // The current master record; the cell position of model 1 carries over.
    void RenderRecord(int &cellColumn, int &cellRow, bool allItems);

    void DrawStaticItems(const QPointF &offset, bool allItems);
    void FitColumns(TxxGrid &grid);
    void DrawGridHeader(TxxGrid &grid, const QPointF &position, bool allItems);
    void DrawGridRows(TxxGrid &grid, const QPointF &position, bool allItems);
    void DrawCellText(const QString &text, const QRectF &cell, const TemplateFont &font, int align);
    // The value of a totals expression over the page totals (which 0) or the grand total
    // (which 1) of the grid's columns.
    QString EvalTotalExpr(const TxxGrid &grid, const QString &expression, int which) const;

    const QList<Ttitle> &exportTitles() const { return m_titles; }

private:
    void newPage();
    void RenderPages(TxxGrid &grid, const QPointF &offset, bool allItems);
    void RenderCells(TxxGrid &grid, int &cellColumn, int &cellRow, bool allItems);
    bool prepareGridRows(TxxGrid &grid);
    void gridPart(TxxGrid &grid, const QPointF &offset, bool allItems);
    void AddExportTitle(const QString &text, int fontSize, bool bold, int top, int height);
    void drawItemText(const QString &text, const QRectF &box, const TemplateFont &font, int hAlign,
                      int vAlign, bool disperse);
    qreal GrowRowHeight(const QString &text, qreal cellWidth, qreal rowHeight);
    // Shown on the current column window: visible, printed, fixed or inside the window.
    bool shown(const TxxGrid &grid, int column, bool allItems) const;
    QList<int> shownColumns(const TxxGrid &grid, bool allItems) const;
    QString totalsText(const TxxGrid &grid, const TxxGridCol &column, int which) const;
    bool hasTotalsContent(const TxxGridCol &column, int which) const;
    qreal drawTotalsRow(TxxGrid &grid, const QPointF &position, qreal top, int which,
                        bool vLines, const QList<int> &columns);

    TPrintTemplate &m_tpl;
    PageRecorder &m_recorder;
    TemplateExport *m_export;
    QList<Ttitle> m_titles;
};

// A template's font at a size in points.
QFont templateFont(const TemplateFont &font, qreal size);
