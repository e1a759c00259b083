// The merged ranges of the grid-print sheet: a new range takes the place of those it
// overlaps, and a cell finds its range among a hundred thousand without the sheet
// comparing every range with every other.

#include "components/CraftedWorkbooks.h"
#include "components/SheetReader.h"
#include "printing/PrintSheet.h"
#include "printing/SheetXlsx.h"
#include "support/BoundedChild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// QRect(column, row, width, height) from first and last row and column.
QRect range(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow));
}

TEST(PrintSheetMergeTest, NewRangesReplaceThoseTheyOverlap)
{
    struct Probe
    {
        int row;
        int column;
        QRect expected; // null: no range there
    };
    struct Case
    {
        const char *name;
        QList<QRect> merged; // in this order
        QList<QRect> kept;
        QList<Probe> probes;
    };
    const Case cases[] = {
        {"apart", {range(1, 1, 2, 2), range(1, 3, 1, 5)}, {range(1, 1, 2, 2), range(1, 3, 1, 5)},
         {{2, 2, range(1, 1, 2, 2)}, {1, 5, range(1, 3, 1, 5)}, {2, 3, {}}, {3, 1, {}}}},
        {"single cell is no range", {range(4, 4, 4, 4)}, {}, {{4, 4, {}}}},
        {"overlapping replaces", {range(1, 1, 2, 2), range(2, 2, 3, 3)}, {range(2, 2, 3, 3)},
         {{1, 1, {}}, {3, 3, range(2, 2, 3, 3)}}},
        {"one over several", {range(1, 1, 1, 2), range(3, 1, 3, 2), range(9, 9, 9, 10), range(1, 2, 3, 2)},
         {range(9, 9, 9, 10), range(1, 2, 3, 2)},
         {{1, 1, {}}, {2, 2, range(1, 2, 3, 2)}, {9, 10, range(9, 9, 9, 10)}}},
        // Ranges across the blocks the sheet files them under.
        {"long and tall", {range(1, 1, 1, 200), range(2, 1, 5000, 1), range(30, 30, 40, 40)},
         {range(1, 1, 1, 200), range(2, 1, 5000, 1), range(30, 30, 40, 40)},
         {{1, 199, range(1, 1, 1, 200)}, {4999, 1, range(2, 1, 5000, 1)},
          {33, 33, range(30, 30, 40, 40)}, {41, 40, {}}, {2, 2, {}}}},
        {"far cells", {range(1048575, 16383, 1048576, 16384)},
         {range(1048575, 16383, 1048576, 16384)}, {{1048576, 16384, range(1048575, 16383, 1048576, 16384)}}},
    };
    for (const Case &c : cases) {
        PrintSheet sheet;
        for (const QRect &r : c.merged)
            sheet.merge(r.top(), r.left(), r.bottom(), r.right());
        EXPECT_EQ(sheet.merges(), c.kept) << c.name;
        for (const Probe &p : c.probes)
            EXPECT_EQ(sheet.mergeAt(p.row, p.column), p.expected)
                << c.name << " at " << p.row << "," << p.column;
        sheet.clear();
        EXPECT_TRUE(sheet.mergeAt(c.merged.first().top(), c.merged.first().left()).isNull());
    }
}

// A workbook of a hundred thousand merged ranges opens into the sheet in bounded memory and
// well inside ten seconds of processor time (well under one on a quiet machine; comparing
// every range with every other took minutes), and every cell of its used range finds its
// range (as printing and saving the sheet do) without the time growing with the square of
// the ranges.
TEST(PrintSheetMergeTest, AHundredThousandRangesLoadAndAreFoundAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"merges.xlsx"_s);
    constexpr int kRanges = 100000;
    ASSERT_TRUE(crafted::writeXlsx(path, [](const std::function<void(const QByteArray &)> &write) {
        write("<worksheet><sheetData/><mergeCells>");
        QByteArray block;
        for (int r = 1; r <= kRanges; ++r) {
            // Two cells of a row, staggered from row to row.
            const char left = char('A' + r % 3);
            const QByteArray row = QByteArray::number(r);
            block += "<mergeCell ref=\"" + QByteArray(1, left) + row + ':'
                + QByteArray(1, char(left + 1)) + row + "\"/>";
        }
        write(block + "</mergeCells></worksheet>");
    }));
    const bounded::Outcome outcome = bounded::run([&] {
        const double start = bounded::processSeconds();
        WorkbookData book;
        if (!ReadWorkbookFile(path, &book) || book.sheets.size() != 1)
            return false;
        PrintSheet sheet;
        LoadSheetData(book.sheets.first(), &sheet);
        const double opening = bounded::processSeconds() - start;
        if (opening >= 10.0) {
            fprintf(stderr, "opening took %.2f s\n", opening);
            return false;
        }
        if (sheet.merges().size() != kRanges || sheet.maxRow() != kRanges)
            return false;
        int found = 0;
        for (int r = 1; r <= sheet.maxRow(); ++r) {
            for (int c = 1; c <= sheet.maxColumn(); ++c) {
                const QRect m = sheet.mergeAt(r, c);
                if (!m.isNull()) {
                    if (m.top() != r || c < 1 + r % 3 || c > 2 + r % 3)
                        return false;
                    ++found;
                }
            }
        }
        return found == 2 * kRanges;
    });
    EXPECT_TRUE(outcome.exited) << "ran out of memory or time";
    EXPECT_TRUE(outcome.passed);
}

} // namespace
