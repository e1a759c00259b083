#include "app/LoginKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

// The characters a key press types, the way a key-press filter of the edit sees
// them: keys that type nothing (arrows, Delete, Tab, function keys) never reach it,
// and a paste arrives as its control character.
QString typedText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste))
        return QString(QChar(0x16));
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab
        || event->key() == Qt::Key_Delete)
        return {};
    return event->text();
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isEditKey(QChar c)
{
    return c == u'\b' || c == u'\r' || c == u'\n';
}

} // namespace

bool LoginCodeKeyAllowed(const QKeyEvent *event)
{
    const QString text = typedText(event);
    for (const QChar c : text) {
        if (!isEditKey(c) && !isAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

bool PasswordKeyAllowed(const QKeyEvent *event)
{
    const QString text = typedText(event);
    for (const QChar c : text) {
        if (isEditKey(c))
            continue;
        const bool printable = c.unicode() > 0x20 && c.unicode() < 0x7f;
        if (!printable || c == u'"' || c == u'\'' || c == u'\\')
            return false;
    }
    return true;
}
