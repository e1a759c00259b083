/*
 * Keeps a list of cell ranges and an index from blocks of cells to positions in that list. add()
 * appends a range and file() enters its position under each block it touches, so at() needs to
 * read only the block of the cell asked for. The positions are valid only while the list keeps its
 * order, which is why a removal rebuilds the index.
 */
#include "components/MergedRanges.h"

namespace {

constexpr int kBlockShift = 3; // blocks of 8 rows by 8 columns

int blockOf(int cell)
{
    // Cells 1 to 8 give block 0, 9 to 16 give block 1.
    return (cell - 1) >> kBlockShift; // cells count from 1
}

quint64 blockKey(int blockRow, int blockColumn)
{
    // The casts to 32 bits keep a negative column block from spreading its sign bits over the row
    // half.
    return (quint64(quint32(blockRow)) << 32) | quint32(blockColumn);
}

// Calls f with the key of every block the range touches, until f returns false.
template<typename F>
void forEachBlock(const QRect &range, F f)
{
    for (int r = blockOf(range.top()); r <= blockOf(range.bottom()); ++r) {
        for (int c = blockOf(range.left()); c <= blockOf(range.right()); ++c) {
            if (!f(blockKey(r, c)))
                return;
        }
    }
}

} // namespace

void MergedRanges::clear()
{
    m_ranges.clear();
    m_blocks.clear();
}

QRect MergedRanges::at(int row, int column) const
{
    const auto it = m_blocks.constFind(blockKey(blockOf(row), blockOf(column)));
    if (it == m_blocks.cend())
        return {};
    // Looked up for every cell a sheet draws or writes: plain pointers, no container calls.
    const QRect *ranges = m_ranges.constData();
    // Held ranges do not overlap, so the first hit is the only one.
    for (const qsizetype *i = it->constData(), *end = i + it->size(); i != end; ++i) {
        const QRect &r = ranges[*i];
        if (column >= r.x() && row >= r.y() && column < r.x() + r.width()
            && row < r.y() + r.height())
            return r;
    }
    return {};
}

QRect MergedRanges::overlapping(const QRect &range) const
{
    QRect found;
    forEachBlock(range, [&](quint64 key) {
        const auto it = m_blocks.constFind(key);
        if (it == m_blocks.cend())
            return true;
        for (qsizetype i : *it) {
            if (m_ranges[i].intersects(range)) {
                found = m_ranges[i];
                return false;
            }
        }
        return true;
    });
    return found;
}

void MergedRanges::add(const QRect &range)
{
    m_ranges << range;
    file(m_ranges.size() - 1);
}

void MergedRanges::removeOverlapping(const QRect &range)
{
    if (overlapping(range).isNull())
        return;
    m_ranges.removeIf([&](const QRect &r) { return r.intersects(range); });
    // Removing entries shifts the positions behind them, so every remaining range is filed again.
    m_blocks.clear();
    for (qsizetype i = 0; i < m_ranges.size(); ++i)
        file(i);
}

void MergedRanges::file(qsizetype index)
{
    forEachBlock(m_ranges[index], [&](quint64 key) {
        m_blocks[key] << index;
        return true;
    });
}
