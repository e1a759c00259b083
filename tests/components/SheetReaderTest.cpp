// The sheet reader against crafted workbook files: a few hundred bytes that claim a cell
// two billion rows down, a part that unpacks to far more than it weighs, a used range
// larger than the limit. Each is refused at once and within bounded memory, in a child
// process whose address space is limited, so that a reader that gave in would fail
// there instead of taking the machine's memory.

#include "components/CraftedWorkbooks.h"
#include "components/SheetReader.h"
#include "support/TestText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The process's address space now, in bytes.
qint64 addressSpace()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

struct ChildOutcome
{
    bool refused = false; // refused for its size, with the expected words
    double cpuSeconds = 0;
    bool exited = false;
};

// Reads the file in a child process allowed 512 MB more address space than this one
// holds; the child says whether the reader refused it for its size, naming expected.
ChildOutcome readInChild(const QString &path, const QString &expected)
{
    const qint64 limit = addressSpace() + 512LL * 1024 * 1024;
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit rl {rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_AS, &rl);
        WorkbookData book;
        QString error;
        bool tooLarge = false;
        const bool read = ReadWorkbookFile(path, &book, &error, &tooLarge);
        _exit(!read && tooLarge && error.contains(expected) && book.sheets.isEmpty() ? 0 : 1);
    }
    ChildOutcome outcome;
    int status = 0;
    rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.refused = outcome.exited && WEXITSTATUS(status) == 0;
    outcome.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return outcome;
}

TEST(SheetReaderTest, CraftedFilesAreRefusedAtOnceWithinBoundedMemory)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        std::function<void(const std::function<void(const QByteArray &)> &)> sheet;
        QString expected;
    };
    const Case cases[] = {
        {"far-row.xlsx", crafted::cells("<c r=\"A2000000000\"><v>1</v></c>"),
         u"单元格 A2000000000 超出表格的范围"_s},
        {"far-column.xlsx", crafted::cells("<c r=\"XFE1\"><v>1</v></c>"), u"超出表格的范围"_s},
        {"endless-column.xlsx", crafted::cells("<c r=\"ZZZZZZZZZZZZZZZZ1\"><v>1</v></c>"),
         u"超出表格的范围"_s},
        {"far-merge.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1:B3000000\"/>"
                   "</mergeCells></worksheet>");
         },
         u"超出表格的范围"_s},
        // Within the format, but 1048576 rows of 2 columns pass a million cells.
        {"wide-range.xlsx", crafted::cells("<c r=\"A1\"><v>1</v></c><c r=\"B1048576\"><v>2</v></c>"),
         u"数据区域过大"_s},
        // A 200 MB worksheet part that the archive holds in a few hundred kilobytes.
        {"inflating.xlsx",
         [](const std::function<void(const QByteArray &)> &write) {
             write("<worksheet><sheetData>");
             const QByteArray blanks(1024 * 1024, ' ');
             for (int i = 0; i < 200; ++i)
                 write(blanks);
             write("</sheetData></worksheet>");
         },
         u"解压后超过 100 MB"_s},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(crafted::writeXlsx(path, c.sheet)) << c.name;
        EXPECT_LT(QFile(path).size(), 1024 * 1024) << c.name;
        const ChildOutcome outcome = readInChild(path, c.expected);
        EXPECT_TRUE(outcome.exited) << c.name << ": the reader ran out of memory";
        EXPECT_TRUE(outcome.refused) << c.name;
        EXPECT_LT(outcome.cpuSeconds, 1.0) << c.name;
    }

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
    const ChildOutcome outcome = readInChild(large, u"数据区域过大"_s);
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.refused);
    EXPECT_LT(outcome.cpuSeconds, 1.0);
}

} // namespace
