/*
 * Checks the reading, changing and writing back of INI files stored as GBK text with CR LF line
 * ends. Most tests write a file into a temporary folder, load it into an IniFile, look values up
 * or change them in memory, and call save; the bytes on disk are then compared with the expected
 * lines. Comparing bytes is the point: whatever was not changed, comments, blank lines, spelling
 * and undecodable bytes included, has to come back as it was, apart from line ends, which become
 * CR LF.
 */
#include "common/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own.
class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name = u"test.ini"_s) const { return m_dir.filePath(name); }

    void writeBytes(const QByteArray &bytes, const QString &name = u"test.ini"_s) const
    {
        QFile f(path(name));
        // In a helper a failed ASSERT leaves only the helper, not the test that called it; the
        // test then goes on and fails at its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Lines joined with CR LF and encoded the way the workstations store them.
    void writeGbkLines(const QStringList &lines, const QString &name = u"test.ini"_s) const
    {
        QStringEncoder gbk("GBK");
        // GBK is not among the encodings built into Qt itself, so a Qt build may lack it; the
        // check makes that visible before nonsense is written.
        ASSERT_TRUE(gbk.isValid());
        writeBytes(gbk.encode(lines.join(u"\r\n"_s) + u"\r\n"_s), name);
    }
    QByteArray readBytes(const QString &name = u"test.ini"_s) const
    {
        QFile f(path(name));
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The expected content, joined and encoded in the same way as in writeGbkLines, so a file that
    // was not changed compares equal byte for byte. The last line also ends with CR LF.
    QByteArray gbkLines(const QStringList &lines) const
    {
        QStringEncoder gbk("GBK");
        return gbk.encode(lines.join(u"\r\n"_s) + u"\r\n"_s);
    }

    // Deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsChineseKeysAndValuesFromGbkBytes)
{
    writeGbkLines({u"[科室]"_s, u"名称=库房甲"_s, u"NAME=材料库"_s});
    const IniFile ini(path());
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.readString(u"科室"_s, u"名称"_s), u"库房甲"_s);
    EXPECT_EQ(ini.readString(u"科室"_s, u"NAME"_s), u"材料库"_s);
}

TEST_F(IniFileTest, WritesGbkBytesThatReadBack)
{
    IniFile ini(path());
    ini.writeString(u"科室"_s, u"名称"_s, u"库房乙"_s);
    ASSERT_TRUE(ini.save());
    // In a file that was empty the first section gets no blank line ahead of it.
    EXPECT_EQ(readBytes(), gbkLines({u"[科室]"_s, u"名称=库房乙"_s}));

    const IniFile again(path());
    EXPECT_EQ(again.readString(u"科室"_s, u"名称"_s), u"库房乙"_s);
}

TEST_F(IniFileTest, SectionAndKeyLookupIgnoresLetterCase)
{
    writeGbkLines({u"[Main]"_s, u"ServerName=host/db"_s});
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"SERVERNAME"_s), u"host/db"_s);
    EXPECT_EQ(ini.readString(u"main"_s, u"servername"_s), u"host/db"_s);
    EXPECT_TRUE(ini.hasSection(u"mAiN"_s));
    EXPECT_TRUE(ini.hasKey(u"MAIN"_s, u"servername"_s));
}

TEST_F(IniFileTest, WritingAnExistingKeyInAnotherCaseChangesItInPlace)
{
    writeGbkLines({u"[Main]"_s, u"ServerName=old"_s, u"Other=1"_s});
    IniFile ini(path());
    ini.writeString(u"MAIN"_s, u"SERVERNAME"_s, u"new"_s);
    ASSERT_TRUE(ini.save());
    // The key keeps the spelling it has in the file; the caller's capitals serve only to find it.
    EXPECT_EQ(readBytes(), gbkLines({u"[Main]"_s, u"ServerName=new"_s, u"Other=1"_s}));
}

TEST_F(IniFileTest, MissingSectionOrKeyGivesTheDefault)
{
    writeGbkLines({u"[MAIN]"_s, u"A=1"_s});
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"B"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(ini.readString(u"OTHER"_s, u"A"_s, u"dflt"_s), u"dflt"_s);
    // Without a default the result is empty. An empty and a null QString compare equal, so this
    // does not tell which of the two it is.
    EXPECT_EQ(ini.readString(u"OTHER"_s, u"A"_s), QString());
}

TEST_F(IniFileTest, EmptyValueIsReturnedInsteadOfTheDefault)
{
    writeGbkLines({u"[MAIN]"_s, u"A="_s});
    const IniFile ini(path());
    // A key without a value still exists, and that is what separates it from a missing key, where
    // the default applies.
    EXPECT_TRUE(ini.hasKey(u"MAIN"_s, u"A"_s));
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"A"_s, u"dflt"_s), QString());
}

TEST_F(IniFileTest, ValuesAreReturnedAsStored)
{
    writeGbkLines({u"[MAIN]"_s, u"A= padded  "_s, u"B=x=y;z"_s, u"  C  =c"_s});
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"A"_s), u" padded  "_s);
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"B"_s), u"x=y;z"_s); // split at the first "="
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"C"_s), u"c"_s); // the key's blanks do not count
}

TEST_F(IniFileTest, CommentLinesAreNotKeys)
{
    writeGbkLines({u"[MAIN]"_s, u";A=1"_s, u"B=2"_s});
    const IniFile ini(path());
    // Neither the name with the semicolon nor the one without may be found, although the line
    // contains an equals sign.
    EXPECT_FALSE(ini.hasKey(u"MAIN"_s, u";A"_s));
    EXPECT_FALSE(ini.hasKey(u"MAIN"_s, u"A"_s));
    EXPECT_EQ(ini.keys(u"MAIN"_s), QStringList {u"B"_s});
}

TEST_F(IniFileTest, SaveKeepsCommentsBlankLinesAndOrder)
{
    const QStringList lines = {
        u"; 工作站设置"_s, u"[OTHER]"_s, u"Z=26"_s,   u"; 注释"_s, u"A=1"_s, u""_s, u""_s,
        u"[MAIN]"_s,       u"M=中"_s,    u"; 尾注"_s,
    };
    writeGbkLines(lines);
    IniFile ini(path());
    // Sections and keys are listed in file order, not alphabetically: OTHER comes before MAIN, Z
    // before A.
    EXPECT_EQ(ini.sections(), (QStringList {u"OTHER"_s, u"MAIN"_s}));
    EXPECT_EQ(ini.keys(u"OTHER"_s), (QStringList {u"Z"_s, u"A"_s}));
    ASSERT_TRUE(ini.save());
    // Nothing was changed between loading and saving, so the file must be identical, both blank
    // lines in a row included.
    EXPECT_EQ(readBytes(), gbkLines(lines));
}

// Sections whose entries count by position: every key line in file order, a key that
// occurs twice included, with the value as stored.
TEST_F(IniFileTest, EntriesInFileOrder)
{
    writeGbkLines({u"[列表]"_s, u"宽度= 600 "_s, u"; 注释=不是条目"_s, u"名称=是,90"_s,
                   u"名称=否,40"_s, u"[其他]"_s, u"X=1"_s});
    const IniFile ini(path());
    // Both lines with the same key are listed, which a lookup by name could not show. Blanks
    // around a value stay, and the comment line with an equals sign is no entry.
    const QList<QPair<QString, QString>> expected{
        {u"宽度"_s, u" 600 "_s}, {u"名称"_s, u"是,90"_s}, {u"名称"_s, u"否,40"_s}};
    EXPECT_EQ(ini.entries(u"列表"_s), expected);
    EXPECT_TRUE(ini.entries(u"没有"_s).isEmpty());
}

TEST_F(IniFileTest, NewKeyGoesAfterTheSectionsLastKeyAheadOfTheBlankLines)
{
    writeGbkLines(
        {u"[A]"_s, u"k1=1"_s, u"; k1 的说明"_s, u""_s, u"; B 的说明"_s, u"[B]"_s, u"k=2"_s});
    IniFile ini(path());
    // The new line goes in at the first blank line after the last key. The comment directly below
    // k1 therefore stays with k1, and the one above [B] stays with B.
    ini.writeString(u"a"_s, u"k2"_s, u"新"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(),
              gbkLines({u"[A]"_s, u"k1=1"_s, u"; k1 的说明"_s, u"k2=新"_s, u""_s, u"; B 的说明"_s,
                        u"[B]"_s, u"k=2"_s}));
}

TEST_F(IniFileTest, NewKeyOfTheLastSectionGoesAheadOfTrailingBlankLines)
{
    writeGbkLines({u"[A]"_s, u"k1=1"_s, u""_s, u""_s});
    IniFile ini(path());
    ini.writeString(u"A"_s, u"k2"_s, u"2"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(), gbkLines({u"[A]"_s, u"k1=1"_s, u"k2=2"_s, u""_s, u""_s}));
}

TEST_F(IniFileTest, NewKeyOfAnEmptySectionGoesRightBelowItsHeader)
{
    writeGbkLines({u"[A]"_s, u""_s, u"[B]"_s, u"k=1"_s});
    IniFile ini(path());
    // There is no key to follow here, so the header is the place to insert after; the blank line
    // stays between the sections.
    ini.writeString(u"A"_s, u"x"_s, u"1"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(), gbkLines({u"[A]"_s, u"x=1"_s, u""_s, u"[B]"_s, u"k=1"_s}));
}

TEST_F(IniFileTest, NewSectionIsAppendedAtTheEndAfterABlankLine)
{
    writeGbkLines({u"[A]"_s, u"k=1"_s});
    IniFile ini(path());
    ini.writeString(u"新节"_s, u"键"_s, u"值"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(), gbkLines({u"[A]"_s, u"k=1"_s, u""_s, u"[新节]"_s, u"键=值"_s}));
}

TEST_F(IniFileTest, NewSectionAfterATrailingBlankLineAddsNoSecondOne)
{
    writeGbkLines({u"[A]"_s, u"k=1"_s, u""_s});
    IniFile ini(path());
    ini.writeString(u"B"_s, u"x"_s, u"2"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(), gbkLines({u"[A]"_s, u"k=1"_s, u""_s, u"[B]"_s, u"x=2"_s}));
}

TEST_F(IniFileTest, ReadsLfAndCrLfLineEndsAndWritesCrLf)
{
    // Mixes both kinds of line end and leaves the last line without one. Saving brings them all to
    // CR LF, also after k3.
    writeBytes("[A]\nk1=1\r\nk2=2\n[B]\r\nk3=3");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(u"A"_s, u"k1"_s), u"1"_s);
    EXPECT_EQ(ini.readString(u"A"_s, u"k2"_s), u"2"_s);
    EXPECT_EQ(ini.readString(u"B"_s, u"k3"_s), u"3"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(), QByteArray("[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk3=3\r\n"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndIsCreatedOnSave)
{
    IniFile ini(path(u"none.ini"_s));
    EXPECT_FALSE(ini.exists());
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(ini.hasSection(u"MAIN"_s));
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"A"_s, u"d"_s), u"d"_s);

    // The write changes only the object in memory; the file comes into being with save.
    ini.writeString(u"MAIN"_s, u"A"_s, u"1"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(u"none.ini"_s), QByteArray("[MAIN]\r\nA=1\r\n"));
}

TEST_F(IniFileTest, EraseSectionRemovesItsHeaderAndLines)
{
    writeGbkLines({u"[A]"_s, u"k=1"_s, u""_s, u"[B]"_s, u"k=2"_s});
    IniFile ini(path());
    ini.eraseSection(u"a"_s);
    EXPECT_FALSE(ini.hasSection(u"A"_s));
    ASSERT_TRUE(ini.save());
    // The blank line between the sections belonged to A and goes with it, so the file now begins
    // with [B].
    EXPECT_EQ(readBytes(), gbkLines({u"[B]"_s, u"k=2"_s}));
}

// Bytes that are no GBK text stay as they were when the file is written back: a stray
// byte, a lead byte without its second byte, and one cut off at the very end.
TEST_F(IniFileTest, UndecodableBytesSurviveARewrite)
{
    // The length is given because the text holds raw bytes: 8 + 10 + 10 + 8 + 8 = 44. It has to be
    // counted again when the text is edited.
    const QByteArray stored("[MAIN]\r\n;\xff\xfe note\r\nNAME=\x81\x20x\r\nPORT=1\r\nTAIL=ab\xb0", 44);
    writeBytes(stored);
    IniFile ini(path());
    ASSERT_TRUE(ini.readable());
    // This key stands behind the damaged lines, so finding it shows that a bad byte does not
    // swallow the line end after it.
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"PORT"_s), u"1"_s);
    ini.writeString(u"MAIN"_s, u"PORT"_s, u"2"_s);
    ini.writeString(u"MAIN"_s, u"NEW"_s, u"中文"_s);
    ASSERT_TRUE(ini.save());
    QByteArray expected = stored;
    expected.replace("PORT=1", "PORT=2");
    // The last line had no line end and stops in the middle of a character. It must get its CR LF
    // before the new key follows, or the stray byte would run into the new text.
    expected.append("\r\n");
    expected.insert(expected.size(), QStringEncoder("GBK").encode(u"NEW=中文\r\n"_s));
    EXPECT_EQ(readBytes(), expected);
}

// A file that exists but cannot be read is never written over: what it holds would be
// lost. (A link to a file whose reading fails stands for it; a rewrite would replace
// the link.)
TEST_F(IniFileTest, UnreadableFileIsNeverWrittenOver)
{
    // Needs Linux: the link target exists, but reading it from the start fails.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, path()));
    // Built without a path and then loaded, because only load returns whether the reading worked.
    IniFile ini;
    EXPECT_FALSE(ini.load(path()));
    EXPECT_TRUE(ini.exists());
    EXPECT_FALSE(ini.readable());
    // Changing the object in memory is still possible; it is save that has to refuse.
    ini.writeString(u"MAIN"_s, u"A"_s, u"1"_s);
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    // Saved elsewhere it may be.
    EXPECT_TRUE(ini.saveAs(path(u"copy.ini"_s)));
}

} // namespace
