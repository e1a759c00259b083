/*
 * Decides at program start whether an update server holds other files than the installed ones and,
 * if so, hands over to a separate updater program. CheckForUpdate drives the run: it reads the
 * settings, has ConnectShare confirm the server folder, refreshes the local file list and lets
 * SectionChanged compare time stamps. Only after a difference does LaunchUpdater start the updater
 * and ask this application to exit. Files are compared by modification time alone, so CopyIfNewer
 * must carry the source's time over to its copy. Paths are built by plain concatenation, which
 * needs folders that end in a separator.
 */
#include "common/platform/UpdateCheck.h"

#include "common/platform/AppExit.h"
#include "common/text/IniFile.h"
#include "common/messages/Presenter.h"
#include "common/platform/ProgramLauncher.h"
#include "common/session/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kListName = u"UpdateFileList.ini"_s;

QString autoUpdateIniPath()
{
    return session().ProgramDir + u"AutoUpdate.ini"_s;
}

void showError(const QString &caption, const QString &text)
{
    presenter().messageBox(caption, text, Presenter::Icon::Error);
}

// A list written on the hospital's other workstations separates folders with "\".
QString listedPath(const QString &name)
{
    QString path = name.trimmed();
    path.replace(u'\\', u'/');
    return path;
}

} // namespace

QString WithTrailingSeparator(const QString &folder)
{
    // Only "/" counts as a separator here: " /mnt/upd " becomes "/mnt/upd/", and a folder that
    // already ends in "/" is only trimmed.
    const QString f = folder.trimmed();
    return f.endsWith(u'/') ? f : f + u'/';
}

QString FileNameWithoutExt(const QString &path)
{
    // lastIndexOf gives -1 when nothing is found, so a bare file name starts at 0. In
    // "/opt/his/main.exe" the last separator is at 8, the name starts at 9 and the result is
    // "main".
    const qsizetype start
        = std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')}) + 1;
    const QString name = path.mid(start);
    // The dot is searched in the name alone, so one in a folder does not count: "a.b/prog" gives
    // an empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

ShareEntry splitShareEntry(const QString &entry)
{
    // The first "@" and the first "/" after it decide, so a password may contain both characters
    // but a folder cannot contain "@". "/mnt/upd@bob/x/y" gives "/mnt/upd", "bob" and "x/y".
    const qsizetype at = entry.indexOf(u'@');
    if (at < 0)
        return {entry, {}, {}};
    const QString credentials = entry.mid(at + 1);
    const qsizetype slash = credentials.indexOf(u'/');
    if (slash < 0)
        return {entry.left(at), credentials, {}};
    return {entry.left(at), credentials.left(slash), credentials.mid(slash + 1)};
}

QString shareEntryForDisplay(const QString &entry)
{
    const ShareEntry e = splitShareEntry(entry);
    return e.user.isEmpty() ? e.share : e.share + u'@' + e.user;
}

bool AddNetConnection(const QString &share, const QString &user, const QString &password)
{
    Q_UNUSED(user);
    Q_UNUSED(password);
    const QFileInfo folder(share);
    return folder.isDir() && folder.isReadable();
}

bool CancelNetConnection(const QString &share)
{
    Q_UNUSED(share);
    return true;
}

bool ConnectShare(QString *entry, QString *user, QString *password)
{
    const QString configured = *entry;
    ShareEntry e = splitShareEntry(configured);
    // The caller's user and password count only for an entry without "@"; an entry with one uses
    // its own, even when they are empty.
    if (!configured.contains(u'@')) {
        e.user = *user;
        e.password = *password;
    }
    // On success *entry is reduced to the bare folder, which the caller can join with file names.
    // When both attempts fail, the three arguments keep what they held.
    if (AddNetConnection(e.share, e.user, e.password)) {
        *entry = e.share;
        *user = e.user;
        *password = e.password;
        return true;
    }
    if (AddNetConnection(e.share, {}, {})) {
        *entry = e.share;
        user->clear();
        password->clear();
        return true;
    }
    showError(u"错误提示"_s, shareEntryForDisplay(configured)
                                 + u"无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"_s);
    return false;
}

bool CopyIfNewer(const QString &source, const QString &target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    // Any difference in time leads to a copy, not just a newer source, so an older file put back
    // on the server is taken over too.
    if (to.exists() && from.lastModified() == to.lastModified())
        return true;
    QDir().mkpath(to.absolutePath());
    // QFile::copy does not overwrite, so the old target has to go first. CheckForUpdate makes sure
    // beforehand that the source exists.
    if (to.exists() && !QFile::remove(target))
        return false;
    if (!QFile::copy(source, target))
        return false;
    // The copy carries the source's time stamp, so that it counts as current next time.
    QFile copied(target);
    // A time stamp that cannot be set is no failure: the content is current, and the next run just
    // copies again.
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

bool IsListedNameInside(const QString &name)
{
    const QString path = listedPath(name);
    if (path.isEmpty() || path.startsWith(u'/') || (path.size() > 1 && path.at(1) == u':'))
        return false;
    const QStringList parts = path.split(u'/');
    // Whole parts are compared, so "a..b.ini" is accepted while "sub/../x.ini" is not.
    return !parts.contains(u".."_s);
}

bool SectionChanged(const IniFile &list, const QString &section, const QString &serverFolder,
                    const QString &localFolder)
{
    for (const auto &[key, value] : list.entries(section)) {
        Q_UNUSED(key);
        if (value.trimmed().isEmpty() || !IsListedNameInside(value))
            continue;
        // A listed file that the server does not have is skipped, as there is nothing to fetch for
        // it.
        const QFileInfo server(serverFolder + listedPath(value));
        if (!server.exists())
            continue;
        const QFileInfo local(localFolder + listedPath(value));
        if (!local.exists() || local.lastModified() != server.lastModified())
            return true;
    }
    return false;
}

bool LaunchUpdater(const QString &programId, int mode)
{
    QStringList arguments{programId.isEmpty() ? u"ALL"_s : programId};
    if (mode == 1)
        arguments << u"a"_s;
    const QString folder = session().ProgramDir;
    IniFile settings(autoUpdateIniPath());
    const QString updater
        = folder + settings.readString(u"Option"_s, u"Updater"_s, u"RAZovoDururu.exe"_s).trimmed();
    if (!QFileInfo(updater).isExecutable()
        || !programLauncher().startDetached(updater, arguments, folder)) {
        showError(u"错误更新"_s, u"更新文件："_s + updater + u"不存在！！！"_s);
        return false;
    }
    // Programs on this platform mostly have no extension: then the name is the file name.
    const QString self = QCoreApplication::applicationFilePath();
    const QString exeName = FileNameWithoutExt(self);
    settings.writeString(u"Option"_s, u"ExeName"_s,
                         exeName.isEmpty() ? QFileInfo(self).fileName() : exeName);
    settings.save();
    requestApplicationExit();
    return true;
}

bool CheckForUpdate(const QString &programId, int mode)
{
    const QString localFolder = session().ProgramDir;
    const IniFile settings(autoUpdateIniPath());
    bool modeOk = false;
    const int updateMode
        = settings.readString(u"Option"_s, u"AutoUpdateMode"_s).trimmed().toInt(&modeOk);
    // A missing, empty or non-numeric mode turns the check off just as 0 does; the number has no
    // other effect here.
    if (!modeOk || updateMode == 0)
        return false;
    const QString serverKey
        = settings.readString(u"Option"_s, u"DefaultServer"_s, u"server"_s).trimmed();
    QString entry = settings.readString(u"ServerList"_s, serverKey).trimmed();
    if (entry.isEmpty())
        return false;

    QString user;
    QString password;
    if (!ConnectShare(&entry, &user, &password))
        return false;
    const QString share = entry;
    bool changed = false;
    try {
        const QString serverFolder = WithTrailingSeparator(share);
        if (!QFileInfo::exists(serverFolder + kListName)) {
            showError(u"错误提示"_s, u"服务器连接失败，无法完成"_s + serverFolder + kListName
                                         + u"的更新！！\r无法从服务器:"_s + serverFolder
                                         + u";取得升级信息!!!"_s);
            CancelNetConnection(share);
            return false;
        }
        // The list is copied first and then read locally, so the comparison works with the
        // server's present list.
        if (!CopyIfNewer(serverFolder + kListName, localFolder + kListName)) {
            CancelNetConnection(share);
            return false;
        }
        const IniFile list(localFolder + kListName);
        // [ExeIDList] maps the program id to the name of its section. A program without an entry
        // there is not updated, even when files of "PublicFile" differ.
        const QString section = list.readString(u"ExeIDList"_s, programId.trimmed()).trimmed();
        if (!section.isEmpty())
            changed = SectionChanged(list, section, serverFolder, localFolder)
                || SectionChanged(list, u"PublicFile"_s, serverFolder, localFolder);
    } catch (...) {
        // A failure on the way counts as no update: the program starts as it is.
        CancelNetConnection(share);
        return false;
    }
    // Each way out after a successful ConnectShare passes through CancelNetConnection; here it
    // comes before the updater starts.
    CancelNetConnection(share);
    // When the updater cannot be started the result is false, and the program goes on with its
    // present files.
    return changed && LaunchUpdater(programId, mode);
}
