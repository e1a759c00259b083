// System notices and user messages: the count after login, the notices window and
// its filters, the message polling with its one timer and the pop-up that records
// what was read.
#include "app/MessagePoll.h"
#include "app/TFrmUserMessage.h"
#include "app/TFrmXT_Message.h"
#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/platform/SystemNotices.h"
#include "components/ExpandComboBox.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// The text is a comma-separated list of family, size and styles, and a part that is absent or
// unreadable falls back on its own: 宋体 for the family, 11 for the size, no style. A lone "14pt" is
// therefore taken as a size and not as a family name. The unit may be pt or 号. A space after a
// comma is tolerated, but style names are matched by case, so "bold" sets nothing. "1x4pt" gives
// size 11 while the Bold after it still counts.
TEST(NoticeFont, NameSizeWithoutItsUnitAndStyle)
{
    struct Case
    {
        QString text;
        QString family;
        int size;
        bool bold, italic, underline;
    };
    const Case cases[] = {
        {QString(), u"宋体"_s, 11, false, false, false},
        {u"黑体,14pt,Bold"_s, u"黑体"_s, 14, true, false, false},
        {u"黑体,14pt"_s, u"黑体"_s, 14, false, false, false},
        {u"14pt"_s, u"宋体"_s, 14, false, false, false},
        {u"黑体,16号,Italic"_s, u"黑体"_s, 16, false, true, false},
        {u"Arial,12pt,Bold, Italic"_s, u"Arial"_s, 12, true, true, false},
        {u"Arial,12pt,Underline"_s, u"Arial"_s, 12, false, false, true},
        {u"Arial,12pt,bold"_s, u"Arial"_s, 12, false, false, false},
        {u"黑体,1x4pt,Bold"_s, u"黑体"_s, 11, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NoticeFontStyle f = parseNoticeFont(c.text);
        EXPECT_EQ(f.family, c.family);
        EXPECT_EQ(f.pointSize, c.size);
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
        EXPECT_EQ(f.underline, c.underline);
    }
}

// Each test publishes notices straight into XT_XTTSXX and then looks at them as user 0 of
// department 101. Dates are given as day offsets from m_today, so validity can be tested to the
// day without fixed dates.
class NoticesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SessionValues &s = session();
        s.UserId = 0;
        s.UserCode = u"ADMIN"_s;
        s.UserName = u"管理员"_s;
        s.DeptId = 101;
        s.StoreDeptId = 101;
        // The day comes from the server clock, not from the machine running the test, because the
        // expected validity is counted from it.
        m_today = ServerClock::now().date();
    }
    void TearDown() override
    {
        // Once attached, the poll is a child of the main window and Qt destroys it with its
        // parent. The delete after it drops the instance that is current by then, as in a test
        // that never attached one, so that no timer or pending message reaches the next test.
        m_main.reset();
        delete &MessagePoll::instance();
        DbTest::TearDown();
    }

    // A notice published by 101 on published (days from today), valid until days
    // from today.
    void addNotice(const QString &sys, const QString &nature, const QString &text,
                   const QString &depts, int validDays, int publishedDays = 0,
                   qint64 publisher = 101, const QByteArray &formatted = {})
    {
        // Without formatted text a null of type QByteArray is bound, so the column holds NULL and
        // not an empty value. The title is the text with 标题 in front, which lets a test find a
        // notice by its title alone. An empty depts addresses every department.
        check().exec(u"insert into XT_XTTSXX (XTDM00, XXXZ00, TITLE0, XXNR00, XXNR01, FOOTER,"
                     " JSKSBH, CZYKS0, CZRQ00, YXQ000) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     QVariantList{sys, nature, QString(u"标题"_s + text), text,
                                  formatted.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                      : QVariant(formatted),
                                  u"落款"_s, depts, publisher, ymd(publishedDays), ymd(validDays)});
    }
    // Takes negative offsets for past days. In the form yyyyMMdd the text order is also the date
    // order.
    QString ymd(int days) const { return m_today.addDays(days).toString(u"yyyyMMdd"_s); }
    void setParam(const QString &name, const QString &value)
    {
        check().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
    }
    // Counts the read records of user 0, the user set in SetUp, for one receiving department.
    // Reading is recorded per department, hence the parameter.
    int readRows(qint64 dept = 101)
    {
        return checkCount(u"XT_YHXXRZ"_s, u"JSYGBH = 0 and JSKSBH = ?"_s, {dept});
    }

    QDate m_today;
    // Owned here and not by Qt, so a test that creates it has to switch off Qt::WA_DeleteOnClose.
    std::unique_ptr<TfrmMain> m_main;
};

} // namespace

TEST_F(NoticesTest, ValidNoticesForTheDepartmentOpenTheWindowWhoseFiltersSplitThem)
{
    // Of these five, department 101 has two valid ones: the first names it, the second names no
    // department and belongs to system -1, which K sees too. The others fail on one point each:
    // expired yesterday, addressed to 12 and 15, or meant for system X.
    addNotice(u"K"_s, u"1"_s, u"盘点安排"_s, u"101,102"_s, 30, -3);
    addNotice(u"-1"_s, u"0"_s, u"系统升级"_s, QString(), 0, 0, 102); // valid to the end of today
    addNotice(u"K"_s, u"1"_s, u"旧通知"_s, QString(), -1, -20);
    addNotice(u"K"_s, u"1"_s, u"别的科室"_s, u"12,15"_s, 30);
    addNotice(u"X"_s, u"1"_s, u"别的系统"_s, QString(), 30);
    EXPECT_EQ(CountValidNotices(u"K"_s, 101, m_today), 2);
    // A day later the second notice has run out, since its last valid day is today. That leaves
    // the first.
    EXPECT_EQ(CountValidNotices(u"K"_s, 101, m_today.addDays(1)), 1);
    // Departments 12 and 15 see the notice naming them and the one without a department list.
    for (const qint64 dept : {12, 15})
        EXPECT_EQ(CountValidNotices(u"K"_s, dept, m_today), 2) << dept;
    // Department numbers must match as whole list entries. 1 is part of "101" and "12", and 125
    // begins with 12, yet neither is named, so both see just the notice without a list.
    for (const qint64 dept : {1, 125})
        EXPECT_EQ(CountValidNotices(u"K"_s, dept, m_today), 1) << dept;

    // The handler stands in for the user while the window is open modally, and what it returns is
    // the result of the dialog. It is registered before CheckSysNotices, which opens the window
    // from inside the call.
    scripted().onModal([this](QDialog *d) {
        auto *w = qobject_cast<TFrmXT_Message *>(d);
        EXPECT_NE(w, nullptr);
        w->show();
        EXPECT_EQ(w->windowTitle(), u"系统消息提示"_s);
        EXPECT_EQ(w->shownCount(), 2);
        const QString text = w->RichEdit1()->toPlainText();
        EXPECT_TRUE(text.contains(u"标题盘点安排"_s));
        EXPECT_TRUE(text.contains(u"发布科室:物资总库"_s));
        EXPECT_TRUE(text.contains(QString(73, u'-')));
        EXPECT_FALSE(text.contains(u"旧通知"_s));
        EXPECT_TRUE(w->RichEdit1()->isReadOnly());
        // The date filter starts switched off, with its start date preset to a week ago.
        EXPECT_FALSE(w->StartDate()->isEnabled());
        EXPECT_EQ(w->StartDate()->date(), m_today.addDays(-7));

        // Ticking the box swaps the valid notices for the expired ones instead of adding them: the
        // count is 1, not 3. The expired notice is 20 days old and still appears, because the date
        // filter is off.
        w->cdSfgq()->setChecked(true);
        EXPECT_EQ(w->shownCount(), 1);
        EXPECT_TRUE(w->RichEdit1()->toPlainText().contains(u"旧通知"_s));
        w->cdSfgq()->setChecked(false);

        // By publisher: "--全部--" and the two departments that published.
        EXPECT_EQ(w->ComKS()->count(), 3);
        EXPECT_EQ(w->ComKS()->itemText(0), u"--全部--"_s);
        // 器械库 is department 102, which published the system notice. Index 0 afterwards lifts this
        // filter again, so that the date filter below is tested alone.
        w->ComKS()->setCurrentIndex(w->ComKS()->findText(u"器械库"_s));
        EXPECT_EQ(w->shownCount(), 1);
        w->ComKS()->setCurrentIndex(0);

        // By publishing date: the last two days hold only today's notice.
        w->ckbQYFBRQ()->setChecked(true);
        EXPECT_TRUE(w->StartDate()->isEnabled());
        // The notice of department 101 was published three days ago and falls out. The one
        // published today stays.
        w->StartDate()->setDate(m_today.addDays(-2));
        EXPECT_EQ(w->shownCount(), 1);
        return int(QDialog::Accepted);
    });
    CheckSysNotices(u"K"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);

    // Nothing valid for the department: no window.
    session().DeptId = 201;
    check().exec(u"delete from XT_XTTSXX where XTDM00 = '-1'"_s);
    CheckSysNotices(u"K"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
}

TEST_F(NoticesTest, FormattedTextShowsFormattedOrAsPlainLines)
{
    addNotice(u"K"_s, u"1"_s, u"格式"_s, QString(), 5, 0, 101, "<p>第一行<b>加粗</b></p><p>第二行</p>");
    TFrmXT_Message w;
    w.show();
    // The tags are gone and the two paragraphs are separated by a line break, while the bold run
    // stays on the line of its paragraph.
    const QString text = w.RichEdit1()->toPlainText();
    EXPECT_TRUE(text.contains(u"第一行加粗\n第二行"_s)) << text.toStdString();
}

// A picture naming a device file would be read without end. Messages show such markup
// as text; the notices keep their formatting and leave every picture out.
TEST_F(NoticesTest, MarkupLoadsNothingAndMessagesShowItAsText)
{
    const QString markup = u"<img src=\"/dev/zero\">"_s;
    addNotice(u"K"_s, u"1"_s, markup, QString(), 3, 0, 101,
              "<p>第一行<b>加粗</b><img src=\"/dev/zero\"></p>");
    m_main = std::make_unique<TfrmMain>();
    // The unique_ptr owns the window. If closing also deleted it, the reset in TearDown would free
    // it a second time.
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    MessagePoll::attachTo(m_main.get());
    MessagePoll &poll = MessagePoll::instance();
    poll.PollUserMessages();
    poll.showMessages();
    TFrmUserMessage *w = poll.popup();
    ASSERT_NE(w, nullptr);
    // Left to its default, a QLabel guesses the format and would render text that looks like HTML.
    // The fixed plain format makes the markup appear literally.
    EXPECT_EQ(w->LblMessage()->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->LblMessage()->text(), markup);
    // Grabbing paints the widget, so a picture would have to be loaded here at the latest.
    EXPECT_FALSE(w->grab().isNull());

    // Parameters are kept in memory once read. The reset and the new CreateSysParams are needed
    // for the inserted row to take effect.
    check().exec(u"insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('XT_XXNRXSFS', '1', '999')"_s);
    ResetSysParams();
    CreateSysParams(u"K"_s);
    TFrmXT_Message notices;
    notices.show();
    EXPECT_FALSE(notices.grab().isNull());
    bool boldKept = false;
    // A fragment is a run of characters with one format. 加粗 is a fragment of its own because its
    // weight differs from the text before it, so its bold can be checked separately.
    for (QTextBlock b = notices.RichEdit1()->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == u"加粗"_s)
                boldKept = it.fragment().charFormat().fontWeight() >= QFont::Bold;
        }
    }
    EXPECT_TRUE(boldKept);
    // A null value means that the document neither holds a picture under this name nor gets one
    // when asked for it.
    EXPECT_TRUE(notices.RichEdit1()->document()->resource(QTextDocument::ImageResource,
                                                          QUrl(u"/dev/zero"_s))
                    .isNull());
    // Drops the cached parameters, so that the display mode set here does not act in later tests.
    ResetSysParams();
}

TEST_F(NoticesTest, ThePollShowsUnreadMessagesOneByOneAndRecordsThemAsRead)
{
    addNotice(u"K"_s, u"1"_s, u"第一条"_s, QString(), 3);
    addNotice(u"-1"_s, u"0"_s, u"第二条"_s, u"101"_s, 3);
    addNotice(u"K"_s, u"1"_s, u"过期的"_s, QString(), -1);
    addNotice(u"X"_s, u"1"_s, u"别的系统"_s, QString(), 3);
    m_main = std::make_unique<TfrmMain>();
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    MessagePoll::attachTo(m_main.get());
    MessagePoll &poll = MessagePoll::instance();

    // Polling collects the unread messages and lights the indicator, but records nothing. A
    // message counts as read when it is shown, which is why readRows is still 0 here.
    poll.PollUserMessages();
    EXPECT_TRUE(poll.indicatorActive());
    ASSERT_NE(poll.popup(), nullptr);
    EXPECT_EQ(poll.popup()->messages().size(), 2);
    EXPECT_EQ(readRows(), 0);

    // The indicator's double click: the first message, "next" available.
    poll.showMessages();
    TFrmUserMessage *w = poll.popup();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(254, 162));
    EXPECT_EQ(w->LblTitle()->text(), u"管理员（ADMIN），您好"_s);
    EXPECT_EQ(w->LblMessage()->text(), u"第一条"_s);
    EXPECT_EQ(w->LblSender()->text(), u"物资总库    "_s + ymd(0));
    EXPECT_FALSE(w->ImgNext()->isHidden());
    EXPECT_EQ(readRows(), 1);
    // One of the two messages is still unread, so the indicator stays on.
    EXPECT_TRUE(poll.indicatorActive());

    // Showing the second message records it as well. As it is the last one, the next button gives
    // way to its disabled picture and the indicator goes out.
    w->ImgNext()->click();
    EXPECT_EQ(w->LblMessage()->text(), u"第二条"_s);
    EXPECT_TRUE(w->ImgNext()->isHidden());
    EXPECT_FALSE(w->ImgNextDisable()->isHidden());
    EXPECT_FALSE(poll.indicatorActive());
    EXPECT_EQ(readRows(), 2);
    // The record carries the day of reading and the system of the notice itself, here K for one
    // and -1 for the other.
    EXPECT_EQ(checkCount(u"XT_YHXXRZ"_s, u"JSRQ00 = ? and XTDM00 in ('K', '-1')"_s, {ymd(0)}), 2);

    // Shown once, read for good: nothing new and no indicator at the next poll.
    poll.showMessages();
    EXPECT_EQ(readRows(), 2);
    w->ImgClose()->click();
    EXPECT_FALSE(w->isVisible());
    poll.PollUserMessages();
    EXPECT_FALSE(poll.indicatorActive());

    // What was read in one department is unread in another.
    session().DeptId = 102;
    poll.PollUserMessages();
    EXPECT_TRUE(poll.indicatorActive());
    EXPECT_EQ(poll.popup()->messages().size(), 1); // the second one names 101 only
}

// Polling needs the value Y exactly: a missing row or a small y leaves the timer stopped. The
// interval is in milliseconds and falls back to 10000 when its row is missing.
TEST_F(NoticesTest, PollingHasOneTimerRestartedAtEveryStart)
{
    struct Case
    {
        QString enabled; // empty: no row
        QString interval;
        bool polls;
        int ms;
    };
    const Case cases[] = {
        {QString(), QString(), false, 0},
        {u"y"_s, u"5000"_s, false, 0},
        {u"Y"_s, QString(), true, 10000},
        {u"Y"_s, u"5000"_s, true, 5000},
    };
    for (const Case &c : cases) {
        // Removes the rows of the previous case. The parameters are not reset in between, so each
        // start has to pick up the changed rows by itself.
        check().exec(u"delete from XT_XTCS00 where NAME00 like 'HT_%'"_s);
        if (!c.enabled.isEmpty())
            setParam(u"HT_SFQYXTXXTSGN"_s, c.enabled);
        if (!c.interval.isEmpty())
            setParam(u"HT_XTXXTSSJJG"_s, c.interval);
        StartMessagePoll();
        EXPECT_EQ(MessagePoll::instance().timer()->isActive(), c.polls) << c.enabled.toStdString();
        if (c.polls) {
            EXPECT_EQ(MessagePoll::instance().timer()->interval(), c.ms);
        }
    }

    // At start, then after two changes of user: still one timer, owned by the main window.
    m_main = std::make_unique<TfrmMain>();
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    MessagePoll::attachTo(m_main.get());
    StartMessagePoll();
    StartMessagePoll();
    int running = 0;
    // The search goes through all levels below the main window, so it also finds a timer owned by
    // a child such as the poll. A second running timer would make the count 2.
    for (const QTimer *t : m_main->findChildren<QTimer *>(u"TimerPoll"_s))
        running += t->isActive() ? 1 : 0;
    EXPECT_EQ(running, 1);
    EXPECT_EQ(MessagePoll::instance().parent(), m_main.get());
}
