/*
 * Turns the program's messages into calls on the installed presenter, so nothing here opens a
 * window itself. ShowWarning, ShowError and ShowInfo go through ShowMsg, which picks the icon and
 * always captions the box with AppTitle. ShowOrLogMsg chooses by its mode between a warning box
 * and a GBK text file, and the error dialog's texts are cut by errorDialogText before they are
 * shown.
 */
#include "common/messages/Messages.h"

#include "common/db/DbError.h"
#include "common/text/Gbk.h"
#include "common/messages/Presenter.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString AppTitle()
{
    return u"库存物资管理子系统"_s;
}

bool AskYesNo(const QString &text, const QString &caption)
{
    return presenter().askYesNo(caption, text);
}

void ShowMsg(const QString &text, unsigned kind)
{
    Presenter::Icon icon = Presenter::Icon::None;
    switch (kind) {
    case MsgWarning:
        icon = Presenter::Icon::Warning;
        break;
    case MsgError:
        icon = Presenter::Icon::Error;
        break;
    case MsgInformation:
        icon = Presenter::Icon::Information;
        break;
    // A kind outside the enum, such as the 3 that the command line parser passes, is still shown,
    // just without an icon.
    default:
        break;
    }
    presenter().messageBox(AppTitle(), text, icon);
}

void ShowWarning(const QString &text)
{
    ShowMsg(text, MsgWarning);
}

void ShowError(const QString &text)
{
    ShowMsg(text, MsgError);
}

void ShowInfo(const QString &text)
{
    ShowMsg(text, MsgInformation);
}

QString errorFileName(const QDateTime &localTime)
{
    // 5 March 2024, 14:07:09 gives "error_20240305140709.txt".
    return u"error_"_s + localTime.toString(u"yyyyMMddHHmmss"_s) + u".txt"_s;
}

void ShowOrLogMsg(const QString &text, const QString &mode)
{
    if (mode == u"0"_s) {
        ShowWarning(text);
    } else if (mode == u"1"_s) {
        QFile file(QDir::current().filePath(errorFileName(QDateTime::currentDateTime())));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(toGbk(text + u"\r\n"_s));
    }
}

ErrorDialogText errorDialogText(const QString &message, const QString &detail)
{
    ErrorDialogText result;
    // The rule counts bytes of the GBK text, but "*" and ":" are single bytes that no
    // GBK character contains as its second byte (those start at 0x40), so character
    // positions cut the text at the same places.
    const qsizetype star = message.indexOf(u'*');
    if (star < 0) {
        result.shortMessage = message;
    } else {
        const qsizetype colon = message.indexOf(u':'); // -1 when there is none: start at 0
        // For "Err:disk full*E12" the colon is at 3 and the star at 13, so 9 characters from
        // position 4 give "disk full". A first colon behind the star leaves the short message
        // empty.
        result.shortMessage = colon < star ? message.mid(colon + 1, star - colon - 1) : QString();
    }
    result.details = message + u"\r\n"_s + detail;
    return result;
}

void ShowErrorDialog(const QString &caption, const QString &message, const QString &detail)
{
    const ErrorDialogText text = errorDialogText(message, detail);
    presenter().errorDialog(caption.isEmpty() ? AppTitle() : caption, text.shortMessage,
                            text.details);
}

void ShowErrorDialog(const QString &caption, const DbError &error)
{
    ShowErrorDialog(caption, error.message(), error.databaseText());
}
