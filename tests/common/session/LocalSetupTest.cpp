// What the local setup leaves for other accounts of the machine: the test cluster is
// made by the same script functions and the same wz-dbadmin as the one the run script
// makes. The socket folder lets only the server's user (and root) through, and the
// files naming the way to the database are for their owner alone.

#include "common/text/IniFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

TEST(LocalSetupTest, SocketFolderAndIniFilesAreForTheirOwnersOnly)
{
    const TestCluster &c = TestCluster::get();
    const bool grouped = getuid() == 0 && !qEnvironmentVariableIsEmpty("WZ_SOCKET_GROUP");
    EXPECT_EQ(modeOf(c.host), grouped ? 0750 : 0700) << c.host.toStdString();
    for (const QString &name : {u"Login.INI"_s, u"FirstLogin.INI"_s}) {
        const QString path = QDir(c.iniDir).filePath(name);
        EXPECT_EQ(modeOf(path), 0600) << path.toStdString();
    }
}

TEST(LocalSetupTest, CredentialFilesAreWrittenForTheirOwnerAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Login.INI"_s);
    // A file kept from before, readable by everyone, and a new one.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[MAIN]\r\nUSERNAME=vj_Hospital\r\n");
    old.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const QString &file : {path, dir.filePath(u"FirstLogin.INI"_s)}) {
        IniFile ini(file);
        ini.writeString(u"MAIN"_s, u"SERVERNAME"_s, u"/tmp/x:5432/db"_s);
        ini.setOwnerOnly(true);
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
        EXPECT_EQ(IniFile(file).readString(u"MAIN"_s, u"SERVERNAME"_s), u"/tmp/x:5432/db"_s);
    }
    EXPECT_EQ(IniFile(path).readString(u"MAIN"_s, u"USERNAME"_s), u"vj_Hospital"_s);
}

} // namespace
