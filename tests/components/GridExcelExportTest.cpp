// Grid export: the workbook written is read back from its XML parts.

#include "GridTestSupport.h"

#include "common/session/Session.h"
#include "components/GridExcelExport.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace gridtest;
using Kind = ScriptedPresenter::Kind;

namespace {

// One part of a zip file, through unzip or, without it, Python's zipfile.
QByteArray zipPart(const QString &zip, const QString &part)
{
    // Arguments go to the program as a list, with no shell between, so paths with Chinese names
    // need no quoting. The Python line writes to the binary buffer of stdout, because the text
    // stream cannot take bytes.
    QProcess p;
    if (!QStandardPaths::findExecutable(u"unzip"_s).isEmpty()) {
        p.start(u"unzip"_s, {u"-p"_s, zip, part});
    } else {
        p.start(u"python3"_s,
                {u"-c"_s,
                 u"import sys,zipfile;"
                 "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"_s,
                 zip, part});
    }
    // Waits at most 30 seconds. A part that cannot be read normally leaves the output empty, as
    // error messages go to stderr; the caller then parses an empty document and finds no cells.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// What a sheet holds: cell values by reference ("B5"), whether each was a text, the
// merged ranges and the sheet's name.
struct Workbook
{
    QString sheetName;
    QMap<QString, QString> values;
    // Kept apart from the values, because "00123" as a text and 123 as a number are different
    // results of an export, and the value alone would not always tell them apart.
    QMap<QString, bool> isText;
    QStringList merges;
    // The raw XML of the styles part, searched for fragments rather than parsed.
    QByteArray styles;

    // Empty when the cell holds a number, so comparing with it checks the type as well as the
    // value. number() is the counterpart.
    QString text(const QString &ref) const
    {
        return isText.value(ref) ? values.value(ref) : QString();
    }
    QString number(const QString &ref) const
    {
        return values.contains(ref) && !isText.value(ref) ? values.value(ref) : QString();
    }
    // The references of the cells holding a value, in one row.
    QStringList row(int n) const
    {
        QStringList refs;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Drops one letter and compares the rest, so "B5" belongs to row 5. This works for
            // columns A to Z; "AA5" would leave "A5" and match no row.
            if (it.key().mid(1) == QString::number(n))
                refs << it.key();
        }
        return refs;
    }
};

// Reads the shared strings first, because a cell of type "s" holds just an index into them, then
// the cells and merges, then the sheet's name.
Workbook readWorkbook(const QString &path)
{
    Workbook book;
    QStringList shared;
    QXmlStreamReader strings(zipPart(path, u"xl/sharedStrings.xml"_s));
    QString current;
    bool inSi = false;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si"_s) {
            inSi = true;
            current.clear();
        } else if (strings.isStartElement() && strings.name() == u"t"_s && inSi) {
            // Appends, since one entry may be split into several runs, each with its own t.
            // readElementText also consumes the end of t.
            current += strings.readElementText();
        } else if (strings.isEndElement() && strings.name() == u"si"_s) {
            // Added even when empty: cells refer to entries by position, and a skipped one would
            // shift all that follow.
            shared << current;
            inSi = false;
        }
    }

    QXmlStreamReader sheet(zipPart(path, u"xl/worksheets/sheet1.xml"_s));
    // Set at each c element and still valid when its v or t child comes up later in the loop.
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c"_s) {
            ref = sheet.attributes().value(u"r"_s).toString();
            type = sheet.attributes().value(u"t"_s).toString();
        } else if (sheet.name() == u"v"_s) {
            const QString v = sheet.readElementText();
            // For type "s" the content is an index: 3 means the fourth shared string. An index out
            // of range gives an empty text. For other types the content is the value itself.
            book.values[ref] = type == u"s"_s ? shared.value(v.toInt()) : v;
            // "str" is a text stored directly in v. A cell without a type is a number.
            book.isText[ref] = type == u"s"_s || type == u"str"_s;
        } else if (sheet.name() == u"t"_s && type == u"inlineStr"_s) {
            book.values[ref] = sheet.readElementText();
            book.isText[ref] = true;
        } else if (sheet.name() == u"mergeCell"_s) {
            book.merges << sheet.attributes().value(u"ref"_s).toString();
        }
    }

    QXmlStreamReader workbook(zipPart(path, u"xl/workbook.xml"_s));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == u"sheet"_s)
            book.sheetName = workbook.attributes().value(u"name"_s).toString();
    }
    // Read last and kept whole; the tests look in it for borders and number formats.
    book.styles = zipPart(path, u"xl/styles.xml"_s);
    return book;
}

// Two rows under two-level captions. With five visible columns the sheet runs from A to E: title
// in row 1, period in row 2, captions in rows 3 and 4, data in 5 and 6, footer in 7 and the
// closing line in 8. The cell references in the tests follow from this.
class GridExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        // The codes have leading zeros that a number would lose, the amounts are stored as texts
        // in a double column, and the second row has no date.
        m_source = makeSource(
            &m_owner,
            {u"KSMC00"_s, u"WZBM00"_s, u"RKSL00"_s, u"CKSL00"_s, u"RQ0000"_s, u"BZ0000"_s},
            {QMetaType::fromType<QString>(), QMetaType::fromType<QString>(),
             QMetaType::fromType<int>(), QMetaType::fromType<double>(),
             QMetaType::fromType<QString>(), QMetaType::fromType<QString>()},
            {{u"内科"_s, u"00123"_s, 5, u"2.50"_s, u"20240105"_s, u"甲"_s},
             {u"外科"_s, u"0042"_s, 20, u"1.25"_s, QVariant(), u"乙"_s}});
        WzGridColumn dept = column(u"KSMC00"_s, u"科室"_s);
        dept.footerKind = FooterKind::Text;
        dept.footerText = u"合计："_s;
        // The bar splits a caption into an upper and a lower part; the two neighbours with the
        // upper part 数量 share one merged cell.
        WzGridColumn in = column(u"RKSL00"_s, u"数量|入库"_s);
        in.footerKind = FooterKind::Sum;
        WzGridColumn out = column(u"CKSL00"_s, u"数量|出库"_s);
        out.footerKind = FooterKind::Sum;
        out.displayFormat = u"0.00"_s;
        WzGridColumn date = column(u"RQ0000"_s, u"日期"_s);
        // The field holds eight digits as a text; the export is expected to keep them as stored.
        date.ymdDate = true;
        WzGridColumn note = column(u"BZ0000"_s, u"备注"_s);
        // Would be column F of the sheet if hidden columns were exported.
        note.visible = false;
        m_grid.setColumns({dept, column(u"WZBM00"_s, u"编码"_s), in, out, date, note});
        m_grid.setSourceModel(m_source);
        m_path = m_dir.filePath(u"统计.xlsx"_s);
    }

    // The file choice is scripted before the call, as the chooser opens inside the export. Gives
    // back the path written, or an empty text when nothing was. A test that wants another file
    // changes m_path first.
    QString exportNow(const QString &title = u"入库统计"_s)
    {
        scripted().chooseFiles({m_path});
        return ExportGridToExcel(title, u"2024.01.01至2024.01.31"_s, u"制表人:张三"_s, m_grid);
    }

    // Removes itself and the files in it when the test ends.
    QTemporaryDir m_dir;
    QObject m_owner;
    QStandardItemModel *m_source = nullptr;
    WzDataGrid m_grid;
    QString m_path;
};

TEST(GridExportHeader, UpperCaptionsMergedOnceEach)
{
    struct Case
    {
        QStringList captions;
        const char *cells; // rows,columns:text
    };
    // Row 0 is the upper caption and row 1 the lower. In the first case 科室 has no bar and takes
    // rows 0 to 1, while 数量 takes columns 1 to 2 of row 0 with 入库 and 出库 below it. Without any bar
    // there is one row. In the last case only the first bar splits, leaving "b|c" below.
    const Case cases[] = {
        {{u"科室"_s, u"数量|入库"_s, u"数量|出库"_s},
         "0-1,0-0:科室 0-0,1-2:数量 1-1,1-1:入库 1-1,2-2:出库"},
        {{u"科室"_s, u"数量"_s}, "0-0,0-0:科室 0-0,1-1:数量"},
        {{u"金额|入库"_s, u"金额|出库"_s, u"金额|结存"_s},
         "0-0,0-2:金额 1-1,0-0:入库 1-1,1-1:出库 1-1,2-2:结存"},
        // The same upper caption apart: two cells.
        {{u"数|a"_s, u"名"_s, u"数|b"_s}, "0-0,0-0:数 1-1,0-0:a 0-1,1-1:名 0-0,2-2:数 1-1,2-2:b"},
        {{u"a|b|c"_s}, "0-0,0-0:a 1-1,0-0:b|c"},
    };
    for (const Case &c : cases) {
        QStringList shown;
        for (const HeaderCell &cell : headerCells(c.captions))
            shown << u"%1-%2,%3-%4:%5"_s.arg(cell.firstRow)
                         .arg(cell.lastRow)
                         .arg(cell.firstColumn)
                         .arg(cell.lastColumn)
                         .arg(cell.text);
        // Compares the cells in the order they are returned: column by column, an upper caption
        // before its lower one.
        EXPECT_EQ(utf8(shown.join(u' ')), c.cells);
    }
}

TEST_F(GridExportTest, WorkbookHoldsMergedTitlesTextsNumbersAndFooter)
{
    ASSERT_EQ(utf8(exportNow()), utf8(m_path));
    EXPECT_EQ(scripted().count(Kind::SaveFile), 1);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
    const Workbook book = readWorkbook(m_path);

    EXPECT_EQ(utf8(book.sheetName), "入库统计");
    QStringList merges = book.merges;
    // Sorted because the order of the merges in the file has no meaning.
    merges.sort();
    // Rows 1, 2 and 8 are merged over the full width, A to E. A, B and E have captions without a
    // bar and merge rows 3 and 4, and C3:D3 is the shared 数量.
    EXPECT_EQ(utf8(merges.join(u' ')), "A1:E1 A2:E2 A3:A4 A8:E8 B3:B4 C3:D3 E3:E4");

    EXPECT_EQ(utf8(book.text(u"A1"_s)), "入库统计");
    EXPECT_EQ(utf8(book.text(u"A2"_s)), "2024.01.01至2024.01.31");
    EXPECT_EQ(utf8(book.text(u"A3"_s)), "科室");
    EXPECT_EQ(utf8(book.text(u"C3"_s)), "数量");
    EXPECT_EQ(utf8(book.text(u"C4"_s)), "入库");
    EXPECT_EQ(utf8(book.text(u"D4"_s)), "出库");

    // Codes and stored dates stay texts (no "'" in them); counts and amounts are numbers.
    EXPECT_EQ(utf8(book.text(u"B5"_s)), "00123");
    EXPECT_EQ(utf8(book.text(u"B6"_s)), "0042");
    EXPECT_EQ(utf8(book.number(u"C5"_s)), "5");
    // Stored as the text "2.50" and written as a number; the two decimals are a matter of the
    // cell's format.
    EXPECT_EQ(utf8(book.number(u"D5"_s)), "2.5");
    EXPECT_EQ(utf8(book.text(u"E5"_s)), "20240105");
    // A missing date leaves no value in the cell, not an empty text.
    EXPECT_FALSE(book.values.contains(u"E6"_s));

    // The footer row, then the closing line.
    EXPECT_EQ(utf8(book.text(u"A7"_s)), "合计：");
    EXPECT_EQ(utf8(book.number(u"C7"_s)), "25");
    // 2.50 + 1.25. The footer sums are written as numbers, like the cells above them.
    EXPECT_EQ(utf8(book.number(u"D7"_s)), "3.75");
    EXPECT_EQ(utf8(book.text(u"A8"_s)), "制表人:张三");

    // The hidden column is not exported.
    for (const QString &ref : book.values.keys())
        EXPECT_FALSE(ref.startsWith(u'F')) << utf8(ref);
    // Two kinds of border and the display format of the 出库 column must be among the styles.
    EXPECT_TRUE(book.styles.contains("style=\"medium\""));
    EXPECT_TRUE(book.styles.contains("style=\"thin\""));
    EXPECT_TRUE(book.styles.contains("0.00"));
}

TEST_F(GridExportTest, PlainCaptionsGiveOneHeaderRow)
{
    // Takes the bar out of both captions, so one caption row is enough and everything below moves
    // up by one: data from row 4, footer in 6, closing line in 7.
    m_grid.setColumnCaption(2, u"入库"_s);
    m_grid.setColumnCaption(3, u"出库"_s);
    exportNow();
    const Workbook book = readWorkbook(m_path);
    EXPECT_EQ(utf8(book.text(u"C3"_s)), "入库");
    EXPECT_EQ(utf8(book.text(u"B4"_s)), "00123");
    EXPECT_EQ(utf8(book.text(u"A6"_s)), "合计：");
    EXPECT_EQ(utf8(book.text(u"A7"_s)), "制表人:张三");
    // With a single caption row there is nothing to merge downwards.
    EXPECT_FALSE(book.merges.contains(u"A3:A4"_s));
}

TEST_F(GridExportTest, EmptyRowsGiveHeaderFooterAndClosingLine)
{
    // Emptied after the grid was set up, so the footer has to follow the change in the source.
    m_source->removeRows(0, m_source->rowCount());
    exportNow();
    const Workbook book = readWorkbook(m_path);
    EXPECT_EQ(utf8(book.text(u"A3"_s)), "科室");
    // Right below the two caption rows, 3 and 4.
    EXPECT_EQ(utf8(book.text(u"A5"_s)), "合计：");
    // The sum of no rows is written as 0, not left out.
    EXPECT_EQ(utf8(book.number(u"C5"_s)), "0");
    EXPECT_EQ(utf8(book.text(u"A6"_s)), "制表人:张三");
    EXPECT_TRUE(book.merges.contains(u"A6:E6"_s));
}

TEST_F(GridExportTest, FilteredRowsOnly)
{
    // Added to the model directly, without the filter dialog. A text condition carries the same
    // text as low and high.
    m_grid.gridModel()->addFilterCondition(
        {u"KSMC00"_s, u"科室"_s, FilterType::Text, u"外"_s, u"外"_s});
    exportNow();
    const Workbook book = readWorkbook(m_path);
    EXPECT_EQ(utf8(book.text(u"B5"_s)), "0042");
    EXPECT_EQ(utf8(book.text(u"A6"_s)), "合计：");
    // The sum of the remaining row. With the filtered one it would be 25, so the footer follows
    // the filter as well.
    EXPECT_EQ(utf8(book.number(u"C6"_s)), "20");
}

TEST_F(GridExportTest, ExistingFileReplacedOnlyWhenTheUserAgrees)
{
    {
        // The block closes the file, so its content is on disk before the export looks at the
        // path.
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The answer to the question whether to overwrite. A refusal ends the export with an empty
    // path and leaves the content alone, as the check on "keep" shows.
    scripted().answer({false});
    EXPECT_TRUE(exportNow().isEmpty());
    EXPECT_EQ(scripted().last().kind, Kind::Question);
    EXPECT_EQ(utf8(scripted().last().caption), "提示");
    EXPECT_EQ(utf8(scripted().last().text), utf8(u"已存在文件（"_s + m_path + u"），是否覆盖？"_s));
    QFile kept(m_path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // Closed before the second export, since an open file cannot be replaced on every platform.
    kept.close();

    scripted().answer({true});
    EXPECT_EQ(utf8(exportNow()), utf8(m_path));
    EXPECT_EQ(utf8(readWorkbook(m_path).text(u"B5"_s)), "00123");
}

TEST_F(GridExportTest, CancelledChooserWritesNothing)
{
    scripted().chooseFiles({QString()});
    // Called directly, because exportNow would script m_path as the choice. An empty file name
    // stands for a cancelled chooser, and the export ends without a question or an error.
    EXPECT_TRUE(ExportGridToExcel(u"入库统计"_s, {}, {}, m_grid).isEmpty());
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

TEST_F(GridExportTest, NameWithoutExtensionGetsOne)
{
    m_path = m_dir.filePath(u"报表"_s);
    // The path returned is the one really written, with the extension, not the one the user chose.
    EXPECT_EQ(utf8(exportNow()), utf8(m_path + u".xlsx"_s));
    EXPECT_TRUE(QFile::exists(m_path + u".xlsx"_s));
}

TEST_F(GridExportTest, SheetNameTheSpreadsheetRefusesIsReported)
{
    // The title becomes the sheet's name. Excel allows no square brackets in it and at most 31
    // characters, so the second title is one too long.
    for (const QString &title : {u"入库[统计]"_s, QString(32, u'表')}) {
        // The presenter keeps its entries, and each pass expects exactly one error.
        scripted().clear();
        EXPECT_TRUE(exportNow(title).isEmpty());
        ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1) << utf8(title);
        EXPECT_EQ(utf8(scripted().last().caption), "错误");
        EXPECT_FALSE(scripted().last().text.isEmpty());
        // The failed export must not leave a file behind.
        EXPECT_FALSE(QFile::exists(m_path));
    }
}

TEST_F(GridExportTest, NothingWithoutData)
{
    WzDataGrid empty;
    // Columns but no source model.
    empty.setColumns({column(u"A"_s, u"甲"_s)});
    EXPECT_TRUE(ExportGridToExcel(u"t"_s, {}, {}, empty).isEmpty());
    // The export gives up before asking for a file, so the user does not choose a name for
    // nothing.
    EXPECT_EQ(scripted().count(Kind::SaveFile), 0);
}

class GridExportDbTest : public DbTest
{
};

// Runs the export on a query model from a real table, where the field types come from the database
// and not from the test.
TEST_F(GridExportDbTest, QueryFieldsKeepTheirTypes)
{
    his().exec(u"create table t_export (WZBM00 varchar(10), BZSL00 integer, ZJE000 numeric(12,4),"
               " KDRQ00 char(8), QRSJ00 timestamp(0))"_s);
    his().exec(u"insert into t_export values ('00123', 3, 1234.5678, '20240105',"
               " '2024-01-05 08:30:00')"_s);
    his().commit();
    QSqlQueryModel query;
    query.setQuery(his().select(u"select * from t_export"_s));
    WzDataGrid grid;
    WzGridColumn amount = column(u"ZJE000"_s, u"金额"_s);
    amount.displayFormat = u"0.00"_s;
    amount.footerKind = FooterKind::Sum;
    grid.setColumns({column(u"WZBM00"_s, u"编码"_s), column(u"BZSL00"_s, u"数量"_s), amount,
                     column(u"KDRQ00"_s, u"开单日期"_s), column(u"QRSJ00"_s, u"确认时间"_s)});
    grid.setSourceModel(&query);
    // 1234.5678 with the format 0.00: the footer text is rounded to two decimals.
    EXPECT_EQ(utf8(grid.gridModel()->footerText(2)), "1234.57");

    QTemporaryDir dir;
    const QString path = dir.filePath(u"q.xlsx"_s);
    scripted().chooseFiles({path});
    // Period and closing line are empty, yet the period keeps its row: title in 1, captions in 3,
    // data in 4 and footer in 5.
    ASSERT_EQ(utf8(ExportGridToExcel(u"查询"_s, {}, {}, grid)), utf8(path));
    const Workbook book = readWorkbook(path);
    EXPECT_EQ(utf8(book.text(u"A4"_s)), "00123");
    EXPECT_EQ(utf8(book.number(u"B4"_s)), "3");
    // The cell keeps all four decimals, as the format changes only how it is shown. The footer in
    // C5 is written from the rounded value, so the two differ.
    EXPECT_EQ(utf8(book.number(u"C4"_s)), "1234.5678");
    EXPECT_EQ(utf8(book.text(u"D4"_s)), "20240105");
    // A timestamp is written as text with dots in the date, unlike the eight digits in D4, which
    // stay as stored.
    EXPECT_EQ(utf8(book.text(u"E4"_s)), "2024.01.05 08:30:00");
    EXPECT_EQ(utf8(book.number(u"C5"_s)), "1234.57");
}

} // namespace
