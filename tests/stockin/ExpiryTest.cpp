#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class ExpiryTest : public DbTest
{
protected:
    // Called as line entry calls them: both values bound, texts as typed ("" = NULL).
    // NULL comes back as an empty text.
    QString expiry(const QString &months, const QString &produced)
    {
        return text(his().scalar(u"select SF_WZ_YXQZHSXRQ(?, ?)"_s, {months, produced}));
    }
    QString months(const QString &expires, const QString &produced)
    {
        return text(his().scalar(u"select SF_WZ_SXQZHYXQ(?, ?)"_s, {expires, produced}));
    }
    static QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
};

TEST_F(ExpiryTest, ExpiryFromMonths)
{
    struct Case
    {
        QString months;
        QString produced;
        QString expected;
    };
    const Case cases[] = {
        {u"12"_s, u"20240515"_s, u"20250515"_s},
        {u"24"_s, u"20231231"_s, u"20251231"_s},
        {u"0"_s, u"20240515"_s, u"20240515"_s},
        {u"1"_s, u"20240131"_s, u"20240229"_s}, // a shorter month ends on its last day
        {u"13"_s, u"20230131"_s, u"20240229"_s},
        {u"1"_s, u"20230131"_s, u"20230228"_s},
        {u"6.9"_s, u"20240115"_s, u"20240715"_s}, // whole months only
        {u"36"_s, u"2024.05.15"_s, u"20270515"_s}, // a typed date with separators
        // empty or unusable: no expiry date
        {u""_s, u"20240515"_s, u""_s},
        {u"12"_s, u""_s, u""_s},
        {u""_s, u""_s, u""_s},
        {u"12"_s, u"   "_s, u""_s},
        {u"12"_s, u"20241340"_s, u""_s},
        {u"12"_s, u"20240230"_s, u""_s},
        {u"12"_s, u"2024051"_s, u""_s},
        {u"-1"_s, u"20240515"_s, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expiry(c.months, c.produced), c.expected)
            << c.months.toStdString() << " months from " << c.produced.toStdString();
}

TEST_F(ExpiryTest, MonthsFromExpiry)
{
    struct Case
    {
        QString expires;
        QString produced;
        QString expected;
    };
    const Case cases[] = {
        {u"20250515"_s, u"20240515"_s, u"12"_s},
        {u"20250514"_s, u"20240515"_s, u"11"_s}, // one day short of a full year
        {u"20250516"_s, u"20240515"_s, u"12"_s},
        {u"20240515"_s, u"20240515"_s, u"0"_s},
        {u"20240229"_s, u"20240131"_s, u"1"_s},
        {u"20240228"_s, u"20240131"_s, u"0"_s},
        {u"2027.05.15"_s, u"20240515"_s, u"36"_s},
        // empty or unusable: the months are cleared
        {u""_s, u"20240515"_s, u""_s},
        {u"20250515"_s, u""_s, u""_s},
        {u""_s, u""_s, u""_s},
        {u"20230515"_s, u"20240515"_s, u""_s}, // expires before it was made
        {u"20251301"_s, u"20240515"_s, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(months(c.expires, c.produced), c.expected)
            << "expires " << c.expires.toStdString() << " made " << c.produced.toStdString();
}

// Typing months and then looking at the derived expiry gives the same months back.
TEST_F(ExpiryTest, TheTwoInvertEachOther)
{
    for (const QString &produced : {u"20240131"_s, u"20240229"_s, u"20231130"_s, u"20240815"_s}) {
        for (int m : {0, 1, 2, 11, 12, 13, 24, 60}) {
            const QString e = expiry(QString::number(m), produced);
            ASSERT_EQ(e.size(), 8);
            EXPECT_EQ(months(e, produced), QString::number(m))
                << m << " months from " << produced.toStdString() << " = " << e.toStdString();
        }
    }
}

TEST_F(ExpiryTest, NumbersBoundAsNumbers)
{
    EXPECT_EQ(his().scalar(u"select SF_WZ_YXQZHSXRQ(?, ?)"_s, {18, u"20240515"_s}).toString(),
              u"20251115"_s);
    EXPECT_TRUE(his().scalar(u"select SF_WZ_YXQZHSXRQ(null, null)"_s).isNull());
    EXPECT_TRUE(his().scalar(u"select SF_WZ_SXQZHYXQ(null, null)"_s).isNull());
}

} // namespace
