// The retail input and the retail confirmation inside the main window, as a clerk
// works them: patient by registration number or IC card, lines, 保存, 确认, 作废.
#include "PatientRetailData.h"
#include "StockOutWindows.h"

#include "common/cards/CardReading.h"
#include "common/db/ServerClock.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "documents/OutDocumentLineModel.h"
#include "stockout/TFrmWZ_BRGMHC.h"
#include "stockout/TfrmWZ_BRLSQR.h"
#include "support/CardPlatformStub.h"
#include "support/FakeCardReader.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The program's clock (ServerClock) at noon of a day for the life of the object.
class ServerDay
{
public:
    explicit ServerDay(const QDate &day)
    {
        const QDateTime noon(day, QTime(12, 0));
        // The offset is the distance from the real time to noon, so the program's clock starts at
        // 12:00 of the given day and runs on at normal speed. Starting at noon leaves twelve hours
        // before the date could change under a test.
        ServerClock::setOffsetMs(QDateTime::currentDateTime().msecsTo(noon));
    }
    // Sets the offset back to zero, not to what it was before, so two of these must not overlap:
    // the inner one's end would also end the outer one's day.
    ~ServerDay() { ServerClock::setOffsetMs(0); }
    // A copy would reset the clock when it died, while the original was still meant to hold the
    // day.
    ServerDay(const ServerDay &) = delete;
    ServerDay &operator=(const ServerDay &) = delete;
};

// Runs both windows inside one real main window, which the first open() creates and TearDown
// destroys. Tests call the click handlers directly, and the scripted presenter supplies the
// answers and records the messages. GoogleTest builds a new fixture for each test, so the main
// window and the card registration never carry over.
class PatientRetailWindowTest : public PatientRetailTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    void SetUp() override
    {
        PatientRetailTest::SetUp();
        // Run flags and card reading state live outside the fixture, so they are cleared here and
        // do not depend on the test that ran before.
        TfrmdisplayinputBDE::resetRunFlags();
        resetCardReading();
    }

    void TearDown() override
    {
        if (m_main) {
            // A test may end with a window still in Add or Modify; a standing yes answers whatever
            // closing it asks. It is taken back below so that the next test must script its own
            // answers.
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        // Qt destroys objects passed to deleteLater only when their DeferredDelete event is
        // delivered. Delivering it here makes them go before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        resetCardReading();
        PatientRetailTest::TearDown();
    }

    // Opens a form by its registered name and returns it as the class asked for. A form that did
    // not open or has another class gives null and a recorded failure that lists the messages
    // shown so far. ASSERT cannot be used in a function that returns a value, so callers assert on
    // the result themselves.
    template<class Window> Window *open(const QString &formName)
    {
        if (!m_main) {
            ResetSysParams();
            CreateSysParams(QStringLiteral("K"));
            MainWindowHooks hooks;
            hooks.registerWindows = [](WindowRegistry &r) { registerStockOutWindows(r); };
            m_main = std::make_unique<TfrmMain>(std::move(hooks));
            // The unique_ptr owns the main window. If closing also deleted it, TearDown would
            // delete it a second time.
            m_main->setAttribute(Qt::WA_DeleteOnClose, false);
            m_main->resize(1280, 800);
            m_main->show();
        }
        OpenChildForm(formName);
        QApplication::processEvents();
        auto *w = qobject_cast<Window *>(m_main->childForm(formName));
        EXPECT_NE(w, nullptr) << scripted().texts().join(u'\n').toStdString();
        return w;
    }

    // Finds a control by its object name at any depth below the window. A misspelt name is
    // reported with the name and gives null.
    template<class T = QWidget> T *child(QWidget *window, const QString &name) const
    {
        T *c = window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // The patient by registration number, as a click on 门诊号 with the number typed.
    void byNumber(TFrmWZ_BRGMHC *w, const QString &number)
    {
        // The click handler takes no argument, so the number must be in the field before it is
        // called.
        child<QLineEdit>(w, u"UmEdtZyhghh"_s)->setText(number);
        w->RbtnMzClick();
    }

    // 增加, then the lines as picks of the lookup with their quantities.
    void enterLines(TFrmWZ_BRGMHC *w, const std::vector<OutDocumentLine> &lines)
    {
        w->TBtnAddClick();
        // In a helper, ASSERT leaves only the helper, not the test. If Add was refused, no lines
        // are set and the caller goes on.
        ASSERT_EQ(w->editState(), StockOutEditState::Add);
        // Replaces the whole list of lines, so a test can call setLines again on the same document
        // to change its content.
        w->lineModel()->setLines(lines);
    }

    // The patient 6001's IC card in the register, read next by the reader unless
    // another outcome is given.
    void patientCard(FakeCardReader &reader, std::optional<int> failure = std::nullopt)
    {
        // The card row is inserted once per test; later calls only queue another reading. Each
        // simulated read needs its own call to this method.
        if (!m_cardRegistered) {
            session().HospitalId = u"100001"_s;
            his().exec(u"insert into IC_YHXX00 (BRID00, ICKH00, ICKNBH, KMH000, ZT0000) values"
                       " (6001, '1100001000006001', '2100001000006001', 'F6001', '1')"_s);
            his().commit();
            reader.statusWhenEmpty = CardStatus::NoReader;
            ConfigureCardReaders();
            m_cardRegistered = true;
        }
        // A failure is queued in place of a card. Otherwise the queued card carries the same two
        // numbers as the row inserted above, which is what leads back to patient 6001.
        if (failure)
            reader.queue(*failure);
        else
            reader.queueCard(u"1100001000006001"_s, u"2100001000006001"_s);
    }

    std::unique_ptr<TfrmMain> m_main;
    bool m_cardRegistered = false;
};

TEST_F(PatientRetailWindowTest, SellConfirmAndVoidAsTheClerkDoes)
{
    const qlonglong a = gauze();
    const qlonglong b = needles();
    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"库存物资耗材零售"_s);
    byNumber(w, u"MZ0001"_s);
    EXPECT_EQ(w->patientId(), kPatient);
    EXPECT_EQ(child<QLineEdit>(w, u"EdtXM"_s)->text(), u"王门诊"_s);
    EXPECT_EQ(child<QLineEdit>(w, u"UMEdtCsrq"_s)->text(), u"1980.03.15"_s);
    EXPECT_EQ(child<QLineEdit>(w, u"EdtZHLB"_s)->text(), u"门诊"_s);
    // Compared as a number, so the count of decimals shown in the field does not matter.
    EXPECT_EQ(DecimalOrZero(child<QLineEdit>(w, u"EdtKYJE"_s)->text()), 500.0L);

    enterLines(w, {line(a, u"4"_s), line(b, u"6"_s)});
    w->TBtnSaveClick();
    ASSERT_EQ(w->editState(), StockOutEditState::Browse) << scripted().texts().join(u'\n').toStdString();
    const QString doc = w->currentDocument();
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_TRUE(scripted().shown(Kind::Information, AppTitle(),
                                 u"出库单["_s + child<QLineEdit>(w, u"UMEdtRKDH"_s)->text() + u"]保存成功！"_s));
    EXPECT_EQ(w->lineModel()->lineCount(), 2);
    // 4 gauze at 5.00 and 6 needles at 2.50 make 20.00 + 15.00 = 35.00. The leading 1 is the
    // order's state while it awaits confirmation; below it becomes 6 when voided and 2 when
    // confirmed.
    EXPECT_EQ(order(doc), u"1|35.00"_s);

    // A second sale of the same patient, to be voided.
    enterLines(w, {line(a, u"1"_s)});
    // The patient was not entered again: the window keeps him after a save, so the next sale can
    // start at once.
    w->TBtnSaveClick();
    const QString second = w->currentDocument();
    ASSERT_NE(second, doc);

    auto *q = open<TfrmWZ_BRLSQR>(u"frmWZ_BRLSQR"_s);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), u"病人零售确认"_s);
    EXPECT_EQ(q->documentGrid()->gridModel()->rowCount(), 0); // no patient yet

    CardPlatformStub platform;
    FakeCardReader reader;
    patientCard(reader);
    q->BitBtn1Click();
    ASSERT_EQ(q->patientId(), kPatient) << scripted().texts().join(u'\n').toStdString();
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(q, u"EdtNL"_s)->text().isEmpty(), false);

    // The first listed is the newest number: the second sale. Void it.
    q->documentGrid()->setCurrentIndex(q->documentGrid()->gridModel()->index(0, 0));
    // One gauze at 5.00, which also proves that row 0 is the second sale and not the 35.00 one.
    EXPECT_EQ(q->chargeText(), u"5.00"_s);
    scripted().answer({true});
    q->TBtnDeleteClick();
    EXPECT_TRUE(scripted().shown(u"出库单作废成功！"_s));
    EXPECT_EQ(status(second), u"4"_s);
    // Voiding changes the order's state from 1 to 6 and leaves its amount in place.
    EXPECT_EQ(order(second), u"6|5.00"_s);
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 1);

    // Confirm the first, no print.
    q->documentGrid()->selectionModel()->select(q->documentGrid()->gridModel()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Answers are used in the order asked: yes to the confirmation, no to the print.
    scripted().answer({true, false});
    q->TBtnConfirmClick();
    EXPECT_EQ(order(doc), u"2|35.00"_s);
    // 500.00 less the confirmed 35.00. The voided 5.00 was never charged.
    EXPECT_EQ(DecimalOrZero(balance()), 465.0L);
    EXPECT_EQ(status(doc), u"3"_s);
    // stock() gives quantity and amount separated by a bar; section 0 is the quantity.
    EXPECT_EQ(DecimalOrZero(stock(a).section(u'|', 0, 0)), 6.0L);
    EXPECT_EQ(DecimalOrZero(stock(b).section(u'|', 0, 0)), 14.0L);
    // The list is loaded again after a completed confirmation, and neither sale is open any more.
    EXPECT_EQ(q->documentGrid()->gridModel()->rowCount(), 0);
}

TEST_F(PatientRetailWindowTest, UnknownNumberLeavesNoPatientAndNoSale)
{
    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    byNumber(w, u"MZ9999"_s);
    EXPECT_TRUE(scripted().shown(Kind::ErrorDialog, u"库存物资耗材零售"_s, u"病人信息不存在！"_s))
        << scripted().texts().join(u'\n').toStdString();
    // The id is -1 while the window has no patient.
    EXPECT_EQ(w->patientId(), -1);
    EXPECT_FALSE(child<QLineEdit>(w, u"EdtXM"_s)->isReadOnly());
    // A typed name does not make a patient.
    child<QLineEdit>(w, u"EdtXM"_s)->setText(u"路人"_s);
    // Called directly, not through enterLines, because that helper asserts that Add was entered
    // and here it must be refused.
    w->TBtnAddClick();
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_TRUE(scripted().shown(u"请先读卡,该模块是卖给病人的,必须要有病人！"_s));
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);
}

TEST_F(PatientRetailWindowTest, BirthDateRemarkAndLineCap)
{
    // Enough gauze for the twelve lines of one unit saved at the end, so stock cannot be what
    // refuses a save.
    const qlonglong a = gauze(u"30"_s);
    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    byNumber(w, u"MZ0001"_s);

    // An invalid birth date stops the save before any number is drawn.
    const QString before = checkValue(u"select last_value from SQ_YJ_YW0000_YJDJH0"_s);
    enterLines(w, {line(a, u"1"_s)});
    child<QLineEdit>(w, u"UMEdtCsrq"_s)->setText(u"1980.13.45"_s);
    w->TBtnSaveClick();
    EXPECT_TRUE(scripted().shown(Kind::Warning, AppTitle(), u"日期格式应像2000.01.01"_s));
    EXPECT_EQ(w->editState(), StockOutEditState::Add);
    // A PostgreSQL sequence does not go back on rollback. An unchanged last_value therefore shows
    // that no number was drawn at all, not merely that the save was undone.
    EXPECT_EQ(checkValue(u"select last_value from SQ_YJ_YW0000_YJDJH0"_s), before);
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);

    // Thirteen lines are refused, twelve save; a remark with a quote is kept as typed.
    child<QLineEdit>(w, u"UMEdtCsrq"_s)->setText(u"1980.03.15"_s);
    OutDocumentLine l = line(a, u"1"_s);
    l[CkField::BZ0000] = u"病人's 自购"_s;
    // Thirteen copies of one line: the limit counts lines, not different materials.
    w->lineModel()->setLines(std::vector<OutDocumentLine>(13, l));
    w->TBtnSaveClick();
    EXPECT_TRUE(scripted().shown(u"一张单据最多允许输入十二条物资!"_s));
    EXPECT_EQ(checkCount(u"YJ_YW0000"_s), 0);
    // Twelve is the largest number accepted. The window is still in Add after both refusals, so
    // the same document is saved here.
    w->lineModel()->setLines(std::vector<OutDocumentLine>(12, l));
    w->TBtnSaveClick();
    ASSERT_EQ(w->editState(), StockOutEditState::Browse) << scripted().texts().join(u'\n').toStdString();
    // Counting by the exact remark checks all twelve lines at once, and the bound parameter keeps
    // the quote out of the SQL text.
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?::bigint and BZ0000 = ?"_s,
                         {w->currentDocument(), u"病人's 自购"_s}),
              12);
}

TEST_F(PatientRetailWindowTest, IcCardShowsNewestOpenDocumentAndConfirmStopsAtNo)
{
    const qlonglong a = gauze();
    std::vector<QString> docs;
    // Saved without a window, so docs holds the ids from oldest to newest.
    for (int i = 0; i < 3; ++i) {
        const RetailSaveResult r = save(sale({line(a, u"1"_s)}));
        ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
        docs.push_back(r.docId);
    }
    // The documents and the confirmation window's dates on one server day, the test's
    // own, even when the run crosses midnight or a month's end in between.
    const QString day = startDate();
    // The three ids travel as one parameter, a PostgreSQL array literal such as {11,12,13}.
    his().exec(u"update WZ_RCK000 set KDRQ00 = ? where RCKID0::text = any(?::text[])"_s,
               {day, u"{%1}"_s.arg(QStringList(docs.begin(), docs.end()).join(u','))});
    his().commit();
    const ServerDay pinned(QDate::fromString(day, u"yyyyMMdd"_s));
    CardPlatformStub platform;
    FakeCardReader reader;

    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    patientCard(reader);
    w->BitBtn1Click();
    EXPECT_EQ(w->patientId(), kPatient);
    // Reading the card loads the patient's newest open document, the last of the three, with its
    // single line.
    EXPECT_EQ(w->currentDocument(), docs.back());
    EXPECT_EQ(w->lineModel()->lineCount(), 1);

    auto *q = open<TfrmWZ_BRLSQR>(u"frmWZ_BRLSQR"_s);
    ASSERT_NE(q, nullptr);
    patientCard(reader);
    q->BitBtn1Click();
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 3);
    q->documentGrid()->selectAll();
    // The first yes confirms docs[2], the first no skips its print, and the second no refuses
    // docs[1]. That ends the run, so docs[0] is not asked about and needs no fourth answer.
    scripted().answer({true, false, false}); // yes, no print, then no at the second
    q->TBtnConfirmClick();
    EXPECT_EQ(status(docs[2]), u"3"_s); // newest number listed first
    EXPECT_EQ(status(docs[1]), u"1"_s);
    EXPECT_EQ(status(docs[0]), u"1"_s);
    EXPECT_EQ(q->documentGrid()->gridModel()->rowCount(), 3); // not refreshed
    // Only one sale of 5.00 was charged: 500.00 - 5.00. Stopping at the second document does not
    // undo the first.
    EXPECT_EQ(DecimalOrZero(balance()), 495.0L);
}

TEST_F(PatientRetailWindowTest, ModifyHandsTheDocumentToANewRetailWindow)
{
    const qlonglong a = gauze();
    const qlonglong b = needles();
    const RetailSaveResult r = save(sale({line(a, u"2"_s)}));
    ASSERT_EQ(r.outcome, RetailSaveResult::Outcome::Saved);
    CardPlatformStub platform;
    FakeCardReader reader;
    auto *q = open<TfrmWZ_BRLSQR>(u"frmWZ_BRLSQR"_s);
    ASSERT_NE(q, nullptr);
    patientCard(reader);
    q->BitBtn1Click();
    ASSERT_EQ(q->documentGrid()->gridModel()->rowCount(), 1);
    q->TBtnModifyClick();
    QApplication::processEvents();
    // Looked up without open(), which would open the form itself and hide whether the modify click
    // had done so.
    auto *w = qobject_cast<TFrmWZ_BRGMHC *>(m_main->childForm(u"frmWZ_BRGMHC"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentDocument(), r.docId);
    EXPECT_EQ(w->patientId(), kPatient);
    EXPECT_EQ(w->lineModel()->lineCount(), 1);
    EXPECT_EQ(child<QLineEdit>(w, u"Edit6"_s)->text(), u""_s);
    w->TBtnEditClick();
    ASSERT_EQ(w->editState(), StockOutEditState::Modify);
    w->lineModel()->setLines({line(b, u"4"_s)});
    w->TBtnSaveClick();
    ASSERT_EQ(w->editState(), StockOutEditState::Browse) << scripted().texts().join(u'\n').toStdString();
    // 4 needles at 2.50 make 10.00. The order is read by the original id, so the change was saved
    // into the same document.
    EXPECT_EQ(order(r.docId), u"1|10.00"_s);

    // Once confirmed, the retail window neither modifies nor deletes it.
    ASSERT_EQ(confirmRetail(r.docId), u""_s);
    // The confirmation was made outside this window, which still shows the document as loaded
    // before. The refusal must therefore come from the document's present state, not from what the
    // window remembers.
    w->TBtnEditClick();
    EXPECT_TRUE(scripted().shown(u"该出库单已经确认过，无法修改"_s));
    w->TBtnDeleteClick();
    EXPECT_TRUE(scripted().shown(u"该出库单已经确认过，无法删除"_s));
}

} // namespace

namespace {

// A card that cannot be read keeps the patient found by number; the card routine says
// why.
TEST_F(PatientRetailWindowTest, FailedCardReadKeepsThePatient)
{
    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    byNumber(w, u"MZ0001"_s);
    ASSERT_EQ(w->patientId(), kPatient);
    CardPlatformStub platform;
    FakeCardReader reader;
    // The card itself is registered; only the reading fails, so the patient cannot be lost through
    // an unknown card.
    patientCard(reader, CardStatus::NoReader);
    w->BitBtn1Click();
    EXPECT_EQ(w->patientId(), kPatient);
    EXPECT_EQ(child<QLineEdit>(w, u"EdtXM"_s)->text(), u"王门诊"_s);
    EXPECT_EQ(child<QLineEdit>(w, u"UmEdtZyhghh"_s)->text(), u"MZ0001"_s);
    // Exactly one message: the card routine warns, and the window adds no error dialog of its own.
    EXPECT_EQ(scripted().texts(Kind::Warning).size(), 1);
    EXPECT_TRUE(scripted().texts(Kind::ErrorDialog).isEmpty());
}

// A delete that the database refuses shows the step's warning and keeps the document.
TEST_F(PatientRetailWindowTest, RefusedDeleteWarnsAndKeepsTheDocument)
{
    const qlonglong a = gauze();
    auto *w = open<TFrmWZ_BRGMHC>(u"frmWZ_BRGMHC"_s);
    ASSERT_NE(w, nullptr);
    byNumber(w, u"MZ0001"_s);
    enterLines(w, {line(a, u"1"_s)});
    w->TBtnSaveClick();
    const QString doc = w->currentDocument();
    ASSERT_FALSE(doc.isEmpty()) << scripted().texts().join(u'\n').toStdString();
    // A trigger that raises an exception makes PostgreSQL itself refuse the delete, so the
    // window's real error path runs.
    his().exec(u"create function test_refuse_delete() returns trigger language plpgsql as $$"
               " begin raise exception '删除被拒绝'; end $$"_s);
    his().exec(u"create trigger test_refuse_delete before delete on YJ_YW0000 for each row"
               " execute function test_refuse_delete()"_s);
    // Creating a trigger is transactional in PostgreSQL. Without this commit, rolling back the
    // failed delete would remove the trigger too.
    his().commit();
    scripted().answer({true});
    w->TBtnDeleteClick();
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_EQ(scripted().last().text, u"医技业务删除出错！"_s);
    // Neither the window nor the database has moved: the document stays current, its state is
    // still 1 and its line is still shown.
    EXPECT_EQ(w->currentDocument(), doc);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(w->lineModel()->lineCount(), 1);
}

} // namespace
