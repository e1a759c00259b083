/*
 * Checks the cross-tab statistics of stock movements, whose rows are departments or suppliers and
 * whose columns are material categories. The fixture seeds categories, materials and stock and
 * posts issues of known quantities; the tests compare what they read back with figures worked out
 * by hand. A run leaves its result with the connection that made it, so the order matters:
 * RunCrossTab first, then the category count, then a SELECT built for that count on the same
 * session. The window tests go through the forms instead and register the handler of a modal
 * dialog before the call that opens it.
 */
#include "ReportData.h"
#include "returns/ReturnData.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/SheetReader.h"
#include "documents/StockInWorkflow.h"
#include "reports/CrossTabDetail.h"
#include "reports/CrossTabStats.h"
#include "reports/TFrmWZ_KSCKHZMX.h"
#include "reports/TFrmWZ_KSTHHZB.h"
#include "reports/TFrmWZ_KSTHHZMX.h"
#include "reports/TfrmWZ_CKEJFLTJ.h"
#include "reports/TfrmWZ_KSCLFYTJ.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QSqlQueryModel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Issues of the storeroom 101 to three departments (内科 201, 外科 202, 儿科 203) over
// twelve second-level categories 301 ... 312 of the first-level category 3 (测试类),
// one material each (item rows 301 ... 312), all posted today.
class CrossTabTest : public ReportTest
{
protected:
    static constexpr qlonglong kChildren = 203;

    void SetUp() override
    {
        ReportTest::SetUp();
        SqlSession &s = his();
        s.exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
               " values (203, '儿科', '1', '1', '1', '0203')"_s);
        s.exec(u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('3', '测试类')"_s);
        // For i = 7 this gives id 307, code '307' and name '分类07'. The padding to two digits keeps
        // the codes in numeric order when they are sorted as text.
        s.exec(u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC)"
               " select 300 + i, '3' || lpad(i::text, 2, '0'), '分类' || lpad(i::text, 2, '0')"
               " from generate_series(1, 12) i"_s);
        // The code starts with the category code, which is what files the material there: i = 7
        // gives '307' followed by '0000001', so it falls under category 307.
        s.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, WZDW00, WZSX00, KFBMBH)"
               " select 300 + i, '3' || lpad(i::text, 2, '0') || '0000001', '材料' || i, '个', "
               "'3', 101"
               " from generate_series(1, 12) i"_s);
        // The item row gets the same number as its material, 300 + i, so tests can use one id for
        // both. The price of 1.25 is what every expected amount in these tests is computed from.
        s.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL,"
               " RKDJ00, CKDJ00, LSJ000, WZJCL0, CJID00, GHDWID, SFXS00, SFYX00)"
               " select 300 + i, 300 + i, '3', 'G' || i, '个', '个', 1, 1.25, 1.25, 1.25, 0, 1, 1, "
               "'Y', 'Y'"
               " from generate_series(1, 12) i"_s);
        // Needed for the test with a second connection, which could not see uncommitted rows.
        s.commit();
    }

    // Stock of every test material, 100 units at 1.25.
    void receiveAll()
    {
        // 125.00 for 100 units gives the price of 1.25. The stock outlasts issueAll, whose largest
        // draw is on material 12: 12 + 13 + 3 = 28 units.
        for (int i = 1; i <= 12; ++i)
            m_stock[i] = batch(300 + i, u"100"_s, u"125.00"_s);
    }

    // A posted issue ('21') of the quantity of material i to a department.
    qlonglong issue(qlonglong dept, int i, const QString &units, const QString &type = u"21"_s)
    {
        // One document with a single line, drawn from the batch receiveAll stored for material i.
        // receiveAll has to run first: QHash would otherwise insert a 0 for the missing key and
        // pass it on as the batch.
        const qlonglong doc = outDoc(type, dept, {{m_stock[i], units}});
        // An empty text means the confirmation went through. EXPECT is used because the fatal
        // ASSERT macros need a function returning void.
        EXPECT_EQ(confirm(doc), QString());
        return doc;
    }

    // Issues of every department over all twelve categories: department d takes d + i
    // units of material i ... only for some, so that cells stay empty too.
    void issueAll()
    {
        receiveAll();
        for (int i = 1; i <= 12; ++i) {
            // Material 6 shows the overlap: 内科 takes 6, 外科 7 and 儿科 3, together 16 units or 20.00.
            // Material 1 goes to 内科 alone, so the other two departments have an empty cell there.
            issue(kWard, i, QString::number(i));
            if (i % 2 == 0)
                issue(202, i, QString::number(i + 1));
            if (i % 3 == 0)
                issue(kChildren, i, u"3"_s);
        }
    }

    CrossTabRequest today()
    {
        CrossTabRequest r;
        // The day comes from the database server, not from the local clock, so that it matches the
        // day on which the documents were posted.
        r.start = r.end = QDate::fromString(serverDate(), u"yyyyMMdd"_s);
        // The field carries the issuing storeroom here, not the receiving department. The category
        // stays empty, which stands for all first-level categories.
        r.deptId = kStore;
        return r;
    }

    // Runs the routine and reads its whole result with the statement the windows build.
    QStringList runAndRead(SqlSession &db, CrossTabKind kind, const CrossTabRequest &r,
                           int *n = nullptr, const CrossTabMeasures &measures = {})
    {
        // Run, count and read must share one session, because the result and its column list
        // belong to the connection that ran the routine.
        const CrossTabAnswer answer = RunCrossTab(db, kind, r);
        EXPECT_TRUE(answer.succeeded())
            << answer.userMessage.toStdString() << answer.systemMessage.toStdString();
        // The count is taken after the run, since it is the run that decides how many categories
        // have columns. The statement below names exactly that many column pairs.
        const int count = CrossTabCategoryCount(db);
        if (n)
            *n = count;
        // Only the stock-out statistic sets the third argument and heeds the choice of measures;
        // the other kinds are read with quantities and amounts.
        const QString sql = CrossTabStatement(count, crossTabSetup(kind).view,
                                              kind == CrossTabKind::CKEJFLTJ, measures);
        QSqlQuery q = db.select(sql);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // The width comes from the result itself, so the helper serves any number of
            // categories. A null cell becomes an empty text and leaves two separators side by
            // side.
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // Makes numbers comparable whatever scale the database returns: "3.7500" becomes "3.75" and
    // "12.00" becomes "12". An empty cell becomes "0", so a comparison through this helper cannot
    // tell a null from a zero.
    static QString trimmed(const QString &number)
    {
        if (number.isEmpty())
            return u"0"_s;
        QString n = number;
        // Zeros are cut only behind a decimal point; without this check "10" would turn into "1".
        if (n.contains(u'.')) {
            while (n.endsWith(u'0'))
                n.chop(1);
            if (n.endsWith(u'.'))
                n.chop(1);
        }
        return n;
    }

    // Batch id by material number 1 to 12, filled by receiveAll and drawn on by the issues.
    QHash<int, qlonglong> m_stock;
};

TEST_F(CrossTabTest, StatementAndTitlesFollowTheColumnList)
{
    // With no categories only the name, the key and the two totals remain. That is still a valid
    // statement, which a day without movements relies on.
    EXPECT_EQ(CrossTabStatement(0, u"VW_WZ_LYTJ00"_s),
              u"select BMMC00,KSBH00,HJ0000,HJJE00 from VW_WZ_LYTJ00"_s);
    const QString twelve = CrossTabStatement(12, u"VW_WZ_LYTJ00"_s);
    EXPECT_TRUE(twelve.startsWith(u"select BMMC00,KSBH00,FLSL01,FLJE01,FLSL02,FLJE02"_s));
    EXPECT_TRUE(twelve.contains(
        u",FLSL09,FLJE09,FLSL10,FLJE10,FLSL11,FLJE11,FLSL12,FLJE12,HJ0000,HJJE00 from"_s));
    // The stock-out statistic's measures.
    EXPECT_EQ(CrossTabStatement(2, u"VW_WZ_CKFLTJ"_s, true, {false, true}),
              u"select BMMC00,KSBH00,FLJE01,FLJE02,HJJE00  from VW_WZ_CKFLTJ"_s);
    // With both measures off the total columns go as well, leaving the name and the key.
    EXPECT_EQ(CrossTabStatement(2, u"VW_WZ_CKFLTJ"_s, true, {false, false}),
              u"select BMMC00,KSBH00 from VW_WZ_CKFLTJ"_s);

    // Titles are keyed by the two digits that end a column name, so FLSL12 and FLJE12 share the
    // entry "12". Number 05 is left out on purpose, to show what a column without a title gets.
    const QMap<QString, QString> titles {{u"01"_s, u"注射类"_s}, {u"12"_s, u"敷料类"_s}};
    EXPECT_EQ(GetCategoryColumnTitle(u"FLJE01"_s, titles), u"注射类"_s);
    EXPECT_EQ(GetCategoryColumnTitle(u"FLSL12"_s, titles), u"敷料类"_s);
    EXPECT_EQ(GetCategoryColumnTitle(u"FLSL05"_s, titles), QString());
    // The part before the bar is the group heading. Columns of the untitled category 05 keep the
    // bar with nothing before it, the key column is present but hidden, and the name column takes
    // the caption and width passed in.
    const QList<WzGridColumn> columns
        = CrossTabColumns({u"BMMC00"_s, u"KSBH00"_s, u"FLSL01"_s, u"FLJE01"_s, u"FLSL05"_s,
                           u"FLJE05"_s, u"HJ0000"_s, u"HJJE00"_s},
                          titles, u"公司名称"_s, 230, u"0.00"_s);
    QStringList captions;
    for (const WzGridColumn &c : columns)
        captions << c.caption + u':' + QString::number(c.width)
                + (c.visible ? u""_s : u"(hidden)"_s);
    EXPECT_EQ(captions,
              QStringList({u"公司名称:230"_s, u"KSBH00:60(hidden)"_s, u"注射类|数量:60"_s,
                           u"注射类|金额:70"_s, u"|数量:60"_s, u"|金额:70"_s, u"合计|数量:90"_s,
                           u"合计|金额:90"_s}));

    // Dates reach the routine ascending, times as they are; "<全部>" passes empty text.
    CrossTabRequest r;
    // The dates are given in reverse and the times too, but only the dates may be swapped: a start
    // of 08:00 with an end of 07:00 must arrive unchanged.
    r.start = QDate(2024, 3, 31);
    r.end = QDate(2024, 3, 1);
    r.deptId = 101;
    r.startTime = QTime(8, 0, 0);
    r.endTime = QTime(7, 0, 0);
    EXPECT_EQ(CrossTabArguments(CrossTabKind::KSCLFYTJ, r),
              QVariantList({u"20240301"_s, u"20240331"_s, QString(), qlonglong(101)}));
    // This kind takes no category, so the storeroom follows the dates directly. The argument list
    // has to fit the routine's parameters by position.
    EXPECT_EQ(CrossTabArguments(CrossTabKind::YJFYTJ, r),
              QVariantList({u"20240301"_s, u"20240331"_s, qlonglong(101)}));
    EXPECT_EQ(CrossTabArguments(CrossTabKind::CKEJFLTJ, r),
              QVariantList({u"20240301"_s, u"20240331"_s, QString(), qlonglong(101), u"08:00:00"_s,
                            u"07:00:00"_s}));
}

// A material's second-level category is the longest category code its code begins with;
// a code matching none falls under "未分类", and "_" in a category code is no wildcard.
TEST_F(CrossTabTest, MaterialsFallUnderTheirLongestCategoryCode)
{
    SqlSession &s = his();
    // '3019' extends the seeded '301', so a code can begin with both. '3_' would, if read as a
    // LIKE pattern, match any code of two or more characters starting with 3.
    s.exec(u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC) values (320, '3019', '细分类'),"
           " (321, '3_', '下划线类')"_s);
    s.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, WZDW00, WZSX00, KFBMBH) values"
           " (320, '30190000001', '细分材料', '个', '3', 101),"
           " (321, '3990000001', '未分材料', '个', '3', 101),"
           " (322, '3_10000001', '下划线材料', '个', '3', 101),"
           " (323, '3', '短码材料', '个', '3', 101)"_s);
    s.commit();
    s.exec(u"select wz_fltj_begin()"_s);
    s.exec(u"select wz_fltj_materials('3', 2)"_s);
    // 30190000001 begins with 301 and 3019 and goes to the longer one. 3990000001 begins with no
    // category code, so it is listed under its first three characters; were "_" a wildcard, it
    // would land in '3_' instead. The code '3' is shorter than three characters and stands whole.
    const struct
    {
        int id;
        const char *category;
    } cases[] = {{301, "301|分类01"},   {312, "312|分类12"}, {320, "3019|细分类"},
                 {321, "399|未分类"},   {322, "3_|下划线类"}, {323, "3|未分类"}};
    for (const auto &c : cases) {
        // The list is a temporary table of the connection that made it.
        QSqlQuery q = s.select(u"select FLBH00 || '|' || FLMC00 from pg_temp.wz_fltj_mat"
                               " where WZDMID = ?"_s,
                               {c.id});
        EXPECT_TRUE(q.next()) << c.id;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.category)) << c.id;
    }
    // The statistics that sum lines by the beginning of the code file each beginning
    // where the list files its materials, at both levels: the code is cut at the longest
    // category code (here 3019, four characters), a shorter code is taken whole.
    EXPECT_EQ(s.scalar(u"select wz_fltj_key_length(2)"_s).toInt(), 4);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        s.exec(u"select wz_fltj_begin()"_s);
        s.exec(u"select wz_fltj_materials('3', ?)"_s, {level});
        // Counts the materials whose category found through the cut code equals the one in the
        // list, and expects that to be all of them. A material whose cut code is missing from
        // wz_fltj_key_categories drops out of the join and lowers the count, so it fails the test
        // too.
        EXPECT_EQ(s.scalar(u"select count(*) from pg_temp.wz_fltj_mat t"
                           " join BM_WZDM00 d on d.WZDMID = t.WZDMID"
                           " join wz_fltj_key_categories(array(select distinct left(WZDMBM, "
                           "wz_fltj_key_length(?)) from pg_temp.wz_fltj_mat t2 join BM_WZDM00 d2"
                           " on d2.WZDMID = t2.WZDMID), ?) c"
                           " on c.FLKEY = left(d.WZDMBM, wz_fltj_key_length(?))"
                           " where (c.FLBH00, c.FLMC00) = (t.FLBH00, t.FLMC00)"_s,
                           {level, level, level})
                      .toInt(),
                  s.scalar(u"select count(*) from pg_temp.wz_fltj_mat"_s).toInt());
    }
    // Ends the work on the temporary list without keeping it. The categories and materials added
    // above were committed and are not undone.
    s.rollback();
}

TEST_F(CrossTabTest, IssuesByDepartmentAndCategoryAddUpToTheirLines)
{
    issueAll();
    // An entered and a voided issue count nothing.
    outDoc(u"21"_s, kWard, {{m_stock[1], u"50"_s}});
    // Voiding is done by setting the status directly. Had either of these documents counted, 50
    // units would show up in the 内科 row under category 1 or 2.
    const qlonglong voided = outDoc(u"21"_s, kWard, {{m_stock[2], u"50"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {voided});
    his().commit();

    CrossTabRequest r = today();
    r.category = u"3"_s;
    int n = 0;
    const QStringList rows = runAndRead(his(), CrossTabKind::KSCLFYTJ, r, &n);
    // Stops here on a wrong count, because the expected rows below depend on twelve column pairs.
    ASSERT_EQ(n, 12);
    QSqlQuery titles = his().select(u"select BH0000, FLMC00 from WZ_FLTJ00 order by BH0000"_s);
    QStringList listed;
    while (titles.next())
        listed << titles.value(0).toString() + u'=' + titles.value(1).toString();
    EXPECT_EQ(listed.first(), u"01=分类01"_s);
    EXPECT_EQ(listed.last(), u"12=分类12"_s);

    // Rows by name (儿科, 内科, 外科), the total row last; per category quantity and
    // amount at 1.25, then the row's total. 内科 took i units of material i, 外科 i + 1 of
    // the even ones, 儿科 3 of every third.
    QStringList cells;
    for (const QString &row : rows) {
        QStringList c = row.split(u'|');
        // Starts at the third cell: the first two are the name and the key, not quantities.
        for (int i = 2; i < c.size(); ++i)
            c[i] = trimmed(c[i]);
        cells << c.join(u'|');
    }
    EXPECT_EQ(cells,
              QStringList({u"儿科|203|0|0|0|0|3|3.75|0|0|0|0|3|3.75|0|0|0|0|3|3.75|0|0|0|0|3|3.75"
                           "|12|15"_s,
                           u"内科|201|1|1.25|2|2.5|3|3.75|4|5|5|6.25|6|7.5|7|8.75|8|10|9|11.25|10"
                           "|12.5|11|13.75|12|15|78|97.5"_s,
                           u"外科|202|0|0|3|3.75|0|0|5|6.25|0|0|7|8.75|0|0|9|11.25|0|0|11|13.75|0|0"
                           "|13|16.25|48|60"_s,
                           u"合计|99999|1|1.25|5|6.25|6|7.5|9|11.25|5|6.25|16|20|7|8.75|17|21.25"
                           "|12|15|21|26.25|11|13.75|28|35|138|172.5"_s}));

    // All first-level categories: the test category and none of the others' names.
    r.category.clear();
    const QStringList all = runAndRead(his(), CrossTabKind::KSCLFYTJ, r, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(his().scalar(u"select FLMC00 from WZ_FLTJ00"_s).toString(), u"测试类"_s);
    EXPECT_EQ(all.last().section(u'|', 0, 1), u"合计|99999"_s);
    // Field 3 is the amount of the one category, after name, key and quantity. Field 27 is the
    // total amount of the twelve-category run: 2 + 24 columns come before the two totals. Both
    // must be 172.5, since regrouping the lines must not change their sum.
    EXPECT_EQ(trimmed(all.last().section(u'|', 3, 3)), trimmed(rows[3].section(u'|', 27, 27)));

    // A day without issues: no category columns, the total row alone.
    r.start = r.end = QDate(2001, 1, 1);
    // Compared without trimming, so the total row must hold real zeros here, not nulls.
    EXPECT_EQ(runAndRead(his(), CrossTabKind::KSCLFYTJ, r, &n), QStringList({u"合计|99999|0|0"_s}));
    EXPECT_EQ(n, 0);
}

TEST_F(CrossTabTest, EachConnectionReadsItsOwnResult)
{
    receiveAll();
    for (int i = 1; i <= 12; ++i)
        issue(kWard, i, u"1"_s);
    const qlonglong other = issue(202, 1, u"5"_s);
    // Moves this issue out of today and into March 2024, so that the two requests below cover
    // different documents and a mixed-up result would show.
    dateDoc(other, u"20240305"_s, u"10:00:00"_s);

    // Qt connection names must be unique within the process; the address of the running fixture
    // makes this one so.
    SqlSession second(u"second_"_s + QString::number(quintptr(this)));
    QString error;
    ASSERT_TRUE(second.open(m_db->mainParams(), &error)) << error.toStdString();

    CrossTabRequest now = today();
    now.category = u"3"_s;
    CrossTabRequest march = now;
    march.start = QDate(2024, 3, 1);
    march.end = QDate(2024, 3, 31);
    // Both run before either reads.
    ASSERT_TRUE(RunCrossTab(his(), CrossTabKind::KSCLFYTJ, now).succeeded());
    ASSERT_TRUE(RunCrossTab(second, CrossTabKind::KSCLFYTJ, march).succeeded());
    EXPECT_EQ(CrossTabCategoryCount(his()), 12);
    EXPECT_EQ(CrossTabCategoryCount(second), 1);
    QSqlQuery mine = his().select(CrossTabStatement(12, u"VW_WZ_LYTJ00"_s));
    QStringList keys;
    while (mine.next())
        keys << mine.value(1).toString();
    // No 202 among the keys: the second connection's run came later and left this result alone.
    EXPECT_EQ(keys, QStringList({u"201"_s, u"99999"_s}));
    QSqlQuery theirs = second.select(CrossTabStatement(1, u"VW_WZ_LYTJ00"_s));
    keys.clear();
    while (theirs.next())
        keys << theirs.value(1).toString() + u'=' + trimmed(theirs.value(2).toString());
    EXPECT_EQ(keys, QStringList({u"202=5"_s, u"99999=5"_s}));
    second.close();

    // One connection, 12 categories, then 3, then 12 again: the prepared statements of
    // the earlier runs stay valid and every read is right.
    int n = 0;
    const QStringList first = runAndRead(his(), CrossTabKind::KSCLFYTJ, now, &n);
    EXPECT_EQ(n, 12);
    // Moves the nine issues of materials 304 to 312 to 10 March, which leaves three categories for
    // today and nine for that day.
    his().exec(
        u"update WZ_RCK000 set QRRQ00 = '20240310' where RCKID0 in (select h.RCKID0 from WZ_RCK000 "
        u"h"
        " join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0 where h.RCKLB0 = '2' and m.WZDMID > 303)"_s);
    his().commit();
    const QStringList three = runAndRead(his(), CrossTabKind::KSCLFYTJ, now, &n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(three,
              QStringList({u"内科|201|1|1.25|1|1.25|1|1.25|3|3.75"_s,
                           u"合计|99999|1|1.25|1|1.25|1|1.25|3|3.75"_s}));
    // Narrowed to the single day, because the whole of March would also take in the issue of 5
    // March.
    march.start = QDate(2024, 3, 10);
    march.end = QDate(2024, 3, 10);
    const QStringList nine = runAndRead(his(), CrossTabKind::KSCLFYTJ, march, &n);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(nine.size(), 2);
    // Brings the nine issues back to today so that the last run can be compared with the first.
    // The issue of 5 March has another date and is not touched.
    his().exec(u"update WZ_RCK000 set QRRQ00 = ? where QRRQ00 = '20240310'"_s, {serverDate()});
    his().commit();
    EXPECT_EQ(runAndRead(his(), CrossTabKind::KSCLFYTJ, now, &n), first);
    EXPECT_EQ(n, 12);
}

TEST_F(CrossTabTest, WindowBuildsItsColumnsFromTheList)
{
    receiveAll();
    for (int i = 1; i <= 12; ++i)
        issue(kWard, i, u"2"_s);
    auto *w = open<TfrmWZ_KSCLFYTJ>(u"frmWZ_KSCLFYTJ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"科室材料费用统计"_s);
    // Opening the window already ran the statistic once, for all categories.
    EXPECT_EQ(w->runCount(), 1);
    EXPECT_EQ(w->categoryCombo()->currentText(), u"<全部>"_s);
    WzDataGrid *grid = w->grid();
    EXPECT_EQ(grid->columnCaption(0), u"科室"_s);
    EXPECT_FALSE(grid->isGridColumnVisible(1));
    EXPECT_EQ(grid->columnCaption(2), u"测试类|数量"_s);
    EXPECT_EQ(grid->columnCaption(4), u"合计|数量"_s);

    // Another category runs it again, by second-level category.
    w->categoryCombo()->setCurrentIndex(w->categoryCombo()->findText(u"测试类"_s));
    // Lets events queued by the new selection be handled before the run count and the columns are
    // looked at.
    QApplication::processEvents();
    EXPECT_EQ(w->runCount(), 2);
    // Name and key, twelve pairs, then the two totals. Category k has its quantity at 2 + 2(k - 1)
    // and its amount one further: 20 for the tenth quantity, 25 for the twelfth amount.
    EXPECT_EQ(grid->gridColumnCount(), 2 + 24 + 2);
    EXPECT_EQ(grid->columnCaption(20), u"分类10|数量"_s);
    EXPECT_EQ(grid->columnCaption(25), u"分类12|金额"_s);
    EXPECT_EQ(grid->columnCaption(27), u"合计|金额"_s);
    EXPECT_EQ(shown(grid, 0, u"BMMC00"_s), u"内科"_s);
    EXPECT_EQ(shown(grid, 1, u"KSBH00"_s), u"99999"_s);
    EXPECT_EQ(shown(grid, 1, u"HJ0000"_s), u"24"_s);

    // A message from the routine stops the run; the grid keeps its rows.
    his().exec(
        u"create or replace function wz_fltj_bad_input(p_start text, p_end text) returns text"
        " language sql immutable as $$ select '日期有误' $$"_s);
    his().commit();
    w->TBtnRefreshClick();
    EXPECT_TRUE(scripted().shown(Kind::ErrorDialog, u"统计出错"_s, u"日期有误"_s));
    // The two rows, 内科 and the total, come from the run before the refused one.
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);
}

// The stock-out statistic and its detail: measures, export, and the lines behind a row.
TEST_F(CrossTabTest, StockOutDetailTotalsItsCell)
{
    receiveAll();
    issue(kWard, 1, u"4"_s);
    issue(kWard, 2, u"6"_s);
    issue(202, 1, u"3"_s);
    // Another issue type, '25'. It brings in the third category and must count in the statistic
    // and in the detail alike.
    issue(202, 3, u"1"_s, u"25"_s);
    outDoc(u"21"_s, kWard, {{m_stock[1], u"7"_s}}); // entered: not listed
    const qlonglong voided = outDoc(u"21"_s, kWard, {{m_stock[1], u"9"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {voided});
    his().commit();

    auto *w = open<TfrmWZ_CKEJFLTJ>(u"frmWZ_CKEJFLTJ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->startTimeEdit()->time(), QTime(0, 0, 0));
    EXPECT_EQ(w->endTimeEdit()->time(), QTime(23, 59, 59));
    WzDataGrid *grid = w->grid();
    // Three second-level categories (301, 302, 303), rows 内科, 外科, total.
    EXPECT_EQ(grid->gridColumnCount(), 2 + 6 + 2);
    EXPECT_EQ(grid->gridModel()->rowCount(), 3);

    // The lines behind each row total its amounts; from the total row every department.
    struct Case
    {
        int row;
        int lines;
    };
    // 内科 has 4 + 6 units (12.50) and 外科 3 + 1 (5.00), each from two lines; the total row has the
    // four lines together, 17.50.
    for (const Case &c : {Case {0, 2}, Case {1, 2}, Case {2, 4}}) {
        SCOPED_TRACE(c.row);
        // The double-click handler works from the grid's current row, so the row has to be chosen
        // first.
        grid->setCurrentIndex(grid->gridModel()->index(c.row, 0));
        // The grid shows formatted text; thousands separators must go before the text can be read
        // as a number.
        const QString rowTotal = trimmed(shown(grid, c.row, u"HJJE00"_s).remove(u','));
        // The handler runs while the detail dialog is open, hence within DBGridEh1DblClick below,
        // and its return value becomes the dialog's result.
        scripted().onModal([&](QDialog *dialog) {
            dialog->show();
            QApplication::processEvents();
            auto *detail = dialog->findChild<TFrmWZ_KSCKHZMX *>();
            EXPECT_NE(detail, nullptr);
            if (!detail)
                return 0;
            QApplication::processEvents();
            auto *model = detail->grid()->sourceModel();
            EXPECT_EQ(model->rowCount(), c.lines);
            long double sum = 0;
            const int amount = FindGridColumn(*detail->grid(), u"ZJE000"_s);
            // Adds up the amounts as displayed, through the grid's model and its logical column,
            // so the column's formatting is part of the check.
            for (int r = 0; r < model->rowCount(); ++r)
                sum += detail->grid()
                           ->gridModel()
                           ->index(r, detail->grid()->logicalColumn(amount))
                           .data()
                           .toString()
                           .remove(u',')
                           .toDouble();
            EXPECT_NEAR(double(sum), rowTotal.toDouble(), 0.0001);
            return 1;
        });
        w->DBGridEh1DblClick();
    }

    // Amounts only: one column per category and "合计|金额"; neither: the row name only.
    w->quantityBox()->setChecked(false);
    w->TBtnRefreshClick();
    EXPECT_EQ(grid->gridColumnCount(), 2 + 3 + 1);
    EXPECT_EQ(grid->columnCaption(2), u"分类01|金额"_s);
    EXPECT_TRUE(grid->columnCaption(2).endsWith(u"|金额"_s));
    EXPECT_EQ(grid->columnCaption(5), u"合计|金额"_s);
    w->amountBox()->setChecked(false);
    w->TBtnRefreshClick();
    EXPECT_EQ(grid->gridColumnCount(), 2);
    EXPECT_EQ(grid->columnCaption(0), u"科室"_s);

    // Export writes a workbook with the title and subtitle.
    w->amountBox()->setChecked(true);
    w->TBtnRefreshClick();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xlsx"_s);
    // Queues the answer to the file dialog that the export opens.
    scripted().chooseFiles({path});
    w->TBtnImEXLClick();
    ASSERT_TRUE(QFile::exists(path)) << scripted().texts().join(u'\n').toStdString();
    WorkbookData book;
    QString error;
    ASSERT_TRUE(ReadWorkbookFile(path, &book, &error)) << error.toStdString();
    ASSERT_FALSE(book.sheets.isEmpty());
    QStringList texts;
    for (const QVariant &v : book.sheets.first().cells)
        texts << v.toString();
    EXPECT_TRUE(texts.contains(u"库存物资出库统计"_s)) << texts.join(u'\n').toStdString();
    // The subtitle is expected to carry the server's day, with the window's default times 00:00:00
    // and 23:59:59.
    const QString day = QDate::fromString(serverDate(), u"yyyyMMdd"_s).toString(u"yyyy-MM-dd"_s);
    EXPECT_TRUE(texts.contains(u"物资类别：<全部>    统计日期:"_s + day + u" 00:00:00 至"_s + day
                               + u" 23:59:59"_s))
        << texts.join(u'\n').toStdString();
}

TEST_F(CrossTabTest, SupplierReturnsCountWithTheSignOfTheirType)
{
    receiveAll();
    // A return of 4 units to a supplier that is no longer listed (3), stored negative.
    const qlonglong ret
        = returns::returnDoc(his(), u"02"_s, {{301, u"-4"_s, u"1.25"_s, u"P001"_s}});
    // The supplier's number and name are changed on the document itself, before it is confirmed.
    // The row must therefore take its name from the document.
    his().exec(u"update WZ_RCK000 set FHBMBH = 3, FHBMMC = '停用医药公司' where RCKID0 = ?"_s,
               {ret});
    his().commit();
    StockInWorkflow(*m_dm).confirmStockIn(ret, kStore, kClerk);

    auto *w = open<TFrmWZ_KSTHHZB>(u"frmWZ_KSTHHZB"_s);
    ASSERT_NE(w, nullptr);
    WzDataGrid *grid = w->grid();
    ASSERT_EQ(grid->gridModel()->rowCount(), 2);
    EXPECT_EQ(shown(grid, 0, u"BMMC00"_s), u"停用医药公司"_s);
    // Stored as -4 units at 1.25, the return is shown as 4 and 5.00: this report counts returns as
    // positive.
    EXPECT_EQ(shown(grid, 0, u"HJ0000"_s), u"4"_s);
    EXPECT_EQ(trimmed(shown(grid, 0, u"HJJE00"_s)), u"5"_s);
    grid->setCurrentIndex(grid->gridModel()->index(0, 0));
    scripted().onModal([&](QDialog *dialog) {
        dialog->show();
        QApplication::processEvents();
        auto *detail = dialog->findChild<TFrmWZ_KSTHHZMX *>();
        EXPECT_NE(detail, nullptr);
        if (detail) {
            EXPECT_EQ(detail->grid()->gridModel()->rowCount(), 1);
            EXPECT_EQ(shown(detail->grid(), 0, u"CRKSL0"_s), u"4"_s);
            EXPECT_EQ(shown(detail->grid(), 0, u"FHBMMC"_s), u"停用医药公司"_s);
        }
        return 1;
    });
    w->DBGridEh1DblClick();

    // Reversed, it leaves the cell and the list's total at 0.
    const QString line = checkValue(u"select max(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s, {ret});
    {
        Transaction tx(his());
        QSqlQuery q = his().exec(u"select P_OUT_CXDH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                                 {QString::number(ret), QString(line + u'*'), kClerk, kStore});
        ASSERT_TRUE(q.next());
        tx.commitReleasingLocks();
    }
    w->TBtnRefreshClick();
    // The supplier keeps its row although its sums are now zero; the second row is the total.
    ASSERT_EQ(grid->gridModel()->rowCount(), 2);
    EXPECT_EQ(trimmed(shown(grid, 0, u"HJ0000"_s)), u"0"_s);
    EXPECT_EQ(trimmed(shown(grid, 0, u"HJJE00"_s)), u"0"_s);
    // Opened from the total row this time. The return and its reversal are both listed, and their
    // amounts cancel out.
    grid->setCurrentIndex(grid->gridModel()->index(1, 0));
    scripted().onModal([&](QDialog *dialog) {
        dialog->show();
        QApplication::processEvents();
        auto *detail = dialog->findChild<TFrmWZ_KSTHHZMX *>();
        EXPECT_NE(detail, nullptr);
        if (detail) {
            EXPECT_EQ(detail->grid()->gridModel()->rowCount(), 2);
            long double sum = 0;
            for (int r = 0; r < 2; ++r)
                sum += shown(detail->grid(), r, u"ZJE000"_s).toDouble();
            EXPECT_NEAR(double(sum), 0.0, 0.00001);
        }
        return 1;
    });
    w->DBGridEh1DblClick();
}

} // namespace
