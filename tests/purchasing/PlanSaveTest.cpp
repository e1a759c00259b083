// Saving plans and their status changes against the database: the manufacturers a save
// adds, what stays when a step fails, modify-saves of plans that moved on or went away,
// the guarded status changes and the workflow the database enforces.
#include "PlanDocs.h"

#include "purchasing/PlanStore.h"
#include "purchasing/PlanWorkflow.h"

#include <array>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The tests build a plan in memory, save it through his() and read the stored rows back with the
// check functions, so they judge what reached the database and not just the returned result.
class PlanSaveTest : public PlanTest
{
protected:
    void SetUp() override
    {
        // The order counts: the base class prepares the database, and the settings are read after
        // the login because they depend on the department logged in, as the modify test shows by
        // reading a second set for the clinic.
        PlanTest::SetUp();
        login();
        m_settings = PlanSettings::current();
    }

    PlanLine line(qlonglong wzid, const QString &quantity, const QString &price,
                  const QString &supplier, const QString &manufacturer)
    {
        // Sets the supplier and manufacturer by name only. Their ids stay empty, so an id found in
        // a stored line was looked up or created by the save.
        PlanLine l;
        l[PlanField::WZID00] = QString::number(wzid);
        l[PlanField::WZMC00] = u"材料"_s + QString::number(wzid);
        l[PlanField::JHSL00] = quantity;
        l[PlanField::CGDJ00] = price;
        l[PlanField::GYSMC0] = supplier;
        l[PlanField::SCCJZW] = manufacturer;
        return l;
    }

    PlanSaveInput newPlan(std::vector<PlanLine> lines)
    {
        // The note has blanks around it on purpose; it must be stored without them. No supplier is
        // set in the header, which suits plans with a supplier per line.
        PlanSaveInput in;
        in.state = PlanEditState::Add;
        in.storeroomId = u"101"_s;
        in.category = u"2"_s;
        in.note = u" 月度 "_s;
        in.lines = std::move(lines);
        return in;
    }

    // WZID00|JHSL00|CGDJ00|GYSMC0|GHDWID|SCCJZW|SCCJID of the plan's lines.
    QStringList storedLines(const QString &plan)
    {
        // Sorting by CGMXID makes the order of the result fixed, and an id that is null shows as
        // nothing between two bars.
        return checkRows(u"select WZID00, JHSL00, CGDJ00, GYSMC0, GHDWID, SCCJZW, SCCJID"
                         " from WZ_CGJHMX where CGJHDH = ? order by CGMXID"_s,
                         {plan.toLongLong()});
    }


    // Belongs to the login of SetUp and does not follow a later one. A test may change its copy,
    // since SetUp runs anew for each test.
    PlanSettings m_settings;
};

TEST_F(PlanSaveTest, NewPlanAddsUnknownManufacturersWithTheNextCode)
{
    // A code that is no number does not count; a void supplier of the same name is
    // not the one found, and of two valid ones the lowest id is.
    his().exec(u"insert into BM_WZSCCJ (CJID00, SCCJBH, SCCJZW) values (50, 'X9', '甲厂')"_s);
    // The name now stands for the ids 0, 1 and 40. Id 0 is the lowest but void, so the save has to
    // filter before it takes the lowest and arrives at 1.
    his().exec(u"insert into BM_WZGHDW (GHDWID, GHDWBH, GHDWMC, ZFBZ00) values"
               " (40, '00040', '测试医药有限公司', '0'), (0, '00000', '测试医药有限公司', '1')"_s);
    // Committed before the save, so that the rows stay whatever the save does with its own
    // transaction.
    his().commit();
    const PlanSaveResult r = PlanSaver(his(), m_settings)
                                 .save(newPlan({line(3, u"2"_s, u"12"_s, u"测试医药有限公司"_s,
                                                     u"新厂甲"_s),
                                                line(4, u"1"_s, u"20"_s, u" 无此单位 "_s,
                                                     u"测试医用制品有限公司"_s),
                                                line(5, u"3"_s, u"8"_s, {}, u"新厂甲"_s)}));
    ASSERT_EQ(r.outcome, PlanSaveResult::Outcome::Saved) << r.errorText.toStdString();
    // Two lines name this manufacturer, yet it is added once, and both lines get the same id
    // below.
    EXPECT_EQ(r.manufacturersAdded, QStringList {u"新厂甲"_s});
    EXPECT_TRUE(r.manufacturerErrors.isEmpty());
    // The highest numeric code so far is 00002; X9 is passed over, and the next code is filled up
    // to five digits.
    EXPECT_EQ(checkRows(u"select SCCJBH, ZDTJBZ from BM_WZSCCJ where SCCJZW = '新厂甲'"_s),
              QStringList {u"00003|1"_s});
    const QString maker = checkValue(u"select CJID00 from BM_WZSCCJ where SCCJZW = '新厂甲'"_s);
    // An unknown supplier is treated differently from an unknown manufacturer: its trimmed name is
    // kept in the line without an id, and the save goes through.
    EXPECT_EQ(storedLines(r.planNo),
              (QStringList {u"3|2|12|测试医药有限公司|1|新厂甲|"_s + maker,
                            u"4|1|20|无此单位||测试医用制品有限公司|1"_s,
                            u"5|3|8|||新厂甲|"_s + maker}));
    EXPECT_EQ(checkRows(u"select CGKSBH, JHKSBH, JHLB00, CGJHBZ, BZ0000, CGJHR0,"
                        " length(CGJHRQ), GHDWID from WZ_CGJH00"_s),
              QStringList {u"101|101|2|0|月度|9001|8|"_s});
}

// One supplier for the whole plan: the header's pick goes into every line.
TEST_F(PlanSaveTest, HeaderSupplierGoesIntoEveryLine)
{
    // One line brings its own supplier and the other has none. The header's must replace the first
    // and fill the second, and its id is stored in the plan's header too. The empty manufacturers
    // stay without an id.
    m_settings.oneSupplier = u"Y"_s;
    PlanSaveInput in = newPlan({line(3, u"2"_s, u"12"_s, u"测试医药有限公司"_s, {}),
                                line(4, u"1"_s, u"20"_s, {}, {})});
    in.headerSupplierId = u"2"_s;
    in.headerSupplierName = u"测试器械贸易有限公司"_s;
    const PlanSaveResult r = PlanSaver(his(), m_settings).save(in);
    ASSERT_EQ(r.outcome, PlanSaveResult::Outcome::Saved);
    EXPECT_EQ(storedLines(r.planNo), (QStringList {u"3|2|12|测试器械贸易有限公司|2||"_s,
                                                   u"4|1|20|测试器械贸易有限公司|2||"_s}));
    EXPECT_EQ(checkValue(u"select GHDWID from WZ_CGJH00"_s), u"2"_s);
}

// A manufacturer that cannot be added costs its line the id, not the plan; a save that
// fails as a whole takes back the manufacturers it added; without a category nothing
// is stored.
TEST_F(PlanSaveTest, WhatStaysWhenAStepFails)
{
    // The trigger refuses one name and lets others pass. In PostgreSQL a failed statement blocks
    // its transaction until a rollback, at least to a savepoint, so the plan can still be stored
    // only if the refused insert is undone on its own.
    his().exec(u"create function refuse_maker() returns trigger language plpgsql as $$"
               " begin if new.SCCJZW = '坏厂' then raise exception '厂家被拒'; end if;"
               " return new; end $$"_s);
    his().exec(u"create trigger refuse_maker before insert on BM_WZSCCJ"
               " for each row execute function refuse_maker()"_s);
    his().commit();
    const PlanSaveResult r = PlanSaver(his(), m_settings)
                                 .save(newPlan({line(3, u"1"_s, u"12"_s, {}, u"坏厂"_s),
                                                line(4, u"1"_s, u"20"_s, {}, u"好厂"_s)}));
    ASSERT_EQ(r.outcome, PlanSaveResult::Outcome::Saved) << r.errorText.toStdString();
    ASSERT_EQ(r.manufacturerErrors.size(), 1);
    EXPECT_TRUE(r.manufacturerErrors[0].contains(u"厂家被拒"_s));
    // The typed name of the refused manufacturer survives in the line; just the id after it is
    // missing.
    EXPECT_EQ(storedLines(r.planNo).value(0), u"3|1|12|||坏厂|"_s);
    // The count of 1 is 好厂: the refusal of the first manufacturer must not keep the next one from
    // being added.
    EXPECT_EQ(checkCount(u"BM_WZSCCJ"_s, u"SCCJZW in ('坏厂', '好厂')"_s), 1);

    // The second line names an item row that does not exist: nothing of the plan stays,
    // nor the manufacturer its first line added.
    const PlanSaveResult failed = PlanSaver(his(), m_settings)
                                      .save(newPlan({line(3, u"1"_s, u"12"_s, {}, u"新厂乙"_s),
                                                     line(999, u"1"_s, u"20"_s, {}, {})}));
    // Unlike a refused manufacturer, a line that cannot be stored fails the whole save. The plan
    // count below stays at 1, the plan of the first save.
    EXPECT_EQ(failed.outcome, PlanSaveResult::Outcome::Failed);
    EXPECT_FALSE(failed.errorText.isEmpty());
    EXPECT_EQ(checkCount(u"BM_WZSCCJ"_s, u"SCCJZW = '新厂乙'"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s), 1);

    PlanSaveInput noCategory = newPlan({line(3, u"1"_s, u"12"_s, {}, u"新厂丙"_s)});
    // A missing category must end the save without leaving its new manufacturer behind, which the
    // last count checks.
    noCategory.category.clear();
    EXPECT_EQ(PlanSaver(his(), m_settings).save(noCategory).outcome,
              PlanSaveResult::Outcome::Failed);
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s), 1);
    EXPECT_EQ(checkCount(u"BM_WZSCCJ"_s, u"SCCJZW = '新厂丙'"_s), 0);
}

// Two workstations adding manufacturers at once get different codes.
TEST_F(PlanSaveTest, ManufacturersAddedAtOnceGetDifferentCodes)
{
    // The test holds this advisory lock in its own open transaction, so both saves have to stop at
    // it when they want a new code. The key must be the one the save uses; with another key nobody
    // would wait and the test would prove nothing.
    his().exec(u"select pg_advisory_xact_lock(hashtext('BM_WZSCCJ.SCCJBH'))"_s);
    // Success is an empty text, so a thread that never gets to its result cannot pass for a good
    // one.
    std::array<std::string, 2> errors {"not run", "not run"};
    // These values are copied before the threads start, so the threads need not touch the fixture.
    // The lambda refers to them by reference, which holds because both threads are joined before
    // the test ends.
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    const PlanSettings settings = m_settings;
    auto workstation = [&](int i) {
        // Each thread opens its own connection, with its index in the name to keep the two apart.
        // Results go into separate slots of errors and are checked after the joins, so no mutex is
        // needed.
        TfrmDB dm(u"_plan%1_"_s.arg(i) + name);
        QString error;
        if (!dm.dbHis().open(where, &error)) {
            errors[size_t(i)] = error.toStdString();
            return;
        }
        PlanSaveInput in;
        in.storeroomId = u"101"_s;
        in.category = u"1"_s;
        PlanLine l;
        l[PlanField::WZID00] = u"3"_s;
        l[PlanField::JHSL00] = u"1"_s;
        // The names differ, so two manufacturers have to be added and the codes are what the
        // threads compete for.
        l[PlanField::SCCJZW] = i == 0 ? u"并发甲厂"_s : u"并发乙厂"_s;
        in.lines = {l};
        const PlanSaveResult r = PlanSaver(dm.dbHis(), settings).save(in);
        // The outcome alone is not enough: a save whose manufacturer was refused still reports
        // Saved, so an entry in manufacturerErrors counts as a failure here.
        errors[size_t(i)] = r.outcome == PlanSaveResult::Outcome::Saved && r.manufacturerErrors.isEmpty()
            ? std::string()
            : QString(r.errorText + r.manufacturerErrors.join(u';')).toStdString();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    // Releases nothing until both saves are waiting. Otherwise one could finish before the other
    // began, and the codes would differ even without a lock.
    waitForLockWaiters(2);
    // The commit ends the transaction and with it the advisory lock, so the waiting saves can go
    // on.
    his().commit();
    a.join();
    b.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    // Which workstation gets which code is left open; the sorted list requires only that both
    // codes are used.
    EXPECT_EQ(checkRows(u"select SCCJBH from BM_WZSCCJ where SCCJZW like '并发%' order by SCCJBH"_s),
              (QStringList {u"00003"_s, u"00004"_s}));
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s, u"SCCJID is not null"_s), 2);
}

// One and the same input is saved against the plan in four situations: as another department,
// after its confirmation, as an entered plan again, and after its deletion.
TEST_F(PlanSaveTest, ModifySaveOfAPlanThatMovedOnOrWentAway)
{
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s}});
    PlanSaveInput in;
    in.state = PlanEditState::Modify;
    in.planNo = QString::number(plan);
    in.storeroomId = u"101"_s;
    in.category = u"3"_s;
    in.note = u"改"_s;
    // The input holds item 4 while the stored plan holds item 3, so one look at the lines tells
    // whether the save replaced them.
    in.lines = {line(4, u"6"_s, u"20"_s, {}, {})};

    // Another department's plan is not ours to change.
    login(kClinic);
    // Read after the login as the clinic, so the save acts for a department that did not enter
    // this plan.
    PlanSettings clinic = PlanSettings::current();
    EXPECT_EQ(PlanSaver(his(), clinic).save(in).outcome, PlanSaveResult::Outcome::ChangedElsewhere);

    his().exec(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ?"_s, {plan});
    his().commit();
    // The clinic is still logged in, but m_settings carries the storeroom, so this refusal comes
    // from the status and not from the department.
    EXPECT_EQ(PlanSaver(his(), m_settings).save(in).outcome,
              PlanSaveResult::Outcome::ChangedElsewhere);
    // Item 3 with quantity 2 is the line as first stored: a refused save must not have replaced
    // the lines.
    EXPECT_EQ(storedLines(QString::number(plan)).value(0).left(3), u"3|2"_s);

    his().exec(u"update WZ_CGJH00 set CGJHBZ = '0' where CGJHDH = ?"_s, {plan});
    his().commit();
    PlanSaveResult r = PlanSaver(his(), m_settings).save(in);
    ASSERT_EQ(r.outcome, PlanSaveResult::Outcome::Saved);
    EXPECT_FALSE(r.storedAnew);
    // A modify-save replaces the lines as a whole: item 3 is gone and item 4 stands alone under
    // the same plan number.
    EXPECT_EQ(storedLines(QString::number(plan)), QStringList {u"4|6|20||||"_s});
    EXPECT_EQ(checkValue(u"select BZ0000 from WZ_CGJH00 where CGJHDH = ?"_s, {plan}), u"改"_s);

    his().exec(u"delete from WZ_CGJHMX where CGJHDH = ?"_s, {plan});
    his().exec(u"delete from WZ_CGJH00 where CGJHDH = ?"_s, {plan});
    his().commit();
    // A plan that is gone is told apart from one that moved on: it is stored from the input under
    // a new number with status 0, and storedAnew reports this to the caller.
    r = PlanSaver(his(), m_settings).save(in);
    ASSERT_EQ(r.outcome, PlanSaveResult::Outcome::Saved);
    EXPECT_TRUE(r.storedAnew);
    EXPECT_NE(r.planNo, QString::number(plan));
    EXPECT_EQ(checkRows(u"select JHLB00, CGJHBZ, BZ0000 from WZ_CGJH00 where CGJHDH = ?"_s,
                        {r.planNo.toLongLong()}),
              QStringList {u"3|0|改"_s});
}

// Status changes move a plan only from the status they start from, for the departments
// that may make them; the database refuses any other move.
TEST_F(PlanSaveTest, StatusChangesAreGuarded)
{
    // The three plans differ in the departments they belong to: entered by the storeroom for
    // itself, by the clinic for this storeroom, and by the clinic for storeroom 102. The storeroom
    // may confirm the first two.
    const qlonglong ours = addPlan({{3, u"2"_s, u"12"_s}});
    const qlonglong forUs = addPlan({{3, u"2"_s, u"12"_s}}, u"0"_s, kClinic, kStore);
    const qlonglong notOurs = addPlan({{3, u"2"_s, u"12"_s}}, u"0"_s, kClinic, 102);
    PlanWorkflow flow(his(), kStore, kUser);

    flow.confirm(ours);
    flow.confirm(forUs);
    EXPECT_EQ(planStatus(ours), u"1"_s);
    EXPECT_EQ(planStatus(forUs), u"1"_s);
    // Written as a try block because both texts of the error matter: message() is the general one,
    // while databaseText() has to name the status that stood in the way.
    try {
        flow.confirm(ours);
        ADD_FAILURE() << "confirmed twice";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"单据已被其他用户修改，请刷新后重试！"_s);
        EXPECT_TRUE(e.databaseText().contains(u"已确认"_s)) << e.databaseText().toStdString();
    }
    EXPECT_THROW(flow.confirm(notOurs), DbError);
    EXPECT_THROW(flow.deletePlan(ours), DbError);
    // A refused delete must leave the lines as well, not just the header.
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s, u"CGJHDH = ?"_s, {ours}), 1);
    // The failed calls must have ended their transactions; one left open would carry over into the
    // next status change on this connection.
    EXPECT_FALSE(his().inTransaction());

    // Takes the plan from 1 to 2 and records the user. The second call finds status 2 instead of 1
    // and is refused.
    flow.autoAudit(ours);
    EXPECT_EQ(checkRows(u"select CGJHBZ, CGQRR0 from WZ_CGJH00 where CGJHDH = ?"_s, {ours}),
              QStringList {u"2|9001"_s});
    EXPECT_THROW(flow.autoAudit(ours), DbError);

    // The workflow itself: no jump from entered to audited, nothing back from transferred.
    EXPECT_THROW(check().exec(u"update WZ_CGJH00 set CGJHBZ = '2' where CGJHDH = ?"_s, {notOurs}),
                 DbError);
    // A plan cannot be inserted as audited either. These statements go around PlanWorkflow on the
    // check connection, so the refusal comes from the database itself.
    EXPECT_THROW(check().exec(u"insert into WZ_CGJH00 (CGKSBH, JHKSBH, JHLB00, CGJHBZ)"
                              " values (101, 101, '1', '2')"_s),
                 DbError);
    check().exec(u"update WZ_CGJHMX set SGSL00 = 0 where CGJHDH = ?"_s, {ours});
    // The step from 2 to 4 is allowed, which makes the refused way back to 0 a matter of
    // direction.
    check().exec(u"update WZ_CGJH00 set CGJHBZ = '4' where CGJHDH = ?"_s, {ours});
    EXPECT_THROW(check().exec(u"update WZ_CGJH00 set CGJHBZ = '0' where CGJHDH = ?"_s, {ours}),
                 DbError);

    // The refused attempts left this plan at 0, so the department that entered it can still delete
    // it, together with its lines.
    PlanWorkflow(his(), kClinic, kUser).deletePlan(notOurs);
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s, u"CGJHDH = ?"_s, {notOurs}), 0);
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s, u"CGJHDH = ?"_s, {notOurs}), 0);
}

// A line of an entered plan is deleted; one of a plan that moved on is not.
TEST_F(PlanSaveTest, LineDeleteOnlyFromAnEnteredPlan)
{
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s}, {4, u"1"_s, u"20"_s}});
    // The lowest id is the first line. The same query is run again after the delete and then
    // yields the line that is left.
    const QString first = checkValue(u"select min(CGMXID) from WZ_CGJHMX"_s);
    EXPECT_EQ(DeletePlanLine(his(), first, kStore), PlanLineDeleteOutcome::Deleted);
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s), 1);
    his().exec(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ?"_s, {plan});
    his().commit();
    const QString second = checkValue(u"select min(CGMXID) from WZ_CGJHMX"_s);
    // A plan that moved on is reported by the return value here, whereas PlanWorkflow throws a
    // DbError for a refused change.
    EXPECT_EQ(DeletePlanLine(his(), second, kStore), PlanLineDeleteOutcome::ChangedElsewhere);
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s), 1);
}

} // namespace
