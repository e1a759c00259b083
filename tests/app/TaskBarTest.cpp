// The window task bar under the main window: one tab per open child window.
#include "app/WindowTaskBar.h"
#include "app/unitMAIN.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"
#include "components/UnitOperateModel.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ProbeForm : public TfrmOperateModel
{
public:
    ProbeForm() { setWindowTitle(u"入库单输入"_s); }
};

class QueryForm : public TfrmOperateModel
{
public:
    QueryForm() { setWindowTitle(u"入库单查询"_s); }
};

class TaskBarTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        session().UserId = 0;
        session().DeptId = 101;
        MainWindowHooks hooks;
        hooks.registerWindows = [](WindowRegistry &r) {
            r.registerWindow<ProbeForm>(u"TfrmWZ_WZRK"_s);
            r.registerWindow<QueryForm>(u"TfrmWZ_WZRKCX"_s);
        };
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    }
    void TearDown() override
    {
        m_main.reset();
        DbTest::TearDown();
    }

    void setTaskBarSwitch(const QString &value)
    {
        IniFile ini(loginIniPath());
        ini.writeString(u"OTHER"_s, u"SFXSGJL"_s, value);
        ASSERT_TRUE(ini.save());
    }

    QStringList captions(const QTabBar *tabs) const
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    }

    std::unique_ptr<TfrmMain> m_main;
};

} // namespace

TEST_F(TaskBarTest, OneTabPerOpenWindowKeptInStepByTheTimer)
{
    WindowTaskBar *bar = CreateTaskBar(m_main.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->timer()->interval(), 200);
    EXPECT_TRUE(bar->timer()->isActive());
    QTabBar *tabs = bar->tabs();
    EXPECT_EQ(tabs->count(), 0);

    m_main->OpenChildForm(u"frmWZ_WZRK"_s);
    m_main->OpenChildForm(u"frmWZ_WZRKCX"_s);
    bar->TimerTick();
    EXPECT_EQ(captions(tabs), QStringList({u"入库单输入"_s, u"入库单查询"_s}));
    EXPECT_EQ(tabs->tabData(0).toString(), u"frmWZ_WZRK_XTBST"_s);
    EXPECT_EQ(WindowTaskBar::windowNameOf(u"frmWZ_WZRK_XTBST"_s), u"frmWZ_WZRK"_s);
    EXPECT_EQ(tabs->currentIndex(), 1);
    bar->TimerTick(); // nothing new: nothing added
    EXPECT_EQ(tabs->count(), 2);

    // A tab brings its window to the front; the front window's tab is the current one.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(m_main->mdiArea()->activeSubWindow()->widget(), m_main->childForm(u"frmWZ_WZRK"_s));
    m_main->OpenChildForm(u"frmWZ_WZRKCX"_s);
    EXPECT_EQ(tabs->currentIndex(), 1);

    // "关闭" on a tab closes its window; the tab goes with the next tick.
    ASSERT_TRUE(bar->rememberTabAt(tabs->tabRect(0).center()));
    EXPECT_EQ(bar->rememberedName(), u"frmWZ_WZRK"_s);
    EXPECT_EQ(bar->popupMenu()->actions().first()->text(), u"关闭"_s);
    bar->popupMenu()->actions().first()->trigger();
    EXPECT_EQ(m_main->childForm(u"frmWZ_WZRK"_s), nullptr);
    bar->TimerTick();
    EXPECT_EQ(captions(tabs), QStringList({u"入库单查询"_s}));

    // Over the empty part of the bar no window is remembered and no menu offered.
    EXPECT_FALSE(bar->rememberTabAt(QPoint(tabs->tabRect(tabs->count() - 1).right() + 5, 1)));
    EXPECT_EQ(bar->rememberedName(), QString());

    // Closed by its own title bar, the window loses its tab within a tick too.
    m_main->W_CloseAllWinsExecute();
    QTest::qWait(250);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(TaskBarTest, NoBarWhenLoginIniSwitchesItOff)
{
    setTaskBarSwitch(u"n"_s);
    EXPECT_EQ(CreateTaskBar(m_main.get()), nullptr);
    EXPECT_EQ(m_main->findChild<QTabBar *>(u"TaskTabs"_s), nullptr);
    EXPECT_EQ(m_main->findChild<QTimer *>(u"TaskBarTimer"_s), nullptr);
    setTaskBarSwitch(u"Y"_s);
    EXPECT_NE(CreateTaskBar(m_main.get()), nullptr);
}
