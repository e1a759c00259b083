#include "stockin/StockInGridSettings.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"
#include "components/GridRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StockInGridSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(u"vozo_returnkey.ini"_s); }

    void writeGbk(const QStringList &lines) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringEncoder gbk("GBK");
        f.write(gbk.encode(lines.join(u"\r\n"_s) + u"\r\n"_s));
    }
    QByteArray bytes() const
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QStringList gbkLines() const
    {
        QStringDecoder gbk("GBK");
        QString text = gbk.decode(bytes());
        EXPECT_FALSE(gbk.hasError());
        if (text.endsWith(u"\r\n"_s))
            text.chop(2);
        return text.split(u"\r\n"_s);
    }

    QTemporaryDir m_dir;
};

// On a workstation without the file the window writes the lookup's section when it is
// shown; the first Enter in the grid adds the Enter order behind it.
TEST_F(StockInGridSettingsTest, BothDefaultSectionsShareTheFile)
{
    session().ProgramDir = m_dir.path() + u'/';
    ASSERT_EQ(ReturnKeyIniPath(), path());
    ASSERT_TRUE(EnsureStockInInputDefaults(ReturnKeyIniPath()));
    ASSERT_TRUE(EnsureEnterChain(ReturnKeyIniPath()));
    const IniFile ini(path());
    EXPECT_EQ(ini.sections(), (QStringList {u"WZRK_INPUT"_s, u"WZRK_KEY"_s}));
    EXPECT_EQ(ini.entries(u"WZRK_INPUT"_s), defaultStockInInputEntries());
    EXPECT_EQ(ini.readString(u"WZRK_KEY"_s, u"初始化"_s), u"发票号"_s);
    // Writing either again changes nothing.
    const QByteArray written = bytes();
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    ASSERT_TRUE(EnsureEnterChain(path()));
    EXPECT_EQ(bytes(), written);
}

// A settings file that cannot be read gets no defaults written over it. (A link to a
// file whose reading fails stands for it: a rewrite would replace the link.)
TEST_F(StockInGridSettingsTest, UnreadableFileGetsNoDefaults)
{
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, path()));
    EXPECT_FALSE(EnsureStockInInputDefaults(path()));
    EXPECT_FALSE(EnsureEnterChain(path()));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

TEST_F(StockInGridSettingsTest, MissingFileGetsTheLookupDefaultsInGbk)
{
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    QStringList expected {u"[WZRK_INPUT]"_s};
    for (const auto &[key, value] : defaultStockInInputEntries())
        expected << key + u'=' + value;
    EXPECT_EQ(gbkLines(), expected);
    // GBK, not UTF-8: "物资名称" is two bytes a character.
    QStringEncoder gbk("GBK");
    const QByteArray entry = gbk.encode(u"物资名称=是,90"_s);
    EXPECT_TRUE(bytes().contains(entry));
    EXPECT_FALSE(bytes().contains(u"物资名称"_s.toUtf8()));
    ASSERT_EQ(defaultStockInInputEntries().size(), 31);
    EXPECT_EQ(defaultStockInInputEntries().first(), qMakePair(u"宽度"_s, u"600"_s));
    EXPECT_EQ(defaultStockInInputEntries().last(), qMakePair(u"中标单位"_s, u"是,90"_s));
}

// The defaults go into an empty section; every other line of the file, comments and
// other windows' sections included, stays where it was.
TEST_F(StockInGridSettingsTest, DefaultsKeepTheRestOfTheFileInOrder)
{
    const QStringList before {
        u"; 本机的入库单设置"_s,
        u"[WZRK_KEY]"_s,
        u"初始化=发票号"_s,
        u"发票号=注册证号"_s,
        u""_s,
        u"[WZRK_INPUT]"_s,
        u"; 由程序填写"_s,
        u""_s,
        u"[BB_CKTJ]"_s,
        u"列宽=80"_s,
    };
    writeGbk(before);
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    const QStringList after = gbkLines();
    ASSERT_EQ(after.size(), before.size() + 31);
    // The entries follow the section's own comment; nothing else moved.
    EXPECT_EQ(after.mid(0, 7), before.mid(0, 7));
    EXPECT_EQ(after.at(7), u"宽度=600"_s);
    EXPECT_EQ(after.at(37), u"中标单位=是,90"_s);
    EXPECT_EQ(after.mid(38), before.mid(7));

    // A section with entries is never rewritten.
    const QByteArray written = bytes();
    writeGbk(after);
    IniFile edited(path());
    edited.writeString(u"WZRK_INPUT"_s, u"宽度"_s, u"800"_s);
    ASSERT_TRUE(edited.save());
    const QByteArray handEdited = bytes();
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    EXPECT_EQ(bytes(), handEdited);
    EXPECT_NE(bytes(), written);
}

TEST_F(StockInGridSettingsTest, DefaultLayoutShowsTheDocumentedFields)
{
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    MaterialLookupLayout layout = MaterialLookupLayout::design();
    LoadStockInInputLayout(path(), layout);
    EXPECT_EQ(layout.popupWidth, 600);
    EXPECT_FALSE(layout.autoFit);
    // The entries apply by position, whatever their labels say.
    const std::pair<int, int> shown[]
        = {{1, 90},  {3, 40},  {6, 50},  {7, 50},  {8, 30},  {9, 30}, {14, 120},
           {17, 50}, {18, 40}, {21, 50}, {22, 40}, {29, 50}, {30, 90}};
    const TQueryOption &o = layout.option;
    ASSERT_EQ(o.usedFieldCount(), 30);
    QList<int> shownPositions;
    for (int i = 0; i < o.usedFieldCount(); ++i) {
        if (o.fieldVisible(i))
            shownPositions << i + 1;
    }
    QList<int> expected;
    for (const auto &[position, width] : shown) {
        expected << position;
        EXPECT_EQ(o.fieldWidth(position - 1), width) << position;
    }
    EXPECT_EQ(shownPositions, expected);
    EXPECT_EQ(o.fieldWidth(19), 100); // 20 manufacturer, hidden
    EXPECT_EQ(o.fieldName(7), u"RKDJBZ"_s);
    EXPECT_EQ(o.TableName, u"VW_WZ_WZXZ00"_s);
    EXPECT_EQ(o.FilterStr, u"SFYX00='Y'"_s);
}

TEST_F(StockInGridSettingsTest, UnreadableEntriesStopTheReading)
{
    const MaterialLookupLayout design = MaterialLookupLayout::design();
    auto load = [&](const QStringList &lines) {
        writeGbk(lines);
        MaterialLookupLayout layout = design;
        LoadStockInInputLayout(path(), layout);
        return layout;
    };

    // A width that is no number: the design width, no longer fitted, no field entry.
    MaterialLookupLayout l = load({u"[WZRK_INPUT]"_s, u"宽度=abc"_s, u"物资名称=否,10"_s});
    EXPECT_EQ(l.popupWidth, 700);
    EXPECT_FALSE(l.autoFit);
    EXPECT_EQ(l.option.FieldList, design.option.FieldList);

    // An entry without "," is passed over but keeps its position; a field width that is
    // no number ends the reading after its shown flag.
    l = load({u"[WZRK_INPUT]"_s, u"w=650"_s, u"a=否,11"_s, u"b=隐藏"_s, u"c=否,13"_s, u"d=是,x"_s,
              u"e=是,15"_s});
    const TQueryOption &d = design.option;
    EXPECT_EQ(l.popupWidth, 650);
    EXPECT_FALSE(l.option.fieldVisible(0));
    EXPECT_EQ(l.option.fieldWidth(0), 11);
    EXPECT_EQ(l.option.fieldVisible(1), d.fieldVisible(1));
    EXPECT_EQ(l.option.fieldWidth(1), d.fieldWidth(1));
    EXPECT_FALSE(l.option.fieldVisible(2));
    EXPECT_EQ(l.option.fieldWidth(2), 13);
    EXPECT_TRUE(l.option.fieldVisible(3));
    EXPECT_EQ(l.option.fieldWidth(3), d.fieldWidth(3));
    EXPECT_EQ(l.option.fieldVisible(4), d.fieldVisible(4));
    EXPECT_EQ(l.option.fieldWidth(4), d.fieldWidth(4));

    // Anything but "是" hides; blanks around the parts do not matter.
    l = load({u"[WZRK_INPUT]"_s, u"宽度= 500 "_s, u"a= 是 , 70 "_s, u"b=Y,20"_s});
    EXPECT_EQ(l.popupWidth, 500);
    EXPECT_TRUE(l.option.fieldVisible(0));
    EXPECT_EQ(l.option.fieldWidth(0), 70);
    EXPECT_FALSE(l.option.fieldVisible(1));

    // More entries than fields: the first 30 apply.
    QStringList many {u"[WZRK_INPUT]"_s, u"宽度=640"_s};
    for (int i = 1; i <= 32; ++i)
        many << u"f"_s + QString::number(i) + u"=是,"_s + QString::number(i);
    l = load(many);
    EXPECT_TRUE(l.option.fieldVisible(29));
    EXPECT_EQ(l.option.fieldWidth(29), 30);
    EXPECT_EQ(l.option.FieldList.size(), 120);

    // No section: the design stays and the pop-up still fits itself.
    l = load({u"[WZRK_KEY]"_s, u"初始化=发票号"_s});
    EXPECT_EQ(l.popupWidth, 700);
    EXPECT_TRUE(l.autoFit);
    EXPECT_EQ(l.option.FieldList, design.option.FieldList);
}

TEST_F(StockInGridSettingsTest, RequiredAndReadOnlyColumns)
{
    QList<ColumnCaption> columns = designColumnCaptions();
    // Captions as the grid shows them: the approval number renamed.
    columns[int(LineField::PZWH00)].caption = u"注册证号"_s;

    EXPECT_TRUE(RequiredColumns(path(), columns).isEmpty()); // no file
    EXPECT_TRUE(ReadOnlyColumns(path(), columns).isEmpty());

    writeGbk({u"[WZRK_EMPTY]"_s, u"批号=N"_s, u"发票号= N "_s, u"备注=Y"_s, u"批准文号=N"_s,
              u"注册证号=N"_s, u"不存在的列=N"_s, u""_s, u"[WZRK_MODIFY]"_s, u"单价(元)=N"_s,
              u"厂家名称=n"_s});
    const QList<ColumnCaption> required = RequiredColumns(path(), columns);
    ASSERT_EQ(required.size(), 3);
    // in grid order, with the grid's captions
    EXPECT_EQ(required.at(0).field, LineField::FPH000);
    EXPECT_EQ(required.at(1).field, LineField::PZWH00);
    EXPECT_EQ(required.at(1).caption, u"注册证号"_s);
    EXPECT_EQ(required.at(2).field, LineField::PH0000);
    EXPECT_EQ(ReadOnlyColumns(path(), columns), QSet<LineField> {LineField::CGJBZ0});
}

} // namespace
