/*
 * Takes a return line from a lookup row or typed cells to the values it is stored with, and checks
 * the document on the way. FillReturnLine and TypeIntoLine change the line and pass through
 * recomputeAmount, so that the amount follows price and quantity. ValidateReturnLines then looks
 * for a reason to refuse the document, while StoreReturnLine applies signs and converts packages
 * to units. The return mode decides which quantity and price pair counts, so these steps agree
 * only when given the same mode. No state is kept between calls: lines, mode and settings come in
 * as arguments.
 */
#include "returns/ReturnRules.h"

#include "common/text/AmountRounding.h"
#include "documents/PackageLineRules.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Surrounding blanks are ignored, but exactly one character from 0 to 4 must remain: " 3 " parses,
// while "N", "12" and an empty value give nothing.
std::optional<ReturnMode> ReturnMode::parse(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() != 1 || v[0] < u'0' || v[0] > u'4')
        return std::nullopt;
    return ReturnMode {v[0]};
}

QString ReturnDateInvalidMessage()
{
    return u"入库日期无效，请重新选择！"_s;
}

QString ReturnModeErrorMessage()
{
    return u"系统参数WZ_WZTKZHTKXS设置有误！"_s;
}

// The loan return wins over the mode: even in a package mode, whose own direction is "1", it is
// booked with direction "2".
ReturnKind ReturnKindOf(const ReturnMode &mode, bool loanReturn)
{
    if (loanReturn)
        return {u"2"_s, QString::fromUtf16(kLoanReturnType)};
    return {mode.direction(), mode.type()};
}

// Without a valid mode the only lookup left is the department stock, and that needs both
// department stores and loans switched on. Modes 3 and 4 depend on the department stores alone.
ReturnLookup LineLookupFor(const ReturnSettings &s)
{
    const std::optional<ReturnMode> mode = ReturnMode::parse(s.returnMode);
    const bool deptStores = s.deptStores.trimmed() == u"Y"_s;
    if (!mode)
        return deptStores && s.loansOn() ? ReturnLookup::DeptStock : ReturnLookup::None;
    switch (mode->code.unicode()) {
    case u'2':
        return ReturnLookup::Issued;
    case u'3':
    case u'4':
        return deptStores ? ReturnLookup::DeptStock : ReturnLookup::Material;
    default:
        return ReturnLookup::Material;
    }
}

namespace {

// Column names are lowered here because the row's keys are lower case, so callers may write either
// case. A column the row lacks reads as an empty text.
QString text(const LookupRow &row, const char16_t *name)
{
    return row.value(QString::fromUtf16(name).toLower()).trimmed();
}

// A value without sign, as prices are stored, keeping its digits as they stand.
QString absolute(const QString &value)
{
    QString t = value.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1).trimmed();
    return t;
}

// The value made negative, its digits as they stand; 0 stays unsigned.
QString negativeOf(const QString &value)
{
    const QString t = absolute(value);
    // The sign was stripped first, so "5" and "-5" both end as "-5" and a value already negative
    // is not flipped back. An empty value becomes "0", and "0.00" stays "0.00".
    if (t.isEmpty() || DecimalOrZero(t) == 0.0L)
        return t.isEmpty() ? u"0"_s : t;
    return u'-' + t;
}

// The price typed, rounded to four decimals when it has more.
long double typedPrice(const QString &t)
{
    long double p = DecimalOrZero(t);
    if (DecimalPlaces(t) > 4)
        p = RoundAmount(p, 4);
    return p;
}

bool packageModeOf(const ReturnSettings &s)
{
    const std::optional<ReturnMode> mode = ReturnMode::parse(s.returnMode);
    return mode && mode->packages();
}

// Multiplies the pair that belongs to the entry mode: 3 packages at 12.50 give "37.50" with two
// decimals. An empty quantity leaves the amount as it stands instead of setting it to zero.
void recomputeAmount(ReturnLine &line, bool packages, int decimals)
{
    const RtField quantity = packages ? RtField::BZSL00 : RtField::CRKSL0;
    const RtField price = packages ? RtField::CGJBZ0 : RtField::CKPFJ0;
    if (line[quantity].trimmed().isEmpty())
        return;
    line[RtField::ZJE000] = FormatFixed(
        RoundAmount(DecimalOrZero(line[quantity]) * DecimalOrZero(line[price]), decimals),
        decimals);
}

} // namespace

void FillReturnLine(ReturnLine &line, const LookupRow &row, ReturnLookup source,
                    const ReturnSettings &s)
{
    // Without a lookup there is no row to copy, so only the retail price already in the line is
    // brought to the document's decimals.
    if (source == ReturnLookup::None) {
        line[RtField::LSJ000] = FormatFixed(RoundAmount(DecimalOrZero(line[RtField::LSJ000]),
                                                        s.decimals),
                                            s.decimals);
        return;
    }
    // The material lookup names its price and unit columns differently from the other two, hence
    // the choices of column below.
    const bool material = source == ReturnLookup::Material;
    line[RtField::KL0000] = u"1"_s;
    line[RtField::WZMC00] = text(row, u"WZMC00");
    line[RtField::WZSXMC] = text(row, u"WZSXMC");
    line[RtField::WZID00] = text(row, u"WZID00");
    line[RtField::GJMC00] = text(row, u"GJMC00");
    line[RtField::GG0000] = text(row, u"WZGG00");
    line[RtField::WZXH00] = text(row, u"WZXH00");
    const QString unitPrice = text(row, material ? u"CKPFJ0"
                                                 : (source == ReturnLookup::Issued ? u"cgj000"
                                                                                   : u"ckpfj0"));
    // An empty price in the row does not wipe the one in the line; the names, units and batch
    // number are overwritten even by empty values.
    if (!unitPrice.isEmpty())
        line[RtField::CKPFJ0] = unitPrice;
    const QString packagePrice = text(row, material ? u"RKDJBZ" : u"CGJBZ0");
    if (!packagePrice.isEmpty())
        line[RtField::CGJBZ0] = packagePrice;
    line[RtField::BZDW00] = text(row, u"BZDW00");
    line[RtField::WZDW00] = text(row, material ? u"JLDW00" : u"wzdw00");
    line[RtField::CJID00] = text(row, u"CJID00");
    line[RtField::CJMC00] = text(row, u"CJMC00");
    line[RtField::PH0000] = text(row, u"PH0000");
    line[RtField::GGXH00] = text(row, u"GGXH00");
    line[RtField::WZLBMC] = text(row, u"WZLBMC");
    line[RtField::WZJCL0] = text(row, u"WZJCL0");
    line[RtField::BZBHSL] = text(row, u"BZBHSL");
    // Free fields not in use keep what the line held. Those in use are copied untrimmed, unlike
    // the columns read through text().
    for (int slot = 0; slot < 4; ++slot) {
        if (s.extFieldInUse(slot))
            line[rtExtField(slot)] = row.value(rtFieldName(rtExtField(slot)).toLower());
    }
    // The markup is a fraction added to 1: a price of 10 with markup 0.15 gives 11.50 at two
    // decimals.
    const long double retail = DecimalOrZero(unitPrice)
                               * (1.0L + DecimalOrZero(line[RtField::WZJCL0]));
    line[RtField::LSJ000] = FormatFixed(RoundAmount(retail, s.decimals), s.decimals);
    // Comes last because it reads the prices set above; a quantity entered before the pick gets
    // its new amount here.
    recomputeAmount(line, packageModeOf(s), s.decimals);
}

bool TypeIntoLine(ReturnLine &line, RtField field, const QString &typed, int decimals)
{
    const QString t = typed.trimmed();
    long double v = 0.0L;
    // An empty cell counts as a number, with the value 0, so clearing a quantity or price is
    // accepted.
    const bool number = t.isEmpty() || ParseDecimal(t, &v);
    const long double markup = 1.0L + DecimalOrZero(line[RtField::WZJCL0]);
    switch (field) {
    case RtField::BZSL00:
    case RtField::CRKSL0:
        // Refused before the line is touched, so a negative or unreadable quantity leaves both
        // quantity and amount unchanged.
        if (!number || v < 0.0L)
            return false;
        line[field] = t;
        recomputeAmount(line, field == RtField::BZSL00, decimals);
        return true;
    case RtField::CGJBZ0:
    case RtField::CKPFJ0: {
        const bool packages = field == RtField::CGJBZ0;
        const long double p = number ? typedPrice(t) : 0.0L;
        // The typed text is kept as it stands up to four decimals; beyond that the rounded value
        // replaces it, "12.34567" becoming 12.3457. Unreadable text sets the price to 0, and the
        // retail price and amount are still recomputed from it before false is returned.
        line[field] = !number ? u"0"_s : (DecimalPlaces(t) > 4 ? FormatNumber(p) : t);
        // The retail price has fixed decimals here, four from a package price and two from a unit
        // price, whatever decimals the document uses for its amount.
        line[RtField::LSJ000] = packages ? FormatFixed(RoundAmount(markup * p, 4), 4)
                                         : FormatFixed(RoundAmount(markup * p, 2), 2);
        recomputeAmount(line, packages, decimals);
        return number;
    }
    case RtField::FPRQ00:
    case RtField::SXRQ00: {
        // Dates are kept as 'YYYYMMDD', whatever separators were typed.
        QString digits;
        for (QChar c : t) {
            if (c.isDigit())
                digits += c;
        }
        line[field] = digits;
        return true;
    }
    default:
        line[field] = typed;
        return true;
    }
}

// Reads the line without changing it and leaves CKPFJ0 empty in both branches. Three packages of
// 10 units are stored as quantity 30, or -30 for a loan return.
StoredReturnLine StoreReturnLine(const ReturnLine &line, const ReturnMode &mode, bool loanReturn,
                                 const QString &unitsPerPackage)
{
    StoredReturnLine s;
    s.BZDJ00 = absolute(line[RtField::CGJBZ0]);
    s.CKLSJ0 = absolute(line[RtField::LSJ000]);
    s.KL0000 = absolute(line[RtField::KL0000]);
    const long double units = DecimalOrZero(unitsPerPackage);
    const QString amount = line[RtField::ZJE000];
    if (mode.packages()) {
        // Units per package of zero or less skip the price conversion and give a unit price of 0.
        const long double unitPrice
            = units > 0.0L ? UnitPriceFromPackagePrice(DecimalOrZero(line[RtField::CGJBZ0]), units)
                           : 0.0L;
        const long double quantity = DecimalOrZero(line[RtField::BZSL00]) * units;
        s.CGJ000 = FormatNumber(std::fabs(unitPrice));
        if (loanReturn) {
            // The loan's return is stored in measuring units like every package line.
            s.CRKSL0 = negativeOf(FormatNumber(quantity));
            s.ZJE000 = negativeOf(amount);
        } else {
            // An in-type return keeps its amount as entered, sign included, with "0" standing in
            // for an empty one.
            s.CRKSL0 = FormatNumber(quantity);
            const QString typed = line[RtField::ZJE000].trimmed();
            s.ZJE000 = typed.isEmpty() ? u"0"_s : typed;
        }
        return s;
    }
    // The unit modes need no branch for the loan return, since both kinds are stored negative
    // here.
    s.CGJ000 = absolute(line[RtField::CKPFJ0]);
    s.CRKSL0 = negativeOf(line[RtField::CRKSL0]);
    s.ZJE000 = negativeOf(amount);
    return s;
}

namespace {

// "0.00" counts as missing just like an empty text.
bool emptyOrZero(const QString &t)
{
    return t.trimmed().isEmpty() || DecimalOrZero(t) == 0.0L;
}

// Text that is not a whole number yields nothing, which the callers treat as having no numeric
// cap.
std::optional<int> numericCap(const QString &lineCap)
{
    bool ok = false;
    const int n = lineCap.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<ReturnLineProblem> FirstReturnLineProblem(
    const std::vector<ReturnLine> &lines,
    const std::function<std::optional<ReturnLineProblem>(const ReturnLine &line,
                                                         const ReturnLineRefusal &refuse)> &check)
{
    for (int row = 0; row < int(lines.size()); ++row) {
        const ReturnLine &l = lines[size_t(row)];
        // The row is captured by value, so check can refuse a line without knowing its position.
        // Rows count from 0.
        const ReturnLineRefusal refuse = [row](const QString &message, RtField field) {
            return ReturnLineProblem {message, row, field};
        };
        if (l[RtField::WZMC00].trimmed().isEmpty())
            return refuse(u"物质名称不能为空!"_s, RtField::WZMC00);
        if (std::optional<ReturnLineProblem> problem = check(l, refuse))
            return problem;
    }
    return std::nullopt;
}

// The row stays -1 because the problem belongs to the document and not to one line. With "N", 12
// lines pass and 13 are refused; with "20", the 21st is too many.
std::optional<ReturnLineProblem> ReturnLineCapProblem(const QString &lineCap, int count)
{
    if (lineCap.trimmed() == u"N"_s) {
        if (count > 12)
            return ReturnLineProblem {u"一张单据最多允许输入十二条物资!"_s, -1, RtField::WZMC00};
    } else if (const std::optional<int> n = numericCap(lineCap); n && count > *n) {
        return ReturnLineProblem {u"一张单据最多允许输入"_s + QString::number(*n) + u"条物资!"_s,
                                  -1, RtField::WZMC00};
    }
    return std::nullopt;
}

// Both ends are allowed: 0 and 1 pass, 1.01 does not.
bool ReturnDiscountOutOfRange(const ReturnLine &line)
{
    const long double discount = DecimalOrZero(line[RtField::KL0000]);
    return discount < 0.0L || discount > 1.0L;
}

std::optional<ReturnLineProblem> ValidateReturnLines(const ReturnValidationInput &in,
                                                     const ReturnMode &mode,
                                                     const ReturnSettings &s)
{
    const std::vector<ReturnLine> &lines = *in.lines;
    // Must come before lines.front() below, which needs at least one line.
    if (lines.empty())
        return ReturnLineProblem {};
    const bool packages = mode.packages();
    const RtField quantity = packages ? RtField::BZSL00 : RtField::CRKSL0;
    const RtField price = packages ? RtField::CGJBZ0 : RtField::CKPFJ0;
    const QString firstCategory = lines.front()[RtField::WZSXMC].trimmed();
    QHash<QString, long double> returnedOfItem;
    const auto check = [&](const ReturnLine &l,
                           const ReturnLineRefusal &refuse) -> std::optional<ReturnLineProblem> {
        // Asked inside the line check, so a first line without a material name is reported ahead
        // of a missing returner.
        if (!in.returnerChosen && !s.variant(u"4"))
            return refuse(u"退库人不能为空!"_s, RtField::WZMC00);
        if (l[quantity].trimmed().isEmpty())
            return refuse(u"数量不能为空!"_s, quantity);
        if (!packages && s.variant(u"8")) {
            const QString wzid = l[RtField::WZID00].trimmed();
            // The reference adds up one item over the lines seen so far. With 10 issued, lines of
            // 6 and 5 pass at the first and are refused at the second, where the sum reaches 11.
            long double &returned = returnedOfItem[wzid];
            returned += DecimalOrZero(l[RtField::CRKSL0]);
            // Without a callback nothing counts as issued, so a positive quantity is refused.
            const long double issued
                = in.issuedQuantity ? DecimalOrZero(in.issuedQuantity(wzid)) : 0.0L;
            if (returned > issued)
                return refuse(u"出库数量不能大于本批次库存数!"_s, RtField::CRKSL0);
        }
        // Also catches a price that TypeIntoLine set to 0 because the text was not a number.
        if (emptyOrZero(l[price]))
            return refuse(rtFieldName(price) + u"不能为空!"_s, price);
        // StoreReturnLine multiplies packages by the units in each, so a count of zero there would
        // store no quantity.
        if (packages && !isPositiveNumber(l[RtField::BZBHSL]))
            return refuse(zeroUnitsPerPackageMessage(), RtField::BZSL00);
        if (ReturnDiscountOutOfRange(l))
            return refuse(u"扣率必须在0到1之间!"_s, RtField::CGJBZ0);
        // Only "N" forbids mixing. Each line is compared with the first one, so the later line is
        // the one refused.
        if (s.mixedCategories.trimmed() == u"N"_s && l[RtField::WZSXMC].trimmed() != firstCategory)
            return refuse(u"同一张入库单只能保存相同类别的物资!"_s, RtField::WZMC00);
        if (DecimalOrZero(l[quantity]) > 999999999.0L)
            return refuse(packages ? u"BZSL00超过有效范围!"_s : u"出入库数量超过有效范围!"_s,
                          quantity);
        if (s.strict() && l[RtField::CJMC00].trimmed().isEmpty())
            return refuse(u"厂家名称不能为空!"_s, RtField::CJMC00);
        return std::nullopt;
    };
    // Line problems are reported before the cap, so a document that is both too long and faulty
    // shows the faulty line first.
    if (std::optional<ReturnLineProblem> problem = FirstReturnLineProblem(lines, check))
        return problem;
    return ReturnLineCapProblem(s.lineCap, int(lines.size()));
}

// Asks one line ahead of the cap: from 11 lines with "N", from 19 with a cap of 20. It goes on
// asking at higher counts.
QString ReturnLineCapQuestion(const QString &lineCap, int lineCount)
{
    if (lineCap.trimmed() == u"N"_s)
        return lineCount >= 11 ? u"单据最多只能输入十二条，是否保存？"_s : QString();
    const std::optional<int> n = numericCap(lineCap);
    if (n && lineCount >= *n - 1)
        return u"单据最多只能输入"_s + QString::number(*n) + u"条，是否保存？"_s;
    return {};
}

QString ApplicationLineCapQuestion(const QString &lineCap, int lineCount, bool fromPrice)
{
    if (fromPrice)
        return ReturnLineCapQuestion(lineCap, lineCount);
    // Equality, not a lower bound: the question comes at 12 lines and not at 13.
    return lineCount == 12 ? u"单据最多只能输入十二条，是否保存？"_s : QString();
}

QString ReturnChangedElsewhereMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

QString ReturnSavedMessage(const QString &number)
{
    return u"退库单["_s + number + u"]保存成功！"_s;
}

QString ConfirmReturnQuestion()
{
    return u"是否直接确认，并增加库存？"_s;
}

QString ReturnPrintAfterConfirmQuestion()
{
    return u"确认成功!是否打印?"_s;
}

QString AuditReturnQuestion()
{
    return u"是否直接审核？"_s;
}

QString RegisterLossQuestion()
{
    return u"是否直接登记报损？"_s;
}

QString ReturnAuditLossQuestion()
{
    return u"是否执行报损审核？"_s;
}

QString PrintAfterLossAuditQuestion()
{
    return u"审核成功！是否打印?"_s;
}

QString ReturnAskCaption()
{
    return u"询问"_s;
}
