// Requisitions saved, approved and deleted, each change guarded by the state it leaves;
// the views the windows read.
#include "RequisitionData.h"

#include "common/db/DbError.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"

using namespace Qt::StringLiterals;

// Saves, approves, deletes and loads requisitions through his() and compares the stored rows
// afterwards. check() reads the results and also plays the other workstation that changes a
// requisition in between. The state column QLZT00 runs through the tests: 0 entered, 1 approved, 2
// processed and 3 returned, and a change is accepted only from the states that allow it. PrintTo
// lets GoogleTest print a QString as readable text when a comparison fails.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Keeps the department and clerk of a save fixed, so that a test varies only what it is about: the
// lines, the requisition number and the storeroom.
class RequisitionStoreTest : public RequisitionTest
{
protected:
    // Number 0 saves a new requisition; another number replaces the content of the one that has
    // it.
    RequisitionSaveResult save(const std::vector<RequisitionLine> &lines, qint64 number = 0,
                               qint64 storeroom = kStore)
    {
        RequisitionSaveInput input;
        input.number = number;
        input.storeroom = storeroom;
        input.deptId = kDept;
        input.userId = kClerk;
        input.lines = lines;
        return SaveRequisition(his(), input);
    }

    // The day comes from the database clock, not from the machine running the test, so the two
    // cannot disagree about the date.
    QString today() { return checkValue(u"select to_char(clock_timestamp(), 'YYYYMMDD')"_s); }

    // Gives one text per line with the values joined by "|", in the order the lines were stored,
    // so a comparison also proves their order. Empty columns leave nothing between the bars.
    QStringList lines(qlonglong number)
    {
        return checkRows(u"select WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00, WZDJ00, WZSL00,"
                         " PH0000, XZZD01 from WZ_QLDMX0 where KSQLDH = ? order by QLMXID"_s,
                         {number});
    }

    // Another workstation moves the requisition on.
    void elsewhere(const QString &sql, qlonglong number) { check().exec(sql, {number}); }
};

TEST_F(RequisitionStoreTest, SavesANewRequisition)
{
    RequisitionLine padded = gauze(u"12"_s);
    // The blanks around the unit and the extra field must be gone once stored: the expected row
    // below has 片 and x without them.
    padded[ReqField::WZDW00] = u" 片 "_s;
    padded[ReqField::XZZD01] = u" x "_s;
    const RequisitionSaveResult r = save({syringes(u"5"_s), padded});
    ASSERT_EQ(r.outcome, RequisitionSaveResult::Outcome::Saved) << r.errorText.toStdString();
    EXPECT_GT(r.number, 0);
    // A new requisition starts in state 0 with the clerk as requester and no approval date, hence
    // the empty last value.
    EXPECT_EQ(checkRows(u"select KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLRBH0, QLZT00, QRRQ00"
                        " from WZ_QLD000 where KSQLDH = ?"_s,
                        {r.number}),
              QStringList {u"1|101|201|"_s + today() + u"|8802|0|"_s});
    EXPECT_EQ(lines(r.number),
              (QStringList {u"1|一次性使用无菌注射器|卫生材料|5ml|带针|支|0.5000|5|P001|"_s,
                            u"3|医用脱脂纱布块|卫生材料|8cm×10cm-8P||片|1.2000|12|P001|x"_s}));
    // The view names the storeroom, the department and the requester.
    EXPECT_EQ(checkRows(u"select trim(CKBMMC), trim(QLBMMC), QLRXM0, QRRXM0 from VW_WZ_QLD000"
                        " where KSQLDH = ?"_s,
                        {r.number}),
              QStringList {u"物资总库|内科|科室乙|"_s});
    EXPECT_EQ(checkRows(u"select GGXH00, MXZT00 from VW_WZ_QLDMX0 where KSQLDH = ?"
                        " order by QLMXID"_s,
                        {r.number}),
              (QStringList {u"5ml带针|0"_s, u"8cm×10cm-8P|0"_s}));
}

TEST_F(RequisitionStoreTest, ModifyReplacesTheLinesWhileTheRequisitionIsStillOpen)
{
    // A returned requisition may be modified just like an entered one. It starts with one line, at
    // storeroom 101.
    const qlonglong returned = storedRequisition(u"5"_s, u"0.5"_s, u"3"_s);
    const RequisitionSaveResult r = save({gauze(u"2"_s), syringes(u"7"_s)}, returned, 102);
    ASSERT_EQ(r.outcome, RequisitionSaveResult::Outcome::Saved);
    EXPECT_EQ(r.number, returned);
    // The storeroom has changed but state 3 stays: saving does not turn a returned requisition
    // back into an entered one.
    EXPECT_EQ(checkRows(u"select CKBMBH, QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, {returned}),
              QStringList {u"102|3"_s});
    // Two lines and not three: the old line was replaced, not added to.
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {returned}), 2);

    // Approved, processed or deleted on another workstation, or of another department:
    // refused, nothing written.
    const qlonglong approved = storedRequisition(u"5"_s, u"0.5"_s);
    elsewhere(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, approved);
    const qlonglong other = storedRequisition(u"5"_s, u"0.5"_s, u"0"_s, {}, 202);
    // The third number belongs to no requisition. A save that matches no row counts as changed,
    // not as a new requisition.
    for (const qlonglong number : {approved, other, qlonglong(987654)}) {
        const RequisitionSaveResult refused = save({gauze(u"1"_s)}, number, 102);
        EXPECT_EQ(refused.outcome, RequisitionSaveResult::Outcome::RequisitionChanged) << number;
        EXPECT_FALSE(refused.errorText.isEmpty());
    }
    // The refused saves asked for storeroom 102, so 101 in both rows proves that the header was
    // not written.
    EXPECT_EQ(checkRows(u"select KSQLDH, CKBMBH from WZ_QLD000 where KSQLDH in (?, ?)"
                        " order by KSQLDH"_s,
                        {approved, other}),
              (QStringList {QString::number(approved) + u"|101"_s,
                            QString::number(other) + u"|101"_s}));
    // The old line is still there, so a refused save must not leave the lines deleted either.
    EXPECT_EQ(lines(approved), QStringList {u"1|一次性使用无菌注射器|卫生材料|5ml|带针|支|0.5|5|P001|"_s});
}

TEST_F(RequisitionStoreTest, AFailedSaveLeavesNothing)
{
    // The bad line comes second on purpose: the header and the first line are valid, so a save
    // without a common transaction would leave them behind.
    RequisitionLine unknown = syringes(u"1"_s);
    unknown[ReqField::WZID00] = u"424242"_s; // no such material
    const RequisitionSaveResult r = save({syringes(u"1"_s), unknown});
    EXPECT_EQ(r.outcome, RequisitionSaveResult::Outcome::Failed);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s), 0);
}

TEST_F(RequisitionStoreTest, ApproveAndDeleteOnlyFromEnteredOrReturned)
{
    const qlonglong entered = storedRequisition(u"5"_s, u"0.5"_s);
    const qlonglong returned = storedRequisition(u"5"_s, u"0.5"_s, u"3"_s);
    // Gives the returned requisition an old approver and date, so that the check below proves a
    // new approval overwrites them.
    his().exec(u"update WZ_QLD000 set QRRBH0 = 1, QRRQ00 = '20000101' where KSQLDH = ?"_s,
               {returned});
    his().commit();
    for (const qlonglong number : {entered, returned}) {
        ApproveRequisition(his(), number, kDept, kClerk);
        // The date is compared inside the database, and the flags come back as the texts true and
        // false.
        EXPECT_EQ(checkRows(u"select QLZT00, QRRBH0, QRRQ00 = to_char(clock_timestamp(),"
                            " 'YYYYMMDD'), QRSJ00 is not null from WZ_QLD000 where KSQLDH = ?"_s,
                            {number}),
                  QStringList {u"1|8802|true|true"_s});
    }
    // Approved already (here or elsewhere): neither approved again nor deleted.
    try {
        // A try block is used here because both the message for the user and the database's own
        // text are examined, which EXPECT_THROW does not offer.
        ApproveRequisition(his(), entered, kDept, kClerk);
        ADD_FAILURE() << "approved twice";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"单据已被其他用户修改，请刷新后重试！"_s);
        EXPECT_TRUE(e.databaseText().contains(u"已审核"_s)) << e.databaseText().toStdString();
    }
    // Deleting is refused in the same way, and the state read next shows that neither attempt
    // changed the requisition.
    EXPECT_THROW(DeleteRequisition(his(), entered, kDept), DbError);
    EXPECT_EQ(state(entered), u"1"_s);

    // Another department's requisition is not this one's to approve or delete.
    const qlonglong other = storedRequisition(u"5"_s, u"0.5"_s, u"0"_s, {}, 202);
    // The requisition is in state 0, which would allow both calls, so it is the department alone
    // that refuses them.
    EXPECT_THROW(ApproveRequisition(his(), other, kDept, kClerk), DbError);
    EXPECT_THROW(DeleteRequisition(his(), other, kDept), DbError);
    EXPECT_EQ(state(other), u"0"_s);

    // Deleting takes the lines with the header; a second delete finds nothing.
    const qlonglong doomed = storedRequisition(u"5"_s, u"0.5"_s, u"3"_s);
    DeleteRequisition(his(), doomed, kDept);
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s, u"KSQLDH = ?"_s, {doomed}), 0);
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {doomed}), 0);
    // A delete that finds no row throws instead of passing quietly, so a clerk learns that the
    // requisition had already gone.
    EXPECT_THROW(DeleteRequisition(his(), doomed, kDept), DbError);
}

TEST_F(RequisitionStoreTest, TheDatabaseRefusesStatesOutOfTurn)
{
    const qlonglong number = storedRequisition(u"5"_s, u"0.5"_s);
    // An entered requisition can be neither processed nor returned directly; it must be approved
    // first. These updates go straight to the table, so the refusal comes from the database and
    // not from the store functions.
    for (const QString &to : {u"2"_s, u"3"_s}) {
        EXPECT_THROW(check().exec(u"update WZ_QLD000 set QLZT00 = ? where KSQLDH = ?"_s,
                                  {to, number}),
                     DbError)
            << to.toStdString();
    }
    check().exec(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, {number});
    // Approval cannot be taken back to entered.
    EXPECT_THROW(check().exec(u"update WZ_QLD000 set QLZT00 = '0' where KSQLDH = ?"_s, {number}),
                 DbError);
    // The accepted path is 1 to 2, back to 1 as when a stock-out is returned, and then to 4. Each
    // update starts from the state the one before it left, so their order matters.
    check().exec(u"update WZ_QLD000 set QLZT00 = '2' where KSQLDH = ?"_s, {number});
    check().exec(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, {number});
    check().exec(u"update WZ_QLD000 set QLZT00 = '4' where KSQLDH = ?"_s, {number});
    // There is no way back from 4 to approved.
    EXPECT_THROW(check().exec(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, {number}),
                 DbError);
    // Quotas: one row per department and material, never negative.
    setQuota(1, u"5"_s);
    // Department 201 already has a quota for material 1, so this second row is a duplicate.
    EXPECT_THROW(check().exec(u"insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00)"
                              " values (201, 1, 6)"_s),
                 DbError);
    // Material 3 has no quota row yet, so only the negative amount can be the cause of the
    // refusal.
    EXPECT_THROW(check().exec(u"insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00)"
                              " values (201, 3, -1)"_s),
                 DbError);
}

TEST_F(RequisitionStoreTest, LoadedLinesFindTheirStockPrice)
{
    // A second batch of syringes at another price, older batches of other storerooms.
    receiveStock(his(), {kStore, 1, u"100"_s, u"60.00"_s, u"P002"_s, u"60.00"_s});
    // 100 pieces for 40.00 cost 0.40 each, but they lie in storeroom 102 and must not supply the
    // price of a line asked from 101.
    receiveStock(his(), {102, 1, u"100"_s, u"40.00"_s, u"P003"_s, u"40.00"_s});
    // The price of 0.6 matches batch P002 alone: 60.00 for 100 pieces is 0.60, while the first
    // batch costs 0.50.
    const qlonglong number = storedRequisition(u"5"_s, u"0.6"_s);
    // Material 5 is not in stock, so its line has to load with an empty stock price instead of
    // being dropped.
    his().exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZMC00, WZGG00, WZDJ00, WZSL00)"
               " values (?, 5, '硅胶导尿管', 'F16', 8, 1)"_s,
               {number});
    his().commit();
    const std::vector<RequisitionLine> loaded = LoadRequisitionLines(his(), number);
    ASSERT_EQ(loaded.size(), 2u);
    // The line was stored with 0.6; the four decimals show that this value was read from the
    // stock.
    EXPECT_EQ(loaded[0][ReqField::CKPFJ0], u"0.6000"_s); // the storeroom's batch at its price
    EXPECT_EQ(loaded[0][ReqField::GGXH00], u"5ml带针"_s);
    EXPECT_EQ(loaded[0][ReqField::WZSL00], u"5"_s);
    EXPECT_EQ(loaded[1][ReqField::CKPFJ0], QString()); // no batch left anywhere

    const std::optional<RequisitionHeader> header = LoadRequisitionHeader(his(), number);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->storeroom, u"101"_s);
    EXPECT_EQ(header->storeroomName, u"物资总库"_s);
    // An unknown number gives an empty optional, not a header with blank fields.
    EXPECT_FALSE(LoadRequisitionHeader(his(), 987654));
}

TEST_F(RequisitionStoreTest, StockTotalsAndLists)
{
    // A second posting into the same batch adds up; the storeroom is not its own choice.
    receiveStock(his(), {kStore, 1, u"100"_s, u"50.00"_s});
    // The 100 received now join the 2000 already in batch P001 at the same price: one row of 2100,
    // not two.
    EXPECT_EQ(checkRows(u"select WZID00, WZMC00, GG0000, XH0000, GGXH00, CKPFJ0, KCZSL0, JLDW00,"
                        " PH0000, SFYX00 from VW_WZ_KCZS00 where KCBMBH = 101 order by WZID00"_s),
              (QStringList {u"1|一次性使用无菌注射器|5ml|带针|5ml带针|0.5000|2100|支|P001|Y"_s,
                            u"3|医用脱脂纱布块|8cm×10cm-8P||8cm×10cm-8P|1.2000|50|片|P001|Y"_s}));
    his().exec(u"update WZ_WZXX00 set SFYX00 = 'N' where WZID00 = 3"_s);
    his().commit();
    // The second view leaves out a material marked N, so one of the two remains.
    EXPECT_EQ(checkCount(u"VW_WZ_KCZS01"_s, u"KCBMBH = 101"_s), 1);

    // When a storeroom asks, it is left out of its own list; a ward below is offered both.
    QList<ComboEntry> storerooms = RequisitionStorerooms(his(), kStore);
    ASSERT_EQ(storerooms.size(), 1);
    EXPECT_EQ(storerooms[0].text, u"器械库"_s);
    EXPECT_EQ(RequisitionStorerooms(his(), kDept).size(), 2);

    // The query lists what the department asks and what it supplies, by date and state.
    const qlonglong mine = storedRequisition(u"1"_s, u"1"_s);
    const qlonglong asked = storedRequisition(u"1"_s, u"1"_s, u"1"_s, {}, 202);
    storedRequisition(u"1"_s, u"1"_s, u"0"_s, u"20000101"_s);
    const QDate day = QDate::fromString(checkValue(u"select to_char(clock_timestamp(),"
                                                   " 'YYYYMMDD')"_s),
                                        u"yyyyMMdd"_s);
    // Runs the built query with its parameters and returns the numbers in the order they come. An
    // empty state means no condition on the state.
    auto listed = [&](qint64 dept, const QDate &from, const QDate &to, const QString &state) {
        const RequisitionQuery q = RequisitionQueryList(dept, from, to, state);
        QStringList numbers;
        QSqlQuery rows = check().select(q.sql, q.params);
        while (rows.next())
            numbers << rows.value(u"KSQLDH"_s).toString();
        return numbers;
    };
    EXPECT_EQ(listed(kDept, day, day, {}), QStringList {QString::number(mine)});
    // The storeroom sees both because it supplies them, whereas department 201 sees only the one
    // it asked for.
    EXPECT_EQ(listed(kStore, day, day, {}),
              (QStringList {QString::number(mine), QString::number(asked)}));
    EXPECT_EQ(listed(kStore, day, day, u"1"_s), QStringList {QString::number(asked)});
    EXPECT_EQ(listed(kStore, day, day, u"4"_s), QStringList {});
    // The ends are swapped when the end comes first, and both count.
    EXPECT_EQ(listed(kDept, day, QDate(2000, 1, 1), {}).size(), 2);
}

} // namespace
