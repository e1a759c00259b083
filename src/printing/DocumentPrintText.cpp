/*
 * Turns amounts, dates and document ids into the texts that prints and statements use. Amounts
 * stay decimal text or whole ten-thousandths, never floating point, and RoundDecimalText does the
 * rounding for the line, total, number and breakdown texts. For a breakdown, ids checked by
 * DocumentId or DocumentIdList go through BigintArrayLiteral into the query of ReadCategorySums,
 * whose ordered rows BuildCategoryBreakdown joins into text and adds up.
 */
#include "printing/DocumentPrintText.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "printing/PrintFonts.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar kFigureSpace = QChar(0x2007);
constexpr QChar kEnSpace = QChar(0x2002);

struct DecimalParts
{
    bool negative = false;
    QString digits; // integer part, no leading zeros except a single "0"
    QString fraction;
};

// Accepts an optional sign, digits and at most one point: ".5" and "5." pass, while "1e3", "1,000"
// and a lone "." give none.
std::optional<DecimalParts> parseDecimal(const QString &text)
{
    const QString t = text.trimmed();
    DecimalParts p;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        p.negative = t[i] == u'-';
        ++i;
    }
    bool point = false;
    bool any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            any = true;
            (point ? p.fraction : p.digits) += c;
        } else {
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    while (p.digits.size() > 1 && p.digits.startsWith(u'0'))
        p.digits.remove(0, 1);
    if (p.digits.isEmpty())
        p.digits = u"0"_s;
    return p;
}

// Adds one to the last digit of a digit string, carrying to the left.
QString increment(QString digits)
{
    qsizetype i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // Every digit was 9, so the text grows by one: "999" becomes "1000".
    return u"1"_s + digits;
}

} // namespace

QString RoundDecimalText(const QString &text, int decimals, DecimalRounding rounding)
{
    DecimalParts p = parseDecimal(text).value_or(DecimalParts {false, u"0"_s, {}});
    QString fraction = p.fraction;
    // Padding guarantees a digit at index decimals, the one that decides the rounding.
    if (fraction.size() < decimals + 1)
        fraction += QString(decimals + 1 - fraction.size(), u'0');
    // The kept digits are joined without the point so that a carry runs from fraction into integer
    // part: 9.995 at 2 gives "999", then "1000", split again as "10.00".
    QString kept = p.digits + fraction.left(decimals);
    const QChar next = fraction[decimals];
    const QString rest = fraction.mid(decimals + 1);
    bool up = false;
    if (rounding == DecimalRounding::HalfAwayFromZero) {
        up = next >= u'5';
    } else {
        const bool restNonZero = rest.contains(QRegularExpression(u"[1-9]"_s));
        const int last = kept.back().unicode() - u'0';
        // An exact half goes up only when the last kept digit is odd: at 2 decimals 0.125 gives
        // 0.12 and 0.135 gives 0.14, but 0.1251 gives 0.13.
        up = next > u'5' || (next == u'5' && (restNonZero || last % 2 == 1));
    }
    if (up)
        kept = increment(kept);
    QString whole = kept.left(kept.size() - decimals);
    const QString frac = kept.right(decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = u"0"_s;
    // Decided after rounding, so a negative amount that rounds to zero loses its sign.
    const bool zero = !QString(whole + frac).contains(QRegularExpression(u"[1-9]"_s));
    QString out = (p.negative && !zero ? u"-"_s : QString()) + whole;
    if (decimals > 0)
        out += u'.' + frac;
    return out;
}

qint64 TenThousandths(const QString &text)
{
    QString fixed = RoundDecimalText(text, 4);
    const bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    // With exactly four decimals, dropping the point multiplies by 10000: "12.3457" becomes
    // 123457.
    fixed.remove(u'.');
    const qint64 v = fixed.toLongLong();
    return negative ? -v : v;
}

QString TenThousandthsText(qint64 value, int decimals, DecimalRounding rounding)
{
    const qint64 a = value < 0 ? -value : value;
    // The remainder needs its leading zeros: 10050 is "1.0050", and would read 1.50 without them.
    // The sign is added separately because the quotient of a small negative value is 0.
    QString text = QString::number(a / 10000) + u'.'
        + QString::number(a % 10000).rightJustified(4, u'0');
    if (value < 0)
        text.prepend(u'-');
    return RoundDecimalText(text, decimals, rounding);
}

QString PadFigure(const QString &text, int width)
{
    // A figure too long for its field is returned whole, never cut.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), kFigureSpace) + text;
}

QString PadTitle(const QString &text, int width)
{
    // Width counts GBK bytes, two for a Chinese character: four such characters in a field of 60
    // get 52 spaces.
    const int bytes = GbkByteLength(text);
    if (bytes >= width)
        return text;
    return QString(width - bytes, kEnSpace) + text;
}

QString LineAmountText(const QString &amount, int decimals)
{
    const int width = decimals == 4 ? 10 : decimals == 3 ? 9 : 8;
    return PadFigure(RoundDecimalText(amount, decimals), width);
}

QString TotalAmountText(qint64 tenThousandths, int decimals)
{
    // Totals with 2 and 3 decimals share width 9: 1205000 at 2 gives "120.50" behind three figure
    // spaces.
    const int width = decimals == 4 ? 11 : 9;
    return PadFigure(TenThousandthsText(tenThousandths, decimals), width);
}

QString ChineseDate(const QString &yyyymmdd)
{
    const QString t = yyyymmdd.trimmed();
    if (t.size() != 8 || !t.contains(QRegularExpression(u"^[0-9]{8}$"_s)))
        return {};
    return t.left(4) + u"年"_s + t.mid(4, 2) + u"月"_s + t.mid(6, 2) + u"日"_s;
}

QString NumberText(const QString &decimalText)
{
    const std::optional<DecimalParts> p = parseDecimal(decimalText);
    // Text that parseDecimal rejects, such as an exponent form, passes through trimmed but
    // otherwise unchanged.
    if (!p)
        return decimalText.trimmed();
    // Fifteen significant digits, then the zeros that carry nothing are cut.
    const int significant = p->digits == u"0"_s ? 0 : int(p->digits.size());
    // "123.4500" has three integer digits, so it is rounded to 12 decimals and then cut to
    // "123.45".
    int decimals = 15 - significant;
    if (significant == 0) {
        // Leading zeros of the fraction are not significant.
        qsizetype lead = 0;
        while (lead < p->fraction.size() && p->fraction[lead] == u'0')
            ++lead;
        // For "0.00123" two zeros lead, so 17 decimals keep 15 significant digits.
        decimals = int(lead) + 15;
    }
    QString text = RoundDecimalText(decimalText, std::max(0, decimals));
    // Zeros are cut only behind a point; otherwise "100" would shrink to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0"_s ? u"0"_s : text;
}

CategoryBreakdown BuildCategoryBreakdown(const QList<CategorySum> &rows, int decimals)
{
    CategoryBreakdown b;
    QString previous;
    bool first = true;
    for (const CategorySum &row : rows) {
        const QString level1 = row.level1.trimmed();
        const QString level2 = row.level2.trimmed();
        const QString amount = RoundDecimalText(row.amount, decimals);
        // The total adds the amounts at four decimals, not as shown: two rows of 0.005 at 2
        // decimals each show 0.01, and the total is also 0.01.
        b.total += TenThousandths(row.amount);
        // The flag makes the first row open a group even when its level-1 name is empty and so
        // equals the initial previous.
        if (first || level1 != previous) {
            if (b.text.isEmpty())
                b.text = level1 + u'(' + level2 + u':' + amount;
            else
                b.text += u");"_s + level1 + u'(' + level2 + u':' + amount;
        } else {
            b.text += u',' + level2 + u':' + amount;
        }
        previous = level1;
        first = false;
    }
    return b;
}

QList<CategorySum> ReadCategorySums(const QList<qint64> &docIds)
{
    // The ids are bound as one array value, so the statement text is the same for any number of
    // documents.
    QSqlQuery q = hisDb().select(
        u"select WZSXMC, WZEJFL, sum(ZJE000) from VW_WZ_RCKMX0 where RCKID0 = any(?::bigint[])"
        " group by WZSXMC, WZEJFL order by WZSXMC, WZEJFL"_s,
        {BigintArrayLiteral(docIds)});
    QList<CategorySum> rows;
    while (q.next())
        rows << CategorySum {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return rows;
}

std::optional<qint64> DocumentId(const QString &text)
{
    const QString t = text.trimmed();
    // Eighteen digits always fit in a qint64, so the conversion below cannot overflow.
    if (t.isEmpty() || t.size() > 18 || !t.contains(QRegularExpression(u"^[0-9]+$"_s)))
        return std::nullopt;
    const qint64 id = t.toLongLong();
    if (id <= 0)
        return std::nullopt;
    return id;
}

std::optional<QList<qint64>> DocumentIdList(const QString &text)
{
    QList<qint64> ids;
    for (const QString &part : text.split(u',')) {
        // Blank parts are skipped, so "12,,15," gives 12 and 15; duplicates and order are kept.
        if (part.trimmed().isEmpty())
            continue;
        const std::optional<qint64> id = DocumentId(part);
        if (!id)
            return std::nullopt;
        ids << *id;
    }
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

QString BigintArrayLiteral(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    // PostgreSQL's array text form: 12 and 15 give "{12,15}", an empty list "{}", which matches no
    // row.
    return u'{' + parts.join(u',') + u'}';
}
