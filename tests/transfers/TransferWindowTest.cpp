// The transfer windows driven as the storeroom clerk selects and clicks: confirmation,
// void and audit.
#include "TransferWindows.h"

#include "common/session/Credentials.h"
#include "common/session/HandOff.h"
#include "components/TfrmYF_UserCheck.h"
#include "components/ExpandComboBox.h"
#include "transfers/TfrmWZ_CKDBDQR.h"
#include "transfers/TfrmWZ_CKDBDSH.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using TransferConfirmWindowTest = TransferWindowTest;

// 5 of a batch of 20 go to 器械库: confirmed there, the batch keeps 15 and the receiver
// holds a confirmed transfer-in of 5; the audit window then lists it under its receiver
// and audits it.
TEST_F(TransferConfirmWindowTest, ConfirmedThenAudited)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});

    auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调拨单确认"_s);
    EXPECT_EQ(w->receiverBox()->currentText(), u"全部"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s), number(doc));
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);

    select(w->documentGrid(), {0});
    scripted().answer({true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question), (QStringList {u"该调拨单"_s + number(doc) + u"将确认出库,是否继续?"_s,
                                                   u"确认成功!是否打印?"_s}));
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    const QString in = transferIn(doc);
    ASSERT_FALSE(in.isEmpty());
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || ' ' || KFBMBH || ' ' || FHBMBH"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {in.toLongLong()}),
              u"1352 102 101"_s);
    EXPECT_EQ(storeUnits(kOtherStore).toDouble(), 5.0);
    // Confirmed: the list is read again and the receiver went with its last transfer.
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(w->receiverBox()->count(), 0);
    EXPECT_TRUE(LedgerHolds(check()));

    scripted().clear();
    auto *a = open<TfrmWZ_CKDBDSH>(u"frmWZ_CKDBDSH"_s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), u"调拨单审核"_s);
    EXPECT_EQ(a->receiverBox()->currentText(), u"器械库"_s);
    ASSERT_EQ(a->documentGrid()->gridModel()->rowCount(), 1);
    select(a->documentGrid(), {0});
    scripted().answer({true, false});
    click(a, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question), (QStringList {u"该调拨单"_s + number(doc) + u"将审核正确,是否继续?"_s,
                                                   u"审核成功!是否打印?"_s}));
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(checkValue(u"select SHJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"8801"_s);
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_EQ(a->documentGrid()->gridModel()->rowCount(), 0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// What the confirmation window refuses, each shown as the error it is, with nothing
// changed: a transfer confirmed elsewhere meanwhile cannot be voided, a receiver that is
// no storeroom is refused by the database, requisition numbers that are no list of
// numbers are refused before anything moves.
TEST_F(TransferConfirmWindowTest, Refusals)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    struct Case
    {
        const char *name;
        std::function<qlonglong()> make;
        const char16_t *button;
        QString error;
    };
    const std::vector<Case> cases = {
        {"void of a confirmed transfer",
         [&] { return transfer(kOtherStore, {{source, u"1"_s}}); }, u"TBtnDelete", u"单据已被其他用户修改，请刷新后重试！"_s},
        {"receiver no storeroom", [&] { return transfer(kWard, {{source, u"1"_s}}); },
         u"TBtnConfirm", u"调入部门不是其他库房"_s},
        {"requisitions 12;drop",
         [&] {
             const qlonglong d = transfer(kOtherStore, {{source, u"1"_s}});
             his().exec(u"update WZ_RCK000 set KSQLDH = '12;drop' where RCKID0 = ?"_s, {d});
             his().commit();
             return d;
         },
         u"TBtnConfirm", u"单据的请领单号[12;drop]无效！"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong doc = c.make();
        auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
        ASSERT_NE(w, nullptr);
        click(w, u"TBtnRefresh"_s);
        ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
        select(w->documentGrid(), {0});
        w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(0, 0));
        if (QString::fromUtf16(c.button) == u"TBtnDelete"_s) {
            EXPECT_EQ(confirmTransfer(doc), QString()); // meanwhile, on another workstation
        }
        const QString before = status(doc);
        const QString units = storeUnits(kStore) + u"/"_s + storeUnits(kOtherStore);
        scripted().clear();
        scripted().answer({true});
        click(w, QString::fromUtf16(c.button));
        const QStringList errors = texts(Kind::ErrorDialog);
        ASSERT_EQ(errors.size(), 1) << scripted().texts().join(u'\n').toStdString();
        EXPECT_TRUE(errors[0].contains(c.error)) << errors[0].toStdString();
        EXPECT_EQ(status(doc), before);
        EXPECT_EQ(storeUnits(kStore) + u"/"_s + storeUnits(kOtherStore), units);
        // Left for the next case: nothing of this one is open any more.
        his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ? and ZTBZ00 = '1'"_s, {doc});
        his().commit();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// Requisitions named as "12" or "(12,13)" record the transfer as their issue.
TEST_F(TransferConfirmWindowTest, RequisitionsLinked)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const auto requisition = [&] {
        const qlonglong n = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
        his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLZT00)"
                   " values (?, '1', 101, 102, '0')"_s,
                   {n});
        his().commit();
        return n;
    };
    const qlonglong r1 = requisition();
    const qlonglong r2 = requisition();
    const qlonglong r3 = requisition();
    const qlonglong one = transfer(kOtherStore, {{source, u"1"_s}});
    const qlonglong two = transfer(kOtherStore, {{source, u"2"_s}});
    his().exec(u"update WZ_RCK000 set KSQLDH = ? where RCKID0 = ?"_s, {QString::number(r1), one});
    his().exec(u"update WZ_RCK000 set KSQLDH = ? where RCKID0 = ?"_s,
               {u"(%1,%2)"_s.arg(r2).arg(r3), two});
    his().commit();

    auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    select(w->documentGrid(), {0, 1});
    scripted().answer({true, false, true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(checkRows(u"select KSQLDH || '>' || RCKID0 from WZ_QLD000 order by KSQLDH"_s),
              (QStringList {u"%1>%2"_s.arg(r1).arg(one), u"%1>%2"_s.arg(r2).arg(two),
                            u"%1>%2"_s.arg(r3).arg(two)}));
    EXPECT_TRUE(LedgerHolds(check()));
}

// With the transfers' entry of the automatic audit on, a confirmed transfer is audited
// at once; a No to the second question leaves the second transfer entered.
TEST_F(TransferConfirmWindowTest, AutomaticAuditAndStopAtNo)
{
    setParam(u"WZ_WZDJSFZDSH"_s, u"N;N;N;Y"_s);
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong first = transfer(kOtherStore, {{source, u"1"_s}});
    const qlonglong second = transfer(kOtherStore, {{source, u"2"_s}});

    auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    select(w->documentGrid(), {0, 1});
    scripted().answer({true, false, false}); // second (newest first): yes, no print; first: no
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(status(second), u"3"_s);
    EXPECT_EQ(status(first), u"1"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 2); // not read again after a No
    EXPECT_EQ(stock(source), u"18|9.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// 作废 voids an entered transfer after its question; 修改 hands the transfer to the input
// window by id and closes.
TEST_F(TransferConfirmWindowTest, VoidAndHandOver)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"1"_s}});
    auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(0, 0));
    scripted().answer({false});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(status(doc), u"1"_s);
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(status(doc), u"4"_s);
    EXPECT_EQ(texts(Kind::Question).last(), u"该调拨单["_s + number(doc) + u"]将作废,是否继续?"_s);
    EXPECT_TRUE(texts(Kind::Plain).contains(u"调拨单作废成功！"_s));
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
}

// With WZ_QLDCKQRSFYZ "Y" a transfer naming a requisition is confirmed only once a member
// of the receiving storeroom's staff identified: cancelled, nothing moves. A transfer
// without a requisition asks no one.
TEST_F(TransferConfirmWindowTest, RecipientCheckedWhenARequisitionIsLinked)
{
    his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
               " values (7101, 'QX01', '器械库员', 102, '1', ?)"_s,
               {HashPassword(7101, u"123456"_s)});
    his().exec(u"insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00) values ('K', 7101, 102)"_s);
    const qlonglong requisition = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
    his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLZT00)"
               " values (?, '1', 101, 102, '0')"_s,
               {requisition});
    his().commit();
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong linked = transfer(kOtherStore, {{source, u"2"_s}});
    const qlonglong plain = transfer(kOtherStore, {{source, u"3"_s}});
    his().exec(u"update WZ_RCK000 set KSQLDH = ? where RCKID0 = ?"_s,
               {QString::number(requisition), linked});
    his().commit();
    setParam(u"WZ_QLDCKQRSFYZ"_s, u"Y"_s);

    auto *w = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_NE(w, nullptr);
    const auto confirmRow = [&](qlonglong doc, std::initializer_list<bool> answers) {
        int row = -1;
        for (int i = 0; i < w->documentGrid()->gridModel()->rowCount(); ++i) {
            if (shown(w->documentGrid(), i, u"RCKDH0"_s) == number(doc))
                row = i;
        }
        ASSERT_GE(row, 0);
        select(w->documentGrid(), {row});
        scripted().answer(answers);
        click(w, u"TBtnConfirm"_s);
    };
    const auto identify = [](bool confirm) {
        scripted().onModal([confirm](QDialog *d) {
            auto *check = qobject_cast<TfrmYF_UserCheck *>(d);
            EXPECT_NE(check, nullptr);
            if (!check)
                return int(QDialog::Rejected);
            check->EdtUser()->setText(u"QX01"_s);
            check->EdtPasswd()->setText(u"123456"_s);
            if (confirm)
                check->BtnConfirmClick();
            else
                check->BtnCancelClick();
            return check->result();
        });
    };

    identify(false);
    confirmRow(linked, {true});
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().entries().last().caption, u"身份验证"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(status(linked), u"1"_s);
    EXPECT_EQ(stock(source), u"20|10.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_QLD000 where RCKID0 is not null"_s), u"0"_s);

    scripted().clear();
    identify(true);
    confirmRow(linked, {true, false});
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(status(linked), u"2"_s);
    EXPECT_EQ(checkValue(u"select RCKID0 from WZ_QLD000 where KSQLDH = ?"_s, {requisition}),
              QString::number(linked));

    scripted().clear();
    confirmRow(plain, {true, false});
    EXPECT_EQ(scripted().count(Kind::Modal), 0);
    EXPECT_EQ(status(plain), u"2"_s);
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
