#pragma once

#include <QHash>
#include <QList>
#include <QRect>

// The merged ranges of a sheet, none overlapping another, found by cell without looking
// at every range: each range is filed under the blocks of 8 by 8 cells it touches, so
// a cell is looked up among the few ranges of its own block. Ranges are
// QRect(column, row, width, height) in sheet numbers.
class MergedRanges
{
public:
    void clear();
    const QList<QRect> &ranges() const { return m_ranges; }
    qsizetype size() const { return m_ranges.size(); }

    // The range that covers the cell; a null rectangle when none does.
    QRect at(int row, int column) const;
    // A range held that overlaps range; a null rectangle when none does.
    QRect overlapping(const QRect &range) const;
    // Adds a range that overlaps none of those held (see overlapping()).
    void add(const QRect &range);
    // Removes the ranges that overlap range.
    void removeOverlapping(const QRect &range);

private:
    void file(qsizetype index);

    QList<QRect> m_ranges;
    QHash<quint64, QList<qsizetype>> m_blocks; // block -> indexes into m_ranges
};
