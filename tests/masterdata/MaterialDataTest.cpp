// The material dictionary against the test database: its views, code generation with
// two workstations at once, storing rows, voiding and restoring, and the automatic
// charge item.
#include "masterdata/MaterialCategories.h"
#include "masterdata/MaterialCodes.h"
#include "masterdata/MaterialStore.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class MaterialDataTest : public DbTest
{
protected:
    QStringList listCodes(const MaterialListFilter &filter)
    {
        const Statement s = materialListStatement(filter);
        QSqlQuery q = his().select(s.sql, s.params);
        QStringList codes;
        while (q.next())
            codes << q.value(u"WZDMBM"_s).toString() + u"/"_s + q.value(u"WZID00"_s).toString();
        return codes;
    }

    // A new row as the editor appends it, filled in.
    MaterialValues newRow(const QString &code, const QString &name = u"医用棉球"_s)
    {
        return {{u"WZDMBM"_s, code},    {u"WZMC00"_s, name},      {u"WZGG00"_s, u"50g"_s},
                {u"BZDW00"_s, u"包"_s}, {u"JLDW00"_s, u"包"_s},   {u"BZBHSL"_s, u"1"_s},
                {u"GJMC00"_s, u"中国"_s}, {u"ZTBZ00"_s, u"N"_s},   {u"TSFWN0"_s, u"0"_s},
                {u"GZHC00"_s, u"N"_s},  {u"RKDJ00"_s, u"3.5"_s},  {u"CKDJ00"_s, u"3.5"_s},
                {u"KCSX00"_s, u"100.5"_s}, {u"BH0000"_s, u"A-1"_s}};
    }
};

TEST_F(MaterialDataTest, EditorListOneRowPerItemRowWithItsFilters)
{
    // Product 1 has three item rows, one of them void.
    EXPECT_EQ(listCodes({}), (QStringList {u"1010100001/1"_s, u"1010100001/2"_s,
                                           u"1020100001/3"_s, u"1010000001/4"_s,
                                           u"2010000001/5"_s}));
    MaterialListFilter all;
    all.valid.clear();
    EXPECT_EQ(listCodes(all).size(), 6);
    MaterialListFilter voided;
    voided.valid = u"N"_s;
    EXPECT_EQ(listCodes(voided), QStringList {u"1010100001/6"_s});
    // Level-2 code 101: products right under it (10100...) and under its level 3 (10101...).
    MaterialListFilter level2;
    level2.categoryCode = u"101"_s;
    EXPECT_EQ(listCodes(level2),
              (QStringList {u"1010100001/1"_s, u"1010100001/2"_s, u"1010000001/4"_s}));
    // A "%" in the code is no wildcard.
    level2.categoryCode = u"1%"_s;
    EXPECT_TRUE(listCodes(level2).isEmpty());
    MaterialListFilter store;
    store.storeroom = 102;
    EXPECT_EQ(listCodes(store), QStringList {u"2010000001/5"_s});

    // A product inserted without a validity is valid and listed as such.
    his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00) values (50, '2010000050', '导尿包')"_s);
    his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, BZBHSL) values (50, 50, '2', 1)"_s);
    EXPECT_TRUE(listCodes({}).contains(u"2010000050/50"_s));

    // Names come along: category, manufacturer, supplier.
    QSqlQuery q = his().select(u"select WZSXMC, SCCJZW, GHDWMC, AUTOSF, SFYX00, DMSFYX"
                               " from VW_WZ_WZPMZD where WZID00 = 5"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"医用耗材"_s);
    EXPECT_EQ(q.value(1).toString(), u"测试医用制品有限公司"_s);
    EXPECT_EQ(q.value(2).toString(), u"测试器械贸易有限公司"_s);
    EXPECT_EQ(q.value(3).toString(), u"N"_s);
}

TEST_F(MaterialDataTest, CategoryViewCombosAndCode)
{
    QStringList codes;
    for (const QSqlRecord &r : categoryTreeRows(his())) {
        QStringList parts;
        for (const QString &f : {u"FLBH00"_s, u"YJBH00"_s, u"EJBH00"_s, u"SJBH00"_s})
            parts << (r.isNull(f) ? QString() : r.value(f).toString());
        codes << parts.join(u':');
    }
    EXPECT_EQ(codes, (QStringList {u"1:1::"_s, u"101:1:1:"_s, u"10101:1:1:1"_s, u"102:1:2:"_s,
                                   u"10201:1:2:2"_s, u"2:2::"_s, u"201:2:3:"_s}));

    EXPECT_EQ(level1Categories(his(), std::nullopt),
              (QList<CategoryEntry> {{u"卫生材料"_s, u"1"_s}, {u"医用耗材"_s, u"2"_s}, {u"<全部>"_s, {}}}));
    EXPECT_EQ(level2Categories(his(), u"1"_s, std::nullopt),
              (QList<CategoryEntry> {{u"<全部>"_s, {}}, {u"注射穿刺类"_s, u"1"_s}, {u"敷料类"_s, u"2"_s}}));
    EXPECT_EQ(level2Categories(his(), {}, std::nullopt).size(), 1);
    EXPECT_EQ(level3Categories(his(), u"1"_s, std::nullopt),
              (QList<CategoryEntry> {{u"<全部>"_s, {}}, {u"注射器"_s, u"1"_s}}));
    // Restricted to a department: its own categories and those of none.
    his().exec(u"update BM_WZYJFL set BMBH00 = 102 where YJFLID = 2"_s);
    EXPECT_EQ(level2Categories(his(), u"1"_s, 101).size(), 2);
    EXPECT_EQ(level2Categories(his(), u"1"_s, 102).size(), 3);

    EXPECT_EQ(categoryCode(his(), u"1"_s, {}, {}), u"1"_s);
    EXPECT_EQ(categoryCode(his(), u"1"_s, u"1"_s, {}), u"101"_s);
    EXPECT_EQ(categoryCode(his(), u"1"_s, u"1"_s, u"1"_s), u"10101"_s);
    EXPECT_EQ(categoryCode(his(), {}, {}, {}), QString());
}

TEST_F(MaterialDataTest, CodesFromTheDictionaryAndTheImport)
{
    his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, SFYX00) values"
               " (60, '1010100099', '甲', 'N'), (61, '1020000007', '乙', 'Y')"_s);
    // Void products count; rows appended since 增加 wait in batch style.
    EXPECT_EQ(GenMaterialCode(his(), u"10101"_s, 1).code, u"1010100100"_s);
    EXPECT_EQ(GenMaterialCode(his(), u"10101"_s, 3).code, u"1010100102"_s);
    EXPECT_EQ(GenMaterialCode(his(), u"20100"_s, 1).code, u"2010000002"_s);
    EXPECT_EQ(GenMaterialCode(his(), u"30100"_s, 1).code, u"3010000001"_s);
    // The pattern is matched literally.
    EXPECT_EQ(GenMaterialCode(his(), u"1_1"_s, 1).code, u"1_100001"_s);
    // The import: level 2 with the level-3 code of any category, or "00".
    EXPECT_EQ(GenImportCode(his(), u"102"_s, u"01"_s).code, u"1020100002"_s);
    EXPECT_EQ(GenImportCode(his(), u"102"_s, {}).code, u"1020000008"_s);
    EXPECT_EQ(GenImportCode(his(), u"102"_s, u"77"_s).code, u"1020000008"_s);
}

TEST_F(MaterialDataTest, InsertStoresProductAndItemRowAndUpdateKeepsProductFields)
{
    MaterialStore store(his());
    MaterialValues row = newRow(u"1020100002"_s);
    store.insertRow(row, {101, u"1"_s}, false);
    his().commit();
    const QString product = row.value(u"WZDMID"_s);
    EXPECT_EQ(checkValue(u"select concat_ws('|', WZDMBM, KFBMBH, WZMC00, WZSX00, PYSM00,"
                         " BH0000, SFYX00) from BM_WZDM00 where WZDMID = ?"_s,
                         {product}),
              u"1020100002|101|医用棉球|1|yymq|A-1|Y"_s);
    EXPECT_EQ(checkValue(u"select WBSM00 from BM_WZDM00 where WZDMID = ?"_s, {product}),
              checkValue(u"select wb from SP_WZ_GETPYWB('医用棉球', 10)"_s));
    // Limits as whole numbers, the markup 0, an empty manufacturer stays empty.
    EXPECT_EQ(checkValue(u"select concat_ws('|', SXDM00, KCSX00, KCXX00, WZJCL0,"
                         " coalesce(CJID00::text, 'null'), SFXS00, SFYX00, GJMC00)"
                         " from WZ_WZXX00 where WZID00 = ?"_s,
                         {row.value(u"WZID00"_s)}),
              u"1|100|0|0|null|Y|Y|中国"_s);
    EXPECT_EQ(row.value(u"PYSM00"_s), u"yymq"_s);

    // Only the number and the unit change: the product is still written.
    row[u"BH0000"_s] = u"B-2"_s;
    row[u"WZDW00"_s] = u"袋"_s;
    store.updateRow(row, false);
    his().commit();
    EXPECT_EQ(checkValue(u"select concat_ws('|', BH0000, WZDW00, PYSM00) from BM_WZDM00"
                         " where WZDMID = ?"_s,
                         {product}),
              u"B-2|袋|yymq"_s);
    // Initials corrected by hand stay while the name stays; a new name brings new ones.
    his().exec(u"update BM_WZDM00 set PYSM00 = 'mq' where WZDMID = ?"_s, {product});
    his().commit();
    row[u"PYSM00"_s] = u"mq"_s;
    store.updateRow(row, false);
    his().commit();
    EXPECT_EQ(checkValue(u"select PYSM00 from BM_WZDM00 where WZDMID = ?"_s, {product}), u"mq"_s);
    row[u"WZMC00"_s] = u"脱脂棉球"_s;
    store.updateRow(row, false);
    his().commit();
    EXPECT_EQ(checkValue(u"select PYSM00 from BM_WZDM00 where WZDMID = ?"_s, {product}),
              u"tzmq"_s);
    // An update stores an empty manufacturer as 0.
    EXPECT_EQ(checkValue(u"select CJID00 from WZ_WZXX00 where WZID00 = ?"_s,
                         {row.value(u"WZID00"_s)}),
              u"0"_s);
    EXPECT_FALSE(store.isUnstored(row));
    EXPECT_TRUE(store.isUnstored(newRow(u"x"_s)));
}

TEST_F(MaterialDataTest, VoidingAnItemRowVoidsItsProductAndRestoringBringsBothBack)
{
    MaterialStore store(his());
    store.setValid(u"1"_s, u"2"_s, false);
    his().commit();
    EXPECT_EQ(checkValue(u"select SFYX00 from BM_WZDM00 where WZDMID = 1"_s), u"N"_s);
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || SFYX00, ',' order by WZID00)"
                         " from WZ_WZXX00 where WZDMID = 1"_s),
              u"1Y,2N,6N"_s);
    store.setValid(u"1"_s, u"2"_s, true);
    his().commit();
    EXPECT_EQ(checkValue(u"select SFYX00 from BM_WZDM00 where WZDMID = 1"_s), u"Y"_s);
    EXPECT_EQ(checkValue(u"select SFYX00 from WZ_WZXX00 where WZID00 = 2"_s), u"Y"_s);
}

TEST_F(MaterialDataTest, TwoWorkstationsAddingUnderOneCategoryGetDifferentCodes)
{
    // Both were given the same code when they appended their row.
    const QString code = GenMaterialCode(his(), u"10201"_s, 1).code;
    ASSERT_EQ(code, u"1020100002"_s);

    // The first holds the code lock in its open transaction ...
    MaterialValues first = newRow(code, u"甲棉球"_s);
    MaterialStore(his()).insertRow(first, {101, u"1"_s}, false);

    // ... while the second inserts on a connection of its own in another thread.
    std::atomic<bool> done = false;
    QString secondCode;
    QString secondError;
    std::thread other([&] {
        {
            SqlSession db(u"other_workstation"_s);
            if (!db.open(m_db->mainParams(), &secondError)) {
                done = true;
                return;
            }
            try {
                MaterialValues second = newRow(code, u"乙棉球"_s);
                MaterialStore(db).insertRow(second, {102, u"1"_s}, false);
                db.commit();
                secondCode = second.value(u"WZDMBM"_s);
            } catch (const DbError &e) {
                secondError = e.fullText();
            }
            db.close();
        }
        done = true;
    });
    // The other one reaches the lock and waits there until the commit.
    waitForLockWaiters(1);
    EXPECT_FALSE(done);
    his().commit();
    other.join();
    EXPECT_EQ(secondError, QString());
    EXPECT_EQ(first.value(u"WZDMBM"_s), u"1020100002"_s);
    EXPECT_EQ(secondCode, u"1020100003"_s);
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM like '10201%'"_s), 3);

    // A code stored by another workstation before the insert is passed over too.
    MaterialValues late = newRow(u"1020100003"_s, u"丙棉球"_s);
    MaterialStore(his()).insertRow(late, {101, u"1"_s}, false);
    his().commit();
    EXPECT_EQ(late.value(u"WZDMBM"_s), u"1020100004"_s);
}

TEST_F(MaterialDataTest, AutomaticChargeItem)
{
    MaterialStore store(his());
    // A row with a charge category and the switch on gets an item numbered under it.
    MaterialValues row = newRow(u"1020100002"_s);
    row[u"AUTOSF"_s] = u"Y"_s;
    row[u"SFXMLB"_s] = u"1"_s;
    row[u"SFLBMC"_s] = u"卫生材料费"_s;
    row[u"JLDW00"_s] = u"包"_s;
    row[u"LSJ000"_s] = u"3.68"_s;
    ChargeItemOutcome outcome = store.insertRow(row, {101, u"1"_s}, true);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.failed()) << utf8(outcome.systemMessage);
    his().commit();
    EXPECT_EQ(row.value(u"XMMC00"_s), u"医用棉球(50g)"_s);
    EXPECT_EQ(checkValue(u"select concat_ws('|', f.BH0000, f.XMMC00, f.DW0000, f.SFJE00,"
                         " f.JSXM00, f.PYSM00) from WZ_WZXX00 x join BM_YYSFXM f"
                         " on f.SFXMID = x.SFXMID where x.WZID00 = ?"_s,
                         {row.value(u"WZID00"_s)}),
              u"03010002|医用棉球(50g)|包|3.68|1|yymq50g"_s);
    EXPECT_EQ(store.chargeItemLinks(row.value(u"SFXMID"_s)), 1);
    // Stored again, the row keeps its item and no second one is made.
    outcome = store.updateRow(row, true);
    EXPECT_FALSE(outcome.ran);
    his().commit();
    EXPECT_EQ(checkCount(u"BM_YYSFXM"_s, u"BH0000 like '0301%'"_s), 3);

    // Switch off, or no category: nothing runs.
    MaterialValues plain = newRow(u"1020100003"_s);
    plain[u"AUTOSF"_s] = u"Y"_s;
    EXPECT_FALSE(store.insertRow(plain, {101, u"1"_s}, true).ran);
    plain[u"SFXMLB"_s] = u"1"_s;
    plain[u"SFLBMC"_s] = u"卫生材料费"_s;
    EXPECT_FALSE(store.updateRow(plain, false).ran);
    his().rollback();

    // A stopped category fails with a message, and the caller rolls back.
    MaterialValues stopped = newRow(u"1020100004"_s);
    stopped[u"AUTOSF"_s] = u"Y"_s;
    stopped[u"SFXMLB"_s] = u"3"_s;
    stopped[u"SFLBMC"_s] = u"停用材料费"_s;
    outcome = store.insertRow(stopped, {101, u"1"_s}, true);
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(outcome.userMessage, u"生成收费项目失败"_s);
    EXPECT_EQ(outcome.systemMessage, u"物资[医用棉球]的收费项目类别不存在或已停用"_s);
    his().rollback();
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM = '1020100004'"_s), 0);
}

} // namespace
