// The save of a return, its confirmation right after saving with the department ledger
// copy, the loss registered from a loan return and its audit, and the checks before a
// save.
#include "ReturnData.h"

#include "common/db/UnitDB.h"
#include "returns/ReturnFlow.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnStore.h"
#include "support/ScriptedPresenter.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

class ReturnSaveTest : public ReturnTest
{
protected:
    ReturnSettings settings(const QString &mode) const
    {
        ReturnSettings s;
        s.userId = kClerk;
        s.deptId = kStore;
        s.deptName = u"物资总库"_s;
        s.returnMode = mode;
        return s;
    }

    // A line as the material lookup fills it for item row wzid (fixture values), with
    // the quantity and price typed.
    ReturnLine line(qlonglong wzid, RtField quantity, const QString &qty, RtField price,
                    const QString &p, const ReturnSettings &s)
    {
        ReturnLine l;
        QSqlQuery q = check().select(u"select * from VW_WZ_WZXZ00 where WZID00 = ?"_s, {wzid});
        EXPECT_TRUE(q.next());
        LookupRow row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i).toLower(), q.value(i).toString());
        FillReturnLine(l, row, ReturnLookup::Material, s);
        l[RtField::WZSXMC] = u"卫生材料"_s;
        EXPECT_TRUE(TypeIntoLine(l, quantity, qty, s.decimals));
        EXPECT_TRUE(TypeIntoLine(l, price, p, s.decimals));
        return l;
    }

    ReturnSaveResult save(const ReturnSettings &s, std::vector<ReturnLine> lines,
                          bool loan = false, const QString &docId = {})
    {
        ReturnDocumentInput in;
        in.state = docId.isEmpty() ? ReturnEditState::Add : ReturnEditState::Modify;
        in.docId = docId;
        in.loanReturn = loan;
        in.deptId = QString::number(kWard);
        in.deptName = u"内科"_s;
        in.returnerId = QString::number(kWardStaff);
        in.returnerListLoaded = true;
        in.lines = std::move(lines);
        return ReturnSaver(*m_dm, s, *ReturnMode::parse(s.returnMode)).save(in);
    }
};

// The modes as a table: what the header and the line store.
TEST_F(ReturnSaveTest, EachModeStoresItsTypeSideAndSigns)
{
    struct Case
    {
        const char *mode;
        bool loan;
        qlonglong wzid;
        const char *qty;
        const char *price;
        const char *header; // RCKLB0|RCKLX0|FHBMBH|SHBMBH|CGYGBH
        const char *stored; // CRKSL0|CGJ000|CKPFJ0|BZDJ00|ZJE000
    };
    const Case cases[] = {
        {"0", false, 3, "2", "25.00", "1|07|201|101|8802", "20|2.5|2.5|25.00|50.00"},
        {"1", false, 1, "3", "4.20", "2|32|101|201|8802", "-3|4.20|4.20|50.00|-12.60"},
        {"0", true, 3, "2", "25.00", "2|29|101|201|8802", "-20|2.5|2.5|25.00|-50.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.loan ? " loan" : ""));
        const ReturnSettings s = settings(QString::fromLatin1(c.mode));
        const bool packages = ReturnMode::parse(s.returnMode)->packages();
        const ReturnSaveResult r
            = save(s,
                   {line(c.wzid, packages ? RtField::BZSL00 : RtField::CRKSL0,
                         QString::fromLatin1(c.qty), packages ? RtField::CGJBZ0 : RtField::CKPFJ0,
                         QString::fromLatin1(c.price), s)},
                   c.loan);
        ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved) << r.errorText.toStdString();
        EXPECT_EQ(r.number.left(1), packages && !c.loan ? u"1"_s : u"2"_s);
        EXPECT_EQ(checkValue(u"select concat_ws('|', RCKLB0, RCKLX0, FHBMBH, SHBMBH, CGYGBH)"
                             " from WZ_RCK000 where RCKID0 = ?"_s,
                             {r.docId.toLongLong()}),
                  QString::fromLatin1(c.header));
        EXPECT_EQ(checkValue(u"select concat_ws('|', CRKSL0, CGJ000, CKPFJ0, BZDJ00, ZJE000)"
                             " from WZ_RCKMX0 where RCKID0 = ?"_s,
                             {r.docId.toLongLong()}),
                  QString::fromUtf8(c.stored));
    }
}

// A size typed that the product does not have makes one item row, which the
// next document reuses; a void row of the typed size becomes valid again. A remark and
// a size with a quote are stored as typed.
TEST_F(ReturnSaveTest, ItemRowsFollowTheTypedSize)
{
    const ReturnSettings s = settings(u"0"_s);
    ReturnLine l = line(1, RtField::BZSL00, u"1"_s, RtField::CGJBZ0, u"60"_s, s);
    l[RtField::GG0000] = u"7ml 'L'"_s;
    l[RtField::BZ0000] = u"退 'x'"_s;
    const int before = checkValue(u"select count(*) from WZ_WZXX00"_s).toInt();
    const ReturnSaveResult first = save(s, {l});
    ASSERT_EQ(first.outcome, ReturnSaveResult::Outcome::Saved) << first.errorText.toStdString();
    const ReturnSaveResult second = save(s, {l});
    ASSERT_EQ(second.outcome, ReturnSaveResult::Outcome::Saved);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_WZXX00"_s).toInt(), before + 1);
    EXPECT_EQ(checkRows(u"select m.WZID00 || '|' || x.WZGG00 || '|' || x.RKDJ00 || '|' || x.CKDJ00"
                        " || '|' || x.SFXS00 || '|' || m.BZ0000 from WZ_RCKMX0 m"
                        " join WZ_WZXX00 x on x.WZID00 = m.WZID00 where m.RCKID0 in (?, ?)"
                        " order by m.RCKMXH"_s,
                        {first.docId.toLongLong(), second.docId.toLongLong()}),
              (QStringList(2, u"1001|7ml 'L'|0.6|0.6|Y|退 'x'"_s)));

    // Item row 6 is the product's void 1ml row.
    l = line(1, RtField::BZSL00, u"1"_s, RtField::CGJBZ0, u"40"_s, s);
    l[RtField::GG0000] = u"1ml"_s;
    ASSERT_EQ(save(s, {l}).outcome, ReturnSaveResult::Outcome::Saved);
    EXPECT_EQ(checkValue(u"select SFYX00 from WZ_WZXX00 where WZID00 = 6"_s), u"Y"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_WZXX00"_s).toInt(), before + 1);
}

// Numbers per storeroom number the return in the storeroom's series; a loss registered
// from a loan return is numbered in the common series all the same.
TEST_F(ReturnSaveTest, ConfirmedLoanReturnRegistersAnAuditedLoss)
{
    setParam(u"WZ_DJHSFACKFL"_s, u"Y"_s);
    ReturnSettings s = settings(u"1"_s);
    s.numbersPerStoreroom = u"Y"_s;
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    ReturnLine l = line(1, RtField::CRKSL0, u"2"_s, RtField::CKPFJ0, u"0.5"_s, s);
    const ReturnSaveResult r = save(s, {l}, true);
    ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved) << r.errorText.toStdString();
    const qlonglong doc = r.docId.toLongLong();
    ConfirmReturn(his(), doc, s);
    EXPECT_EQ(this->stock(stock), u"12|6.00"_s);

    const qint64 loss = RegisterReturnLoss(*m_dm, doc, s);
    EXPECT_EQ(checkValue(u"select concat_ws('|', RCKLX0, ZTBZ00, FHBMBH, SHBMBH, trim(BZ0000))"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {loss}),
              u"27|1|101|201|%1"_s.arg(doc));
    EXPECT_EQ(checkValue(u"select CRKSL0 || '|' || KCID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {loss}),
              u"2|%1"_s.arg(stock));
    EXPECT_EQ(checkRows(u"select DJHLX0 from WZ_DJHKZ0 where DJHLX0 like 'WZ_RCK000%'"
                        " order by 1"_s),
              (QStringList {u"WZ_RCK000"_s, u"WZ_RCK000_101"_s}));
    EXPECT_TRUE(LedgerHolds(check()));

    ASSERT_TRUE(AuditReturnLoss(his(), loss, s));
    EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {loss}), u"3"_s);
    EXPECT_EQ(this->stock(stock), u"10|5.00"_s);
}

// A loss left unaudited stays entered; in a department that is not a storeroom its
// audit moves no stock.
TEST_F(ReturnSaveTest, LossOfADepartmentMovesNoStock)
{
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    ReturnSettings s = settings(u"1"_s);
    const ReturnSaveResult r
        = save(s, {line(1, RtField::CRKSL0, u"2"_s, RtField::CKPFJ0, u"0.5"_s, s)}, true);
    ConfirmReturn(his(), r.docId.toLongLong(), s);
    const qint64 loss = RegisterReturnLoss(*m_dm, r.docId.toLongLong(), s);
    EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {loss}), u"1"_s);
    // The same loss audited by a login department without a storeroom row.
    his().exec(u"delete from BM_WZKFB0 where KFBMBH = ?"_s, {kStore});
    his().commit();
    ASSERT_TRUE(AuditReturnLoss(his(), loss, s));
    EXPECT_EQ(this->stock(stock), u"12|6.00"_s);
}

// The confirmation right after saving posts the stock once, gives the line its batch
// and copies it into the department ledger, but for materials the department charges
// itself.
TEST_F(ReturnSaveTest, ConfirmationCopiesIntoTheDepartmentLedger)
{
    ReturnSettings s = settings(u"1"_s);
    s.deptStores = u"Y"_s;
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    his().exec(u"insert into WZ_KSSFWZ (KSBMBH, WZID00) values (?, 3)"_s, {kWard});
    his().commit();
    const ReturnSaveResult r
        = save(s, {line(1, RtField::CRKSL0, u"3"_s, RtField::CKPFJ0, u"0.5"_s, s),
                   line(3, RtField::CRKSL0, u"2"_s, RtField::CKPFJ0, u"1.2"_s, s)});
    ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved) << r.errorText.toStdString();
    ConfirmReturn(his(), r.docId.toLongLong(), s);
    EXPECT_EQ(stock(syringes), u"13|6.50"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where RCKID0 = ? and KCID00 is null"_s,
                         {r.docId.toLongLong()}),
              u"0"_s);
    EXPECT_EQ(checkRows(u"select concat_ws('|', KSBMBH, WZID00, CRKSL0, RCKLB0, RCKLX0)"
                        " from WZ_KSRCMX order by RCKMXH"_s),
              (QStringList {u"201|1|-3|1|3"_s}));
    // Confirmed already: a second confirmation is refused and moves nothing.
    EXPECT_THROW(ConfirmReturn(his(), r.docId.toLongLong(), s), DbError);
    AuditReturn(his(), r.docId.toLongLong(), s);
    EXPECT_EQ(stock(syringes), u"13|6.50"_s);
}

// A modify-save while another workstation confirms the document: the confirmation
// waits for the save or the save finds the document confirmed; either way the save
// never half-writes and the stock moves once.
TEST_F(ReturnSaveTest, ModifyRacingAConfirmationIsRefused)
{
    const ReturnSettings s = settings(u"1"_s);
    batch(1, u"10"_s, u"5.00"_s);
    const ReturnSaveResult r
        = save(s, {line(1, RtField::CRKSL0, u"3"_s, RtField::CKPFJ0, u"0.5"_s, s)});
    ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved);
    {
        TfrmDB other(u"_other_"_s + m_db->name());
        QString error;
        ASSERT_TRUE(other.dbHis().open(m_db->mainParams(), &error)) << error.toStdString();
        ConfirmReturn(other.dbHis(), r.docId.toLongLong(), s);
    }
    const ReturnSaveResult modified
        = save(s, {line(1, RtField::CRKSL0, u"5"_s, RtField::CKPFJ0, u"0.5"_s, s)}, false, r.docId);
    EXPECT_EQ(modified.outcome, ReturnSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(modified.errorText, ReturnChangedElsewhereMessage());
    EXPECT_EQ(checkRows(u"select CRKSL0::text from WZ_RCKMX0 where RCKID0 = ?"_s,
                        {r.docId.toLongLong()}),
              (QStringList {u"-3"_s}));
    EXPECT_FALSE(DeleteReturn(his(), r.docId.toLongLong(), s));
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 1"_s), u"13"_s);
}

// The steps after saving a new return, each after its question: at site variant "3"
// the chosen date is the confirmation date and no print is offered; the automatic audit
// asks nothing; a loss registered but not audited stays entered.
TEST_F(ReturnSaveTest, StepsAfterSaving)
{
    batch(1, u"10"_s, u"5.00"_s);
    ReturnSettings s = settings(u"1"_s);
    s.askConfirmAfterSave = true;
    s.siteVariant = u"3"_s;
    s.autoAudit = true;
    s.loans = u"Y"_s;
    const ReturnSaveResult r
        = save(s, {line(1, RtField::CRKSL0, u"2"_s, RtField::CKPFJ0, u"0.5"_s, s)}, true);
    ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved);
    scripted().clear();
    scripted().answer({true, true, false}); // confirm, register the loss, do not audit it
    EXPECT_TRUE(RunReturnAfterSave(*m_dm, r.docId.toLongLong(), true, s, u"20250102"_s));
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Question),
              (QStringList {ConfirmReturnQuestion(), RegisterLossQuestion(), ReturnAuditLossQuestion()}));
    EXPECT_EQ(checkValue(u"select ZTBZ00 || '|' || QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s,
                         {r.docId.toLongLong()}),
              u"3|20250102"_s);
    EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKLX0 = '27'"_s), u"1"_s);
}

// The checks before a save, as a table.
TEST(ReturnValidation, RefusesWhatCannotBeSaved)
{
    auto lineOf = [](const QString &qty, const QString &price) {
        ReturnLine l;
        l[RtField::WZMC00] = u"注射器"_s;
        l[RtField::WZID00] = u"1"_s;
        l[RtField::WZSXMC] = u"卫生材料"_s;
        l[RtField::CRKSL0] = qty;
        l[RtField::BZSL00] = qty;
        l[RtField::CKPFJ0] = price;
        l[RtField::CGJBZ0] = price;
        l[RtField::BZBHSL] = u"10"_s;
        l[RtField::KL0000] = u"1"_s;
        return l;
    };
    struct Case
    {
        const char *name;
        const char *mode;
        std::function<void(ReturnSettings &, std::vector<ReturnLine> &, ReturnValidationInput &)> set;
        const char *message; // "" when it passes
    };
    const Case cases[] = {
        {"ok", "1", [](auto &, auto &, auto &) {}, nullptr},
        {"site 8 issued 4, returning 5", "1",
         [](ReturnSettings &s, std::vector<ReturnLine> &l, ReturnValidationInput &in) {
             s.siteVariant = u"8"_s;
             l[0][RtField::CRKSL0] = u"5"_s;
             in.issuedQuantity = [](const QString &) { return u"4"_s; };
         },
         "出库数量不能大于本批次库存数!"},
        {"site 8 two lines adding up past the issue", "1",
         [](ReturnSettings &s, std::vector<ReturnLine> &l, ReturnValidationInput &in) {
             s.siteVariant = u"8"_s;
             l.push_back(l[0]);
             in.issuedQuantity = [](const QString &) { return u"5"_s; };
         },
         "出库数量不能大于本批次库存数!"},
        {"zero units per package", "0",
         [](auto &, std::vector<ReturnLine> &l, auto &) { l[0][RtField::BZBHSL] = u"0"_s; },
         "该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"},
        {"discount 1.5", "1",
         [](auto &, std::vector<ReturnLine> &l, auto &) { l[0][RtField::KL0000] = u"1.5"_s; },
         "扣率必须在0到1之间!"},
        {"no returner", "1", [](auto &, auto &, ReturnValidationInput &in) { in.returnerChosen = false; },
         "退库人不能为空!"},
        {"site 4 needs no returner", "1",
         [](ReturnSettings &s, auto &, ReturnValidationInput &in) {
             s.siteVariant = u"4"_s;
             in.returnerChosen = false;
         },
         nullptr},
        {"price 0", "0", [](auto &, std::vector<ReturnLine> &l, auto &) { l[0][RtField::CGJBZ0] = u"0"_s; },
         "CGJBZ0不能为空!"},
        {"no manufacturer, strict", "1",
         [](ReturnSettings &s, auto &, auto &) { s.strictEntryChecks = u"Y"_s; }, "厂家名称不能为空!"},
        {"12 lines", "1", [](auto &, std::vector<ReturnLine> &l, auto &) { l.resize(12, l[0]); }, nullptr},
        {"13 lines", "1", [](auto &, std::vector<ReturnLine> &l, auto &) { l.resize(13, l[0]); },
         "一张单据最多允许输入十二条物资!"},
        {"21 lines of 20", "1",
         [](ReturnSettings &s, std::vector<ReturnLine> &l, auto &) {
             s.lineCap = u"20"_s;
             l.resize(21, l[0]);
         },
         "一张单据最多允许输入20条物资!"},
        {"another category", "1",
         [](auto &, std::vector<ReturnLine> &l, auto &) {
             l.push_back(l[0]);
             l[1][RtField::WZSXMC] = u"器械"_s;
         },
         "同一张入库单只能保存相同类别的物资!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReturnSettings s;
        s.returnMode = QString::fromLatin1(c.mode);
        std::vector<ReturnLine> lines {lineOf(u"3"_s, u"4.20"_s)};
        ReturnValidationInput in;
        in.returnerChosen = true;
        c.set(s, lines, in);
        in.lines = &lines;
        const auto problem = ValidateReturnLines(in, *ReturnMode::parse(s.returnMode), s);
        if (!c.message)
            EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
        else
            EXPECT_EQ(problem ? problem->message : u"<passes>"_s, QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(ReturnMode::parse(u"N"_s).has_value());
    EXPECT_FALSE(ReturnMode::parse(u"5"_s).has_value());
    EXPECT_EQ(ReturnLineCapQuestion(u"N"_s, 11), u"单据最多只能输入十二条，是否保存？"_s);
    EXPECT_EQ(ReturnLineCapQuestion(u"N"_s, 10), QString());
    EXPECT_EQ(ReturnLineCapQuestion(u"20"_s, 19), u"单据最多只能输入20条，是否保存？"_s);
    EXPECT_EQ(ReturnLineCapQuestion(u"20"_s, 18), QString());
}

// Typed prices: more than four decimals round to four; the retail price of a package
// price keeps four decimals, of a unit price two.
TEST(ReturnValidation, TypedPricesRound)
{
    ReturnLine l;
    l[RtField::WZJCL0] = u"0.1"_s;
    l[RtField::BZSL00] = u"3"_s;
    EXPECT_TRUE(TypeIntoLine(l, RtField::CGJBZ0, u"1.234567"_s, 2));
    EXPECT_EQ(l[RtField::CGJBZ0], u"1.2346"_s);
    EXPECT_EQ(l[RtField::LSJ000], u"1.3581"_s);
    EXPECT_EQ(l[RtField::ZJE000], u"3.70"_s);
    EXPECT_TRUE(TypeIntoLine(l, RtField::CKPFJ0, u"1.234567"_s, 2));
    EXPECT_EQ(l[RtField::LSJ000], u"1.36"_s);
    EXPECT_FALSE(TypeIntoLine(l, RtField::CKPFJ0, u"x"_s, 2));
    EXPECT_EQ(l[RtField::CKPFJ0], u"0"_s);
    EXPECT_FALSE(TypeIntoLine(l, RtField::BZSL00, u"y"_s, 2));
    EXPECT_EQ(l[RtField::BZSL00], u"3"_s);
}

} // namespace
