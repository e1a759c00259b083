/*
 * Rounds amounts and converts them between text and long double. ParseDecimal is the gate from
 * text to number: DecimalOrZero and DecimalPlaces both go by its verdict. FormatFixed and
 * FormatNumber do not call RoundAmount, so a value that needs its half-way rule has to be rounded
 * before it is formatted.
 */
#include "common/text/AmountRounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int AmountDecimals(const QString &WZ_SYDJJEBLSWXS)
{
    const QString v = WZ_SYDJJEBLSWXS.trimmed();
    if (v == u"4"_s)
        return 4;
    if (v == u"3"_s)
        return 3;
    return 2;
}

QString AmountDisplayFormat(int decimals)
{
    return u"0."_s + QString(decimals, u'0');
}

namespace {

long double powerOfTen(int n)
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    for (int i = 0; i > n; --i)
        p /= 10.0L;
    return p;
}

} // namespace

long double RoundAmount(long double x, int n)
{
    const long double scale = powerOfTen(n);
    // For -2.675 and n = 2 the sum is about -267.49995, which gives -2.67: a negative half moves
    // towards zero.
    const long double addend = 4.99L * powerOfTen(-(n + 3));
    // rintl follows the current rounding mode, which the program never changes from
    // its default: to nearest, ties to even.
    return std::rintl(x * scale + addend) / scale;
}

bool ParseDecimal(const QString &text, long double *value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    // A null pointer asks for the syntax check alone, as DecimalPlaces does. Only ASCII characters
    // get this far, so toLatin1 loses nothing.
    if (value) {
        const QByteArray latin = t.toLatin1();
        *value = std::strtold(latin.constData(), nullptr);
    }
    return true;
}

long double DecimalOrZero(const QString &text)
{
    long double v = 0.0L;
    return ParseDecimal(text, &v) ? v : 0.0L;
}

int DecimalPlaces(const QString &text)
{
    if (!ParseDecimal(text, nullptr))
        return -1;
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    if (point < 0)
        return 0;
    qsizetype end = t.size();
    // For "7.000" the end moves back from 5 to 2, just behind the point, and the result is 2 - 1 -
    // 1 = 0.
    while (end > point + 1 && t[end - 1] == u'0')
        --end;
    return int(end - point - 1);
}

QString FormatFixed(long double value, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", n, value);
    QString text = QString::fromLatin1(buffer);
    // -0.001 with n = 2 prints as "-0.00"; with no digit from 1 to 9 in it, the sign is dropped.
    if (text.startsWith(u'-')) {
        bool nonZero = false;
        for (qsizetype i = 1; i < text.size(); ++i)
            nonZero = nonZero || (text[i] >= u'1' && text[i] <= u'9');
        if (!nonZero)
            text.remove(0, 1);
    }
    return text;
}

QString FormatNumber(long double value)
{
    // The logarithm of zero is minus infinity, from which no number of places can be derived.
    if (value == 0.0L)
        return u"0"_s;
    char buffer[64];
    // Fixed notation with enough places for 15 significant digits, then the zeros
    // that carry no information are cut off.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int places = std::max(0, 14 - magnitude);
    std::snprintf(buffer, sizeof buffer, "%.*Lf", places, value);
    QString text = QString::fromLatin1(buffer);
    // 300 prints with 12 places and is cut to "300". From 1e14 up there are no places and no
    // point, and the final zeros belong to the number.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0"_s)
        text = u"0"_s;
    return text;
}
