#pragma once

#include <QDateTime>
#include <QString>

class DbError;

// The system's title: task bar, captions of message boxes and of the error dialog
// when none is given.
QString AppTitle();

// Message kinds of ShowMsg: 0 warning, 1 error, 2 information, anything else none.
enum MsgKind : unsigned { MsgWarning = 0, MsgError = 1, MsgInformation = 2 };

bool AskYesNo(const QString &text, const QString &caption);
void ShowMsg(const QString &text, unsigned kind);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowInfo(const QString &text);
// mode "0": a warning; "1": the text goes to an error file in the current folder and
// nothing is shown; anything else: nothing at all.
void ShowOrLogMsg(const QString &text, const QString &mode);
void ShowErrorDialog(const QString &caption, const QString &message, const QString &detail);
// A database error: its message, and the server's text as the detail.
void ShowErrorDialog(const QString &caption, const DbError &error);

// What the error dialog shows for a message: the text between the first ":" and the
// first "*" (the whole message without a "*"), and as details the whole message, a
// line break and the detail.
struct ErrorDialogText
{
    QString shortMessage;
    QString details;
};
ErrorDialogText errorDialogText(const QString &message, const QString &detail);

// "error_" + yyyyMMddhhmmss + ".txt"
QString errorFileName(const QDateTime &localTime);
