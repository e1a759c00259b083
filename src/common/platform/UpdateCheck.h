#pragma once

#include <QString>

class IniFile;

// The check for a newer program at start. "AutoUpdate.ini" in the program folder
// names the update server: a folder (a mounted share or any path) where
// "UpdateFileList.ini" lists, per program, the files that belong to it. When a listed
// file there differs in date from the installed one, the updater program is started
// and this program ends, so that the updater can replace the files.
//
// AutoUpdate.ini: [Option] AutoUpdateMode (a number, not 0: the check runs),
// DefaultServer (the key of [ServerList] to use, default "server"), Updater (the
// updater's file name in the program folder, default "RAZovoDururu.exe"), ExeName
// (written: this program's name, for the updater to start it again); [ServerList]
// entries "folder[@user[/password]]".

// Returns true when the updater was started: the program is to end.
bool CheckForUpdate(const QString &programId, int mode);

// A server entry split into its folder, user and password.
struct ShareEntry
{
    QString share;
    QString user;
    QString password;
};
ShareEntry splitShareEntry(const QString &entry);
// The entry as messages show it: never with its password.
QString shareEntryForDisplay(const QString &entry);

// Connecting a share is the system's business (a mount): these only check that the
// folder can be reached, and there is nothing to drop afterwards.
bool AddNetConnection(const QString &share, const QString &user, const QString &password);
bool CancelNetConnection(const QString &share);
// Splits the entry and connects, first with its user and password, then without;
// on failure tells the user and returns false.
bool ConnectShare(QString *entry, QString *user, QString *password);

// True when target is current: source and target have the same time stamp, or source
// was copied over target (which then takes source's time stamp).
bool CopyIfNewer(const QString &source, const QString &target);
// Whether a file name of the list stays inside the folders it is read against (no
// absolute path, no drive, no ".." part); other names are ignored.
bool IsListedNameInside(const QString &name);
// Whether a listed file of the section (of the local list) is on the server with a
// time stamp other than the installed copy's (a missing copy counts as other).
bool SectionChanged(const IniFile &list, const QString &section, const QString &serverFolder,
                    const QString &localFolder);
// Starts the updater with the program id ("ALL" when empty) and, for mode 1, "a";
// records ExeName and asks the program to end. Tells the user and returns false when
// the updater cannot be started.
bool LaunchUpdater(const QString &programId, int mode);

// The folder with one trailing "/"; the name of a path between its last separator and
// its last "." (empty without a ".").
QString WithTrailingSeparator(const QString &folder);
QString FileNameWithoutExt(const QString &path);
