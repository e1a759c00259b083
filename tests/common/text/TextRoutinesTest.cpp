/*
 * Runs the shared text helpers on fixed inputs and compares the results with literals. Larger sets
 * of inputs sit in tables that one loop walks, and the loop streams the input after the check so
 * that a failing row names itself. Texts are compared through utf8 on both sides.
 */
#include "common/text/TextRoutines.h"

#include <gtest/gtest.h>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

TEST(TextRoutines, IncNumberText)
{
    // The width survives leading zeros ("0099" gives "0100") and grows only on a carry ("999"
    // gives "1000"). Text that is no whole number is only trimmed, and the largest 64-bit value
    // comes back as it was instead of wrapping.
    const std::pair<QString, QString> cases[] = {
        {u"0099"_s, u"0100"_s}, {u"999"_s, u"1000"_s},
        {u" 12 "_s, u"13"_s},   {u"A1"_s, u"A1"_s},
        {u""_s, u""_s},         {u"   "_s, u""_s},
        {u"0"_s, u"1"_s},       {u"-05"_s, u"-04"_s},
        {u" 1.5"_s, u"1.5"_s},  {u"9223372036854775807"_s, u"9223372036854775807"_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(utf8(IncNumberText(in)), utf8(out)) << utf8(in);
}

TEST(TextRoutines, IsValidDate8)
{
    // Blank counts as valid. "2024+101" has the right length, but a lenient number parser would
    // read "+1" as month 1.
    const std::pair<QString, bool> cases[] = {
        {u""_s, true},           {u"    "_s, true},      {u"20240229"_s, true},
        {u" 20021201 "_s, true}, {u"20230229"_s, false}, {u"20240230"_s, false},
        {u"2024"_s, false},      {u"2024.3.5"_s, false}, {u"2024-3-5"_s, false},
        {u"20241301"_s, false},  {u"2024+101"_s, false},
    };
    for (const auto &[in, valid] : cases)
        EXPECT_EQ(IsValidDate8(in), valid) << utf8(in);
}

TEST(TextRoutines, DatesAsStoredAndShown)
{
    EXPECT_EQ(utf8(DateToYYYYMMDD(QDate(2002, 12, 1))), "20021201");
    EXPECT_EQ(utf8(FormatDate8(u"20021201"_s)), "2002.12.01");
    EXPECT_EQ(utf8(FormatDate8(u"2002.12.01"_s)), "2002.12.01");
    EXPECT_EQ(utf8(FormatDate8(u""_s)), "");
}

TEST(TextRoutines, FormatDate8)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {u"20240305"_s, u"2024.03.05"_s},
        {u" 20240305 "_s, u"2024.03.05"_s},
        {u"2024030"_s, u"2024030"_s},
        {u"202403051"_s, u"202403051"_s},
        {u""_s, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(FormatDate8(c.text)), utf8(c.expected)) << utf8(c.text);
}

TEST(TextRoutines, FindDuplicateText)
{
    // Preset so that the first call shows the text is left alone when nothing repeats.
    QString duplicate = u"unchanged"_s;
    bool unique = false;
    FindDuplicateText({u"a"_s, u"b"_s, u"A"_s}, duplicate, unique);
    EXPECT_TRUE(unique);
    EXPECT_EQ(utf8(duplicate), "unchanged");

    FindDuplicateText({u"x"_s, u"纱布"_s, u"y"_s, u"x"_s, u"纱布"_s}, duplicate, unique);
    EXPECT_FALSE(unique);
    EXPECT_EQ(utf8(duplicate), "x"); // the first text that has a later twin
}

TEST(TextRoutines, PadText)
{
    EXPECT_EQ(utf8(PadText(u"12"_s, 5, u'0', u'L')), "00012");
    EXPECT_EQ(utf8(PadText(u"12"_s, 5, u' ', u'R')), "12   ");
    EXPECT_EQ(utf8(PadText(u"12"_s, 5, u'*', u'r')), "12***");
    // An unknown side letter pads on the left.
    EXPECT_EQ(utf8(PadText(u"12"_s, 4, u'0', u'x')), "0012");
    EXPECT_EQ(utf8(PadText(u"123456"_s, 5, u'0', u'L')), "123456");
}

} // namespace
