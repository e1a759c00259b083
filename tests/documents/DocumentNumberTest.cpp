#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class DocumentNumberTest : public DbTest
{
protected:
    QString draw(const QString &series, const QString &flag)
    {
        return m_dm->getDocumentNumber(series, flag);
    }
    QString today()
    {
        return his().scalar(u"select to_char(clock_timestamp(), 'YYMMDD')"_s).toString();
    }
};

TEST_F(DocumentNumberTest, TwelveDigitsDirectionDateAndCounter)
{
    const QString n = draw(u"WZ_RCK000"_s, u"1"_s);
    EXPECT_EQ(n.size(), 12);
    EXPECT_TRUE(QRegularExpression(u"^\\d{12}$"_s).match(n).hasMatch()) << n.toStdString();
    EXPECT_EQ(n.left(1), u"1"_s);
    EXPECT_TRUE(isServerDateOfTest(n.mid(1, 6), u"YYMMDD"_s)) << n.toStdString();
    EXPECT_EQ(n.right(5), u"00001"_s);
    EXPECT_EQ(draw(u"WZ_RCK000"_s, u"2"_s).left(1), u"2"_s);
}

// In and out documents of one series share the counter, so no two numbers of a series
// are alike whatever their direction; each series counts on its own.
TEST_F(DocumentNumberTest, DistinctWithinSeriesAcrossDirections)
{
    const QStringList drawn {draw(u"WZ_RCK000"_s, u"1"_s), draw(u"WZ_RCK000"_s, u"2"_s),
                             draw(u"wz_rck000 "_s, u"1"_s), draw(u"WZ_RCK000"_s, u"2"_s)};
    QSet<QString> counters;
    for (const QString &n : drawn)
        counters.insert(n.right(5));
    EXPECT_EQ(counters, (QSet<QString> {u"00001"_s, u"00002"_s, u"00003"_s, u"00004"_s}));
    EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()).size(), 4);

    // Numbers per storeroom: another series, its own counter.
    EXPECT_EQ(draw(u"WZ_RCK000_101"_s, u"1"_s).right(5), u"00001"_s);
    EXPECT_EQ(draw(u"WZ_RCK000_102"_s, u"1"_s).right(5), u"00001"_s);
    EXPECT_EQ(draw(u"WZ_RCK000_101"_s, u"2"_s).right(5), u"00002"_s);
    EXPECT_EQ(draw(u"WZ_RCK000"_s, u"1"_s).right(5), u"00005"_s);
}

// The number belongs to the saving transaction: a save that fails gives it back.
TEST_F(DocumentNumberTest, DrawnInsideTheCallersTransaction)
{
    const QString first = draw(u"WZ_RCK000"_s, u"1"_s);
    EXPECT_TRUE(his().inTransaction());
    EXPECT_EQ(checkCount(u"WZ_DJHKZ0"_s), 0); // nothing committed yet
    his().rollback();
    EXPECT_EQ(draw(u"WZ_RCK000"_s, u"1"_s), first);
    his().commit();
    EXPECT_EQ(checkValue(u"select XH0000 from WZ_DJHKZ0 where DJHLX0 = 'WZ_RCK000'"_s), u"1"_s);
    EXPECT_NE(draw(u"WZ_RCK000"_s, u"1"_s), first);
}

TEST_F(DocumentNumberTest, CounterRestartsOnANewDayAndNeverGoesBack)
{
    his().exec(u"insert into WZ_DJHKZ0 (DJHLX0, RQ0000, XH0000) values"
               " ('WZ_RCK000', to_char(clock_timestamp() - interval '1 day', 'YYYYMMDD'), 41),"
               " ('WZ_PCTJ00', to_char(clock_timestamp() + interval '1 day', 'YYYYMMDD'), 41)"_s);
    const QString restarted = draw(u"WZ_RCK000"_s, u"1"_s);
    EXPECT_TRUE(isServerDateOfTest(restarted.mid(1, 6), u"YYMMDD"_s)) << restarted.toStdString();
    EXPECT_EQ(restarted.right(5), u"00001"_s);

    // A clock that went back keeps the later day and its counter: no number repeats.
    const QString tomorrow
        = his()
              .scalar(u"select to_char(clock_timestamp() + interval '1 day', 'YYMMDD')"_s)
              .toString();
    const QString kept = draw(u"WZ_PCTJ00"_s, u"2"_s);
    EXPECT_EQ(kept.mid(1, 6), tomorrow);
    EXPECT_EQ(kept.right(5), u"00042"_s);
}

TEST_F(DocumentNumberTest, RefusesMissingSeriesAndBadDirection)
{
    struct Case
    {
        QString series;
        QString flag;
    };
    const Case cases[] = {{u""_s, u"1"_s},
                          {u"   "_s, u"1"_s},
                          {u"WZ_RCK000"_s, u""_s},
                          {u"WZ_RCK000"_s, u"12"_s},
                          {u"WZ_RCK000"_s, u"I"_s}};
    for (const Case &c : cases)
        EXPECT_THROW(draw(c.series, c.flag), DbError)
            << "series '" << c.series.toStdString() << "' flag '" << c.flag.toStdString() << "'";
    EXPECT_EQ(draw(u"WZ_RCK000"_s, u" 1 "_s).left(1), u"1"_s);
}

TEST_F(DocumentNumberTest, TooManyNumbersOnOneDay)
{
    his().exec(u"insert into WZ_DJHKZ0 (DJHLX0, RQ0000, XH0000) values"
               " ('WZ_RCK000', to_char(clock_timestamp(), 'YYYYMMDD'), 99998)"_s);
    EXPECT_EQ(draw(u"WZ_RCK000"_s, u"1"_s).right(5), u"99999"_s);
    EXPECT_THROW(draw(u"WZ_RCK000"_s, u"1"_s), DbError);
}

// Eight workstations saving at once: each draws in its own transaction and holds the
// number a little while before it commits. All get different numbers and nobody
// deadlocks, both on a series that exists and on one that the first save creates.
TEST_F(DocumentNumberTest, ConcurrentSavesGetDistinctNumbers)
{
    draw(u"WZ_RCK000"_s, u"1"_s);
    his().commit();

    for (const QString &series : {u"WZ_RCK000"_s, u"WZ_RCK000_777"_s}) {
        constexpr int kWorkers = 8;
        std::vector<QString> numbers(kWorkers);
        std::vector<std::string> errors;
        std::mutex errorsLock;
        std::atomic<int> ready {0};
        std::vector<std::thread> workers;
        const ConnectionParams params = m_db->mainParams();
        for (int i = 0; i < kWorkers; ++i) {
            workers.emplace_back([&, i] {
                try {
                    SqlSession s(u"djh_%1_%2"_s.arg(series).arg(i));
                    QString error;
                    if (!s.open(params, &error))
                        throw DbError(error);
                    ready.fetch_add(1);
                    while (ready.load() < kWorkers)
                        std::this_thread::yield();
                    const QString flag = i % 2 ? u"2"_s : u"1"_s;
                    {
                        QSqlQuery q = s.exec(u"select SF_WZ_GETDJH(?, ?)"_s, {series, flag});
                        if (q.next())
                            numbers[size_t(i)] = q.value(0).toString();
                    }
                    s.exec(u"select pg_sleep(0.05)"_s);
                    s.commit();
                } catch (const std::exception &e) {
                    const std::lock_guard<std::mutex> lock(errorsLock);
                    errors.push_back(e.what());
                }
            });
        }
        for (std::thread &t : workers)
            t.join();
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
        // The direction digit alone would tell an in- from an out-number apart: compare
        // the counters.
        QSet<QString> counters;
        for (const QString &n : numbers)
            counters.insert(n.right(5));
        EXPECT_EQ(counters.size(), kWorkers) << series.toStdString();
        for (const QString &n : numbers)
            EXPECT_EQ(n.size(), 12) << n.toStdString();
        const int expectedLast = series == u"WZ_RCK000"_s ? kWorkers + 1 : kWorkers;
        EXPECT_EQ(checkValue(u"select XH0000 from WZ_DJHKZ0 where DJHLX0 = upper(?)"_s, {series}),
                  QString::number(expectedLast));
    }
}

} // namespace
