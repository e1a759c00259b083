// The transfer input window driven as the storeroom clerk types and clicks: the receiver
// from the storerooms, the lines through the stock lookup, the checks and the save.
#include "TransferWindows.h"

#include "common/session/HandOff.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"
#include "transfers/TransferInput.h"
#include "transfers/TfrmWZ_CKDBDQR.h"
#include "transfers/TfrmWZ_CKDBDSR.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

class TransferInputTest : public TransferWindowTest
{
protected:
    TfrmWZ_CKDBDSR *openInput()
    {
        m_input = open<TfrmWZ_CKDBDSR>(u"frmWZ_CKDBDSR"_s);
        return m_input;
    }

    using TransferWindowTest::click;
    void click(const QString &button) { TransferWindowTest::click(m_input, button); }
    WzDataGrid &grid() const { return *m_input->grid(); }
    OutDocumentLineModel &lines() const { return *m_input->lineModel(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }

    // The receiver picked by its initials; Enter stays there, the clerk goes on to the
    // grid's first line.
    void receiver(const QString &initials)
    {
        ASSERT_EQ(QApplication::focusWidget(), m_input->receiverEdit());
        deliverText(initials);
        deliverKey(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), m_input->receiverEdit());
        grid().setFocus();
        MoveToCell(grid(), 0, u"WZMC00"_s);
        QApplication::processEvents();
    }

    // A line typed on the name cell: the batch by the material's initials, Enter, the
    // quantity, Enter.
    void line(const QString &initials, const QString &quantity)
    {
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        deliverText(initials);
        deliverKey(Qt::Key_Return);
        ASSERT_EQ(currentField(), u"CRKSL0"_s);
        deliverText(quantity);
        deliverKey(Qt::Key_Return);
    }

    // The newest transfer of the storeroom.
    qlonglong newest()
    {
        return checkValue(u"select max(RCKID0) from WZ_RCK000 where RCKLX0 = '36'"_s).toLongLong();
    }

    TfrmWZ_CKDBDSR *m_input = nullptr;
};

// 5 of a batch of 20 to 器械库: saved only (no question, no stock moved), then confirmed
// in the confirmation window; the batch keeps 15, 器械库 holds 5.
TEST_F(TransferInputTest, EnteredSavedAndConfirmed)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    TfrmWZ_CKDBDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调拨出库"_s);
    EXPECT_EQ(TransferWindowTest::child<TExpandComboBox>(w, u"ECmbRKLX"_s)->count(), 1);
    click(u"TBtnAdd"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Add);
    receiver(u"qxk"_s);
    EXPECT_EQ(TransferWindowTest::child<QLineEdit>(w, u"EditSHFMC"_s)->text(), u"器械库"_s);
    line(u"ycx"_s, u"5"_s);
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(lines().value(0, CkField::KCID00), QString::number(source));
    EXPECT_EQ(TransferWindowTest::child<QLabel>(w, u"LabKC"_s)->text(), u"20"_s);

    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList());
    const qlonglong doc = newest();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"调拨单["_s + number(doc) + u"]保存成功！"_s});
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || ' ' || KFBMBH || ' ' || SHBMBH"
                         " || ' ' || trim(SHBMMC) from WZ_RCK000 where RCKID0 = ?"_s,
                         {doc}),
              u"2361 101 102 器械库"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0 || '|' || KCID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}),
              QStringList {u"5|"_s + QString::number(source)});
    EXPECT_EQ(stock(source), u"20|10.00"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_EQ(w->currentDocument(), QString::number(doc));

    scripted().clear();
    auto *q = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 1);
    select(q->documentGrid(), {0});
    scripted().answer({true, false});
    click(q, u"TBtnConfirm"_s);
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_EQ(storeUnits(kOtherStore).toDouble(), 5.0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The login storeroom picked as receiver takes no line: a key in the grid goes back to
// the receiver and opens no lookup.
TEST_F(TransferInputTest, LoginStoreroomAsReceiverTakesNoLine)
{
    batch(1, u"20"_s, u"10.00"_s);
    TfrmWZ_CKDBDSR *w = openInput();
    click(u"TBtnAdd"_s);
    receiver(u"wzzk"_s);
    deliverText(u"y"_s);
    QApplication::processEvents();
    // Back in the receiver (whose pick list opens again over it).
    EXPECT_NE(QApplication::focusWidget(), &grid());
    EXPECT_FALSE(w->stockLookup()->isVisible());
    EXPECT_TRUE(lines().value(0, CkField::WZMC00).isEmpty());
}

// Two lines of 6 on one batch of 10 are refused together; 6 and 4 pass.
TEST_F(TransferInputTest, LinesOfOneBatchCheckedTogether)
{
    const qlonglong source = batch(1, u"10"_s, u"5.00"_s);
    TfrmWZ_CKDBDSR *w = openInput();
    click(u"TBtnAdd"_s);
    receiver(u"qxk"_s);
    line(u"ycx"_s, u"6"_s);
    line(u"ycx"_s, u"6"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"出库数量不能大于本批次库存数!"_s});
    EXPECT_EQ(newest(), 0);
    scripted().clear();
    MoveToCell(grid(), 1, u"CRKSL0"_s);
    lines().setData(lines().index(1, int(CkField::CRKSL0)), u"4"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList());
    EXPECT_EQ(checkRows(u"select CRKSL0 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {newest()}),
              (QStringList {u"6"_s, u"4"_s}));
    EXPECT_EQ(stock(source), u"10|5.00"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
}

// A line of quantity 0: Yes writes nothing and marks the zero lines; No saves the other
// line without it.
TEST_F(TransferInputTest, ZeroQuantityYesAndNo)
{
    batch(1, u"10"_s, u"5.00"_s);
    batch(4, u"10"_s, u"4.00"_s);
    TfrmWZ_CKDBDSR *w = openInput();
    click(u"TBtnAdd"_s);
    receiver(u"qxk"_s);
    line(u"ycx"_s, u"2"_s);
    line(u"ycx"_s, u"0"_s);
    scripted().answer({true});
    click(u"TBtnSave"_s);
    const QString question = u"本单有记录为零，不能保存，修改吗？,是：修改，否：删除数量为零的记录！"_s;
    EXPECT_EQ(texts(Kind::Question), QStringList {question});
    EXPECT_EQ(newest(), 0);
    EXPECT_TRUE(lines().zeroLinesMarked());
    EXPECT_EQ(w->editState(), StockOutEditState::Add);

    scripted().clear();
    scripted().answer({false});
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {question});
    EXPECT_EQ(checkRows(u"select CRKSL0 from WZ_RCKMX0 where RCKID0 = ?"_s, {newest()}),
              QStringList {u"2"_s});
}

// The line cap of the checks before a save: by default 12 lines pass and 13 are
// refused; with WZ_CRKDSR_XZJLS 5, 5 pass and 6 are refused.
TEST_F(TransferInputTest, LineCap)
{
    const qlonglong source = batch(1, u"100"_s, u"50.00"_s);
    OutDocumentLine one;
    one[CkField::WZMC00] = u"一次性使用无菌注射器"_s;
    one[CkField::CRKSL0] = u"1"_s;
    one[CkField::JCS000] = u"100"_s;
    one[CkField::KCID00] = QString::number(source);
    struct Case
    {
        QString cap;
        int lines;
        QString refusal;
    };
    const std::vector<Case> cases = {{u"N"_s, 12, {}},
                                     {u"N"_s, 13, u"一张单据最多允许输入十二条物资!"_s},
                                     {u"5"_s, 5, {}},
                                     {u"5"_s, 6, u"一张单据最多允许输入5条物资!"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cap.toStdString() + " " + std::to_string(c.lines));
        OutDocumentSettings settings;
        settings.deptId = kStore;
        settings.lineCap = c.cap;
        StockOutCheckInput input;
        input.receiverText = u"器械库"_s;
        input.receiverId = u"102"_s;
        input.lines = std::vector<OutDocumentLine>(size_t(c.lines), one);
        input.nameInBatchMessage = false;
        const StockOutCheck check = ValidateStockOut(his(), input, TransferCheckSettings(settings));
        EXPECT_EQ(check.ok, c.refusal.isEmpty());
        EXPECT_EQ(check.message, c.refusal);
    }
}

// 修改 in the confirmation window shows that transfer here, in browse state.
TEST_F(TransferInputTest, HandedOverFromTheConfirmation)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong first = transfer(kOtherStore, {{source, u"1"_s}});
    transfer(kOtherStore, {{source, u"2"_s}});
    auto *q = open<TfrmWZ_CKDBDQR>(u"frmWZ_CKDBDQR"_s);
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 2);
    q->documentGrid()->setCurrentIndex(q->documentGrid()->gridModel()->index(1, 0));
    click(q, u"TBtnModify"_s);
    QApplication::processEvents();
    auto *w = qobject_cast<TfrmWZ_CKDBDSR *>(m_main->childForm(u"frmWZ_CKDBDSR"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentDocument(), QString::number(first));
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_EQ(handOff().EditDocId, QString());
}

// Enter in the receiver goes on to the applicant only at the hospital the site setting
// ApplicantFocusHospitalId names, and never at site "4"; elsewhere it stays (see
// receiver() above, run with the setting empty).
TEST_F(TransferInputTest, ReceiverEnterGoesToTheApplicantOnlyWhereTheSettingSays)
{
    struct Case
    {
        const char *what;
        QString setting;
        QString hospital;
        QString site;
        bool focuses;
    };
    const Case cases[] = {
        {"no hospital named", QString(), u"H01"_s, QString(), false},
        {"the login hospital", u"H01"_s, u"H01"_s, QString(), true},
        {"blanks around", u" H01 "_s, u"H01"_s, u"1"_s, true},
        {"another hospital", u"H02"_s, u"H01"_s, QString(), false},
        {"site 4", u"H01"_s, u"H01"_s, u"4"_s, false},
        {"login without a hospital", u"H01"_s, QString(), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OutDocumentSettings settings;
        settings.applicantFocusHospitalId = c.setting;
        settings.hospitalId = c.hospital;
        settings.siteVariant = c.site;
        EXPECT_EQ(ReceiverEnterFocusesApplicant(settings), c.focuses);
    }

    batch(1, u"20"_s, u"10.00"_s);
    setParam(u"ApplicantFocusHospitalId"_s, u"H01"_s);
    const auto restore = qScopeGuard([old = session().HospitalId] { session().HospitalId = old; });
    session().HospitalId = u"H01"_s;
    TfrmWZ_CKDBDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    click(u"TBtnAdd"_s);
    ASSERT_EQ(QApplication::focusWidget(), w->receiverEdit());
    deliverText(u"qxk"_s);
    deliverKey(Qt::Key_Return);
    QApplication::processEvents();
    // The applicant list (WZ_LYRSRFS "1", the default), filled with the receiver's staff.
    auto *applicants = TransferWindowTest::child<TExpandComboBox>(w, u"ECmbLYR"_s);
    EXPECT_EQ(QApplication::focusWidget(), applicants);
    EXPECT_EQ(TransferWindowTest::child<QLineEdit>(w, u"EditSHFMC"_s)->text(), u"器械库"_s);
}

} // namespace
