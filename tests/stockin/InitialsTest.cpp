#include "common/text/Gbk.h"
#include "common/db/UnitDB.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class InitialsTest : public DbTest
{
};

struct Word
{
    QString text;
    QString py;
    QString wb;
};

// Wubi initials are the first key of the character's wubi 86 code; pinyin the first
// letter of its most common reading.
const Word kWords[] = {
    {u"一次性使用无菌注射器"_s, u"ycxsywjzsq"_s, u"gunwefaitk"_s},
    {u"纱布"_s, u"sb"_s, u"xd"_s},
    {u"血液透析器"_s, u"xytxq"_s, u"titsk"_s},
    // several readings: the most common one (行 xing, 重 zhong, 乐 le, 长 chang, 率 lü)
    {u"银行"_s, u"yx"_s, u"qt"_s},
    {u"重庆"_s, u"zq"_s, u"ty"_s},
    {u"音乐"_s, u"yl"_s, u"uq"_s},
    {u"长"_s, u"c"_s, u"t"_s},
    {u"率"_s, u"l"_s, u"y"_s},
    {u"弹力绷带"_s, u"tlbd"_s, u"xlxg"_s},
    // ... except where medical goods read it otherwise: 膀胱 pang
    {u"膀胱冲洗器"_s, u"pgcxq"_s, u"eeuik"_s},
    // Latin letters and digits stay, lower case; full-width ones as their ASCII forms
    {u"5ml注射器"_s, u"5mlzsq"_s, u"5mlitk"_s},
    {u"PTCA球囊"_s, u"ptcaqn"_s, u"ptcagg"_s},
    {u"Ｆ16导尿管"_s, u"f16dng"_s, u"f16nnt"_s},
    {u"止血钳 弯14cm"_s, u"zxqw14cm"_s, u"htqy14cm"_s},
    // everything else is dropped: blanks, punctuation, Greek letters
    {u"（进口）γ-球蛋白 "_s, u"jkqdb"_s, u"fkgnr"_s},
    // traditional characters that GBK has
    {u"醫療"_s, u"yl"_s, u"au"_s},
    // nothing left: NULL, as an empty text is stored
    {u"()- "_s, u""_s, u""_s},
    {u"㐀"_s, u""_s, u""_s}, // not a GBK character
    {u""_s, u""_s, u""_s},
};

TEST_F(InitialsTest, WordsThroughTheDataModule)
{
    for (const Word &w : kWords) {
        QString py = u"x"_s, wb = u"x"_s;
        ASSERT_TRUE(m_dm->GetPyWb(w.text, &py, &wb)) << w.text.toStdString();
        EXPECT_EQ(py, w.py) << w.text.toStdString();
        EXPECT_EQ(wb, w.wb) << w.text.toStdString();
    }
}

TEST_F(InitialsTest, BothProcedureNamesAndTheSingleResultFunctions)
{
    for (const Word &w : kWords) {
        for (const QString &proc : {u"SP_YK_GETPYWB"_s, u"SP_WZ_GETPYWB"_s}) {
            QSqlQuery q = his().select(u"select * from "_s + proc + u"(?)"_s, {w.text});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), w.py)
                << proc.toStdString() << ' ' << w.text.toStdString();
            EXPECT_EQ(q.value(1).toString(), w.wb)
                << proc.toStdString() << ' ' << w.text.toStdString();
            // An empty result is NULL, not ''.
            EXPECT_EQ(q.value(0).isNull(), w.py.isEmpty());
        }
        QSqlQuery q
            = his().select(u"select SF_YJ_GETPYSM(?), SF_YJ_GETWBSM(?)"_s, {w.text, w.text});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), w.py);
        EXPECT_EQ(q.value(1).toString(), w.wb);
    }
}

TEST_F(InitialsTest, NullText)
{
    QSqlQuery q = his().select(u"select py, wb from SP_WZ_GETPYWB(null)"_s);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
}

// The initials columns are narrower than long names: the width argument cuts both.
TEST_F(InitialsTest, CutToTheColumnWidth)
{
    QString py, wb;
    ASSERT_TRUE(m_dm->GetPyWb(u"一次性使用无菌注射器带针"_s, &py, &wb, 6));
    EXPECT_EQ(py, u"ycxsyw"_s);
    EXPECT_EQ(wb, u"gunwef"_s);
    ASSERT_TRUE(m_dm->GetPyWb(u"纱布"_s, &py, &wb, 6));
    EXPECT_EQ(py, u"sb"_s);

    // As the dictionaries store them: the product's initials are 10 wide.
    his().exec(u"insert into BM_WZDM00 (WZDMBM, WZMC00) values ('9999900001', ?)"_s,
               {u"一次性使用精密过滤输液器"_s});
    his().exec(u"update BM_WZDM00 d set (PYSM00, WBSM00) ="
               " (select i.py, i.wb from SP_WZ_GETPYWB(d.WZMC00, 10) i)"
               " where WZDMBM = '9999900001'"_s);
    EXPECT_EQ(
        his().scalar(u"select PYSM00 from BM_WZDM00 where WZDMBM = '9999900001'"_s).toString(),
        u"ycxsyjmgls"_s);
}

// Every character of GB2312 level 1 (the 3755 common characters) has both initials.
TEST_F(InitialsTest, TableCoversTheCommonCharacters)
{
    QByteArray bytes;
    for (int row = 0xB0; row <= 0xD7; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell)
            if (row != 0xD7 || cell <= 0xF9)
                bytes.append(char(row)).append(char(cell));
    const QString common = fromGbk(bytes);
    ASSERT_EQ(common.size(), 3755);
    EXPECT_EQ(his()
                  .scalar(u"select count(*) from string_to_table(?, null) c"
                          " where not exists (select 1 from BM_HZSM00 h where h.HZ0000 = c"
                          "                      and h.PYSM00 between 'a' and 'z'"
                          "                      and h.WBSM00 between 'a' and 'y')"_s,
                          {common})
                  .toInt(),
              0);
}

} // namespace
