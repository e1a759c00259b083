/*
 * Checks the lines of a stock-in before saving and stops at the first problem, returning the row,
 * field and message for the window to show. Each line passes all its checks before the next is
 * looked at, and the line count is tested last. Which checks apply depends on the buyer input mode
 * and other settings. Dates are compared as yyyyMMdd text, so their format is checked before their
 * order.
 */
#include "stockin/StockInValidation.h"

#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "stockin/StockInLineRules.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The first line's category is handed back with refusals too, not just on success.
StockInValidation refuse(int row, LineField field, const QString &message,
                         const QString &firstCategory)
{
    StockInValidation v;
    v.ok = false;
    v.row = row;
    v.field = field;
    v.message = message;
    v.firstCategory = firstCategory;
    return v;
}

struct DateCheck
{
    LineField field;
    const char16_t *invalid;
};

// In the order the messages come.
constexpr DateCheck kDates[] = {
    {LineField::SXRQ00, u"失效日期错误!"},
    {LineField::FPRQ00, u"发票日期错误!"},
    {LineField::SCRQ00, u"生产日期错误!"},
};

// The most lines a document takes by WZ_CRKDSR_XZJLS, and how the messages write it:
// twelve for "N", the number it gives, no limit for any other text.
struct LineLimit
{
    int most;
    QString text;
};

// No value means no limit. "N" gives 12 and "20" gives 20, while an empty text or "Y" is not a
// number and leaves the count open.
std::optional<LineLimit> documentLineLimit(const QString &parameter)
{
    const QString limit = parameter.trimmed();
    if (limit == u"N"_s)
        return LineLimit {12, u"十二"_s};
    bool numeric = false;
    const int most = limit.toInt(&numeric);
    if (!numeric)
        return std::nullopt;
    return LineLimit {most, limit};
}

} // namespace

// Returns the captions of all empty columns, each with a leading space, such as " A, B", or an
// empty text if none is missing. firstField may be null and is left unchanged when nothing is
// missing.
QString CheckRequiredColumns(const StockInLine &line, const QList<ColumnCaption> &requiredColumns,
                             LineField *firstField)
{
    QStringList empty;
    for (const ColumnCaption &c : requiredColumns) {
        if (!line[c.field].trimmed().isEmpty())
            continue;
        if (empty.isEmpty() && firstField)
            *firstField = c.field;
        empty << u' ' + c.caption;
    }
    return empty.join(u',');
}

StockInValidation ValidateStockInLines(const std::vector<StockInLine> &lines,
                                       const StockInValidationInput &input,
                                       const StockInSettings &settings)
{
    // A document without lines is refused with no message and no row.
    if (lines.empty())
        return refuse(-1, LineField::WZMC00, {}, {});
    const QString firstCategory = lines.front()[LineField::WZSXMC];
    // Text in this form sorts like the dates themselves: "20240301" is less than "20240315".
    // input.today has to be a valid date, since an invalid one formats to an empty text.
    const QString today = input.today.toString(u"yyyyMMdd"_s);
    // Buyer input modes "1" and "2" check the buyer; the other modes check the line's
    // own values before and after its dates instead.
    const QString mode = settings.buyerInputMode.trimmed();
    const bool buyerMode = mode == u"2"_s || mode == u"1"_s;
    const bool buyerRequired = settings.siteVariant.trimmed() != u"4"_s;

    for (int row = 0; row < int(lines.size()); ++row) {
        const StockInLine &line = lines[size_t(row)];
        auto fail = [&](LineField field, const QString &message) {
            return refuse(row, field, message, firstCategory);
        };

        if (line[LineField::WZMC00].trimmed().isEmpty())
            return fail(LineField::WZMC00, u"WZMC00"_s + u"不能为空!"_s);
        // Every price per unit and every stored quantity divides or multiplies by it.
        if (!isPositiveNumber(line[LineField::BZBHSL]))
            return fail(LineField::WZMC00, zeroUnitsPerPackageMessage());

        // The buyer belongs to the whole document, so a missing one already stops at the first
        // line. Site "4" goes without this check.
        if (buyerMode) {
            if (!input.buyerGiven && buyerRequired)
                return fail(LineField::WZMC00, u"采购员不能为空!"_s);
        } else {
            if (line[LineField::BZSL00].trimmed().isEmpty())
                return fail(LineField::BZSL00, u"CRKSL0"_s + u"不能为空!"_s);
            if (line[LineField::CGJBZ0].trimmed().isEmpty())
                return fail(LineField::BZSL00, u"CGJ000"_s + u"不能为空!"_s);
            // The discount is a fraction with both ends allowed: 0.85 passes, 85 is refused.
            const long double discount = DecimalOrZero(line[LineField::KL0000]);
            if (discount < 0.0L || discount > 1.0L)
                return fail(LineField::CGJBZ0, u"KL0000"_s + u"必须在0到1之间!"_s);
        }

        for (const DateCheck &d : kDates) {
            if (!IsValidDate8(line[d.field]))
                return fail(d.field, QString::fromUtf16(d.invalid));
        }

        if (!buyerMode) {
            // Only "N" forbids mixing; the first line sets the category the others must match.
            if (settings.mixedCategories.trimmed() == u"N"_s
                && line[LineField::WZSXMC].trimmed() != firstCategory.trimmed())
                return fail(LineField::WZMC00, u"同一张入库单只能保存相同类别的物资!"_s);
            // The limit applies to single units, not packages: 1000000 packages of 1000 make
            // 1000000000 and are refused.
            const long double quantity
                = DecimalOrZero(line[LineField::BZSL00]) * DecimalOrZero(line[LineField::BZBHSL]);
            if (quantity > 999999999.0L)
                return fail(LineField::BZSL00, u"CRKSL0"_s + u"超过有效范围!"_s);
            if (settings.strictParties && line[LineField::CJMC00].trimmed().isEmpty())
                return fail(LineField::CJMC00, u"厂家名称不能为空!"_s);
        }

        const QString produced = line[LineField::SCRQ00].trimmed();
        const QString invoiced = line[LineField::FPRQ00].trimmed();
        const QString expires = line[LineField::SXRQ00].trimmed();
        // A blank date sorts before any other text, so it passes this test and the next. The
        // expiry test runs the other way and has to exclude blanks itself; expiring today is still
        // accepted.
        if (produced > today)
            return fail(LineField::SCRQ00, u"生产日期不能大于当前时间!"_s);
        if (invoiced > today)
            return fail(LineField::FPRQ00, u"发票日期不能大于当前时间!"_s);
        if (!expires.isEmpty() && expires < today)
            return fail(LineField::SXRQ00, u"失效日期不能小于当前时间!"_s);

        LineField firstEmpty = LineField::WZMC00;
        const QString empty = CheckRequiredColumns(line, input.requiredColumns, &firstEmpty);
        if (!empty.isEmpty())
            return fail(firstEmpty, empty + u"  不能为空 请重新输入!"_s);
    }

    // With "N", 12 lines pass and 13 are refused, with the cursor on the last line.
    const int count = int(lines.size());
    if (const auto limit = documentLineLimit(settings.lineLimit); limit && count > limit->most)
        return refuse(count - 1, LineField::WZMC00,
                      u"一张单据最多允许输入"_s + limit->text + u"条物资!"_s, firstCategory);

    StockInValidation ok;
    ok.ok = true;
    ok.firstCategory = firstCategory;
    return ok;
}

QString LineCapQuestion(int lineCount, const QString &lineLimit)
{
    // Asks from one line below the limit: with "N" from 11 lines on. An empty result means there
    // is nothing to ask.
    if (const auto limit = documentLineLimit(lineLimit); limit && lineCount >= limit->most - 1)
        return u"单据最多只能输入"_s + limit->text + u"条，是否保存？"_s;
    return {};
}

bool QuantityRoundsToZero(const StockInLine &line, int decimals)
{
    // Tests the package quantity after rounding, so 0.004 at 2 decimals counts as zero although it
    // was not typed as 0.
    return RoundAmount(DecimalOrZero(line[LineField::BZSL00]), decimals) == 0.0L;
}
