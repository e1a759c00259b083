#include "common/IniFile.h"
#include "common/Session.h"
#include "stockin/StockInGridSettings.h"

#include <QDir>
#include <QFile>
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

TEST_F(StockInGridSettingsTest, PathIsInTheProgramFolder)
{
    session().ProgramDir = m_dir.path() + u'/';
    EXPECT_EQ(StockInGridSettingsPath(), path());
}

TEST_F(StockInGridSettingsTest, MissingFileGetsTheLookupDefaultsInGbk)
{
    ASSERT_TRUE(EnsureStockInInputDefaults(path()));
    QStringList expected{u"[WZRK_INPUT]"_s};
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
    const QStringList before{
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
    const std::pair<int, int> shown[] = {{1, 90},  {3, 40},  {6, 50},  {7, 50},  {8, 30},
                                         {9, 30},  {14, 120}, {17, 50}, {18, 40}, {21, 50},
                                         {22, 40}, {29, 50},  {30, 90}};
    QList<int> shownPositions;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        if (layout.fields[i].shown)
            shownPositions << int(i + 1);
    }
    QList<int> expected;
    for (const auto &[position, width] : shown) {
        expected << position;
        EXPECT_EQ(layout.fields[size_t(position - 1)].width, width) << position;
    }
    EXPECT_EQ(shownPositions, expected);
    EXPECT_EQ(layout.fields[19].width, 100); // 20 manufacturer, hidden
    EXPECT_EQ(layout.fields[7].field, u"RKDJBZ"_s);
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
    EXPECT_TRUE(l.fields[0].shown);
    EXPECT_EQ(l.fields[0].width, 90);

    // An entry without "," is passed over but keeps its position; a field width that is
    // no number ends the reading after its shown flag.
    l = load({u"[WZRK_INPUT]"_s, u"w=650"_s, u"a=否,11"_s, u"b=隐藏"_s, u"c=否,13"_s,
              u"d=是,x"_s, u"e=是,15"_s});
    EXPECT_EQ(l.popupWidth, 650);
    EXPECT_FALSE(l.fields[0].shown);
    EXPECT_EQ(l.fields[0].width, 11);
    EXPECT_TRUE(l.fields[1].shown == design.fields[1].shown);
    EXPECT_EQ(l.fields[1].width, design.fields[1].width);
    EXPECT_FALSE(l.fields[2].shown);
    EXPECT_EQ(l.fields[2].width, 13);
    EXPECT_TRUE(l.fields[3].shown);
    EXPECT_EQ(l.fields[3].width, design.fields[3].width);
    EXPECT_EQ(l.fields[4].shown, design.fields[4].shown);
    EXPECT_EQ(l.fields[4].width, design.fields[4].width);

    // Anything but "是" hides; blanks around the parts do not matter.
    l = load({u"[WZRK_INPUT]"_s, u"宽度= 500 "_s, u"a= 是 , 70 "_s, u"b=Y,20"_s});
    EXPECT_EQ(l.popupWidth, 500);
    EXPECT_TRUE(l.fields[0].shown);
    EXPECT_EQ(l.fields[0].width, 70);
    EXPECT_FALSE(l.fields[1].shown);

    // More entries than fields: the first 30 apply.
    QStringList many{u"[WZRK_INPUT]"_s, u"宽度=640"_s};
    for (int i = 1; i <= 32; ++i)
        many << u"f"_s + QString::number(i) + u"=是,"_s + QString::number(i);
    l = load(many);
    EXPECT_TRUE(l.fields[29].shown);
    EXPECT_EQ(l.fields[29].width, 30);

    // No section: the design stays and the pop-up still fits itself.
    l = load({u"[WZRK_KEY]"_s, u"初始化=发票号"_s});
    EXPECT_EQ(l.popupWidth, 700);
    EXPECT_TRUE(l.autoFit);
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
    EXPECT_EQ(ReadOnlyColumns(path(), columns), QSet<LineField>{LineField::CGJBZ0});
}

} // namespace
