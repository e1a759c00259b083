/*
 * Decides which typed characters the input controls take and how their texts are rewritten,
 * without touching a widget. One group works on a set of mask kinds: the set is normalized first,
 * then yields the edit mask and filters characters. The vx group formats numeric texts and filters
 * by a single kind. Nothing is stored, so results depend on the arguments alone.
 */
#include "components/InputControlRules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const TUserMaskType kNumbers = uvInt | uvMinusInt | uvFloat | uvMinusFloat;

bool isDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit would also take digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

TUserMaskType normalizeUserMaskType(TUserMaskType current, TUserMaskType requested)
{
    // Only newly set bits count. Adding uvInt to uvDate leaves uvInt, adding uvDate to uvInt
    // leaves uvDate, and merely removing a kind returns the request as it is. If several are added
    // at once, the later tests below win.
    const TUserMaskType added = requested & ~current;
    TUserMaskType result = requested;
    if (added & kNumbers)
        result &= ~TUserMaskType(uvDate);
    if (added & uvDate)
        result = uvDate;
    if (added & uvLetter)
        result = (result & kNumbers) | uvLetter;
    if (added & uvLowerLetter)
        result = (result & kNumbers) | uvLowerLetter;
    if (added & uvUperLetter)
        result = (result & kNumbers) | uvUperLetter;
    return result;
}

QString userMaskEditMask(TUserMaskType type)
{
    return type.testFlag(uvDate) ? u"!0000\\-00\\-00;1;_"_s : QString();
}

std::optional<QChar> userMaskChar(TUserMaskType type, QChar c, int textLength, int maxLength)
{
    if (type == TUserMaskType())
        return c;
    const bool backspace = c == u'\b';
    // A maxLength of 0 means no limit. Backspace passes at full length, or a full text could not
    // be shortened.
    if (!type.testFlag(uvDate) && maxLength > 0 && !backspace && textLength >= maxLength)
        return std::nullopt;
    if (backspace)
        return c;
    bool ok = false;
    if (isDigit(c))
        ok = bool(type & (kNumbers | uvDate));
    else if (c == u'-')
        ok = bool(type & (uvMinusInt | uvMinusFloat));
    else if (c == u'.')
        ok = bool(type & (uvFloat | uvMinusFloat));
    else if (isAsciiLetter(c))
        ok = bool(type & (uvLetter | uvLowerLetter | uvUperLetter));
    if (!ok)
        return std::nullopt;
    if (isAsciiLetter(c)) {
        // With both case kinds set, the letter keeps its case.
        if (type.testFlag(uvLowerLetter) && !type.testFlag(uvUperLetter))
            return c.toLower();
        if (type.testFlag(uvUperLetter) && !type.testFlag(uvLowerLetter))
            return c.toUpper();
    }
    return c;
}

QString vxFixLengthText(const QString &text, int fixLength)
{
    // The sign is not counted in the length: "-5" with 3 gives "-005". Longer numbers are not cut.
    const qint64 value = text.trimmed().toLongLong();
    const QString digits = QString::number(value < 0 ? -value : value)
                               .rightJustified(std::max(fixLength, 1), u'0');
    return value < 0 ? u'-' + digits : digits;
}

QString vxClearTrailingZeros(const QString &text)
{
    // Without this test "100" would shrink to "1".
    if (!text.contains(u'.'))
        return text;
    QString t = text;
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

QString vxLeaveFloatText(const QString &text, int precision, bool zeroToEmpty)
{
    const double value = text.trimmed().toDouble();
    // Tested before rounding: 0.001 with precision 2 shows "0", not an empty text.
    if (zeroToEmpty && value == 0.0)
        return {};
    return vxClearTrailingZeros(QString::number(value, 'f', precision));
}

bool vxCharAccepted(TAdvEditType type, QChar c)
{
    switch (type) {
    case etString: return true;
    case etNumeric: return isDigit(c) || c == u'-';
    case etFloat:
    case etMoney: return isDigit(c) || c == u'-' || c == u'.';
    }
    return true;
}
