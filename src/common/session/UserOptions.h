#pragma once

#include <QList>
#include <QString>

// The logged-in user's own options, rows of XT_YHCS00 (YGBH00, NAME00, VALUE0),
// loaded with the system parameters and written by the options window. An option
// without a row keeps its current value, so after a change of user whose table is
// empty the previous user's options stay in force.
struct UserOptions
{
    QString WZ_HZSRM = QStringLiteral("中文 (简体) - 智能 ABC"); // input method for Chinese text
    bool WZ_DJYS = true;        // alternating row colours
    bool WZ_SFTSQR = false;     // ask to confirm right after saving
    int WZ_FZSRM_FHJLS = 10;    // rows returned by the lookups
    short WZ_FZSRM_PPFX = 0;    // match mode: 0 prefix, 1 contains
    short WZ_FZSRM_CXFS = 2;    // field searched: 0 code, 1 name, 2 pinyin, 3 wubi initials
    bool WZ_SFTSSH = false;     // ask to audit right after confirming
    bool WZ_DLHXXQLD = false;   // requisition board after login
    bool WZ_DJQRSFZJDY = false; // print right after confirming

    // Takes one stored option: name and value are trimmed; a Boolean is true only for
    // "Y"; the match mode and the search field take only their stored captions and a
    // row count only a number, any other text leaves them as they are. Returns
    // whether the name is one of the options.
    bool applyRow(const QString &name, const QString &value);

    // The stored captions of the match modes and search fields, by their numbers.
    static QString matchModeCaption(int mode);
    static QString searchFieldCaption(int field);
};

// One stored option as the options window writes it: name, value and what it is.
struct UserOptionRow
{
    QString name;
    QString value;
    QString note;
};

// The nine rows of the options window, in the order they are written; the row count
// is stored as typed (rowCountText).
QList<UserOptionRow> userOptionRows(const UserOptions &options, const QString &rowCountText);

// Replaces the user's rows of these options (delete, then insert) and commits, all in
// one transaction of its own. Throws DbError; nothing is changed then.
void SaveUserOptionRows(qint64 userId, const QList<UserOptionRow> &rows);

UserOptions &userOptions();
void resetUserOptions();
