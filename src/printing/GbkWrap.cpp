#include "printing/GbkWrap.h"

#include "common/text/Gbk.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The GBK length of each character (surrogate pairs as one character).
int charBytes(const QString &text, qsizetype at, qsizetype *length)
{
    *length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return int(toGbk(text.mid(at, *length)).size());
}

// The longest start of text from `at` of at most `bytes` bytes, whole characters only;
// at least one character, so that a line always moves on.
qsizetype takeBytes(const QString &text, qsizetype at, int bytes)
{
    qsizetype end = at;
    int used = 0;
    while (end < text.size()) {
        qsizetype length = 1;
        const int n = charBytes(text, end, &length);
        if (used + n > bytes && end > at)
            break;
        used += n;
        end += length;
        if (used >= bytes)
            break;
    }
    return end;
}

} // namespace

int GbkByteCount(const QString &text)
{
    return int(toGbk(text).size());
}

int LabelLineBytes(int labelWidthPixels)
{
    return std::max(1, int((labelWidthPixels - 2) / 15.0 * 2));
}

QString WrapGbkBytes(const QString &text, int bytesPerLine)
{
    const QString s = text.trimmed();
    if (bytesPerLine <= 0 || GbkByteCount(s) <= bytesPerLine)
        return s;
    QStringList lines;
    for (qsizetype at = 0; at < s.size();) {
        const qsizetype end = takeBytes(s, at, bytesPerLine);
        lines << s.mid(at, end - at);
        at = end;
    }
    return lines.join(u'\n');
}

QString WrapLongName(const QString &text)
{
    const QString s = text.trimmed();
    if (GbkByteCount(s) < 7)
        return s;
    const qsizetype first = takeBytes(s, 0, 12);
    const qsizetype second = takeBytes(s, first, 12);
    const QString rest = s.mid(first, second - first);
    return rest.isEmpty() ? s.left(first) : s.left(first) + u'\n' + rest;
}
