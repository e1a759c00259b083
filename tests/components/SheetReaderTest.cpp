// The sheet reader against crafted workbook files: a few hundred bytes that claim a cell
// two billion rows down or a merged range over the whole sheet, a part that unpacks to
// far more than it weighs, a used range larger than the limit, a cell of forty million
// characters, millions of shared strings, merged ranges by the hundred thousand. Each is
// refused or read at once and within bounded memory, in a child process whose address
// space is limited, so that a reader that gave in would fail there instead of taking the
// machine's memory.

#include "components/CraftedWorkbooks.h"
#include "components/SheetReader.h"
#include "support/BoundedChild.h"
#include "support/TestText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the file in a bounded child. With expected, the child passes when the reader
// refused the file by its limits with a reason naming expected; without, when it read
// the file.
bounded::Outcome readInChild(const QString &path, const QString &expected)
{
    return bounded::run([&] {
        WorkbookData book;
        QString error;
        bool tooLarge = false;
        const bool read = ReadWorkbookFile(path, &book, &error, &tooLarge);
        if (expected.isEmpty())
            return read && book.sheets.size() == 1;
        return !read && tooLarge && error.contains(expected) && book.sheets.isEmpty();
    });
}

// A worksheet part written in pieces: head, then piece count times, then tail.
crafted::PartFill repeated(const QByteArray &head, const QByteArray &piece, int count,
                           const QByteArray &tail)
{
    return [=](const std::function<void(const QByteArray &)> &write) {
        write(head);
        QByteArray block;
        for (int i = 0; i < count; ++i) {
            block += piece;
            if (block.size() > 1024 * 1024) {
                write(block);
                block.clear();
            }
        }
        write(block + tail);
    };
}

// A part whose every repeated piece differs by its number (written for %1).
crafted::PartFill numbered(const QByteArray &head, const QByteArray &piece, int count,
                           const QByteArray &tail)
{
    return [=](const std::function<void(const QByteArray &)> &write) {
        write(head);
        QByteArray block;
        for (int i = 1; i <= count; ++i) {
            block += QString::fromLatin1(piece).arg(i).toLatin1();
            if (block.size() > 1024 * 1024) {
                write(block);
                block.clear();
            }
        }
        write(block + tail);
    };
}

TEST(SheetReaderTest, CraftedFilesAreRefusedAtOnceWithinBoundedMemory)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        crafted::PartFill sheet;
        crafted::PartFill shared; // none when empty
        QString expected; // the reason of the refusal; empty: the file is read
    };
    const Case cases[] = {
        {"far-row.xlsx", crafted::cells("<c r=\"A2000000000\"><v>1</v></c>"), {},
         u"单元格 A2000000000 超出表格的范围"_s},
        {"far-column.xlsx", crafted::cells("<c r=\"XFE1\"><v>1</v></c>"), {}, u"超出表格的范围"_s},
        {"endless-column.xlsx", crafted::cells("<c r=\"ZZZZZZZZZZZZZZZZ1\"><v>1</v></c>"), {},
         u"超出表格的范围"_s},
        {"far-merge.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1:B3000000\"/>"
                   "</mergeCells></worksheet>");
         },
         {}, u"超出表格的范围"_s},
        // Within the format, but 1048576 rows of 2 columns pass a million cells.
        {"wide-range.xlsx", crafted::cells("<c r=\"A1\"><v>1</v></c><c r=\"B1048576\"><v>2</v></c>"),
         {}, u"数据区域过大"_s},
        // One merged range over the whole sheet: as many cells as the format holds.
        {"whole-sheet-merge.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                   "<mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells></worksheet>");
         },
         {}, u"数据区域过大"_s},
        // The same small range merged a hundred thousand times.
        {"overlapping-merges.xlsx",
         repeated("<worksheet><sheetData/><mergeCells>", "<mergeCell ref=\"A1:B2\"/>", 100000,
                  "</mergeCells></worksheet>"),
         {}, u"合并区域 A1:B2 与其他合并区域重叠"_s},
        {"crossing-merges.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1:C3\"/>"
                   "<mergeCell ref=\"E1:F9\"/><mergeCell ref=\"C3:D4\"/></mergeCells></worksheet>");
         },
         {}, u"合并区域 C3:D4 与其他合并区域重叠"_s},
        // A cell of forty million characters, in the worksheet and as a shared string,
        // refused before the XML reader gathers the text; and of 40000 characters.
        {"long-cell.xlsx",
         repeated("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                  QByteArray(1000, 'a'), 40000, "</t></is></c></row></sheetData></worksheet>"),
         {}, u"“xl/worksheets/sheet1.xml”含有超过 32767 个字符的文字"_s},
        {"long-shared-string.xlsx",
         crafted::cells("<c r=\"A1\" t=\"s\"><v>0</v></c>"),
         repeated("<sst><si><t>", QByteArray(1000, 'a'), 40000, "</t></si></sst>"),
         u"“xl/sharedStrings.xml”含有超过 32767 个字符的文字"_s},
        {"longer-cell.xlsx",
         crafted::cells("<c r=\"A1\"/><c r=\"B1\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'a')
                        + "</t></is></c>"),
         {}, u"工作表“S1”的单元格 B1 的文字超过 32767 个字符"_s},
        {"longer-shared-string.xlsx", crafted::cells("<c r=\"A1\" t=\"s\"><v>0</v></c>"),
         repeated("<sst><si><t>a</t></si><si><t>", "&#x7EB1;", 40000, "</t></si></sst>"),
         u"工作簿的第 2 个共享字符串的文字超过 32767 个字符"_s},
        // 95 MB of one-letter shared strings that the archive holds in a few hundred KB.
        {"many-shared-strings.xlsx", crafted::cells("<c r=\"A1\" t=\"s\"><v>0</v></c>"),
         repeated("<sst>", "<si><t>a</t></si>", 95 * 1024 * 1024 / 17, "</sst>"),
         u"共享字符串超过 1000000 个"_s},
        // A 200 MB worksheet part that the archive holds in a few hundred kilobytes.
        {"inflating.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData>");
             const QByteArray blanks(1024 * 1024, ' ');
             for (int i = 0; i < 200; ++i)
                 write(blanks);
             write("</sheetData></worksheet>");
         },
         {}, u"解压后超过 100 MB"_s},
        // Within the limits: a hundred thousand small merged ranges and a cell and a
        // shared string as long as the format allows are read.
        {"many-merges.xlsx",
         numbered("<worksheet><sheetData><row r=\"1\"><c r=\"C1\" t=\"s\"><v>0</v></c></row>"
                  "</sheetData><mergeCells>",
                  "<mergeCell ref=\"A%1:B%1\"/>", 100000, "</mergeCells></worksheet>"),
         {}, {}},
        {"longest-cell.xlsx",
         crafted::cells("<c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(32767, 'a')
                        + "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c>"),
         repeated("<sst><si><t>", "a", 32767, "</t></si></sst>"), {}},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(crafted::writeXlsx(path, c.sheet, c.shared)) << c.name;
        EXPECT_LT(QFile(path).size(), 1024 * 1024) << c.name;
        const bounded::Outcome outcome = readInChild(path, c.expected);
        EXPECT_TRUE(outcome.exited) << c.name << ": the reader ran out of memory";
        EXPECT_TRUE(outcome.passed) << c.name;
        EXPECT_LT(outcome.cpuSeconds, 10.0) << c.name;
    }

    // What a sheet of merged ranges reads as.
    WorkbookData merged;
    QString reason;
    ASSERT_TRUE(ReadWorkbookFile(dir.filePath(u"many-merges.xlsx"_s), &merged, &reason))
        << utf8(reason);
    ASSERT_EQ(merged.sheets.size(), 1);
    ASSERT_EQ(merged.sheets[0].merges.size(), 100000);
    EXPECT_EQ(merged.sheets[0].merges.last(), QRect(1, 100000, 2, 1));
    ASSERT_TRUE(ReadWorkbookFile(dir.filePath(u"longest-cell.xlsx"_s), &merged, &reason))
        << utf8(reason);
    EXPECT_EQ(merged.sheets[0].text(1, 1).size(), 32767);
    EXPECT_EQ(merged.sheets[0].text(1, 2).size(), 32767);

    // What lies within the limits reads as it did.
    const QString fine = dir.filePath(u"fine.xlsx"_s);
    ASSERT_TRUE(crafted::writeXlsx(
        fine, crafted::cells("<c r=\"A1\" t=\"inlineStr\"><is><t>物资</t></is></c>"
                             "<c r=\"XFD1\"><v>2.5</v></c>")));
    WorkbookData book;
    QString error;
    bool tooLarge = true;
    ASSERT_TRUE(ReadWorkbookFile(fine, &book, &error, &tooLarge)) << utf8(error);
    EXPECT_FALSE(tooLarge);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].text(1, 1), u"物资"_s);
    EXPECT_EQ(book.sheets[0].text(1, 16384), u"2.5"_s);
    EXPECT_EQ(book.sheets[0].columnCount, 16384);

    // The limits are settings: a smaller used range refuses the same file.
    SheetLimits small;
    small.maxUsedCells = 1000;
    EXPECT_FALSE(ReadWorkbookFile(fine, &book, &error, &tooLarge, small));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(error.contains(u"超过 1000 个单元格"_s)) << utf8(error);
}

TEST(SheetReaderTest, XlsSheetsAreMeasuredBeforeTheirCellsAreLoaded)
{
    const QString source = qEnvironmentVariable("WZ_SOURCE_DIR")
        + u"/tests/components/data/two-cells.xls"_s;
    WorkbookData book;
    QString error;
    bool tooLarge = true;
    ASSERT_TRUE(ReadWorkbookFile(source, &book, &error, &tooLarge)) << utf8(error);
    EXPECT_FALSE(tooLarge);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].text(1, 1), u"a"_s);
    EXPECT_EQ(book.sheets[0].text(3, 2), u"3.5"_s);

    // The same file stating a sheet of 65536 rows of 256 columns: loading it would set
    // aside room for 16 million cells.
    QTemporaryDir dir;
    const QString large = dir.filePath(u"large.xls"_s);
    ASSERT_TRUE(crafted::restateXlsDimensions(source, large, 65536, 256));
    const bounded::Outcome outcome = readInChild(large, u"数据区域过大"_s);
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.passed);
    EXPECT_LT(outcome.cpuSeconds, 10.0);
}

} // namespace
