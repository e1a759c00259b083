// The update check at start against a folder standing in for the update server.
#include "common/platform/AppExit.h"
#include "common/text/IniFile.h"
#include "common/platform/ProgramLauncher.h"
#include "support/RecordingLauncher.h"
#include "common/session/Session.h"
#include "common/platform/UpdateCheck.h"
#include "support/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Two fixed times. Files stamped kOld on both sides count as equal, so a test makes a difference
// by restamping one of them on the share.
const QDateTime kOld(QDate(2024, 1, 10), QTime(8, 0));
const QDateTime kNew(QDate(2024, 3, 1), QTime(9, 30));

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &stamp)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    // The bytes must be on disk before the time is set; a later write of the buffer would stamp
    // the file with the present time again.
    f.flush();
    f.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// Sets up two sibling folders under one temporary root: program/ for the installed program with
// its AutoUpdate.ini, and share/ for the server with its UpdateFileList.ini. CheckForUpdate finds
// the first through session().ProgramDir, reads the server's entry there and compares the listed
// files. A start of the updater is recorded in m_launcher.
class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session outlives the test, so its program folder is kept here and put back in
        // TearDown.
        m_savedDir = session().ProgramDir;
        session().ProgramDir = program();
        m_share = m_root.path() + u"/share/"_s;
        QDir().mkpath(m_share);
        // The updater beside the program.
        writeFile(program() + u"RAZovoDururu.exe"_s, "#!/bin/sh\n", kOld);
        // Writing the file gives it no right to be executed, so that is added here to let it pass
        // for a program.
        QFile(program() + u"RAZovoDururu.exe"_s)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        IniFile settings(program() + u"AutoUpdate.ini"_s);
        settings.writeString(u"Option"_s, u"AutoUpdateMode"_s, u"1"_s);
        settings.writeString(u"Option"_s, u"DefaultServer"_s, u"server"_s);
        // The entry is the folder, then "@" and the user, then "/" and the password, the form that
        // splitShareEntry takes apart.
        settings.writeString(u"ServerList"_s, u"server"_s, m_share + u"@upd/secret"_s);
        ASSERT_TRUE(settings.save());

        resetFiles();
    }
    void TearDown() override { session().ProgramDir = m_savedDir; }

    // The share's list, and the same files on the share and in the program folder.
    void resetFiles()
    {
        // ExeIDList leads from the subsystem K to the section KFILES that lists its files;
        // PublicFile holds a further list. The layout is listed with a backslash but written to
        // disk with a slash, so the check has to treat both as separators to find it.
        IniFile list(m_share + u"UpdateFileList.ini"_s);
        list.writeString(u"ExeIDList"_s, u"K"_s, u"KFILES"_s);
        list.writeString(u"KFILES"_s, u"1"_s, u"wz-storeroom"_s);
        list.writeString(u"KFILES"_s, u"2"_s, u"layouts\\库存物资入库单.json"_s);
        list.writeString(u"PublicFile"_s, u"1"_s, u"common.dat"_s);
        ASSERT_TRUE(list.save());
        // Program and share hold the same files.
        for (const QString &name : {u"wz-storeroom"_s, u"layouts/库存物资入库单.json"_s,
                                    u"common.dat"_s}) {
            writeFile(m_share + name, "v1", kOld);
            writeFile(program() + name, "v1", kOld);
        }
    }

    QString program() const { return m_root.path() + u"/program/"_s; }
    QString exeName()
    {
        // The file is opened anew for each call, so the result shows what CheckForUpdate has saved
        // in the meantime.
        return IniFile(program() + u"AutoUpdate.ini"_s).readString(u"Option"_s, u"ExeName"_s);
    }

    QTemporaryDir m_root;
    QString m_share;
    QString m_savedDir;
    RecordingLauncher m_launcher;
};

} // namespace

TEST_F(UpdateCheckTest, AFileOfOtherDateOnTheServerStartsTheUpdater)
{
    struct Case
    {
        const char *what;
        QString name; // file changed on the share; empty: nothing changed
        QDateTime stamp;
        bool updates;
    };
    // What counts is a difference in date, not a newer one: the last row puts a file three days
    // older on the share, and that starts the updater too.
    const Case cases[] = {
        {"same dates everywhere", QString(), kOld, false},
        {"the program itself is newer", u"wz-storeroom"_s, kNew, true},
        {"a file in a folder", u"layouts/库存物资入库单.json"_s, kNew, true},
        {"an older file is a different one too", u"common.dat"_s, kOld.addDays(-3), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Files, recorded starts and the request to exit carry over from row to row, so all three
        // are reset before each.
        resetFiles();
        m_launcher.starts.clear();
        resetApplicationExit();
        if (!c.name.isEmpty())
            writeFile(m_share + c.name, "v2", c.stamp);
        EXPECT_EQ(CheckForUpdate(u"K"_s, 1), c.updates);
        if (c.updates) {
            // A start is recorded as one text divided by bars: the updater's path, then "K a",
            // then the program folder.
            EXPECT_EQ(m_launcher.starts, QStringList({program() + u"RAZovoDururu.exe|K a|"_s + program()}));
            // The settings must name the running program, without its folder. In this test that is
            // the test executable itself.
            EXPECT_EQ(exeName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
            EXPECT_TRUE(applicationExitRequested());
        } else {
            EXPECT_TRUE(m_launcher.starts.isEmpty());
            EXPECT_FALSE(applicationExitRequested());
        }
        // The list came over from the server.
        EXPECT_TRUE(QFile::exists(program() + u"UpdateFileList.ini"_s));
        EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    }
}

// Names in the list come from the server and are joined to a folder, so those that lead out of it
// must be passed over. The list gets a name that climbs with a slash, one with a backslash and an
// absolute path, and none of them may cause an update.
TEST_F(UpdateCheckTest, ListedNamesThatLeaveTheFolderAreIgnored)
{
    IniFile list(m_share + u"UpdateFileList.ini"_s);
    list.writeString(u"KFILES"_s, u"3"_s, u"../x"_s);
    list.writeString(u"KFILES"_s, u"4"_s, m_root.path() + u"/y"_s);
    list.writeString(u"KFILES"_s, u"5"_s, u"..\\x"_s);
    ASSERT_TRUE(list.save());
    writeFile(m_root.path() + u"/x"_s, "elsewhere", kNew);
    writeFile(m_root.path() + u"/y"_s, "elsewhere", kNew);
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    EXPECT_TRUE(m_launcher.starts.isEmpty());
    // A name may start inside and still end outside, as a/../../x does: one folder down, two up.
    // Drive letters and backslashes count on every platform, not just on Windows.
    for (const QString &name : {u"../x"_s, u"/etc/y"_s, u"a/../../x"_s, u"C:\\x"_s, u"..\\x"_s})
        EXPECT_FALSE(IsListedNameInside(name)) << name.toStdString();
    for (const QString &name : {u"x"_s, u"layouts\\a.json"_s, u"a/b/c"_s})
        EXPECT_TRUE(IsListedNameInside(name)) << name.toStdString();
}

// The program on the share is changed first, so a check that went ahead would find something to
// do.
TEST_F(UpdateCheckTest, NothingIsReadWithoutTheSwitchOrTheServer)
{
    writeFile(m_share + u"wz-storeroom"_s, "v2", kNew);
    IniFile settings(program() + u"AutoUpdate.ini"_s);
    settings.writeString(u"Option"_s, u"AutoUpdateMode"_s, u"0"_s);
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    // The list is copied over in a normal check, so its absence shows that the server was left
    // alone.
    EXPECT_FALSE(QFile::exists(program() + u"UpdateFileList.ini"_s));

    settings.writeString(u"Option"_s, u"AutoUpdateMode"_s, u"1"_s);
    // This name has no entry in ServerList. The check ends there without a message, as if updating
    // were switched off.
    settings.writeString(u"Option"_s, u"DefaultServer"_s, u"other"_s);
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_TRUE(m_launcher.starts.isEmpty());
}

// Three failures in turn, each with its own message. All return false, which lets the program go
// on starting.
TEST_F(UpdateCheckTest, FailuresAreToldAndTheProgramStartsAsItIs)
{
    writeFile(m_share + u"wz-storeroom"_s, "v2", kNew);

    // The updater cannot be started.
    m_launcher.result = false;
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    EXPECT_EQ(scripted().last().caption, u"错误更新"_s);
    EXPECT_EQ(scripted().last().text,
              u"更新文件："_s + program() + u"RAZovoDururu.exe不存在！！！"_s);
    EXPECT_FALSE(applicationExitRequested());
    // After the failed start no program name is left in the settings, and the program has not been
    // asked to exit either.
    EXPECT_EQ(exeName(), QString());

    // The list is missing on the server.
    scripted().clear();
    QFile::remove(m_share + u"UpdateFileList.ini"_s);
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    EXPECT_EQ(scripted().last().caption, u"错误提示"_s);
    // Only the beginning is compared, as further text may follow it.
    EXPECT_TRUE(scripted().last().text.startsWith(u"服务器连接失败，无法完成"_s + m_share
                                                  + u"UpdateFileList.ini的更新！！"_s));

    // The server cannot be reached: the message names the entry, never its password.
    scripted().clear();
    IniFile settings(program() + u"AutoUpdate.ini"_s);
    // The folder does not exist. Folder and user may appear in the message, but the password after
    // the slash may not.
    settings.writeString(u"ServerList"_s, u"server"_s, u"/nowhere/upd@upd/secret"_s);
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(CheckForUpdate(u"K"_s, 1));
    EXPECT_EQ(scripted().texts(Kind::Error),
              QStringList({u"/nowhere/upd@upd无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"_s}));
    // Looks through everything that was shown, not just the error boxes.
    EXPECT_FALSE(scripted().texts().join(u'|').contains(u"secret"_s));
}

TEST(ShareEntry, FolderUserAndPassword)
{
    struct Case
    {
        QString entry, share, user, password;
    };
    // The user starts after the "@" and ends at the first slash behind it, so slashes before the
    // "@" belong to the folder and later ones to the password: "wz/pw/2" is the user wz with the
    // password pw/2.
    const Case cases[] = {
        {u"/mnt/upd"_s, u"/mnt/upd"_s, QString(), QString()},
        {u"/mnt/upd@wz"_s, u"/mnt/upd"_s, u"wz"_s, QString()},
        {u"/mnt/upd@wz/pw/2"_s, u"/mnt/upd"_s, u"wz"_s, u"pw/2"_s},
    };
    for (const Case &c : cases) {
        const ShareEntry e = splitShareEntry(c.entry);
        EXPECT_EQ(e.share, c.share);
        EXPECT_EQ(e.user, c.user);
        EXPECT_EQ(e.password, c.password);
    }
    EXPECT_EQ(FileNameWithoutExt(u"/opt/wz/bin/wz-storeroom.exe"_s), u"wz-storeroom"_s);
    EXPECT_EQ(FileNameWithoutExt(u"C:\\HIS\\RAZovoDururu.exe"_s), u"RAZovoDururu"_s);
    // A name without an extension gives an empty text, not the name itself, so callers cannot take
    // the result for granted.
    EXPECT_EQ(FileNameWithoutExt(u"/opt/wz/bin/wz-storeroom"_s), QString());
    // Blanks at both ends are removed before the separator is added.
    EXPECT_EQ(WithTrailingSeparator(u" /mnt/upd "_s), u"/mnt/upd/"_s);
}
