#pragma once

#include <QHeaderView>

// The title row of a data grid: a caption "upper|lower" is drawn in two rows, the upper
// part once over all neighbouring columns that share it; sort markers are drawn per
// column, so several columns can carry one.
class WzGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit WzGridHeader(QWidget *parent = nullptr);

    // Whether any caption has an upper part.
    bool hasTwoLevels() const;
    // The visual span (first and last visual index) of the upper caption over a section.
    QPair<int, int> upperSpan(int logicalIndex) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString caption(int logicalIndex) const;
    void paintCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex,
                   bool withMarker) const;
};
