#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

// Texts of the document prints: amounts in fixed formats, padded fields, Chinese dates,
// the category breakdown and the document ids that statements bind.

// Rounding of an amount to a number of decimals.
enum class DecimalRounding { HalfAwayFromZero, HalfToEven };

// The plain decimal text rounded exactly (no binary fraction on the way) to the number
// of decimals: "2.675" at 2 gives "2.68", "-0.004" gives "0.00". Blanks around it are
// ignored; a text that is no number counts as 0.
QString RoundDecimalText(const QString &text, int decimals,
                         DecimalRounding rounding = DecimalRounding::HalfAwayFromZero);
// An amount as a whole number of ten-thousandths, the fixed point in which the notes
// and breakdowns add up their amounts (digits past the fourth round half away from zero).
qint64 TenThousandths(const QString &text);
// Ten-thousandths back as a decimal text with the number of decimals.
QString TenThousandthsText(qint64 value, int decimals,
                           DecimalRounding rounding = DecimalRounding::HalfAwayFromZero);

// A figure right-aligned in a field of width characters, as "%10.4f" or "%8s" write it.
// The padding is figure spaces (U+2007), as wide as a digit, so that the figures of a
// column line up in the proportional print faces.
QString PadFigure(const QString &text, int width);
// A text right-aligned in a field of width GBK bytes, as "%60s" writes the titles. The
// padding is en spaces (U+2002), half an em like a half-width character, so that the
// title stands where a fixed-width face would put it.
QString PadTitle(const QString &text, int width);
// "%10.4f", "%9.3f" or "%8.2f" of a line amount by the decimals of amounts (4, 3, 2).
QString LineAmountText(const QString &amount, int decimals);
// "%11.4f", "%9.3f" or "%9.2f" of a total in ten-thousandths.
QString TotalAmountText(qint64 tenThousandths, int decimals);

// A stored 'YYYYMMDD' date as "YYYY年MM月DD日"; empty for anything else.
QString ChineseDate(const QString &yyyymmdd);
// A number read from the database written with up to 15 significant digits and no
// trailing zeros, as a form shows a floating-point field ("3", "0.5"); empty for NULL.
QString NumberText(const QString &decimalText);

// One row of a category breakdown: the level-1 name, the level-2 name and their sum.
struct CategorySum
{
    QString level1;
    QString level2;
    QString amount;
};
// "A(a1:120.50,a2:30.00);B(b1:8.00" - without the closing bracket, which every print
// adds itself - and the sum of every row in ten-thousandths. Names are trimmed; a name
// that repeats the previous row's level-1 name continues its group.
struct CategoryBreakdown
{
    QString text;
    qint64 total = 0;
};
CategoryBreakdown BuildCategoryBreakdown(const QList<CategorySum> &rows, int decimals);
// The breakdown rows of documents from VW_WZ_RCKMX0, ordered by level-1 and level-2 name
// so that a category is one group. Throws DbError.
QList<CategorySum> ReadCategorySums(const QList<qint64> &docIds);

// A document id as the windows pass it: decimal text of a positive whole number. None
// for anything else (a blank, a list, a quote ...).
std::optional<qint64> DocumentId(const QString &text);
// A list of document ids joined by ",": none when it is empty or any part is no id.
std::optional<QList<qint64>> DocumentIdList(const QString &text);
// The ids as one value to bind for "= any(?::bigint[])".
QString BigintArrayLiteral(const QList<qint64> &ids);
