/*
 * Derives the dependent fields of a stock-in line while it is being entered and converts the
 * finished line to the values that are stored. A typed text first loses the characters refused in
 * its column, then goes to that column's rule, which checks it before writing anything to the
 * line. Price, units per package and a picked material all end in one recalculation of amount and
 * retail price. Validity months and expiry date are converted into each other by the server, using
 * the production date typed last, which is kept in memory shared across the program.
 */
#include "stockin/StockInLineRules.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "documents/DocumentEntry.h"

#include <cmath>

using namespace Qt::StringLiterals;

StockInUnitMemory &stockInMemory()
{
    static StockInUnitMemory memory;
    return memory;
}

void resetStockInMemory()
{
    // Assigns into the existing object instead of replacing it, so references already held by
    // rules objects stay valid and see the cleared values.
    stockInMemory() = StockInUnitMemory {};
}

long double RoundRetailPrice(long double x, int n)
{
    long double scale = 1.0L;
    for (int i = 0; i < n; ++i)
        scale *= 10.0L;
    // The addend pushes exact halves upward, which rintl alone would round to the even neighbour
    // in the default mode: 0.125 with n = 2 becomes 12.5000005, then 13, giving 0.13 instead of
    // 0.12.
    return std::rintl(x * scale + 4.99e-7L) / scale;
}

// Compares the type's name, not its code, ignoring surrounding blanks.
bool isVendorReturnType(const QString &typeName)
{
    return typeName.trimmed() == u"退货入库"_s;
}

namespace {

// Position of an extension field in the per-field settings arrays, or -1 for other columns;
// callers must test for -1 before indexing.
int extFieldIndex(LineField field)
{
    switch (field) {
    case LineField::XZZD01:
        return 0;
    case LineField::XZZD02:
        return 1;
    case LineField::XZZD03:
        return 2;
    case LineField::XZZD04:
        return 3;
    default:
        return -1;
    }
}

bool keepsMinus(LineField field)
{
    return field == LineField::FPH000;
}

// Only these text columns accept the letter E. Elsewhere it is dropped, so "1e5" typed as a
// quantity becomes "15" and is not read as an exponent.
bool keepsLetterE(LineField field)
{
    return field == LineField::PH0000 || field == LineField::GGXH00 || field == LineField::GG0000
        || field == LineField::WZXH00;
}

// Keeps the ASCII digits only, so "2024/05/01" becomes "20240501"; a text without digits gives an
// empty result.
QString digitsOnly(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

// The text without its sign: prices are stored as absolute values, in the scale they
// were typed with. An empty cell counts as 0.
QString absoluteText(const QString &text)
{
    const QString t = text.trimmed();
    if (!ParseDecimal(t, nullptr))
        return u"0"_s;
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return t.mid(1);
    return t;
}

QString notANumber(const QString &text)
{
    return u"“"_s + text.trimmed() + u"”不是有效的数值!"_s;
}

} // namespace

KeyVerdict StockInKeyFilter(LineField field, QChar key, const StockInSettings &settings)
{
    const int ext = extFieldIndex(field);
    // Tested before the general rules so that an "e" in a numeric extension field reports
    // DropNotANumber and not the silent Drop.
    if (ext >= 0 && settings.extFieldNumeric[size_t(ext)].trimmed() == u"Y"_s
        && (key == u' ' || isAsciiLetter(key)))
        return KeyVerdict::DropNotANumber;
    if (key == u'-' && !keepsMinus(field))
        return KeyVerdict::Drop;
    if ((key == u'e' || key == u'E') && !keepsLetterE(field))
        return KeyVerdict::Drop;
    return KeyVerdict::Accept;
}

QString StripRefusedCharacters(LineField field, const QString &text,
                               const StockInSettings &settings)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (StockInKeyFilter(field, c, settings) == KeyVerdict::Accept)
            kept += c;
    }
    return kept;
}

// Example: 3 packages of 10 units at a package price of 25 store a quantity of 30 and a unit price
// of 2.5; as a vendor return the quantity is -30 and the prices stay positive.
StoredPackageValues ConvertPackageLine(const StockInLine &line, bool vendorReturn)
{
    long double units = 0.0L;
    if (!isPositiveNumber(line[LineField::BZBHSL], &units))
        throw DbError(zeroUnitsPerPackageMessage());
    const long double packagePrice = DecimalOrZero(line[LineField::CGJBZ0]);
    StoredPackageValues v;

    long double quantity = DecimalOrZero(line[LineField::BZSL00]) * units;
    // Taking the absolute value first keeps a quantity that is already negative from turning
    // positive.
    if (vendorReturn)
        quantity = -std::fabs(quantity);
    v.CRKSL0 = FormatNumber(quantity);
    v.ZHL000 = line[LineField::BZBHSL].trimmed();
    v.BZDJ00 = absoluteText(line[LineField::CGJBZ0]);
    v.CGJ000 = FormatFixed(std::fabs(UnitPriceFromPackagePrice(packagePrice, units)), 4);
    v.CKPFJ0 = v.CGJ000;
    v.CKLSJ0 = absoluteText(line[LineField::LSJ000]);

    // The amount as the grid holds it, so that a loaded line is stored again exactly.
    const QString amount = line[LineField::ZJE000].trimmed();
    // An amount that is no number is stored as 0. A return gets exactly one minus, whether the
    // grid shows "12" or "-12", and a zero amount gets none. For other types the text keeps its
    // own sign.
    if (!ParseDecimal(amount, nullptr))
        v.ZJE000 = u"0"_s;
    else if (vendorReturn && DecimalOrZero(amount) != 0.0L)
        v.ZJE000 = u"-"_s + absoluteText(amount);
    else if (vendorReturn)
        v.ZJE000 = absoluteText(amount);
    else
        v.ZJE000 = amount;
    return v;
}

QString InvoiceArrivalToStore(const QString &lineState, const QString &parameter)
{
    const QString state = lineState.trimmed();
    if (!state.isEmpty())
        return state;
    const QString p = parameter.trimmed();
    if (p == u"2"_s || p.isEmpty())
        return u"1"_s;
    if (p == u"0"_s)
        return u"2"_s;
    if (p == u"1"_s)
        return u"0"_s;
    return {};
}

QString InvoiceArrivalCaption(const QString &state, const QString &parameter)
{
    // A line without a state is captioned by what would be stored for it: parameter "1" leads to
    // state "0" and so to "未到".
    const QString s
        = state.trimmed().isEmpty() ? InvoiceArrivalToStore({}, parameter) : state.trimmed();
    if (s == u"0"_s)
        return u"未到"_s;
    if (s == u"1"_s)
        return u"已到"_s;
    return {};
}

// The settings are copied, so later changes to the caller's object have no effect here. The
// session and the memory are only referred to and must outlive the rules.
StockInLineRules::StockInLineRules(const StockInSettings &settings, SqlSession *server,
                                   StockInUnitMemory &memory)
    : m_settings(settings), m_server(server), m_memory(memory)
{
}

QString StockInLineRules::typed(StockInLine &line, LineField field, const QString &text) const
{
    const QString t = StripRefusedCharacters(field, text, m_settings);
    switch (field) {
    case LineField::BZSL00:
        return quantityTyped(line, t);
    case LineField::CGJBZ0:
        return priceTyped(line, t);
    case LineField::BZBHSL:
        return unitsPerPackageTyped(line, t);
    case LineField::SCRQ00:
        return productionDateTyped(line, t);
    case LineField::YXQ000:
        return monthsTyped(line, t);
    case LineField::SXRQ00:
        return expiryTyped(line, t);
    case LineField::FPRQ00:
        line[field] = digitsOnly(t);
        return {};
    // Takes either the caption or the stored code. An emptied cell becomes "2" rather than an
    // empty text, because an empty state would fall back to the parameter's default when stored.
    case LineField::FPDWQK: {
        const QString v = t.trimmed();
        if (v == u"未到"_s || v == u"0"_s)
            line[field] = u"0"_s;
        else if (v == u"已到"_s || v == u"1"_s)
            line[field] = u"1"_s;
        else if (v.isEmpty() || v == u"2"_s)
            line[field] = u"2"_s;
        else
            return u"发票情况只能选择“未到”或“已到”!"_s;
        return {};
    }
    default:
        line[field] = t;
        return {};
    }
}

// Only the amount depends on the quantity; the retail price is left alone. With a price of 2.5 and
// two decimals, a quantity of 3 gives 7.50. An empty text is accepted and counts as 0.
QString StockInLineRules::quantityTyped(StockInLine &line, const QString &text) const
{
    const QString t = text.trimmed();
    long double quantity = 0.0L;
    if (!t.isEmpty() && !ParseDecimal(t, &quantity))
        return notANumber(t);
    const long double price = DecimalOrZero(line[LineField::CGJBZ0]);
    line[LineField::ZJE000]
        = FormatFixed(RoundAmount(quantity * price, m_settings.decimals), m_settings.decimals);
    line[LineField::BZSL00] = t;
    return {};
}

QString StockInLineRules::priceTyped(StockInLine &line, const QString &text) const
{
    QString t = text.trimmed();
    long double price = 0.0L;
    if (!t.isEmpty() && !ParseDecimal(t, &price))
        return notANumber(t);
    // A price is kept to four places at most; the amount follows the kept price.
    if (DecimalPlaces(t) > 4) {
        // Example: 1.23456 is kept as 1.2346, in the cell as well as for the amount.
        price = RoundAmount(price, 4);
        t = FormatFixed(price, 4);
    }
    // Must be written before priceChanged, which reads the price from the line.
    line[LineField::CGJBZ0] = t;
    priceChanged(line);
    return {};
}

// Zero and negative values are refused because the retail price is divided by the units per
// package.
QString StockInLineRules::unitsPerPackageTyped(StockInLine &line, const QString &text) const
{
    if (!isPositiveNumber(text))
        return zeroUnitsPerPackageMessage();
    line[LineField::BZBHSL] = text.trimmed();
    priceChanged(line);
    return {};
}

void StockInLineRules::priceChanged(StockInLine &line) const
{
    const int n = m_settings.decimals;
    const long double price = DecimalOrZero(line[LineField::CGJBZ0]);
    const long double quantity = DecimalOrZero(line[LineField::BZSL00]);
    line[LineField::ZJE000] = FormatFixed(RoundAmount(price * quantity, n), n);
    // Without units per package there is no price per unit to derive; the retail
    // price stays as it was.
    long double units = 0.0L;
    if (!isPositiveNumber(line[LineField::BZBHSL], &units))
        return;
    const long double markup = DecimalOrZero(line[LineField::WZJCL0]);
    // The markup is a fraction: package price 25, 10 units and markup 0.15 give 1.15 * 25 / 10 =
    // 2.875, kept as 2.88 with two decimals.
    line[LineField::LSJ000] = FormatFixed(RoundRetailPrice((markup + 1.0L) * price / units, n), n);
}

QString StockInLineRules::productionDateTyped(StockInLine &line, const QString &text) const
{
    const QString date = digitsOnly(text);
    // Later conversions on other lines use this date too, and clearing the cell clears it for
    // them. Months and expiry already on this line are not recalculated.
    m_memory.lastProductionDate = date;
    line[LineField::SCRQ00] = date;
    return {};
}

// Reads the shared memory and not the line's own SCRQ00, so the result depends on the order in
// which dates were typed.
QString StockInLineRules::conversionDate(const QString &typedValue) const
{
    if (typedValue.trimmed().isEmpty())
        return {};
    return m_memory.lastProductionDate.trimmed();
}

QVariant StockInLineRules::serverValue(const QString &sql, const QVariantList &params) const
{
    if (!m_server)
        throw DbError(u"数据库连接未打开"_s);
    return m_server->scalar(sql, params);
}

QString StockInLineRules::monthsTyped(StockInLine &line, const QString &text) const
{
    const QString months = text.trimmed();
    // An empty text passes this check and still goes to the server, with an empty production date.
    for (QChar c : months) {
        if (c < u'0' || c > u'9')
            return u"有效期(月)只能输入整数!"_s;
    }
    // Runs before the line is touched, so a DbError leaves both fields as they were. A null result
    // clears the expiry date.
    const QVariant expiry
        = serverValue(u"select SF_WZ_YXQZHSXRQ(?, ?)"_s, {months, conversionDate(months)});
    line[LineField::SXRQ00] = expiry.isNull() ? QString() : expiry.toString().trimmed();
    line[LineField::YXQ000] = months;
    return {};
}

QString StockInLineRules::expiryTyped(StockInLine &line, const QString &text) const
{
    const QString expiry = digitsOnly(text);
    // The reverse of monthsTyped, with the same order: the server is asked first, then both fields
    // are written together.
    const QVariant months
        = serverValue(u"select SF_WZ_SXQZHYXQ(?, ?)"_s, {expiry, conversionDate(expiry)});
    line[LineField::YXQ000] = months.isNull() ? QString() : months.toString();
    line[LineField::SXRQ00] = expiry;
    return {};
}

// Both ways of turning the pick down come before the first assignment, so a line is never partly
// filled. Everything derived from the price is worked out last.
StockInLineRules::Pick StockInLineRules::ApplyPickedMaterial(StockInLine &line,
                                                             const QStringList &values,
                                                             QString *error) const
{
    if (values.size() < 7 || values.at(0).trimmed().isEmpty())
        return Pick::NotPicked;
    // Result value at position p of the lookup's field list (from 1).
    auto v = [&](int p) {
        // Positions past the end of a short list read as empty, so a list of 7 values clears the
        // fields taken from later positions.
        return p <= values.size() ? values.at(p - 1) : QString();
    };
    if (!isPositiveNumber(v(4))) {
        if (error)
            *error = zeroUnitsPerPackageMessage();
        return Pick::Refused;
    }

    line[LineField::KL0000] = u"1"_s;
    line[LineField::WZMC00] = v(1);
    line[LineField::WZSXMC] = v(5);
    line[LineField::WZID00] = v(11);
    line[LineField::GJMC00] = v(2);
    line[LineField::GG0000] = v(6);
    line[LineField::WZXH00] = v(7);
    line[LineField::GGXH00] = v(23);
    line[LineField::BZDW00] = v(3);
    line[LineField::WZDW00] = v(24);
    line[LineField::ZBXH00] = v(16);
    line[LineField::ZBQNM0] = v(17);
    // The remembered manufacturer wins over the material's own only if the setting is on and an id
    // has been remembered.
    if (m_settings.takeLatestSupplier.trimmed() == u"Y"_s && !m_memory.manufacturerId.isEmpty()) {
        line[LineField::CJID00] = m_memory.manufacturerId;
        line[LineField::CJMC00] = m_memory.manufacturerName;
    } else {
        line[LineField::CJID00] = v(19);
        line[LineField::CJMC00] = v(20);
    }
    line[LineField::PH0000] = v(21);
    line[LineField::WZJCL0] = v(22);
    line[LineField::BZBHSL] = v(4);
    line[LineField::ZBDW00] = v(30);
    line[LineField::ZBDJ00] = v(29);
    const LineField ext[]
        = {LineField::XZZD01, LineField::XZZD02, LineField::XZZD03, LineField::XZZD04};
    // The extension fields come from positions 25 to 28, each under its own setting; a field whose
    // setting is off keeps its present value.
    for (int k = 0; k < 4; ++k) {
        if (m_settings.extFieldFromMaterial[size_t(k)].trimmed() == u"Y"_s)
            line[ext[k]] = v(25 + k);
    }
    // The issue price with the markup, unrounded; a picked stock-in price replaces it
    // by the rounded retail price below.
    const QString markup = v(22).trimmed();
    const long double factor = markup.isEmpty() ? 1.0L : 1.0L + DecimalOrZero(markup);
    line[LineField::LSJ000] = FormatNumber(DecimalOrZero(v(13)) * factor);
    // Needs the units per package and the markup written above, since priceChanged reads them from
    // the line. Without a picked price the line's package price and amount stay as they were.
    if (!v(8).trimmed().isEmpty()) {
        line[LineField::CGJBZ0] = v(8).trimmed();
        priceChanged(line);
    }
    return Pick::Applied;
}

StockInLine StockInLineRules::nextLine(const StockInLine &current)
{
    StockInLine line;
    line[LineField::FPH000] = current[LineField::FPH000];
    return line;
}
