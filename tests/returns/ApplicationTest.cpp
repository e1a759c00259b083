// A department's return application: how it is stored in either booking, its checks,
// the note that marks it, and its confirmation by the department itself.
#include "ReturnData.h"

#include "common/db/UnitDB.h"
#include "returns/ApplicationStore.h"

using namespace Qt::StringLiterals;

namespace {

class ApplicationTest : public ReturnTest
{
protected:
    ReturnSettings ward(const QString &booking = u"N"_s) const
    {
        ReturnSettings s;
        s.userId = kWardStaff;
        s.deptId = kWard;
        s.deptName = u"内科"_s;
        s.applicationsOut = booking;
        return s;
    }

    // Two packages of ten gauze (item row 3) at 25.00 a package.
    static ReturnLine gauze()
    {
        ReturnLine l;
        LookupRow row {{u"wzmc00"_s, u"医用脱脂纱布块"_s}, {u"wzid00"_s, u"3"_s},
                       {u"wzgg00"_s, u"8cm×10cm-8P"_s}, {u"bzdw00"_s, u"包"_s},
                       {u"bzbhsl"_s, u"10"_s}, {u"rkdjbz"_s, u"12.00"_s},
                       {u"wzsxmc"_s, u"卫生材料"_s}};
        FillApplicationLine(l, row);
        TypeIntoLine(l, RtField::BZSL00, u"2"_s, 2);
        TypeIntoLine(l, RtField::CGJBZ0, u"25.00"_s, 2);
        l[RtField::FPRQ00] = u"20250101"_s;
        return l;
    }

    ReturnSaveResult apply(const ReturnSettings &s, const QString &type)
    {
        ApplicationInput in;
        in.storeId = QString::number(kStore);
        in.storeName = u"物资总库"_s;
        in.typeCode = type;
        in.lines = {gauze()};
        return SaveApplication(*m_dm, in, s);
    }
};

// Booked as an in-type ("N") the lines are positive, as an out-type ("Y") negative; the
// unit price is the package price over the units per package, unrounded.
TEST_F(ApplicationTest, BookingDecidesDirectionAndSign)
{
    for (const auto &[booking, type, header, line] :
         {std::tuple {u"N"_s, u"07"_s, u"1|07|101|201|内科退库申请"_s, u"20|2.5|50|25"_s},
          std::tuple {u"Y"_s, u"32"_s, u"2|32|101|201|内科退库申请"_s, u"-20|2.5|-50|25"_s}}) {
        SCOPED_TRACE(booking.toStdString());
        const ReturnSettings s = ward(booking);
        EXPECT_EQ(ApplicationTypeCode(check(), booking == u"Y"_s), type);
        const ReturnSaveResult r = apply(s, type);
        ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved) << r.errorText.toStdString();
        EXPECT_EQ(r.number.left(1), u"1"_s);
        EXPECT_EQ(checkValue(u"select concat_ws('|', RCKLB0, RCKLX0, SHBMBH, FHBMBH, trim(BZ0000))"
                             " from WZ_RCK000 where RCKID0 = ?"_s,
                             {r.docId.toLongLong()}),
                  header);
        EXPECT_EQ(checkValue(u"select concat_ws('|', CRKSL0, CGJ000, ZJE000, BZDJ00) from WZ_RCKMX0"
                             " where RCKID0 = ?"_s,
                             {r.docId.toLongLong()}),
                  line);
        EXPECT_EQ(OpenApplications(check(), kWard).size(), booking == u"N"_s ? 1 : 2);
    }
}

// The marker survives a long department name; the checks refuse what cannot be saved.
TEST_F(ApplicationTest, NoteAndChecks)
{
    EXPECT_EQ(ApplicationNote(u"内科"_s), u"内科退库申请"_s);
    const QString longName(40, u'科');
    EXPECT_EQ(ApplicationNote(longName).size(), 30);
    EXPECT_TRUE(ApplicationNote(longName).endsWith(u"退库申请"_s));

    const ReturnSettings s = ward();
    std::vector<ReturnLine> lines {gauze()};
    EXPECT_FALSE(ValidateApplicationLines(lines, u"101"_s, s).has_value());
    EXPECT_EQ(ValidateApplicationLines(lines, QString(), s)->message, u"退库仓库不能为空!"_s);
    lines[0][RtField::CGJBZ0] = u"0"_s;
    EXPECT_EQ(ValidateApplicationLines(lines, u"101"_s, s)->message, u"采购价不能为空!"_s);
    lines = std::vector<ReturnLine>(12, gauze());
    EXPECT_FALSE(ValidateApplicationLines(lines, u"101"_s, s).has_value());
    lines.push_back(gauze());
    EXPECT_EQ(ValidateApplicationLines(lines, u"101"_s, s)->message,
              u"一张单据最多允许输入十二条物资!"_s);
    lines = {gauze()};
    lines[0][RtField::SXRQ00] = u"20251340"_s;
    EXPECT_EQ(ValidateApplicationLines(lines, u"101"_s, s)->message, u"失效日期错误!"_s);
    EXPECT_TRUE(ValidateApplicationLines({}, u"101"_s, s)->message.isEmpty());
}

// The department confirms its application itself only where its user may work in the
// storeroom; the stock goes into the storeroom, nothing into the department ledger. A
// confirmed application is no longer the department's to change or delete.
TEST_F(ApplicationTest, DirectConfirmationNeedsTheStoreroomRight)
{
    const ReturnSettings s = ward();
    const ReturnSaveResult r = apply(s, u"07"_s);
    ASSERT_EQ(r.outcome, ReturnSaveResult::Outcome::Saved);
    EXPECT_FALSE(MayWorkInStoreroom(his(), s, QString::number(kStore)));
    his().exec(u"insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00) values ('K', ?, ?)"_s,
               {kWardStaff, kStore});
    his().commit();
    EXPECT_TRUE(MayWorkInStoreroom(his(), s, QString::number(kStore)));

    ConfirmApplication(his(), r.docId.toLongLong(), s);
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) || '|' || sum(KCZJE0) from WZ_KC0000 where WZID00 = 3"_s),
              u"20|50"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KSRCMX"_s), u"0"_s);
    EXPECT_FALSE(LoadApplication(his(), r.docId, kWard).has_value());
    EXPECT_FALSE(DeleteApplication(his(), r.docId.toLongLong(), s));
    EXPECT_THROW(ConfirmApplication(his(), r.docId.toLongLong(), s), DbError);
    ApplicationInput again;
    again.state = ReturnEditState::Modify;
    again.docId = r.docId;
    again.storeId = QString::number(kStore);
    again.lines = {gauze()};
    EXPECT_EQ(SaveApplication(*m_dm, again, s).outcome, ReturnSaveResult::Outcome::ChangedElsewhere);
}

} // namespace

#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "returns/ReturnLineModel.h"
#include "returns/TfrmWZ_WZTKSQ.h"

#include <QLineEdit>
#include "stockout/StockOutWindows.h"

namespace {

class ApplicationWindowTest : public StockOutWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerReturnWindows(registry); }

    void SetUp() override
    {
        StockOutWindowTest::SetUp();
        SessionValues &s = session();
        s.UserId = kWardStaff;
        s.DeptId = kWard;
        s.DeptName = u"内科"_s;
    }
};

// The ward's open application is shown; once the storeroom confirmed it, 修改 is refused.
// A storeroom that is the login department itself takes no line.
TEST_F(ApplicationWindowTest, ConfirmedApplicationCannotBeModified)
{
    const qlonglong doc = returns::returnDoc(his(), u"07"_s, {{3, u"20"_s, u"25.00"_s}});
    his().exec(u"update WZ_RCK000 set BZ0000 = '内科退库申请' where RCKID0 = ?"_s, {doc});
    his().commit();
    auto *w = open<TfrmWZ_WZTKSQ>(u"frmWZ_WZTKSQ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"物资退库单申请"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(doc));
    EXPECT_EQ(child<QLineEdit>(w, u"IEdtQLCK"_s)->text(), u"物资总库"_s);
    EXPECT_EQ(returns::setStatus(his(), doc, u"2"_s), QString());
    click(w, u"ToolButton1"_s);
    ASSERT_FALSE(texts(Kind::Warning).isEmpty());
    EXPECT_EQ(texts(Kind::Warning).last(), u"该入库单已经确认过，无法修改"_s);
    EXPECT_EQ(w->editState(), ReturnEditState::Browse);

    click(w, u"TBtnAdd"_s);
    child<QLineEdit>(w, u"EditCKBMBH"_s)->setText(QString::number(kWard));
    w->grid()->setFocus();
    type(u"a"_s);
    EXPECT_NE(QApplication::focusWidget(), w->grid());
    EXPECT_FALSE(child<QWidget>(w, u"IEdtWZMC"_s)->isVisible());
    EXPECT_TRUE(w->lineModel()->value(0, RtField::WZMC00).isEmpty());
}

// A delete the database refuses warns and leaves the application shown and stored.
TEST_F(ApplicationWindowTest, RefusedDeleteWarnsAndKeepsTheApplication)
{
    const qlonglong doc = returns::returnDoc(his(), u"07"_s, {{3, u"20"_s, u"25.00"_s}});
    his().exec(u"update WZ_RCK000 set BZ0000 = '内科退库申请' where RCKID0 = ?"_s, {doc});
    his().commit();
    auto *w = open<TfrmWZ_WZTKSQ>(u"frmWZ_WZTKSQ"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->currentDocument(), QString::number(doc));
    returns::expectRefusedDelete(his(), w, [w] { return w->currentDocument(); }, doc);
}

// The line cap while typing an application: a line ended from the package price asks
// as every return does; one ended from the expiry date asks only at twelve lines,
// whatever the cap.
TEST_F(ApplicationWindowTest, LineCapQuestionHangsOnTheColumnThatEndsTheLine)
{
    struct Case
    {
        QString cap;
        int lines;
        RtField from;
        QString question; // empty: none asked
    };
    const QString twelve = u"单据最多只能输入十二条，是否保存？"_s;
    const QList<Case> cases {
        {u"N"_s, 11, RtField::CGJBZ0, twelve},
        {u"N"_s, 10, RtField::CGJBZ0, {}},
        {u"N"_s, 11, RtField::SXRQ00, {}},
        {u"N"_s, 12, RtField::SXRQ00, twelve},
        {u"5"_s, 4, RtField::CGJBZ0, u"单据最多只能输入5条，是否保存？"_s},
        {u"5"_s, 4, RtField::SXRQ00, {}},
        {u"5"_s, 12, RtField::SXRQ00, twelve},
    };
    // The parameters are read when the main window opens; each case sets its own.
    open<TfrmWZ_WZTKSQ>(u"frmWZ_WZTKSQ"_s)->close();
    for (const Case &c : cases) {
        const QString trace = c.cap + u' ' + QString::number(c.lines) + u' ' + rtFieldName(c.from);
        SCOPED_TRACE(trace.toStdString());
        wzParams().WZ_CRKDSR_XZJLS = c.cap;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        auto *w = open<TfrmWZ_WZTKSQ>(u"frmWZ_WZTKSQ"_s);
        ASSERT_NE(w, nullptr);
        click(w, u"TBtnAdd"_s);
        child<QLineEdit>(w, u"EditCKBMBH"_s)->setText(QString::number(kStore));
        ReturnLine line;
        line[RtField::WZMC00] = u"一次性使用输液器"_s;
        w->lineModel()->setLines(std::vector<ReturnLine>(size_t(c.lines), line));
        w->grid()->setFocus();
        MoveToCell(*w->grid(), c.lines - 1, rtFieldName(c.from));
        scripted().clear();
        scripted().answer({false});
        enter();
        EXPECT_EQ(texts(Kind::Question), c.question.isEmpty() ? QStringList {} : QStringList {c.question});
        EXPECT_EQ(w->lineModel()->lineCount(), c.lines + 1);
        click(w, u"TBtnCancel"_s);
        w->close();
    }
}

} // namespace
