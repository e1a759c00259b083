/*
 * Turns stored values into grid text and builds column descriptions. Display goes from the value
 * to plain text, then through the pick list, and only without a match through the date or the
 * number format. Numbers are rounded and grouped as digit strings, so no binary floating-point
 * error enters at this stage. The column builders extend one another, starting from a read-only
 * column.
 */
#include "components/GridColumn.h"

#include "common/text/HisPublic.h"
#include "common/text/TextRoutines.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

// Only the first bar splits: "A|B|C" gives "A" and "B|C", and a caption without a bar has an empty
// first part.
CaptionParts splitCaption(const QString &caption)
{
    const qsizetype bar = caption.indexOf(u'|');
    if (bar < 0)
        return {{}, caption};
    return {caption.left(bar), caption.mid(bar + 1)};
}

// Counts the places a format allows, required or optional: "0.00##" gives 4, "#,##0.00" gives 2.
int formatDecimals(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#');
         ++i)
        ++n;
    return n;
}

namespace {

// Counts only the zeros directly after the point, the places that must be shown: "0.00##" gives 2.
int requiredDecimals(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < format.size() && format[i] == u'0'; ++i)
        ++n;
    return n;
}

// Adds one to the last digit of a digit string, carrying to the left.
QString incrementDigits(QString digits)
{
    // "199" becomes "200": the nines turn to 0 until a smaller digit takes the carry.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // Reached when every digit was a nine, so the result is one digit longer: "999" becomes
    // "1000".
    return u'1' + digits;
}

} // namespace

// Text that is not a plain decimal number, such as "1e5" or a word, comes back unchanged.
QString formatDecimalText(const QString &number, const QString &format)
{
    QString t = number.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(u'.');
    QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return number;
    for (const QString &part : {whole, fraction}) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return number;
        }
    }
    if (whole.isEmpty())
        whole = u"0"_s;

    const int decimals = formatDecimals(format);
    if (fraction.size() > decimals) {
        // Only the first dropped digit decides, so halves round away from zero: 2.345 with "0.00"
        // becomes 2.35.
        const bool up = fraction[decimals] >= u'5';
        fraction.truncate(decimals);
        if (up) {
            // Whole part and fraction are joined so the carry can cross the point: "9.996" with
            // "0.00" gives "999", then "1000". Splitting from the right yields "10" and "00"
            // despite the extra digit.
            QString digits = incrementDigits(whole + fraction);
            whole = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    }
    // Padded to the full length first, then trimmed to the required places: "1.2" with "0.0##"
    // goes from "200" back to "2".
    fraction = fraction.leftJustified(decimals, u'0');
    // Optional decimals ("#") go when they are zero.
    const int required = requiredDecimals(format);
    while (fraction.size() > required && fraction.endsWith(u'0'))
        fraction.chop(1);

    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (format.contains(u',')) {
        // Works from the right so earlier positions stay valid: "1234567" gets a comma at 4, then
        // at 1, giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    // Tested after rounding, so "-0.004" with "0.00" shows "0.00" without a minus sign.
    const bool zero = whole == u"0"_s
        && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    QString result = whole;
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    return negative && !zero ? u'-' + result : result;
}

QString columnDisplayText(const WzGridColumn &column, const QVariant &value)
{
    if (value.isNull())
        return {};
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDate:
        text = DateToYMD(true, value.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        text = DateToYMD(true, dt.date());
        // A time of exactly midnight is left out, so such a value looks like a plain date.
        if (dt.time() != QTime(0, 0))
            text += u' ' + dt.time().toString(u"hh:mm:ss"_s);
        break;
    }
    default:
        text = value.toString();
    }
    // Compares the text made above, so dates must be listed in that form. The first match wins and
    // skips both formats below.
    for (const auto &[stored, shown] : column.pickList) {
        if (stored == text)
            return shown;
    }
    if (column.ymdDate)
        return FormatDate8(text);
    if (!column.displayFormat.isEmpty())
        return formatDecimalText(text, column.displayFormat);
    return text;
}

// Bool and the char types are not counted as integers.
bool isIntegerType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isNumberType(QMetaType type)
{
    return isIntegerType(type) || type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

WzGridColumn ReadOnlyColumn(const QString &field, const QString &caption, int width)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.readOnly = true;
    return c;
}

WzGridColumn NumberColumn(const QString &field, const QString &caption, int width,
                          const QString &format)
{
    WzGridColumn c = ReadOnlyColumn(field, caption, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.displayFormat = format;
    return c;
}

QString QuantityDisplayFormat()
{
    // One required whole digit and up to 20 optional decimals: "1.500" shows as "1.5" and "2.000"
    // as "2".
    return u"0."_s + QString(20, u'#');
}

WzGridColumn QuantityColumn(const QString &field, const QString &caption, int width)
{
    return NumberColumn(field, caption, width, QuantityDisplayFormat());
}

WzGridColumn YmdColumn(const QString &field, const QString &caption, int width)
{
    WzGridColumn c = ReadOnlyColumn(field, caption, width);
    c.ymdDate = true;
    return c;
}

// Takes and returns the column by value, so the call can wrap another builder and leaves the
// caller's column unchanged.
WzGridColumn WithFooter(WzGridColumn column, FooterKind kind, const QString &text)
{
    column.footerKind = kind;
    column.footerText = text;
    return column;
}

WzGridColumn HiddenColumn(WzGridColumn column, bool hide)
{
    // Sets the flag both ways: with hide false, a column that was hidden becomes visible.
    column.visible = !hide;
    return column;
}

QList<WzGridColumn> ExtFieldColumns()
{
    QList<WzGridColumn> columns;
    for (int i = 1; i <= 4; ++i) {
        // Gives XZZD01 to XZZD04, each name serving as both field and caption.
        const QString field = QStringLiteral("XZZD0%1").arg(i);
        columns << HiddenColumn(ReadOnlyColumn(field, field));
    }
    return columns;
}
