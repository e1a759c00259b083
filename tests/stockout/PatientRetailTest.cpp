// Patient retail without windows: the charging system's procedures, the save with its
// charge order and pricing, the retail price rule, the checks, the confirmation that
// charges and posts in one transaction, and the voids.
#include "PatientRetailData.h"

#include <barrier>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST_F(PatientRetailTest, PatientProcedureFindsByRegistrationOrNewestRegistration)
{
    // The spaces around the number are deliberate: the lookup must find MZ0001 in spite of them.
    const PatientInfo byNumber = PatientByRegistration(his(), u" MZ0001 "_s);
    EXPECT_EQ(byNumber.patientId, kPatient);
    EXPECT_EQ(byNumber.registrationId, u"7101"_s);
    EXPECT_EQ(byNumber.name, u"王门诊"_s);
    EXPECT_EQ(byNumber.sex, u"男"_s);
    EXPECT_EQ(byNumber.birthDate, u"19800315"_s);
    EXPECT_EQ(byNumber.department, u"内科"_s);
    EXPECT_EQ(byNumber.feeCategory, u"自费"_s);
    EXPECT_EQ(byNumber.insuranceClass, u"1"_s);
    EXPECT_EQ(DecimalOrZero(byNumber.balance), 500.0L);
    // Only a lower bound, since the age grows with the date of the run; someone born on 1980-03-15
    // has been 44 since March 2024.
    EXPECT_GE(byNumber.age.toInt(), 44);

    const PatientInfo byId = PatientById(his(), kPatient);
    EXPECT_EQ(byId.registrationNumber, u"MZ0003"_s); // the newest registration
    EXPECT_EQ(byId.department, u"外科"_s);

    // Each lookup must raise the error instead of returning an empty patient. ADD_FAILURE does not
    // stop the test, so the second lookup is tried even if the first one wrongly succeeds.
    for (const auto &lookup : std::vector<std::function<void()>> {
             [&] { PatientByRegistration(his(), u"MZ9999"_s); },
             [&] { PatientById(his(), 999999); }}) {
        try {
            lookup();
            ADD_FAILURE() << "an unknown patient was found";
        } catch (const DbError &e) {
            EXPECT_EQ(RaisedMessage(e.serverTextOrMessage()), u"病人信息不存在！"_s);
        }
        // PostgreSQL refuses further statements in a transaction after an error, so without the
        // rollback the next lookup would fail for that reason and not for the unknown patient.
        his().rollback();
    }
}

TEST_F(PatientRetailTest, RetailPriceIsIssuePriceWithMarkupInCents)
{
    // 3.3333 * 1.5 = 4.99995, which rounds to 5.00, and 0.5 * 1.1 = 0.55: the markup is a fraction
    // added to the issue price.
    EXPECT_EQ(RetailPriceFromMarkup(u"3.3333"_s, u"0.5"_s), u"5.00"_s);
    EXPECT_EQ(RetailPriceFromMarkup(u"0.5"_s, u"0.1"_s), u"0.55"_s);

    // A batch row: retail price present with a markup -> from the markup, 2 decimals
    // even with 4 amount decimals; none -> empty; no markup -> kept as it was.
    QStringList row(25);
    // Only the positions the price rule needs are filled: 0 the name, 4 the issue price, 12 the
    // retail price, 20 the markup. The batch's own 6.00 must not come out, as the markup gives
    // 5.00.
    row[0] = u"纱布"_s;
    row[4] = u"3.3333"_s;
    row[12] = u"6.00"_s;
    row[20] = u"0.5"_s;
    OutDocumentSettings s = m_settings;
    s.decimals = 4;
    OutDocumentLine l;
    ASSERT_TRUE(FillRetailLine(l, row, s));
    EXPECT_EQ(l[CkField::LSJ000], u"5.00"_s);
    // The line still holds 5.00 from the fill before, so an empty result shows that the old price
    // was cleared and not merely left unset.
    row[12].clear();
    ASSERT_TRUE(FillRetailLine(l, row, s));
    EXPECT_EQ(l[CkField::LSJ000], u""_s);
    // 7.10 differs both from the row's 6.00 and from the 5.00 the markup would give, so the check
    // can tell a kept price from a copied or computed one.
    l[CkField::LSJ000] = u"7.10"_s;
    row[12] = u"6.00"_s;
    row[20].clear();
    ASSERT_TRUE(FillRetailLine(l, row, s));
    EXPECT_EQ(l[CkField::LSJ000], u"7.10"_s);
    // Six values end before the prices, and a row that short is rejected through the return value.
    EXPECT_FALSE(FillRetailLine(l, row.mid(0, 6), s));
}

TEST_F(PatientRetailTest, SaveWritesStockOutChargeOrderAndPricedItems)
{
    const qlonglong a = gauze();
    const qlonglong b = needles();
    const RetailSaveResult r = save(sale({line(a, u"4"_s), line(b, u"6"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved) << r.message.toStdString();
    EXPECT_FALSE(r.number.isEmpty());
    // 2211 is three columns run together: RCKLB0 2, RCKLX0 21 and ZTBZ00 1, the state of a
    // document that is saved but not confirmed.
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || '|' || SHBMBH || '|' || trim(SHBMMC)"
                         " || '|' || trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?::bigint"_s,
                         {r.docId}),
              u"2211|301|物资零售科|"_s + r.number);
    // Each line is quantity@price=amount: 4 * 5.00 = 20.00 and 6 * 2.50 = 15.00. Together they
    // make the 35.00 that the charge order must carry.
    EXPECT_EQ(checkValue(u"select string_agg(CRKSL0 || '@' || CKLSJ0 || '=' || ZJE000, ',' order by RCKMXH)"
                         " from WZ_RCKMX0 where RCKID0 = ?::bigint"_s,
                         {r.docId}),
              u"4@5.00=20.00,6@2.50=15.00"_s);
    EXPECT_EQ(order(r.docId), u"1|35.00"_s);
    // The birth date went into the sale as 1980.03.15 and must be stored without the dots. The
    // last value checks that the order's group number is its own number.
    EXPECT_EQ(checkValue(u"select BRID00 || '|' || BRXM00 || '|' || CSRQ00 || '|' || ZLXMID || '|'"
                         " || (YJDJH0 = YJFZH0) from YJ_YW0000 where YZCFID = ?"_s,
                         {r.docId}),
              u"6001|王门诊|19800315|99999|true"_s);
    // One priced item per document line, sorted by amount so that the result does not depend on
    // the order in which the items were written.
    EXPECT_EQ(checkValue(u"select string_agg(j.JE0000::text, ',' order by j.JE0000 desc) from YJ_YWJJ00 j"
                         " join YJ_YW0000 o on o.YJDJH0 = j.YJDJH0 where o.YZCFID = ?"_s,
                         {r.docId}),
              u"20.00,15.00"_s);
    // The open document is found for its own patient only; the other patient gets an empty id, not
    // an error.
    EXPECT_EQ(NewestOpenRetail(his(), kPatient, kStore), r.docId);
    EXPECT_EQ(NewestOpenRetail(his(), kOtherPatient, kStore), u""_s);
    his().commit();
    // Stock moves only on confirmation.
    EXPECT_EQ(DecimalOrZero(stock(a).section(u'|', 0, 0)), 10.0L);
}

TEST_F(PatientRetailTest, ConfirmChargesPostsAndAuditsTogether)
{
    const qlonglong a = gauze();
    const qlonglong b = needles();
    const RetailSaveResult r = save(sale({line(a, u"4"_s), line(b, u"6"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
    EXPECT_EQ(confirmRetail(r.docId), u""_s);
    EXPECT_EQ(order(r.docId), u"2|35.00"_s);
    // 500.00 less the order's 35.00 leaves 465.00. The stock checks below follow the same sale: 10
    // - 4 = 6 gauze and 20 - 6 = 14 needles.
    EXPECT_EQ(DecimalOrZero(balance()), 465.0L);
    EXPECT_EQ(status(r.docId), u"3"_s);
    // The one confirmation fills both the confirming and the auditing user and both times, because
    // a retail document goes straight from state 1 to 3.
    EXPECT_EQ(checkValue(u"select (QRJSR0 = 8801 and SHJSR0 = 8801 and QRRQ00 is not null"
                         " and SHSJ00 is not null)::text from WZ_RCK000 where RCKID0 = ?::bigint"_s,
                         {r.docId}),
              u"true"_s);
    EXPECT_EQ(checkValue(u"select ZXKSBH || '|' || (ZXRQ00 is not null) from YJ_YW0000 where YZCFID = ?"_s,
                         {r.docId}),
              u"101|true"_s);
    EXPECT_EQ(DecimalOrZero(stock(a).section(u'|', 0, 0)), 6.0L);
    EXPECT_EQ(DecimalOrZero(stock(b).section(u'|', 0, 0)), 14.0L);
    // Confirmed again (a list that was not refreshed): refused, charged once.
    EXPECT_EQ(confirmRetail(r.docId), StockOutWorkflow::DocumentChangedMessage());
    EXPECT_EQ(DecimalOrZero(balance()), 465.0L);
}

// Each failure leaves the balance, the order, the document and the stock as they were.
TEST_F(PatientRetailTest, FailedConfirmationChargesAndPostsNothing)
{
    struct Case
    {
        const char *name;
        // Runs between the save and the confirmation, to change what the confirmation will find.
        std::function<void(const QString &docId, qlonglong batch)> before;
    };
    const std::vector<Case> cases {
        {"batch emptied",
         [&](const QString &, qlonglong batch) {
             // Saving the sale reserved nothing, so this issue can still take 8 of the 10 units.
             // The 2 left are too few for the 4 sold, and the confirmation must fail on stock.
             const qlonglong other = outDoc(u"21"_s, kWard, {{batch, u"8"_s}});
             ASSERT_EQ(confirm(other), u""_s);
         }},
        {"order voided elsewhere",
         [&](const QString &docId, qlonglong) {
             // State 6 is what voiding a retail document gives its order. The document itself
             // stays in state 1, so only the order can make the confirmation fail.
             his().exec(u"update YJ_YW0000 set XMZT00 = '6' where YZCFID = ?"_s, {docId});
             his().commit();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case receives its own gauze, so the units taken out in the first case do not affect
        // the second.
        const qlonglong a = gauze();
        const RetailSaveResult r = save(sale({line(a, u"4"_s)}));
        ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
        c.before(r.docId, a);
        // Read after the case has made its change, since the issue alters the stock and the void
        // alters the order. Only what the confirmation does is compared.
        const QString balanceBefore = balance();
        const QString orderBefore = order(r.docId);
        const QString stockBefore = stock(a);
        // Any message will do here; what counts is that the confirmation is refused and the four
        // values below are unchanged.
        EXPECT_NE(confirmRetail(r.docId), u""_s);
        EXPECT_EQ(balance(), balanceBefore);
        EXPECT_EQ(order(r.docId), orderBefore);
        EXPECT_EQ(status(r.docId), u"1"_s);
        EXPECT_EQ(stock(a), stockBefore);
    }
}

TEST_F(PatientRetailTest, PricingMessageSavesNothing)
{
    const qlonglong a = gauze();
    // The charging system refuses to price: its own text comes back.
    his().exec(u"create or replace function SP_WZ_LSYWJJ(P_YJDJH0 numeric, out AS_YHMSG0 text,"
               " out AS_SYSMSG text) language plpgsql as $$ begin"
               " AS_YHMSG0 := '该收费项目已停用'; AS_SYSMSG := 'ZLXMID 99999 stopped'; end $$"_s);
    his().commit();
    // Counted before the save and compared afterwards, so documents that already exist do not
    // matter. The charge orders can be compared with 0 because the fixture creates none.
    const int docs = checkCount(u"WZ_RCK000"_s);
    const RetailSaveResult r = save(sale({line(a, u"1"_s)}));
    EXPECT_EQ(r.outcome, RetailSaveResult::Outcome::PricingFailed);
    // The procedure's two outputs stay apart: AS_YHMSG0 becomes the message and AS_SYSMSG the
    // detail.
    EXPECT_EQ(r.message, u"该收费项目已停用"_s);
    EXPECT_EQ(r.detail, u"ZLXMID 99999 stopped"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), docs);
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 in (select RCKID0 from WZ_RCK000 where RCKLX0 = '21')"_s),
              0);
}

TEST_F(PatientRetailTest, MissingItemOrDepartmentStopsTheSave)
{
    const qlonglong a = gauze();
    // The save checks the charge item by its name as well as its id, so renaming row 99999 is
    // enough to make it count as missing.
    his().exec(u"update bm_zlzd00 set ZLXMJC = '其他' where ZLXMID = 99999"_s);
    his().commit();
    RetailSaveResult r = save(sale({line(a, u"1"_s)}));
    EXPECT_EQ(r.outcome, RetailSaveResult::Outcome::Refused);
    EXPECT_EQ(r.message, RetailItemMissingMessage());
    // The item gets its name back first; otherwise the save would stop at the item again and not
    // reach the department check.
    his().exec(u"update bm_zlzd00 set ZLXMJC = '物资材料(零售)' where ZLXMID = 99999"_s);
    his().exec(u"update BM_BMBM00 set BMMC00 = '零售' where BMBH00 = 301"_s);
    his().commit();
    r = save(sale({line(a, u"1"_s)}));
    EXPECT_EQ(r.outcome, RetailSaveResult::Outcome::Refused);
    EXPECT_EQ(r.message, RetailDepartmentMissingMessage());
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);
}

TEST_F(PatientRetailTest, ModifySaveReplacesLinesAndItemsKeepsHeaderAndOrder)
{
    const qlonglong a = gauze();
    const qlonglong b = needles();
    const RetailSaveResult first = save(sale({line(a, u"4"_s)}));
    ASSERT_EQ(first.outcome, RetailSaveResult::Outcome::Saved);
    const QString orderNo = checkValue(u"select YJDJH0 from YJ_YW0000 where YZCFID = ?"_s, {first.docId});
    // The lines come in another order and with other quantities than in the first save: 2 * 2.50 +
    // 1 * 5.00 = 10.00, where the first save had 20.00.
    RetailSaveInput in = sale({line(b, u"2"_s), line(a, u"1"_s)});
    // The state and the id together make this save an update of the existing document; the sale
    // helper fills in neither.
    in.state = StockOutEditState::Modify;
    in.docId = first.docId;
    in.docNumber = first.number;
    const RetailSaveResult second = save(in);
    ASSERT_EQ(second.outcome, RetailSaveResult::Outcome::Saved);
    EXPECT_EQ(second.docId, first.docId);
    EXPECT_EQ(second.number, first.number);
    EXPECT_EQ(checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?::bigint"_s, {first.docId}),
              first.number);
    EXPECT_EQ(checkValue(u"select YJDJH0 from YJ_YW0000 where YZCFID = ?"_s, {first.docId}), orderNo);
    // Two items in the whole table show that the item of the first save was replaced, as a
    // leftover would make three.
    EXPECT_EQ(checkCount(u"YJ_YWJJ00"_s), 2);
    EXPECT_EQ(order(first.docId), u"1|10.00"_s);

    // Confirmed meanwhile: the modify-save writes nothing.
    ASSERT_EQ(confirmRetail(first.docId), u""_s);
    // The same input that was saved a moment ago is now refused, because the document has left
    // state 1.
    EXPECT_EQ(save(in).outcome, RetailSaveResult::Outcome::ChangedElsewhere);
}

TEST_F(PatientRetailTest, ValidationChecksLinesStockAndCap)
{
    const qlonglong a = gauze(u"5"_s);
    struct Case
    {
        const char *name;
        std::vector<OutDocumentLine> lines;
        QString message;
    };
    // The name is cleared after the fill, so the line is complete in every other respect and only
    // the name can be refused.
    OutDocumentLine noName = line(a, u"1"_s);
    noName[CkField::WZMC00].clear();
    // The batch holds 5 units. 5 passes and 6 does not, and 3 + 3 = 6 is refused although either
    // line alone would fit, so quantities are added up per batch. Twelve and thirteen lines of 0.1
    // need only 1.2 and 1.3 units, which leaves the number of lines as the only thing to refuse.
    const std::vector<Case> cases {
        {"equal to stock", {line(a, u"5"_s)}, {}},
        {"one more", {line(a, u"6"_s)}, u"出库数量不能大于本批次库存数!"_s},
        {"one batch over two lines", {line(a, u"3"_s), line(a, u"3"_s)}, u"出库数量不能大于本批次库存数!"_s},
        {"no name", {noName}, u"WZMC00物资名称不能为空!"_s},
        {"no quantity", {line(a, u""_s)}, u"CRKSL0出入库数量不能为空!"_s},
        {"zero", {line(a, u"0"_s)}, u"CRKSL0出入库数量必须大于零!"_s},
        {"negative", {line(a, u"-1"_s)}, u"CRKSL0出入库数量必须大于零!"_s},
        {"twelve", std::vector<OutDocumentLine>(12, line(a, u"0.1"_s)), {}},
        {"thirteen", std::vector<OutDocumentLine>(13, line(a, u"0.1"_s)), u"一张单据最多允许输入十二条物资!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RetailCheck check = ValidateRetail(his(), c.lines, m_settings);
        // An empty expected message stands for a case that must pass.
        EXPECT_EQ(check.ok, c.message.isEmpty());
        EXPECT_EQ(check.message, c.message);
    }
    // A document without lines is refused with no message, so a caller has to look at ok and not
    // at whether there is a text.
    const RetailCheck none = ValidateRetail(his(), {}, m_settings);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, u""_s);
    his().commit();
}

TEST_F(PatientRetailTest, VoidsMarkTheOrderAndLeaveStock)
{
    const qlonglong a = gauze();
    const RetailSaveResult r = save(sale({line(a, u"4"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
    StockOutWorkflow(*m_dm).voidRetail(r.docId.toLongLong(), kStore);
    EXPECT_EQ(status(r.docId), u"4"_s);
    // Only the state is compared; the amount after it is not part of this check.
    EXPECT_EQ(order(r.docId).left(1), u"6"_s);
    EXPECT_EQ(DecimalOrZero(stock(a).section(u'|', 0, 0)), 10.0L);
    // A voided document can no longer be confirmed, and the balance below shows that the attempt
    // charged nothing.
    EXPECT_EQ(confirmRetail(r.docId), StockOutWorkflow::DocumentChangedMessage());
    EXPECT_EQ(DecimalOrZero(balance()), 500.0L);

    // Site "1": last month's retail document goes with its order.
    const RetailSaveResult old = save(sale({line(a, u"1"_s)}));
    // No month is longer than 31 days, so 40 days back falls in an earlier month whatever day the
    // test runs on.
    his().exec(u"update WZ_RCK000 set KDRQ00 = to_char(clock_timestamp() - interval '40 days', 'YYYYMMDD')"
               " where RCKID0 = ?::bigint"_s,
               {old.docId});
    his().commit();
    // Exactly one: the document voided above carries the current date and is not counted.
    EXPECT_EQ(StockOutWorkflow(*m_dm).voidOtherMonths(kStore), 1);
    EXPECT_EQ(status(old.docId), u"4"_s);
    EXPECT_EQ(order(old.docId).left(1), u"6"_s);
}

TEST_F(PatientRetailTest, DeleteRemovesDocumentOrderAndItems)
{
    const qlonglong a = gauze();
    const RetailSaveResult r = save(sale({line(a, u"4"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
    EXPECT_EQ(DeleteRetail(his(), r.docId, kStore).outcome, RetailDeleteResult::Outcome::Deleted);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKID0 = ?::bigint"_s, {r.docId}), 0);
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);
    EXPECT_EQ(checkCount(u"YJ_YWJJ00"_s), 0);
    // The second delete finds no document and reports a change made elsewhere, without throwing.
    EXPECT_EQ(DeleteRetail(his(), r.docId, kStore).outcome,
              RetailDeleteResult::Outcome::ChangedElsewhere);
}

// Two workstations confirm one document at the same moment: the patient is charged once
// and the stock posted once.
TEST_F(PatientRetailTest, TwoWorkstationsConfirmOnceOnly)
{
    const qlonglong a = gauze();
    const RetailSaveResult r = save(sale({line(a, u"4"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
    std::barrier<> meet(2);
    // Each thread writes only its own element and both are read after the joins, so no lock is
    // needed.
    QString results[2];
    const ConnectionParams where = m_db->mainParams();
    auto workstation = [&](int which) {
        // Created inside the thread because a Qt database connection may be used only in the
        // thread that created it. The number in the name keeps the two connections apart.
        TfrmDB dm(u"_retail%1_"_s.arg(which) + m_db->name());
        QString error;
        const bool open = dm.dbHis().open(where, &error);
        // Reached even when the connection failed to open; otherwise the other thread would wait
        // at the barrier forever.
        meet.arrive_and_wait();
        results[which] = open ? confirmRetail(r.docId, &dm) : error;
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    one.join();
    two.join();
    // Either workstation may win, so the test counts the empty results: exactly one confirmation
    // goes through and the other returns a message.
    EXPECT_EQ(int(results[0].isEmpty()) + int(results[1].isEmpty()), 1)
        << results[0].toStdString() << " / " << results[1].toStdString();
    // One charge of 4 * 5.00 leaves 480.00 and one posting leaves 6 units; a second confirmation
    // would have left 460.00 and 2.
    EXPECT_EQ(DecimalOrZero(balance()), 480.0L);
    EXPECT_EQ(DecimalOrZero(stock(a).section(u'|', 0, 0)), 6.0L);
}

} // namespace
