/*
 * Small helpers that turn one text or date into another or check it, with no state between calls.
 * Results come back by value, except in FindDuplicateText, which reports through its reference
 * parameters.
 */
#include "common/text/TextRoutines.h"

#include "common/text/HisPublic.h"

#include <limits>

using namespace Qt::StringLiterals;

QString IncNumberText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // The largest 64-bit number is returned as it is, since adding one would overflow.
    if (!ok || n == std::numeric_limits<qint64>::max())
        return t;
    // The conversion drops leading zeros: "0099" gives "100", one character short, so one zero
    // goes back in.
    QString next = QString::number(n + 1);
    if (next.size() < t.size()) {
        // Zeros go between the sign and the digits, so "-05" stays three characters.
        const qsizetype at = next.startsWith(u'-') ? 1 : 0;
        next.insert(at, QString(t.size() - next.size(), u'0'));
    }
    return next;
}

bool IsValidDate8(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    if (t.size() != 8 || !IsAllDigits(t))
        return false;
    // Eight digits may still name no day: "20230229" fails here because 2023 has no 29 February.
    return QDate::fromString(t, u"yyyyMMdd"_s).isValid();
}

QString DateToYYYYMMDD(const QDate &date)
{
    return QString::number(date.year()) + u"%1"_s.arg(date.month(), 2, 10, QChar(u'0'))
        + u"%1"_s.arg(date.day(), 2, 10, QChar(u'0'));
}

QString FormatDate8(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 8)
        return text;
    return t.left(4) + u'.' + t.mid(4, 2) + u'.' + t.mid(6, 2);
}

QString DigitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

void FindDuplicateText(const QStringList &texts, QString &duplicate, bool &unique)
{
    unique = true;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 keeps a text from matching itself. For a, b, b, a the result is "a",
        // as the first text is compared with all later ones first.
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (texts[i] == texts[j]) {
                unique = false;
                duplicate = texts[i];
                return;
            }
        }
    }
}

QString PadText(const QString &text, int length, QChar pad, QChar side)
{
    if (text.size() >= length)
        return text;
    const QString fill(length - text.size(), pad);
    return (side == u'R' || side == u'r') ? text + fill : fill + text;
}
