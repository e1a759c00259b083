// A statement's text read as the server reads it: where one statement ends, whatever
// quoted texts, quoted names and comments hide a semicolon or a quote.

#include "common/db/SqlSession.h"
#include "common/db/SqlText.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SqlTextTest, OneStatementWhateverHidesItsSeparators)
{
    struct Case
    {
        QString sql;
        std::optional<QString> statement; // none: not exactly one statement
    };
    const QList<Case> cases {
        {u"select 1"_s, u"select 1"_s},
        {u"select 1;"_s, u"select 1"_s},
        {u"select 1 ;; -- end\n  /* done */ "_s, u"select 1"_s},
        {u"select ';' as a, \"b;c\" from t -- ;\n"_s, u"select ';' as a, \"b;c\" from t -- ;"_s},
        {u"select $$;$$, $x$ ' ; $x$"_s, u"select $$;$$, $x$ ' ; $x$"_s},
        {u"select 1 /* /* ; */ ; */"_s, u"select 1 /* /* ; */ ; */"_s},
        {u"select x'; drop table t; --'"_s, u"select x'; drop table t; --'"_s},
        {u"select 1; select 2"_s, std::nullopt},
        {u"select 1; commit; update BM_YGBM00 set YHKL00 = 'x'"_s, std::nullopt},
        // An escaped quote of an E'...' text: the text ends one quote later than it
        // would without the E.
        {u"select E'\\'';commit;update t set a = 1;select ''"_s, std::nullopt},
        {u"select e'\\\\'; update t set a = 1"_s, std::nullopt},
        // A quote inside a $tag$ text opens nothing.
        {u"select $a$ ' $a$; update t set a = 1; select ' '"_s, std::nullopt},
        // Comments nest: the quote after the inner end is still inside one.
        {u"select 1 /* /* */ ' */; update t set a = 1; -- '"_s, std::nullopt},
        // A name ending in E or holding $ begins no quoted text.
        {u"select namE'x'"_s, u"select namE'x'"_s},
        {u"select a$b$, 1; update t set a = 1"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"  -- nothing\n"_s, std::nullopt},
        {u";"_s, std::nullopt},
        {u"select 'open"_s, std::nullopt},
        {u"select 1 /* open"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SingleSqlStatement(c.sql), c.statement) << utf8(c.sql);
}

TEST(SqlTextTest, QueriesAreTold)
{
    for (const QString &q : {u"select 1"_s, u" ( SELECT 1)"_s, u"-- why\nwith a as (select 1) select * from a"_s,
                             u"values (1)"_s, u"/* x */ table t"_s})
        EXPECT_TRUE(IsSqlQuery(q)) << utf8(q);
    for (const QString &q : {u"commit"_s, u"update t set a = 1"_s, u"set role x"_s, u""_s,
                             u"'select'"_s, u"selectx"_s})
        EXPECT_FALSE(IsSqlQuery(q)) << utf8(q);
}

TEST(SqlTextTest, PlaceholdersOnlyInCode)
{
    int count = 0;
    bool several = true;
    const QString out = SqlSession::replacePlaceholders(
        u"select ?, '?', E'\\'?', $$?$$, \"?\" /* ? /* ? */ ? */ -- ?\n, ?"_s,
        [](int n) -> QString { return u"$"_s + QString::number(n + 1); }, &count, &several);
    EXPECT_EQ(out, u"select $1, '?', E'\\'?', $$?$$, \"?\" /* ? /* ? */ ? */ -- ?\n, $2"_s);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(several);
    SqlSession::replacePlaceholders(u"select 1; 'x'"_s, [](int) { return QString(); }, &count,
                                    &several);
    EXPECT_TRUE(several);
    SqlSession::replacePlaceholders(u"select 1; -- end"_s, [](int) { return QString(); }, &count,
                                    &several);
    EXPECT_FALSE(several);
}

} // namespace
