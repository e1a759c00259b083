// Print-template statements and expressions: the markers of the stored statements, the
// template variables, arithmetic of fields and of totals.

#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "printing/TFrm_Tpl_ParamValue.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplateRenderer.h"
#include "common/db/DbError.h"
#include "common/db/SqlText.h"
#include "printing/TemplateSql.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

TEST(TemplateSqlTest, MarkersOfStoredStatements)
{
    const QList<TemplateSqlParam> params {{u"BMBH"_s, u"1"_s, false},
                                          {u"BMBH00"_s, u"2"_s, false},
                                          {u"XT_BMMC"_s, u"O'Brien"_s, true},
                                          {u"起始日期"_s, u"20240101"_s, false}};
    struct Case
    {
        QString sql;
        QString bound;
        QVariantList values;
    };
    const QList<Case> cases {
        // The longest name wins; casts stay.
        {u"select :BMBH00, :BMBH::text"_s, u"select ?, ?::text"_s, {u"2"_s, u"1"_s}},
        // A template variable is written into the quotes the statement gives it.
        {u"where a = ':XT_BMMC' and b = :起始日期"_s, u"where a = 'O''Brien' and b = ?"_s,
         {u"20240101"_s}},
        // Comments keep their text; a bound marker inside a literal stays as written.
        {u"select 1 -- :BMBH\n, ':BMBH' /* :BMBH00 */"_s,
         u"select 1 -- :BMBH\n, ':BMBH' /* :BMBH00 */"_s, {}},
        {u"select ':x', \"a:BMBH\", :bmbh"_s, u"select ':x', \"a:BMBH\", ?"_s, {u"1"_s}},
    };
    for (const Case &c : cases) {
        const BoundStatement b = BindTemplateStatement(c.sql, params);
        EXPECT_EQ(b.sql, c.bound) << utf8(c.sql);
        EXPECT_EQ(b.values, c.values) << utf8(c.sql);
    }
}

// A template variable holds what a user or an administrator typed (a department's name,
// a dialog's text): wherever its marker stands, the statement stays the one statement
// it was, with the value as data.
TEST(TemplateSqlTest, TemplateVariablesNeverChangeTheStatement)
{
    const QString hostile = u"内科'); delete from BM_YGBM00; --\\"_s;
    const QList<TemplateSqlParam> params {{u"XT_BMMC"_s, hostile, true}};
    struct Case
    {
        QString sql;
        QString bound;
    };
    const QList<Case> cases {
        // Outside quotes: a quoted literal of its own.
        {u"select :XT_BMMC as A"_s, u"select '内科''); delete from BM_YGBM00; --\\' as A"_s},
        // In quotes: every quote doubled.
        {u"select '科室::XT_BMMC' as A"_s,
         u"select '科室::XT_BMMC' as A"_s},
        {u"select '科室 :XT_BMMC' as A"_s,
         u"select '科室 内科''); delete from BM_YGBM00; --\\' as A"_s},
        // In an E'...' text the backslash is doubled too, so it cannot take the quote.
        {u"select E'科室 :XT_BMMC' as A"_s,
         u"select E'科室 内科''); delete from BM_YGBM00; --\\\\' as A"_s},
        {u"select $q$:XT_BMMC$q$ as A"_s,
         u"select $q$内科'); delete from BM_YGBM00; --\\$q$ as A"_s},
        // Names and comments keep their text.
        {u"select 1 as \":XT_BMMC\" -- :XT_BMMC"_s, u"select 1 as \":XT_BMMC\" -- :XT_BMMC"_s},
    };
    for (const Case &c : cases) {
        const BoundStatement b = BindTemplateStatement(c.sql, params);
        EXPECT_EQ(b.sql, c.bound) << utf8(c.sql);
        EXPECT_TRUE(b.values.isEmpty()) << utf8(c.sql);
        EXPECT_EQ(SingleSqlStatement(b.sql), b.sql) << utf8(b.sql);
    }

    // What cannot be made safe is refused: a value that would end its $tag$ text, and a
    // marker that an E'...' text's backslash would take the first character of.
    for (const auto &[sql, value] :
         {std::pair {u"select $$:XT_BMMC$$"_s, u"a$$; delete from BM_YGBM00; select $$"_s},
          std::pair {u"select $q$:XT_BMMC$q$"_s, u"a$q"_s},
          std::pair {u"select E'\\:XT_BMMC'"_s, u"'; delete from BM_YGBM00; --"_s}}) {
        EXPECT_THROW(BindTemplateStatement(sql, {{u"XT_BMMC"_s, value, true}}), DbError)
            << utf8(sql);
    }
}

TEST(TemplateSqlTest, ExpressionOperatorsStandOutsideQuotes)
{
    QStringList items;
    EXPECT_EQ(splitTemplateExpression(u"A||'-'||B"_s, &items), u"||"_s);
    EXPECT_EQ(items, (QStringList {u"A"_s, u"'-'"_s, u"B"_s}));
    EXPECT_EQ(splitTemplateExpression(u"A+B-C"_s, &items), u"+"_s);
    EXPECT_EQ(splitTemplateExpression(u"JE/SL"_s, &items), u"/"_s);
    EXPECT_EQ(splitTemplateExpression(u"MC"_s, &items), QString());
    EXPECT_EQ(roundHalfEven2(10.0 / 3), 3.33);
    EXPECT_EQ(roundHalfEven2(0.125), 0.12);
}

TEST(TemplateSqlTest, DateDefaultOfDateParameters)
{
    const QDate today(2024, 3, 1);
    EXPECT_EQ(templateParamDefaultDate(u"K"_s, 12, u"-1"_s, today), today);
    EXPECT_EQ(templateParamDefaultDate(u"K"_s, 12, u"Z3,K12"_s, today), QDate(2024, 2, 29));
    EXPECT_EQ(templateParamDefaultDate(u"K"_s, 12, u"K120"_s, today), today);
    EXPECT_EQ(chineseDateText(QDate(2024, 1, 5)), u"2024年01月05日"_s);
}

class TemplateExprTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_tpl = std::make_unique<TPrintTemplate>(his());
        m_rows.fields = {u"A"_s, u"B"_s, u"Z"_s, u"W"_s, u"N"_s};
        m_rows.types = QList<QMetaType>(5, QMetaType::fromType<QString>());
        m_rows.rows = {{u"10"_s, u"3"_s, u"0"_s, u"字"_s, u"甲 "_s}};
        m_rows.setOpen(true);
    }

    std::unique_ptr<TPrintTemplate> m_tpl;
    TemplateQuery m_rows;
};

TEST_F(TemplateExprTest, TemplateVariables)
{
    SessionValues &s = session();
    s.UserName = u"张仓管"_s;
    s.DeptName = u"物资总库"_s;
    s.DeptId = 101;
    s.UserId = 1001;
    s.HospitalShortName = u"示范"_s;
    const QDate today = ServerClock::now().date();
    struct Case
    {
        QString name;
        QString value;
    };
    const QList<Case> cases {
        {u"xt_date-1"_s, today.addDays(-1).toString(u"yyyy.MM.dd"_s)},
        {u"XT_DAY+7"_s, chineseDateText(today.addDays(7))},
        {u"XT_DATE"_s, today.toString(u"yyyy.MM.dd"_s)},
        {u"XT_DATEx"_s, QString()},
        {u"XT_YGMC"_s, u"张仓管"_s},
        {u"xt_ygxm"_s, u"张仓管"_s},
        {u"XT_BMMC"_s, u"物资总库"_s},
        {u"XT_BMBM"_s, u"101"_s},
        {u"XT_YGBM"_s, u"1001"_s},
        {u"XT_HOSNAME"_s, u"示范"_s},
        {u"XT_"_s, QString()},
        {u"AB_CD"_s, QString()},
        {u"DY_2"_s, u"乙"_s},
        {u"DY_x"_s, QString()},
        {u"CS_参数"_s, u"2024年01月05日"_s},
    };
    m_tpl->PrintValues = {u"甲"_s, u"乙  "_s};
    TSqlParamList p;
    p.Param.Name = u"参数"_s;
    p.Param.DisplayText = u"2024年01月05日"_s;
    m_tpl->SqlParams << p;
    for (const Case &c : cases)
        EXPECT_EQ(m_tpl->EvalTemplateVar(c.name), c.value) << utf8(c.name);
    EXPECT_TRUE(m_tpl->EvalTemplateVar(u"XT_NOW"_s).startsWith(chineseDateText(today) + u' '));
    EXPECT_EQ(m_tpl->EvalTemplateVar(u"XT_TOTALPAGE"_s), u"共0页"_s); // no grid statement
}

TEST_F(TemplateExprTest, FieldExpressions)
{
    m_tpl->PrintValues = {u"甲"_s, u"乙"_s};
    struct Case
    {
        QString expression;
        QString value;
    };
    const QList<Case> cases {
        {u"A+B"_s, u"13"_s},
        {u"A-B-X"_s, u"7"_s},
        {u"X-A"_s, u"-10"_s},
        {u"A*B"_s, u"30"_s},
        {u"A/B"_s, u"3.33"_s},
        {u"A/Z"_s, u"10"_s}, // a divisor of 0 leaves the dividend
        {u"A/W"_s, u"10"_s}, // a word divides as 1
        {u"W+A"_s, u"10"_s},
        {u"A||'-'||B"_s, u"10'-'3"_s},
        {u"N"_s, u"甲"_s},
        {u"2"_s, u"乙"_s},
        {u"nofield"_s, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_tpl->EvalFieldExpr(m_rows, c.expression), c.value) << utf8(c.expression);
}

TEST_F(TemplateExprTest, TotalExpressions)
{
    TxxGrid grid;
    auto column = [](const QString &field, int type, double sum, qint64 count, const QString &text) {
        TxxGridCol c;
        c.Field = field;
        c.DataType = type;
        c.Totals[0] = TotalsCell {text, count, sum};
        return c;
    };
    grid.Columns = {column(u"JE"_s, 2, 10, 0, {}), column(u"SL"_s, 2, 3, 0, {}),
                    column(u"N"_s, 1, 0, 4, {}), column(u"T"_s, 0, 0, 0, u"字"_s),
                    column(u"ZERO"_s, 2, 0, 0, {})};
    PageRecorder recorder;
    TemplateRenderer renderer(*m_tpl, recorder, nullptr);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE/SL"_s, 0), u"3.33"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE/ZERO"_s, 0), u"10"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE*SL"_s, 0), u"30"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE-SL-N"_s, 0), u"3"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE+X+SL"_s, 0), u"13"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"T||':'||N"_s, 0), u"字':'4"_s);
    EXPECT_EQ(renderer.EvalTotalExpr(grid, u"JE/T"_s, 0), u"10"_s);
}

} // namespace
