// The Excel import of the material dictionary against the test database: sheets
// written by the test as .xlsx and .xls, the staging of one owner, the checks, the save
// with its codes and prices, a refused save, and two workstations at once.
#include "masterdata/MaterialImport.h"
#include "support/SheetFiles.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QDir>
#include <QSqlQuery>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// Follows a workbook through the import: readImportSheet turns it into rows of text,
// stageImportRows puts them into the staging under an owner, loadStagingRows gives them back with
// their ids, ValidateImportRows names the first bad row, and saveImportRows makes products of them
// and returns the codes. Saving leaves the transaction to the caller, so the tests commit or roll
// back themselves. The categories 601 and 602 start without products, so codes count from 00001
// unless a test inserts some. The fixture's stage() commits, and staged() reads back through
// check().
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// An owner is a number together with a workstation name. The tests vary one part at a time, {0,
// WS-B} and {7, WS-A}, to show that both count.
const ImportOwner kOwner {0, u"WS-A"_s};

// The positions matter to the tests, which spoil cells by index: 2 is the name, 4 the model, 8 the
// price and 9 the row number.
QList<QVariant> titles()
{
    return {u"二级编号"_s, u"三级编号"_s, u"名称"_s, u"规格"_s,  u"型号"_s,
            u"包装单位"_s, u"计量单位"_s, u"包装/计量"_s, u"单价"_s, u"序号"_s};
}

// Three rows under the level-2 categories 601 and 602, the level-3 code typed as text;
// a wholly empty row between them and a value past the tenth column.
SheetCells threeRows()
{
    // Index 0 is the title row and index 2 the empty one, so index n is row n + 1 in the sheet's
    // own numbering. The level-2 code comes once as a number and once as text, and both must read
    // alike.
    return {titles(),
            {601.0, u"01"_s, u"医用检查手套"_s, u"M"_s, u"乳胶"_s, u"盒"_s, u"只"_s, 12.0, 6.0,
             1.0, u"备注不导入"_s},
            {},
            {601.0, u"01"_s, u"一次性医用口罩"_s, u"17.5cm×9.5cm"_s, {}, u"包"_s, u"只"_s, 10.0,
             5.0, 2.0},
            {u"602"_s, u"01"_s, u"碘伏棉签"_s, u"10cm"_s, {}, u"包"_s, u"支"_s, 50.0, 3.5, 3.0}};
}

class MaterialImportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Categories of their own, without products.
        his().exec(u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('6', '试验材料')"_s);
        his().exec(u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC) values"
                   " (60, '601', '防护类'), (61, '602', '消毒类')"_s);
        // Just 601 gets a level-3 category. The sheet's row under 602 with the code 01 is imported
        // all the same, so level 3 need not exist in this table.
        his().exec(u"insert into BM_WZLB00 (EJFLID, YJFLID, EJFLBH, EJFLMC) values"
                   " (60, 60, '01', '手套口罩')"_s);
        his().commit();
    }

    QString file(const QString &name) const { return QDir(programDir()).filePath(name); }

    // The default sheet name equals the default file name without its extension, because the
    // reader looks for a sheet named after the file. A test that wants a failure passes a
    // different one.
    QString xlsx(const SheetCells &rows, const QString &name = u"材料.xlsx"_s,
                 const QString &sheet = u"材料"_s)
    {
        const QString path = file(name);
        EXPECT_TRUE(writeXlsxFile(path, sheet, rows));
        return path;
    }

    QList<ImportRow> read(const QString &path)
    {
        QString error;
        const QList<ImportRow> rows = readImportSheet(path, &error);
        EXPECT_EQ(error, QString());
        return rows;
    }

    void stage(const QList<ImportRow> &rows, const ImportOwner &owner = kOwner)
    {
        stageImportRows(his(), owner, rows);
        // Without the commit, a reader on another session, such as the second workstation, would
        // not see the rows.
        his().commit();
    }

    QStringList staged(const ImportOwner &owner = kOwner)
    {
        QStringList names;
        for (const ImportRow &r : loadStagingRows(check(), owner))
            names << r.value(ImportField::WZMC00);
        return names;
    }
};

QStringList texts(const ImportRow &row)
{
    return QStringList(row.values.cbegin(), row.values.cend());
}

TEST_F(MaterialImportTest, SheetRowsFromXlsxAndXlsAreTheSame)
{
    EXPECT_EQ(importSheetName(u"/x/y/材料.xls"_s), u"材料"_s);
    EXPECT_EQ(importSheetName(u"材料.xlsx"_s), u"材料"_s);

    const QList<ImportRow> fromXlsx = read(xlsx(threeRows()));
    // Five rows were written. The title and the empty row are not returned, and the eleventh cell
    // of the first data row is missing from the texts below.
    ASSERT_EQ(fromXlsx.size(), 3);
    // Numbers become text without a trailing fraction: 601.0 gives 601 and 12.0 gives 12. The code
    // 601 must come out this way to match the category.
    EXPECT_EQ(texts(fromXlsx[0]),
              (QStringList {u"601"_s, u"01"_s, u"医用检查手套"_s, u"M"_s, u"乳胶"_s, u"盒"_s,
                            u"只"_s, u"12"_s, u"6"_s, u"1"_s}));
    EXPECT_EQ(fromXlsx[2].value(ImportField::DJ0000), u"3.5"_s);

    const QString xls = file(u"材料.xls"_s);
    ASSERT_TRUE(writeXlsFile(xls, u"材料"_s, threeRows()));
    EXPECT_EQ(read(xls), fromXlsx);

    // Staged as read, the level-3 code "01" intact, in the sheet's order.
    stage(fromXlsx);
    const QList<ImportRow> rows = loadStagingRows(check(), kOwner);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_GT(rows[0].id, 0);
    EXPECT_EQ(rows[0].value(ImportField::EJFLBH), u"01"_s);
    // The material code stays empty in the staging; it is assigned when the rows are saved.
    EXPECT_EQ(rows[1].value(ImportField::WZDM00), QString());
    EXPECT_EQ(staged(), (QStringList {u"医用检查手套"_s, u"一次性医用口罩"_s, u"碘伏棉签"_s}));
    // Another owner sees none of them.
    EXPECT_TRUE(staged({0, u"WS-B"_s}).isEmpty());
}

TEST_F(MaterialImportTest, SavedRowsBecomeProductsWithConsecutiveCodesAndDerivedPrices)
{
    stage(read(xlsx(threeRows())));
    const QList<ImportRow> rows = loadStagingRows(his(), kOwner);
    // The checks are a step of their own that the caller runs before the save.
    ASSERT_FALSE(ValidateImportRows(his(), rows).has_value());
    const QStringList codes = saveImportRows(his(), kOwner, rows, 101);
    his().commit();
    // A code is level 2, level 3 and a five-digit serial: 601, 01 and 00001. The serial runs
    // separately for each category, so 60201 starts at 00001 again.
    EXPECT_EQ(codes, (QStringList {u"6010100001"_s, u"6010100002"_s, u"6020100001"_s}));

    // Several values are not in the sheet as such. The top category 6 is the first digit of 601,
    // the product's unit 盒 is the package unit, the price per measuring unit is 6 / 12 = 0.5, and
    // the country 中国 and the Y flags are filled in by the save.
    EXPECT_EQ(checkValue(u"select concat_ws('|', d.WZDMBM, d.KFBMBH, d.WZSX00, d.WZDW00,"
                         " x.SXDM00, x.WZGG00, x.WZXH00, x.BZDW00, x.JLDW00, x.BZBHSL, x.RKDJ00,"
                         " x.CKDJ00, x.GJMC00, x.SFXS00, x.SFYX00, d.SFYX00)"
                         " from BM_WZDM00 d join WZ_WZXX00 x on x.WZDMID = d.WZDMID"
                         " where d.WZMC00 = '医用检查手套'"_s),
              u"6010100001|101|6|盒|6|M|乳胶|盒|只|12|6|0.5|中国|Y|Y|Y"_s);
    // Initials of the name.
    const QString initials = checkValue(u"select concat_ws('|', py, wb)"
                                        " from SP_WZ_GETPYWB('医用检查手套', 10)"_s);
    // Guards the comparison that follows: two empty strings would be equal as well.
    EXPECT_TRUE(initials.startsWith(u"yy"_s)) << utf8(initials);
    EXPECT_EQ(checkValue(u"select concat_ws('|', PYSM00, WBSM00) from BM_WZDM00"
                         " where WZDMBM = '6010100001'"_s),
              initials);
    // 3.5 for a package of 50 gives 0.07, so the division is not rounded to two places by chance
    // of the first row's numbers.
    EXPECT_EQ(checkValue(u"select concat_ws('|', x.RKDJ00, x.CKDJ00) from WZ_WZXX00 x"
                         " join BM_WZDM00 d on d.WZDMID = x.WZDMID where d.WZDMBM = '6020100001'"_s),
              u"3.5|0.07"_s);
    // The save empties the owner's staging, so the sheet can be staged again without doubling its
    // rows.
    EXPECT_TRUE(staged().isEmpty());

    // Importing the same sheet again makes new materials with the next codes.
    stage(read(xlsx(threeRows())));
    EXPECT_EQ(saveImportRows(his(), kOwner, loadStagingRows(his(), kOwner), 101),
              (QStringList {u"6010100003"_s, u"6010100004"_s, u"6020100002"_s}));
    his().commit();
    // Names are not compared with existing products, so a second import adds a second product of
    // the same name.
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZMC00 = '碘伏棉签'"_s), 2);
}

TEST_F(MaterialImportTest, ACodeTakenByAnotherCategoryIsPassedOver)
{
    // The serials of 60101 are used up: the next number is a code of 60102, which is
    // taken.
    his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00) values"
               " (70, '6010199999', '甲'), (71, '6010200000', '乙')"_s);
    his().commit();
    SheetCells rows = threeRows();
    std::swap(rows[1], rows[4]); // the row of 602 first, also by its row number
    // The row numbers are changed along with the positions, so that both orders agree on the row
    // of 602 coming first.
    rows[1][9] = 1.0;
    rows[4][9] = 3.0;
    stage(read(xlsx(rows)));
    // After 6010199999 the next number is 6010200000, which product 71 has, so the first row of
    // 601 gets 6010200001 and the second counts on from there. The row of 602 is not affected.
    EXPECT_EQ(saveImportRows(his(), kOwner, loadStagingRows(his(), kOwner), 101),
              (QStringList {u"6020100001"_s, u"6010200001"_s, u"6010200002"_s}));
    his().commit();
}

TEST_F(MaterialImportTest, PricesOfTheImport)
{
    struct Case
    {
        QString price, units, rkdj, ckdj;
    };
    // The package price is divided by the units when these are at least 1: 10 / 3 is kept to 15
    // significant digits. With missing units, or 0.5, the price is taken over undivided, and
    // without a price both results stay empty.
    const Case cases[] = {
        {u"6"_s, u"12"_s, u"6"_s, u"0.5"_s},  {u"10"_s, u"3"_s, u"10"_s, u"3.33333333333333"_s},
        {u"6"_s, {}, u"6"_s, u"6"_s},         {u"6"_s, u"0.5"_s, u"6"_s, u"6"_s},
        {u"6"_s, u"1"_s, u"6"_s, u"6"_s},     {{}, u"12"_s, {}, {}},
    };
    for (const Case &c : cases) {
        const ImportPrices p = importPrices(c.price, c.units);
        EXPECT_EQ(p.RKDJ00, c.rkdj) << utf8(c.price + u"/"_s + c.units);
        EXPECT_EQ(p.CKDJ00, c.ckdj) << utf8(c.price + u"/"_s + c.units);
    }
}

TEST_F(MaterialImportTest, ChecksInTheirOrder)
{
    // Some level-2 code begins with "1" (101 of the fixture).
    ImportRow good;
    // A complete row except for the model, which is left empty on purpose: it is not a required
    // field.
    good.values = {u"601"_s, u"01"_s, u"口罩"_s, u"M"_s, {}, u"包"_s, u"只"_s, u"10"_s, u"5"_s, u"1"_s};
    struct Case
    {
        ImportField field;
        QString value;
        ImportField focus;
        QString message; // empty: the row passes
    };
    // A single blank counts as empty. The level-2 code is tested as a beginning, so 1 passes
    // because of 101 while 9 matches nothing. Read as patterns, 6% would match 601 and 1_1 would
    // match 101, and both must fail. An empty measuring unit passes. For passing rows the focus is
    // not looked at.
    const Case cases[] = {
        {ImportField::YJFLBH, u" "_s, ImportField::YJFLBH, u"二级编号不能为空!"_s},
        {ImportField::EJFLBH, {}, ImportField::EJFLBH, u"三级编号不能为空!"_s},
        {ImportField::WZMC00, {}, ImportField::WZMC00, u"名称不能为空!"_s},
        {ImportField::WZGG00, {}, ImportField::WZGG00, u"规格不能为空!"_s},
        {ImportField::DW0000, {}, ImportField::DW0000, u"单位不能为空!"_s},
        {ImportField::YJFLBH, u"9"_s, ImportField::YJFLBH,
         u"名称为:口罩 的物品二级编号\"9\"在系统中不存在!"_s},
        // Wildcards in a sheet match only themselves.
        {ImportField::YJFLBH, u"6%"_s, ImportField::YJFLBH,
         u"名称为:口罩 的物品二级编号\"6%\"在系统中不存在!"_s},
        {ImportField::YJFLBH, u"1_1"_s, ImportField::YJFLBH,
         u"名称为:口罩 的物品二级编号\"1_1\"在系统中不存在!"_s},
        {ImportField::YJFLBH, u"1"_s, ImportField::YJFLBH, {}},
        {ImportField::JLDW00, {}, ImportField::YJFLBH, {}},
    };
    for (const Case &c : cases) {
        // Starts from the good row every time, so the cases do not add up.
        ImportRow bad = good;
        bad.value(c.field) = c.value;
        // The first failing row counts: the good one before it passes.
        const auto failure = ValidateImportRows(his(), {good, bad, bad});
        if (c.message.isEmpty()) {
            EXPECT_FALSE(failure.has_value()) << utf8(c.value);
            continue;
        }
        ASSERT_TRUE(failure.has_value()) << utf8(c.message);
        // Rows are counted from 0: the good row is 0 and the first bad one is 1, even though row 2
        // fails in the same way.
        EXPECT_EQ(failure->row, 1);
        EXPECT_EQ(failure->field, c.focus);
        EXPECT_EQ(failure->message, c.message);
    }
}

TEST_F(MaterialImportTest, SheetsThatCannotBeImportedLeaveTheStagingAsItWas)
{
    stage(read(xlsx(threeRows())));
    const QStringList before = staged();
    ASSERT_EQ(before.size(), 3);

    // Shared by the calls below, each of which must replace the text left by the one before.
    QString error;
    // No sheet named after the file.
    EXPECT_TRUE(readImportSheet(xlsx(threeRows(), u"材料.xlsx"_s, u"Sheet1"_s), &error).isEmpty());
    EXPECT_EQ(error, u"Excel文件中没有名为“材料”的工作表！"_s);
    // A price that is not a number names its row and column.
    SheetCells textPrice = threeRows();
    // Index 3 is the fourth row of the sheet. The message counts the title and the empty row too,
    // so the user finds the place in the workbook.
    textPrice[3][8] = u"五元"_s;
    EXPECT_TRUE(readImportSheet(xlsx(textPrice, u"价格.xlsx"_s, u"价格"_s), &error).isEmpty());
    EXPECT_EQ(error, u"第4行“单价”不是数字！"_s);
    // A text longer than its column holds.
    SheetCells longName = threeRows();
    // One character more than the 50 allowed. The reader refuses it, so such a name does not get
    // as far as the staging.
    longName[1][2] = QString(51, u'长');
    EXPECT_TRUE(readImportSheet(xlsx(longName, u"名称.xlsx"_s, u"名称"_s), &error).isEmpty());
    EXPECT_EQ(error, u"第2行“名称”超过50个字符！"_s);
    // Not a workbook at all.
    QFile junk(file(u"坏.xlsx"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    EXPECT_TRUE(readImportSheet(junk.fileName(), &error).isEmpty());
    EXPECT_TRUE(error.startsWith(u"无法读取Excel文件："_s)) << utf8(error);
    // A missing file is reported with the same opening words as an unreadable one.
    EXPECT_TRUE(readImportSheet(file(u"没有.xlsx"_s), &error).isEmpty());
    EXPECT_TRUE(error.startsWith(u"无法读取Excel文件："_s)) << utf8(error);

    // Reading takes no database session. A failed sheet therefore cannot disturb rows staged
    // earlier, provided the caller stages nothing after an error.
    EXPECT_EQ(staged(), before);
}

TEST_F(MaterialImportTest, ARowTheDatabaseRefusesStoresNothingOfTheSheet)
{
    SheetCells rows = threeRows();
    // A model longer than the item row's model column holds.
    rows[4][4] = QString(25, u'X');
    stage(read(xlsx(rows)));
    const int products = checkCount(u"BM_WZDM00"_s);
    const QList<ImportRow> staging = loadStagingRows(his(), kOwner);
    ASSERT_FALSE(ValidateImportRows(his(), staging).has_value());
    {
        // Leaves the block without a commit, which rolls back whatever the save did before it
        // threw. The counts below are taken after that.
        Transaction t(his());
        EXPECT_THROW(saveImportRows(his(), kOwner, staging, 101), DbError);
    }
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s), products);
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s, u"WZGG00 = 'M'"_s), 0);
    // The staged rows survive the failure, so the user can mend the row and save again.
    EXPECT_EQ(staged().size(), 3);
}

TEST_F(MaterialImportTest, EditsAndClearingReachOnlyTheOwnersRows)
{
    const QList<ImportRow> sheet = read(xlsx(threeRows()));
    // The same workstation with another number; the workstation name alone must not open the rows
    // to this owner.
    const ImportOwner other {7, u"WS-A"_s};
    stage(sheet);
    stage(sheet.mid(0, 1), other);
    ImportRow row = loadStagingRows(his(), kOwner).at(1);
    // The blanks around the name are expected to be gone when it is read back.
    row.value(ImportField::WZMC00) = u" 外科口罩 "_s;
    row.value(ImportField::BZBHSL).clear();
    updateStagingRow(his(), kOwner, row);
    // The other owner's row is not reached through this owner.
    ImportRow foreign = loadStagingRows(his(), other).at(0);
    foreign.value(ImportField::WZMC00) = u"改"_s;
    // The row's id is genuine but the owner is not its own. The update then changes nothing and
    // raises no error.
    updateStagingRow(his(), kOwner, foreign);
    his().commit();
    EXPECT_EQ(staged(), (QStringList {u"医用检查手套"_s, u"外科口罩"_s, u"碘伏棉签"_s}));
    EXPECT_EQ(loadStagingRows(check(), kOwner).at(1).value(ImportField::BZBHSL), QString());
    EXPECT_EQ(staged(other), QStringList {u"医用检查手套"_s});

    clearStagingRows(his(), kOwner);
    his().commit();
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(staged(other).size(), 1);
}

TEST_F(MaterialImportTest, TwoWorkstationsImportAndSaveAtOnce)
{
    const QList<ImportRow> sheet = read(xlsx(threeRows()));
    const ImportOwner second {0, u"WS-B"_s};
    stage(sheet);
    stage(sheet, second);

    // The first holds the code lock in its open transaction ...
    const QStringList firstCodes = saveImportRows(his(), kOwner, loadStagingRows(his(), kOwner), 101);
    QStringList secondCodes;
    QString secondError;
    std::atomic<bool> done = false;
    std::thread other([&] {
        {
            // The thread opens a session of its own, because a Qt database connection may be used
            // only in the thread that created it. The inner block ends the session before done is
            // set.
            SqlSession db(u"second_workstation"_s);
            if (db.open(m_db->mainParams(), &secondError)) {
                try {
                    secondCodes = saveImportRows(db, second, loadStagingRows(db, second), 102);
                    db.commit();
                } catch (const DbError &e) {
                    secondError = e.fullText();
                }
                db.close();
            }
        }
        done = true;
    });
    // ... so the second reaches it and waits there until the commit.
    waitForLockWaiters(1);
    EXPECT_FALSE(done);
    his().commit();
    // The codes and the error text are plain variables written by the thread, so they may be read
    // only after the join.
    other.join();
    EXPECT_EQ(secondError, QString());
    EXPECT_EQ(firstCodes, (QStringList {u"6010100001"_s, u"6010100002"_s, u"6020100001"_s}));
    // Had the second save looked for the greatest code before the first committed, it would have
    // arrived at the same numbers. Waiting makes it continue at 3, 4 and 2.
    EXPECT_EQ(secondCodes, (QStringList {u"6010100003"_s, u"6010100004"_s, u"6020100002"_s}));
    EXPECT_EQ(checkValue(u"select count(*) from BM_WZDM00 where KFBMBH = 102"
                         " and WZDMBM like '60%'"_s),
              u"3"_s);
    EXPECT_TRUE(staged().isEmpty());
    // Each save clears the staging of its own owner.
    EXPECT_TRUE(staged(second).isEmpty());
}

} // namespace
