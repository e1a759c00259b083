/*
 * Checks how an error message is split into a short text and details, which dialog or message box
 * each call brings up, and what is written to disk instead when a message is logged. The pure text
 * rules are tested directly on errorDialogText and errorFileName. Calls that would show something
 * are read back from scripted().entries(), in the order they were made, so the counts presume an
 * empty record at the start of a test. The logging tests change the current folder, because
 * ShowOrLogMsg is given no path and its file turns up there.
 */
#include "common/messages/Messages.h"
#include "common/text/Gbk.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using Kind = ScriptedPresenter::Kind;

namespace {

struct DialogTextCase
{
    // Ends up as the last part of the test's name, so it must be unique within the table and made
    // of letters, digits or underscores, as GoogleTest demands.
    const char *name;
    QString message;
    QString detail;
    QString shortMessage;
};

class ErrorDialogTextTest : public ::testing::TestWithParam<DialogTextCase>
{
};

TEST_P(ErrorDialogTextTest, ShortMessageAndDetails)
{
    const DialogTextCase &c = GetParam();
    const ErrorDialogText t = errorDialogText(c.message, c.detail);
    EXPECT_EQ(t.shortMessage, c.shortMessage);
    // The details keep the whole message, with the prefix and the star that the short message
    // drops, so nothing is lost by the shortening.
    EXPECT_EQ(t.details, c.message + u"\r\n"_s + c.detail);
}

// The short message ends before the star and begins after the first ASCII colon: "a:b:c*d" gives
// "b:c". Without a star the message stays whole, colon included. A first colon behind the star
// leaves nothing, and so does one right before it. The full-width colon is ordinary text and cuts
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rule, ErrorDialogTextTest,
    ::testing::Values(
        DialogTextCase {"DuplicateData", u"数据出错,可能是数据重复.*"_s,
                        u"ERROR: duplicate key value violates unique constraint"_s,
                        u"数据出错,可能是数据重复."_s},
        DialogTextCase {"NoStarKeepsColon", u"保存失败:库存不足"_s, u"明细"_s,
                        u"保存失败:库存不足"_s},
        DialogTextCase {"StarAlone", u"*"_s, u"x"_s, QString()},
        DialogTextCase {"ColonAfterStar", u"出错*原因:未知"_s, QString(), QString()},
        DialogTextCase {"PrefixTextTail", u"ORA-20001:库存不足*尾部说明"_s, u"d"_s, u"库存不足"_s},
        DialogTextCase {"FirstColonCounts", u"a:b:c*d"_s, QString(), u"b:c"_s},
        DialogTextCase {"ColonRightBeforeStar", u"前缀:*"_s, QString(), QString()},
        DialogTextCase {"FullWidthColonIsText", u"提示：内容*尾"_s, QString(), u"提示：内容"_s},
        DialogTextCase {"EmptyDetail", u"出错了"_s, QString(), u"出错了"_s},
        DialogTextCase {"EmptyMessage", QString(), u"detail"_s, QString()}),
    [](const ::testing::TestParamInfo<DialogTextCase> &p) { return p.param.name; });

// The line break stands even when no detail follows it, and the star stays in the details.
TEST(MessagesTest, EmptyDetailLeavesMessageAndLineBreak)
{
    EXPECT_EQ(errorDialogText(u"出错了*"_s, {}).details, u"出错了*\r\n"_s);
}

TEST(MessagesTest, ShowErrorDialogPassesShortMessageAndDetails)
{
    ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, u"duplicate key"_s);
    // An assertion that ends the test, because the entry read next exists only if something was
    // shown.
    ASSERT_EQ(scripted().entries().size(), 1);
    const auto e = scripted().last();
    EXPECT_EQ(e.kind, Kind::ErrorDialog);
    EXPECT_EQ(e.caption, u"错误"_s);
    EXPECT_EQ(e.text, u"数据出错,可能是数据重复."_s);
    EXPECT_EQ(e.details, u"数据出错,可能是数据重复.*\r\nduplicate key"_s);
}

TEST(MessagesTest, ShowErrorDialogWithoutCaptionUsesSystemTitle)
{
    ShowErrorDialog(QString(), u"连接中断"_s, QString());
    // Compared with the literal title; the tests that compare with AppTitle() alone would follow
    // it unnoticed if it changed.
    EXPECT_EQ(scripted().last().caption, u"库存物资管理子系统"_s);
    EXPECT_EQ(AppTitle(), u"库存物资管理子系统"_s);
}

struct KindCase
{
    unsigned kind;
    Kind shown;
};

class ShowMsgTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ShowMsgTest, KindChoosesIconAndCaptionIsSystemTitle)
{
    ShowMsg(u"库存不足"_s, GetParam().kind);
    ASSERT_EQ(scripted().entries().size(), 1);
    const auto e = scripted().last();
    EXPECT_EQ(e.kind, GetParam().shown);
    EXPECT_EQ(e.caption, AppTitle());
    EXPECT_EQ(e.text, u"库存不足"_s);
}

// Kinds 0, 1 and 2 have an icon each. Every other number tried, up to the largest unsigned value,
// must fall back to the plain box, so the kind may not be used unchecked as an index.
INSTANTIATE_TEST_SUITE_P(Kinds, ShowMsgTest,
                         ::testing::Values(KindCase {0, Kind::Warning}, KindCase {1, Kind::Error},
                                           KindCase {2, Kind::Information},
                                           KindCase {3, Kind::Plain}, KindCase {255, Kind::Plain},
                                           KindCase {UINT_MAX, Kind::Plain}));

TEST(MessagesTest, ShortcutsUseTheirKinds)
{
    ShowWarning(u"w"_s);
    ShowError(u"e"_s);
    ShowInfo(u"i"_s);
    ASSERT_EQ(scripted().entries().size(), 3);
    EXPECT_EQ(scripted().entries().at(0).kind, Kind::Warning);
    EXPECT_EQ(scripted().entries().at(1).kind, Kind::Error);
    EXPECT_EQ(scripted().entries().at(2).kind, Kind::Information);
    for (const auto &e : scripted().entries())
        EXPECT_EQ(e.caption, AppTitle());
}

TEST(MessagesTest, AskYesNoPassesCaptionAndReturnsAnswer)
{
    // The answers are used up in order: true goes to the first question and false to the second.
    scripted().answer({true, false});
    EXPECT_TRUE(AskYesNo(u"是否删除该单据?"_s, u"删除确认"_s));
    EXPECT_FALSE(AskYesNo(u"是否退出?"_s, u"询问"_s));
    ASSERT_EQ(scripted().entries().size(), 2);
    EXPECT_EQ(scripted().entries().at(0).kind, Kind::Question);
    EXPECT_EQ(scripted().entries().at(0).caption, u"删除确认"_s);
    EXPECT_EQ(scripted().entries().at(0).text, u"是否删除该单据?"_s);
    EXPECT_EQ(scripted().entries().at(1).caption, u"询问"_s);
}

TEST(MessagesTest, ErrorFileNameIsFourteenDigitsOnTheTwentyFourHourClock)
{
    // Single digits are padded, so 7:08:09 on 5 March becomes 20240305070809; the second date
    // shows that 23 hours are not turned into 11.
    EXPECT_EQ(errorFileName(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              u"error_20240305070809.txt"_s);
    EXPECT_EQ(errorFileName(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
              u"error_19991231235959.txt"_s);
}

// Runs a test in an empty folder of its own as the current folder, and goes back
// to the folder before afterwards.
class ShowOrLogMsgTest : public ::testing::Test
{
protected:
    // The current folder belongs to the whole process, so the old one is noted before the change.
    // TearDown goes back to it before m_dir is destroyed, so the folder is no longer in use when
    // it is removed.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }
    QByteArray contents(const QString &name) const
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        // A file that cannot be opened gives a marker text, since an empty result would look like
        // an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void removeFiles()
    {
        for (const QString &f : files())
            QFile::remove(QDir(m_dir.path()).filePath(f));
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(ShowOrLogMsgTest, ModeZeroShowsWarningAndWritesNothing)
{
    ShowOrLogMsg(u"读卡器未连接"_s, u"0"_s);
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_EQ(scripted().last().caption, AppTitle());
    EXPECT_EQ(scripted().last().text, u"读卡器未连接"_s);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ShowOrLogMsgTest, ModeOneWritesGbkFileAndShowsNothing)
{
    const QString text = u"读卡器未连接: 端口 COM1"_s;
    // The second may turn over during the call, so the time is taken on both sides and the file
    // may bear either name.
    const QDateTime before = QDateTime::currentDateTime();
    ShowOrLogMsg(text, u"1"_s);
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_TRUE(scripted().entries().isEmpty());
    const QStringList written = files();
    ASSERT_EQ(written.size(), 1);
    const QString name = written.first();
    EXPECT_TRUE(name == errorFileName(before) || name == errorFileName(after))
        << name.toStdString();
    // The bytes are compared, which fixes both the GBK encoding and the line break at the end.
    EXPECT_EQ(contents(name), toGbk(text) + QByteArray("\r\n"));
}

TEST_F(ShowOrLogMsgTest, SecondFileOfTheSameSecondReplacesTheFirst)
{
    // Both calls must fall into one second; a run that straddles a second boundary
    // is repeated.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // An attempt that straddled a second has left two files, which would spoil the count of
        // the next one.
        removeFiles();
        const QDateTime before = QDateTime::currentDateTime();
        // The first text is the longer one: were the file overwritten without being cut, the tail
        // of it would remain and the comparison would fail.
        ShowOrLogMsg(u"第一条很长的错误信息,比第二条长"_s, u"1"_s);
        ShowOrLogMsg(u"第二条"_s, u"1"_s);
        const QDateTime after = QDateTime::currentDateTime();
        // Equal names before and after mean that both calls in between fell into that same second.
        if (errorFileName(before) != errorFileName(after))
            continue;
        ASSERT_EQ(files(), QStringList {errorFileName(before)});
        EXPECT_EQ(contents(errorFileName(before)), toGbk(u"第二条"_s) + QByteArray("\r\n"));
        return;
    }
    FAIL() << "no two calls fell into the same second";
}

TEST_F(ShowOrLogMsgTest, OtherModesNeitherShowNorWrite)
{
    // The mode is compared as text, neither trimmed nor turned into a number: "00" is not "0" and
    // " 1" is not "1".
    for (const QString &mode : {u"2"_s, QString(), u"3"_s, u"00"_s, u" 1"_s}) {
        ShowOrLogMsg(u"读卡器未连接"_s, mode);
        EXPECT_TRUE(scripted().entries().isEmpty()) << mode.toStdString();
        EXPECT_TRUE(files().isEmpty()) << mode.toStdString();
    }
}

} // namespace
