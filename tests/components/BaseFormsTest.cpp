// The base windows of the business windows: status text, freeing on close, the form
// key preview and errors of the first showing.
#include "common/db/DbError.h"
#include "components/StatusText.h"
#include "components/UnitOperateModel.h"
#include "components/UnitQueryModel.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Expected once the last business window has closed.
const QString kReady = u"系统准备就绪"_s;

// Objects released with deleteLater go away only when this event is delivered, and no event loop
// runs here to do it.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts its activations and can refuse to close, so a test can steer and observe both.
class DocumentWindow : public TfrmOperateModel
{
public:
    bool mayClose = true;
    int activations = 0;

protected:
    void FormActivate() override
    {
        // The base version still has to run, or the window would not behave like a real one when
        // activated.
        TfrmOperateModel::FormActivate();
        ++activations;
    }
    bool FormCloseQuery() override { return mayClose; }
};

class QueryWindow : public TfrmQueryModel
{
};

// A window that keeps F5 and the letter "x" from its controls.
class KeyWindow : public TfrmRootModel
{
public:
    KeyWindow()
    {
        edit = new QLineEdit(this);
        edit->setObjectName(u"edit"_s);
    }
    // Owned by the form through its parent.
    QLineEdit *edit;
    QList<int> seen;

protected:
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override
    {
        TfrmRootModel::FormKeyDown(sender, key, shift);
        // Recorded before the key is cleared, so swallowed keys are in the list too.
        seen << key;
        // Setting the key to 0 keeps it from the control: typing "axb" leaves "ab" in the line
        // edit.
        if (key == Qt::Key_F5 || key == Qt::Key_X)
            key = 0;
    }
};

class BaseFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSink = setStatusTextSink([this](const QString &t) { m_status = t; });
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(800, 600);
        m_area->show();
        m_area->activateWindow();
        // Sub-windows count as active only while their top window is, and the status text depends
        // on activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_area.get()));
    }

    void TearDown() override
    {
        // The area goes first, while the sink can still take texts from closing windows. Then
        // pending deletes run, and only then is the sink replaced, since its lambda points at this
        // fixture.
        m_area.reset();
        flushDeletes();
        setStatusTextSink(std::move(m_previousSink));
    }

    // The sub-window owns the returned window and frees both when closed, so the pointer must not
    // be used after the deletes are flushed.
    template<class Window> Window *open()
    {
        auto *w = new Window;
        QMdiSubWindow *sub = m_area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        m_area->setActiveSubWindow(sub);
        return w;
    }

    int openWindows() const
    {
        int n = 0;
        // A closed sub-window may stay in the list until its delayed deletion, so hidden ones are
        // not counted.
        for (QMdiSubWindow *sub : m_area->subWindowList())
            n += sub->isHidden() ? 0 : 1;
        return n;
    }

    std::unique_ptr<QMdiArea> m_area;
    // A marker that tells "no text was ever sent" from an empty text.
    QString m_status = u"<untouched>"_s;
    StatusTextSink m_previousSink;
};

} // namespace

TEST_F(BaseFormsTest, DocumentAndQueryWindowsAreMdiChildrenFreedOnClose)
{
    EXPECT_TRUE(DocumentWindow().startMaximized());
    EXPECT_FALSE(QueryWindow().startMaximized());
    EXPECT_EQ(DocumentWindow().windowTitle(), u"子窗体模板--业务类"_s);
    EXPECT_EQ(QueryWindow().windowTitle(), u"子窗体模板--查询统计类"_s);

    QPointer<QWidget> doc = open<DocumentWindow>();
    QPointer<QWidget> query = open<QueryWindow>();
    // Watched separately, to show that the frame goes too when only the inner window is closed.
    // The document window below takes the other way, through its frame.
    QPointer<QMdiSubWindow> querySub = qobject_cast<QMdiSubWindow *>(query->parentWidget());
    // A window closing itself (its own exit button) takes its sub-window along.
    query->close();
    doc->parentWidget()->close();
    flushDeletes();
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(query.isNull());
    EXPECT_TRUE(querySub.isNull());
    EXPECT_EQ(openWindows(), 0);
}

TEST_F(BaseFormsTest, TheLastWindowToCloseLeavesTheReadyText)
{
    auto *first = open<DocumentWindow>();
    auto *second = open<QueryWindow>();
    EXPECT_EQ(m_status, QString()) << "an active business window clears the text";
    // At least once, because the number of activations may vary with the window system.
    EXPECT_GE(first->activations, 1);

    ShowStatusText(u"增加"_s);
    second->close();
    // The remaining window becomes active and clears the text; it is not the ready text.
    EXPECT_NE(m_status, kReady);
    first->close();
    EXPECT_EQ(m_status, kReady);
    EXPECT_EQ(currentStatusText(), kReady);
}

TEST_F(BaseFormsTest, AWindowThatRefusesToCloseStaysAndLeavesTheTextAlone)
{
    auto *doc = open<DocumentWindow>();
    doc->mayClose = false;
    ShowStatusText(u"修改"_s);
    // Both ways of closing must ask the window: through the frame and directly.
    EXPECT_FALSE(doc->parentWidget()->close());
    EXPECT_FALSE(doc->close());
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(m_status, u"修改"_s);
    doc->mayClose = true;
    EXPECT_TRUE(doc->close());
    EXPECT_EQ(m_status, kReady);
}

TEST_F(BaseFormsTest, AModalWindowOfTheRootLeavesTheStatusTextAlone)
{
    ShowStatusText(u"浏览"_s);
    {
        TfrmRootModel dialog;
        dialog.show();
        dialog.activateWindow();
        // Without a real activation the test would pass without proving anything.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
    }
    EXPECT_EQ(m_status, u"浏览"_s);
}

TEST_F(BaseFormsTest, TheFormSeesEveryKeyBeforeItsControls)
{
    KeyWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.edit);

    QTest::keyClicks(w.edit, u"axb"_s);
    QTest::keyClick(w.edit, Qt::Key_F5);
    QTest::keyClick(w.edit, Qt::Key_F6);
    EXPECT_EQ(w.edit->text(), u"ab"_s);
    // Once each, although the keys the line edit ignores travel on to the form.
    EXPECT_EQ(w.seen, QList<int>({Qt::Key_A, Qt::Key_X, Qt::Key_B, Qt::Key_F5, Qt::Key_F6}));
}

TEST_F(BaseFormsTest, AnErrorOfTheFirstShowingGoesToWhoeverShowsTheWindow)
{
    class Failing : public TfrmQueryModel
    {
    protected:
        void FormShow() override { throw DbError(u"查询失败"_s, u"syntax error"_s); }
    };
    {
        // Must exist before the window is shown. The block ends its life, so the second window
        // below runs without it.
        FormShowErrorTrap trap;
        Failing w;
        w.show();
        ASSERT_TRUE(trap.error);
        EXPECT_EQ(ErrorDetailText(trap.error),
                  DbError(u"查询失败"_s, u"syntax error"_s).fullText());
    }
    // While the trap holds the error, nothing may reach the presenter, or the user would see it
    // twice.
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Without a trap the window reports it itself.
    Failing w;
    w.show();
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::ErrorDialog);
    EXPECT_TRUE(scripted().last().details.contains(u"syntax error"_s));
}
