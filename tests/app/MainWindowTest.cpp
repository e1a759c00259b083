// The main window against a database: first showing, menus by rights, opening
// windows by name, the actions' own checks and closing.
#include "app/MainActions.h"
#include "app/unitMAIN.h"
#include "common/platform/AppExit.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/platform/SharedModule.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/StatusText.h"
#include "components/UnitOperateModel.h"
#include "components/UnitQueryModel.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// An empty window that can be registered under any class name. Each construction raises the
// counter, which is how the tests tell a window that was found again from one that was newly
// built.
class ProbeForm : public TfrmOperateModel
{
public:
    ProbeForm() { ++created; }
    // Shared by all instances in the process, so SetUp() has to reset it; otherwise the counts of
    // an earlier test would carry over.
    static inline int created = 0;
};

// Is constructed normally and fails only when it is shown. The error thus arrives when a window
// object already exists, and the test using it checks that no open window stays behind.
class FailingShowForm : public TfrmQueryModel
{
protected:
    void FormShow() override
    {
        // The first text is meant for the user, the second is the technical detail. The test looks
        // for wz_x from the second one in the details of the error dialog.
        throw DbError(u"读取失败"_s, u"relation \"wz_x\" does not exist"_s);
    }
};

// A plain dialog instead of an operate or query form, for the action that shows its window
// modally. The title set here is the caption the test expects in the presenter's modal entry.
class ModalProbe : public QDialog
{
public:
    ModalProbe() { setWindowTitle(u"科室收费物资维护"_s); }
};

// deleteLater() only posts an event, which stays pending while no event loop runs. Sending the
// DeferredDelete events of all objects at once destroys closed windows right away, so the checks
// that follow see them gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test the database of DbTest, an administrator's session at department 101 and at most
// one main window at a time. Tests change session values, parameters or rows first and call
// showMain() afterwards, because the first showing is what reads them.
class MainWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ProbeForm::created = 0;
        SessionValues &s = session();
        s.UserId = 0;
        s.UserName = u"管理员"_s;
        s.DeptId = 101;
        s.DeptName = u"物资总库"_s;
    }

    void TearDown() override
    {
        // The main window is destroyed and the pending deletions are carried out before the base
        // class cleans up, so no window outlives what DbTest provides.
        m_main.reset();
        flushDeletes();
        DbTest::TearDown();
    }

    // Builds, shows and activates a new main window in place of the previous one. The reference it
    // returns ends with the next showMain() or with TearDown(). A caller that leaves
    // registerWindows unset gets the five probe windows below, while its other hooks are kept as
    // passed.
    TfrmMain &showMain(MainWindowHooks hooks = {})
    {
        if (!hooks.registerWindows)
            hooks.registerWindows = [](WindowRegistry &r) {
                for (const QString &name :
                     {u"TfrmWZ_WZTK"_s, u"TfrmWZ_XSQLDXX"_s, u"TfrmWZ_WZMXZ"_s,
                      u"TfrmWZ_WZMXZ_JV"_s, u"TfrmWZ_QLDSR"_s})
                    r.registerWindow<ProbeForm>(name);
            };
        // Destroys the old window before the new one is constructed. Assigning alone would let
        // both exist for a moment, since make_unique runs before the old object is released.
        m_main.reset();
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        // The unique_ptr owns the window. With this attribute set, an accepted close() would have
        // Qt delete the object and leave m_main dangling.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->show();
        m_main->activateWindow();
        // Activation is granted by the window system some time after the request, so the test
        // waits for it before it looks at the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        return *m_main;
    }

    // Compares the whole caption including the ampersand, as in "系统(&U)", and returns null when no
    // menu bears it. The pointer belongs to the menu bar as it is now, so it has to be fetched
    // again after the menus are rebuilt.
    QMenu *topMenu(const QString &caption) const
    {
        for (QAction *a : m_main->menuBar()->actions())
            if (a->menu() && a->text() == caption)
                return a->menu();
        return nullptr;
    }

    // Captions of the visible items of the business menus.
    QStringList visibleBusinessItems() const
    {
        QStringList out;
        for (QAction *top : m_main->menuBar()->actions()) {
            const QString t = top->text();
            // A hidden top menu contributes nothing, even if actions inside it are still marked
            // visible. The three menus of the shell are left out because they show for users
            // without rights too.
            if (!top->isVisible() || t == u"系统(&U)"_s || t == u"窗口(&W)"_s || t == u"帮助(&H)"_s)
                continue;
            // Looks at the first level only, so a sub-menu counts as one item under its own
            // caption, whatever it holds.
            for (QAction *a : top->menu()->actions())
                if (a->isVisible() && !a->isSeparator())
                    out << a->text();
        }
        return out;
    }

    // Searches the direct items of one top menu and does not descend into sub-menus. Null comes
    // back both for a missing menu and for a missing item, so the result alone does not tell which
    // it was.
    QAction *menuItem(const QString &top, const QString &caption) const
    {
        QMenu *menu = topMenu(top);
        if (!menu)
            return nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    // Asks whether the button would show if the tool bar did, so a hidden bar does not distort the
    // answer. A button that does not exist counts as not shown.
    bool buttonShown(const QString &name) const
    {
        auto *w = m_main->toolBar()->findChild<QWidget *>(name);
        return w && w->isVisibleTo(m_main->toolBar());
    }

    int openWindows() const
    {
        int n = 0;
        // Hidden sub-windows are not counted, because a closed window may stay in the list until
        // its deferred deletion has run.
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList())
            n += sub->isHidden() ? 0 : 1;
        return n;
    }

    // Adds one system parameter and commits it. Call it before showMain(), since the main window
    // reads the parameters at its first showing.
    void addParam(const QString &name, const QString &value)
    {
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
        his().commit();
    }

    // Every window the actions open registered, so that the user's rights alone decide
    // which actions are enabled.
    static MainWindowHooks everyWindow()
    {
        MainWindowHooks hooks;
        hooks.registerWindows = [](WindowRegistry &r) {
            for (const MainActionDef &d : MainActionDefs()) {
                // The registry is keyed by class names with the leading T that form names lack.
                // Without the check for an empty form name a class called just "T" would be
                // registered.
                if (!d.formName.isEmpty())
                    r.registerWindow<ProbeForm>(u"T"_s + d.formName);
            }
            // Registered explicitly because the test of the user change opens frmWZ_WZTK by name,
            // whichever forms the actions list.
            r.registerWindow<ProbeForm>(u"TfrmWZ_WZTK"_s);
        };
        return hooks;
    }

    // Sole owner of the main window, null until the first showMain(). The helpers above read
    // through it without a check, so they need a window to have been shown.
    std::unique_ptr<TfrmMain> m_main;
};

} // namespace

// The department is changed before the window exists, because the check is part of the first
// showing. A refusal is a warning followed by a request to exit, not an exception, so showMain()
// still returns normally.
TEST_F(MainWindowTest, FirstShowingRefusesADepartmentWithoutTheRight)
{
    session().DeptId = 201; // a clinical department; only storerooms may log in here
    showMain();
    EXPECT_TRUE(scripted().shown(u"您选择的部门无登录该系统的权限!"_s));
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_TRUE(applicationExitRequested());
}

// Dropping the view makes a query of the first showing fail. The user gets one dialog with a
// general text, the name of the view appears only in its details, and the program is asked to end.
TEST_F(MainWindowTest, ADatabaseErrorOfTheFirstShowingEndsTheProgram)
{
    his().exec(u"drop view VW_XT_YHMKQX cascade"_s);
    // PostgreSQL takes back a dropped view when the transaction is rolled back, so the drop has to
    // be committed before the window runs its queries.
    his().commit();
    showMain();
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"初始化失败！"_s);
    EXPECT_TRUE(scripted().last().details.contains(u"vw_xt_yhmkqx"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(applicationExitRequested());
}

// Repeats one showing for four users whose rights differ and compares the status panels, the
// action states and the number of visible items. User 8803 is the lower bound: no business item
// and even S_Exit disabled, while the menus of the shell remain.
TEST_F(MainWindowTest, FirstShowingSetsTheStatusBarAndTheMenusByTheUsersRights)
{
    struct Case
    {
        qint64 user;
        QStringList enabled;
        QStringList disabled;
        // Compared with the size of visibleBusinessItems(), so a change of the rights or modules
        // in the test data can change this number.
        int businessItems;
    };
    const Case cases[] = {
        // Every module of the subsystem, switched off or not; no module, no action.
        {0,
         {u"R_RKDSR"_s, u"T_WZLSZ"_s, u"C_QLDCL"_s, u"S_Exit"_s},
         {u"K_JHDSR"_s, u"S_XGKL"_s},
         8},
        {8801, {u"R_RKDSR"_s, u"C_QLDCL"_s, u"M_PMZDWH"_s}, {u"T_WZLSZ"_s, u"K_JHDSR"_s}, 7},
        {8802, {u"C_QLDSR"_s, u"C_QLDCX"_s, u"K_KCCX"_s}, {u"R_RKDSR"_s, u"S_Exit"_s}, 3},
        {8803, {}, {u"R_RKDSR"_s, u"C_QLDSR"_s, u"S_Exit"_s}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        // Set before showMain(), because the rights and the name in panel 0 are taken from the
        // session during the first showing.
        session().UserId = c.user;
        session().UserName = u"用户"_s + QString::number(c.user);
        TfrmMain &main = showMain(everyWindow());
        EXPECT_EQ(main.panelText(0), session().UserName);
        EXPECT_EQ(main.panelText(1), u"物资总库"_s);
        EXPECT_EQ(main.panelText(2), u"系统准备就绪"_s);
        for (const QString &a : c.enabled)
            EXPECT_TRUE(main.action(a)->isEnabled()) << a.toStdString();
        for (const QString &a : c.disabled)
            EXPECT_FALSE(main.action(a)->isEnabled()) << a.toStdString();
        EXPECT_EQ(visibleBusinessItems().size(), c.businessItems)
            << visibleBusinessItems().join(u',').toStdString();
        // The shell's menus stay for everyone.
        for (const QString &t : {u"系统(&U)"_s, u"窗口(&W)"_s, u"帮助(&H)"_s})
            EXPECT_TRUE(topMenu(t)->menuAction()->isVisible()) << t.toStdString();
        EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    }
    // Tool buttons follow their actions.
    session().UserId = 8802;
    // User 8802 may enter requisitions and query the stock but may not enter receipts, so the
    // first two buttons show and TBtnRKDSR does not. Closing all windows needs no right.
    showMain(everyWindow());
    EXPECT_TRUE(buttonShown(u"TBtnQLDSR"_s));
    EXPECT_TRUE(buttonShown(u"TBtnKCCX"_s));
    EXPECT_FALSE(buttonShown(u"TBtnRKDSR"_s));
    EXPECT_TRUE(buttonShown(u"TBtnCloseAllWindows"_s));
}

// Three spellings of one name have to lead to a single window: frmWZ_WZTK creates it, frmWZ_wztk
// and FRMWZ_WZTK find it again. The counter stays at 1 while that window lives and reaches 2 only
// after it was closed and freed.
TEST_F(MainWindowTest, OpenChildFormKeepsOneWindowPerNameWhateverTheCase)
{
    TfrmMain &main = showMain();
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    QWidget *first = main.childForm(u"frmWZ_WZTK"_s);
    ASSERT_NE(first, nullptr);
    // The window is named after the form, without the T of its class.
    EXPECT_EQ(first->objectName(), u"frmWZ_WZTK"_s);
    main.OpenChildForm(u"frmWZ_wztk"_s);
    // Windows of other areas open it through the same routine.
    OpenChildForm(u"FRMWZ_WZTK"_s);
    EXPECT_EQ(ProbeForm::created, 1);
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(main.mdiArea()->currentSubWindow()->widget(), first);
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Closed, it is freed; the next choice makes a new one.
    QPointer<QWidget> gone(first);
    // close() alone leaves the object waiting for its deferred deletion. The QPointer turns null
    // only when the object is destroyed, so it tells a freed window from a merely hidden one.
    first->close();
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    EXPECT_EQ(ProbeForm::created, 2);
    EXPECT_EQ(openWindows(), 1);
}

// Meets an unregistered window in two ways. Opening it directly by name gives an error that quotes
// the name asked for; choosing it through its action does nothing, because the action is disabled
// beforehand.
TEST_F(MainWindowTest, NamesThatNoWindowAnswersToAreReported)
{
    TfrmMain &main = showMain();
    main.OpenChildForm(u"frmWZ_KFYJS"_s);
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::Error);
    EXPECT_EQ(scripted().last().caption, AppTitle());
    EXPECT_EQ(scripted().last().text, u"frmWZ_KFYJS没有注册,请在TfrmMain.FormShow中注册! "_s);

    // An action whose window no area has registered yet is disabled: the clerk never
    // meets the message.
    scripted().clear();
    // User 0 holds the right to this action, but its window is not among the five that showMain()
    // registers by default, so the missing window alone disables it.
    EXPECT_FALSE(main.action(u"R_RKDSR"_s)->isEnabled());
    // A disabled QAction does not emit triggered(), so neither a message nor a window may result.
    main.action(u"R_RKDSR"_s)->trigger();
    EXPECT_TRUE(scripted().texts().isEmpty());
    EXPECT_EQ(openWindows(), 0);
}

// The cases fail at different points: in the constructor with a database error, in the constructor
// with a standard exception, and in FormShow() after construction. All three show the same text as
// an unregistered name, so only the details tell the cause.
TEST_F(MainWindowTest, AWindowThatFailsShowsItsNameWithTheErrorInTheDetails)
{
    struct Case
    {
        const char *what;
        WindowRegistry::Factory factory;
        QString detail;
    };
    const Case cases[] = {
        {"constructor throws DbError",
         []() -> QWidget * { throw DbError(u"建立窗口失败"_s, u"permission denied"_s); },
         u"permission denied"_s},
        {"constructor throws std::exception",
         []() -> QWidget * { throw std::runtime_error("bad_alloc of a grid"); },
         u"bad_alloc of a grid"_s},
        {"FormShow throws", [] { return new FailingShowForm; }, u"wz_x"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the dialog of the previous case, so that the count of one below belongs to this
        // case alone.
        scripted().clear();
        TfrmMain &main = showMain();
        // Registered after the main window was shown, which works because OpenChildForm() consults
        // the registry when it is called. Each case has a new main window and with it a new
        // registry, so the factories do not meet.
        main.windowRegistry().registerWindow(u"TfrmWZ_BAD"_s, c.factory);
        main.OpenChildForm(u"frmWZ_BAD"_s);
        ASSERT_EQ(scripted().entries().size(), 1);
        const ScriptedPresenter::Entry e = scripted().last();
        EXPECT_EQ(e.kind, Kind::ErrorDialog);
        EXPECT_EQ(e.text, u"frmWZ_BAD没有注册,请在TfrmMain.FormShow中注册! "_s);
        EXPECT_TRUE(e.details.contains(c.detail)) << e.details.toStdString();
        // The window of the FormShow case had already been constructed, so pending deletions are
        // carried out before the open windows are counted.
        flushDeletes();
        EXPECT_EQ(openWindows(), 0);
    }
}

// Closes the window twice with different answers. "No" must leave the main window, its child and
// the empty logout date as they were; "yes" closes the child, fills in the date and time of the
// log row and requests the exit.
TEST_F(MainWindowTest, ClosingAsksFirstThenClosesTheWindowsAndRecordsTheLogout)
{
    session().MachineName = u"store-pc-01"_s;
    ASSERT_TRUE(RegisterSessionLog());
    // Registering leaves the key of the log row in the session. It is kept here so that the same
    // row can be read before and after the logout.
    const qint64 record = session().SessionLogId;
    TfrmMain &main = showMain();
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    scripted().clear();

    // The answer has to be queued beforehand, because the question is asked and answered inside
    // close().
    scripted().answer({false});
    EXPECT_FALSE(main.close());
    EXPECT_EQ(scripted().last().kind, Kind::Question);
    EXPECT_EQ(scripted().last().caption, u"询问"_s);
    EXPECT_EQ(scripted().last().text, u"您真的要退出本系统吗？"_s);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(checkValue(u"select TCRQ00 from XT_XTRZ00 where LSH000 = ?"_s, {record}), QString());
    EXPECT_FALSE(applicationExitRequested());

    scripted().answer({true});
    EXPECT_TRUE(main.close());
    EXPECT_EQ(openWindows(), 0);
    // The expected date comes from the database's own clock in the same YYYYMMDD form, so a
    // different clock or time zone on the test machine does not matter.
    EXPECT_EQ(checkValue(u"select TCRQ00 from XT_XTRZ00 where LSH000 = ?"_s, {record}),
              checkValue(u"select to_char(clock_timestamp(), 'YYYYMMDD')"_s));
    EXPECT_NE(checkValue(u"select TCSJ00 from XT_XTRZ00 where LSH000 = ?"_s, {record}), QString());
    EXPECT_TRUE(applicationExitRequested());
}

// The question is answered with yes, yet a single child that refuses in FormCloseQuery() makes
// close() return false. Its window stays open and no exit is requested, so the confirmation alone
// does not end the program.
TEST_F(MainWindowTest, AChildThatRefusesToCloseKeepsTheProgram)
{
    class Stubborn : public TfrmOperateModel
    {
    protected:
        bool FormCloseQuery() override { return false; }
    };
    TfrmMain &main = showMain();
    main.windowRegistry().registerWindow<Stubborn>(u"TfrmWZ_STUB"_s);
    main.OpenChildForm(u"frmWZ_STUB"_s);
    scripted().answer({true});
    EXPECT_FALSE(main.close());
    EXPECT_EQ(openWindows(), 1);
    EXPECT_FALSE(applicationExitRequested());
}

// The loop calls PrepareBusinessAction() without a main window: it returns the form to open and
// sets the edit modes on the way. The site value "9" turns T_WZMXZ and T_SLMXZ to their _JV forms,
// while "0" and "2" give the plain ones.
TEST_F(MainWindowTest, ActionsSetTheirHandOffValuesAndChooseTheirWindow)
{
    struct Case
    {
        QString action;
        QString yygxh;
        // With "N" the action D_BSDSR sets BsdEditMode to ADD; with "Y" it leaves the mode as it
        // finds it.
        QString lossInputState;
        QString form;
    };
    const Case cases[] = {
        {u"T_WZMXZ"_s, u"0"_s, u"N"_s, u"frmWZ_WZMXZ"_s},
        {u"T_WZMXZ"_s, u"9"_s, u"N"_s, u"frmWZ_WZMXZ_JV"_s},
        {u"T_SLMXZ"_s, u"9"_s, u"N"_s, u"frmWZ_SLMXZ_JV"_s},
        {u"T_SLMXZ"_s, u"2"_s, u"N"_s, u"frmWZ_SLMXZ"_s},
        {u"R_THDSR"_s, u"0"_s, u"N"_s, u"frmwz_wzth"_s},
        {u"C_QLDSR"_s, u"0"_s, u"N"_s, u"frmWZ_QLDSR"_s},
        {u"D_BSDSR"_s, u"0"_s, u"N"_s, u"frmWZ_BSDSR"_s},
        {u"D_BSDSR"_s, u"0"_s, u"Y"_s, u"frmWZ_BSDSR"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.toStdString() + " " + c.yygxh.toStdString());
        resetHandOff();
        wzParams().WZ_YYGXH = c.yygxh;
        wzParams().WZ_BSDSRSFLLZT = c.lossInputState;
        // Both modes start with values other than ADD, so the checks can tell a mode that was set
        // from one that was left alone.
        handOff().QldEditMode = u"MODIFY"_s;
        handOff().BsdEditMode = u"BROWSE"_s;
        EXPECT_EQ(PrepareBusinessAction(c.action), c.form);
        // C_QLDSR alone may switch the requisition mode. For the other actions it must still be
        // MODIFY, since another window may be relying on it.
        EXPECT_EQ(handOff().QldEditMode, c.action == u"C_QLDSR"_s ? u"ADD"_s : u"MODIFY"_s);
        EXPECT_EQ(handOff().BsdEditMode,
                  c.action == u"D_BSDSR"_s && c.lossInputState == u"N"_s ? u"ADD"_s : u"BROWSE"_s);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Through the window: the site variant read at the first showing decides.
    addParam(u"WZ_YYGXH"_s, u" 9 "_s);
    // The row holds " 9 " with blanks and still has to select the _JV form, so the value is
    // trimmed on its way from the table. The first showing also replaces the "0" that the last
    // case left in wzParams().
    TfrmMain &main = showMain();
    main.action(u"T_WZMXZ"_s)->trigger();
    EXPECT_NE(main.childForm(u"frmWZ_WZMXZ_JV"_s), nullptr);
    EXPECT_EQ(main.childForm(u"frmWZ_WZMXZ"_s), nullptr);
}

// The parameter decides which movement type has to be valid: "N" depends on the incoming type 07,
// "Y" on the outgoing type 32. The last case shows that the other direction is not looked at, as
// "Y" passes although 07 is switched off.
TEST_F(MainWindowTest, TheReturnApplicationNeedsAValidReturnTypeOfItsDirection)
{
    struct Case
    {
        QString outType; // WZ_TKSQ_FCKJL
        QString invalidCode; // movement type switched off first; empty for none
        QString message; // empty: the window opens
    };
    const Case cases[] = {
        {u"N"_s, QString(), QString()},
        {u"Y"_s, QString(), QString()},
        {u"N"_s, u"07"_s, u"无‘退库’的入库类型，请联系管理员添加后操作！"_s},
        {u"Y"_s, u"32"_s, u"无‘退库’的出库类型，请联系管理员添加后操作！"_s},
        {u"Y"_s, u"07"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outType.toStdString() + " " + c.invalidCode.toStdString());
        scripted().clear();
        // Makes all types valid again and so undoes the previous case. It has to run before the
        // single type of this case is switched off.
        his().exec(u"update BM_RCKLB0 set SFYX00 = 'Y'"_s);
        if (!c.invalidCode.isEmpty())
            his().exec(u"update BM_RCKLB0 set SFYX00 = 'N' where RCKBBH = ?"_s, {c.invalidCode});
        his().commit();
        wzParams().WZ_TKSQ_FCKJL = c.outType;
        // An empty result means that no window is to be opened. The reason has then already been
        // shown by the function itself, so its caller need not add a message.
        const QString form = PrepareBusinessAction(u"R_TKDSQ"_s);
        if (c.message.isEmpty()) {
            EXPECT_EQ(form, u"frmWZ_WZTKSQ"_s);
            EXPECT_TRUE(scripted().entries().isEmpty());
        } else {
            EXPECT_EQ(form, QString());
            EXPECT_EQ(scripted().texts(), QStringList({c.message}));
            EXPECT_EQ(scripted().last().kind, Kind::Error);
        }
    }
}

// Without a row for the user the board stays closed; with the value 'Y' it opens by itself. The
// second showMain() is needed because the setting takes effect at a first showing, not in a window
// that is already up.
TEST_F(MainWindowTest, TheRequisitionBoardOpensAtTheFirstShowingWhenTheUserAsks)
{
    showMain();
    EXPECT_EQ(m_main->childForm(u"frmWZ_XSQLDXX"_s), nullptr);

    his().exec(u"insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (0, 'WZ_DLHXXQLD', 'Y')"_s);
    his().commit();
    showMain();
    EXPECT_NE(m_main->childForm(u"frmWZ_XSQLDXX"_s), nullptr);
}

// The hook plays the part of the logout dialog: it puts another user into the session while the
// action runs. Once it returns, the main window has to close its children and work out panels,
// actions and menus from the new session.
TEST_F(MainWindowTest, AChangeOfUserClosesTheWindowsAndRebuildsTheMenusOnce)
{
    session().UserId = 8802;
    int logouts = 0;
    MainWindowHooks hooks = everyWindow();
    hooks.showLogout = [&logouts](int mode) {
        ++logouts;
        session().UserId = 8801;
        session().UserName = u"库房甲"_s;
        return mode;
    };
    TfrmMain &main = showMain(std::move(hooks));
    // User 8802 lacks this right and 8801 has it, so the change from disabled to enabled shows
    // that the rights were read again.
    EXPECT_FALSE(main.action(u"R_RKDSR"_s)->isEnabled());
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    QMenu *help = topMenu(u"帮助(&H)"_s);
    // The help menu receives items at run time. A rebuild that appended them once more would raise
    // this count.
    const qsizetype helpItems = help->actions().size();

    main.action(u"S_ZX"_s)->trigger();
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(openWindows(), 0);
    EXPECT_TRUE(main.action(u"R_RKDSR"_s)->isEnabled());
    EXPECT_EQ(main.panelText(0), u"库房甲"_s);
    // Fetched again because the rebuild may have replaced the menu that the earlier pointer refers
    // to.
    help = topMenu(u"帮助(&H)"_s);
    EXPECT_EQ(help->actions().size(), helpItems);
    int notices = 0;
    for (QAction *a : help->actions())
        notices += a->text() == u"消息查询"_s ? 1 : 0;
    EXPECT_EQ(notices, 1);
}

// Shows the window first without hooks and then with two of them. An item whose hook is missing
// stays visible but cannot be chosen; setting showLogout or showSysNotices enables the matching
// item for the same user.
TEST_F(MainWindowTest, ItemsWhoseWindowsAreMissingShowDisabled)
{
    session().UserId = 8803; // no rights at all: S_ZX is granted to everyone
    TfrmMain &main = showMain();
    // Disabled for want of the logout hook, not for want of a right: further down the same user
    // finds it enabled.
    EXPECT_FALSE(main.action(u"S_ZX"_s)->isEnabled());
    QAction *logout = menuItem(u"系统(&U)"_s, u"系统注销"_s);
    ASSERT_NE(logout, nullptr);
    EXPECT_TRUE(logout->isVisible());
    EXPECT_FALSE(logout->isEnabled());
    for (const QString &caption : {u"消息查询"_s, u"系统换肤"_s}) {
        QAction *a = menuItem(u"帮助(&H)"_s, caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        EXPECT_TRUE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_FALSE(menuItem(u"系统(&U)"_s, u"暂时销定系统"_s)->isEnabled());

    MainWindowHooks hooks;
    int notices = 0;
    hooks.showLogout = [](int mode) {
        return mode;
    };
    hooks.showSysNotices = [&notices] {
        ++notices;
    };
    TfrmMain &withHooks = showMain(std::move(hooks));
    EXPECT_TRUE(withHooks.action(u"S_ZX"_s)->isEnabled());
    QAction *noticeItem = menuItem(u"帮助(&H)"_s, u"消息查询"_s);
    EXPECT_TRUE(noticeItem->isEnabled());
    // Goes through the menu item instead of calling the hook, so the counter shows that the item
    // is connected, and connected once.
    noticeItem->trigger();
    EXPECT_EQ(notices, 1);
}

// A user with every right meets the business items whose windows the program lacks
// disabled, never the developer's "…没有注册" message; items of windows that are there
// open them.
TEST_F(MainWindowTest, BusinessItemsWaitForTheirWindows)
{
    session().UserId = 0;
    TfrmMain &main = showMain();
    // None of these actions has its window among the five registered by default, whereas C_QLDSR
    // below does.
    for (const QString &missing : {u"K_KCCX"_s, u"K_PDDSC"_s, u"C_CKDTC"_s, u"M_KSSFWZWH"_s}) {
        SCOPED_TRACE(missing.toStdString());
        ASSERT_NE(main.action(missing), nullptr);
        EXPECT_FALSE(main.action(missing)->isEnabled());
    }
    ASSERT_NE(main.action(u"C_QLDSR"_s), nullptr);
    EXPECT_TRUE(main.action(u"C_QLDSR"_s)->isEnabled());
    scripted().clear();
    main.action(u"K_KCCX"_s)->trigger();
    EXPECT_TRUE(scripted().texts().isEmpty()) << scripted().texts().join(u'|').toStdString();
    // The disabled action was triggered before this one, so a counter of exactly 1 means that this
    // action alone opened a window.
    main.action(u"C_QLDSR"_s)->trigger();
    EXPECT_EQ(ProbeForm::created, 1);
}

TEST_F(MainWindowTest, ToolBarSwitchAndCloseAllWindows)
{
    TfrmMain &main = showMain();
    QAction *item = menuItem(u"系统(&U)"_s, u"显示快捷方式"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    // isHidden() reports that the bar itself was hidden, independent of whether its parent is on
    // the screen.
    EXPECT_TRUE(main.toolBar()->isHidden());

    main.OpenChildForm(u"frmWZ_WZTK"_s);
    main.OpenChildForm(u"frmWZ_QLDSR"_s);
    EXPECT_EQ(openWindows(), 2);
    // Closes both child windows and, as a side effect, shows the tool bar again.
    main.W_CloseAllWinsExecute();
    EXPECT_EQ(openWindows(), 0);
    // The tool bar comes back; the switch keeps its mark.
    EXPECT_FALSE(main.toolBar()->isHidden());
    // The mark is not derived from the bar, so it cannot be used to find out whether the bar is
    // visible.
    EXPECT_FALSE(item->isChecked());
    // Closing the last window left the ready text.
    EXPECT_EQ(main.panelText(2), u"系统准备就绪"_s);
}

// Opening a window empties panel 2 and ShowStatusText() fills it. Closing the second window must
// not bring back the ready text, because the first is still open; only the last close does.
TEST_F(MainWindowTest, TheStatusTextBelongsToTheActiveWindowUntilTheLastCloses)
{
    TfrmMain &main = showMain();
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    main.OpenChildForm(u"frmWZ_QLDSR"_s);
    QWidget *first = main.childForm(u"frmWZ_WZTK"_s);
    QWidget *second = main.childForm(u"frmWZ_QLDSR"_s);
    EXPECT_EQ(main.panelText(2), QString());

    ShowStatusText(u"增加 Ctrl+Del删除一行   Ins 插入一行"_s);
    EXPECT_EQ(main.panelText(2), u"增加 Ctrl+Del删除一行   Ins 插入一行"_s);
    second->close();
    EXPECT_NE(main.panelText(2), u"系统准备就绪"_s);
    first->close();
    EXPECT_EQ(main.panelText(2), u"系统准备就绪"_s);
}

// The item depends on two things, the user's grant and the registered class TFrmBB_FORM. Three
// showings go through them: no grant gives no item, a grant without the window gives a disabled
// item, and both together give an item that opens FrmBB_FORM.
TEST_F(MainWindowTest, IntegratedReportsAddTheirItemWhichOpensTheReportWindowByName)
{
    // The report type is inserted before the report that refers to it by its code '01'.
    his().exec(u"insert into BB_MBLX00 (MBLX00, MBMC00) values ('01', '通用')"_s);
    his().exec(
        u"insert into BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000) values (5, '月报', '01', '0')"_s);
    his().exec(
        u"insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values ('0', '0@5', 'BB5', '月报')"_s);
    his().commit();

    session().UserId = 8801; // not granted: no item
    showMain();
    EXPECT_EQ(menuItem(u"报表(&B)"_s, u"集成报表"_s), nullptr);

    // Granted while the report window is not in the program: the item is there but
    // cannot be chosen.
    session().UserId = 0;
    showMain();
    QAction *item = menuItem(u"报表(&B)"_s, u"集成报表"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());

    MainWindowHooks hooks;
    hooks.registerWindows = [](WindowRegistry &r) {
        r.registerWindow<ProbeForm>(u"TFrmBB_FORM"_s);
    };
    TfrmMain &main = showMain(std::move(hooks));
    item = menuItem(u"报表(&B)"_s, u"集成报表"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    scripted().clear();
    item->trigger();
    EXPECT_TRUE(scripted().texts().isEmpty());
    EXPECT_NE(main.childForm(u"FrmBB_FORM"_s), nullptr);
}

// Both modules are in the table, but only GG$1 gets a grant row. Its item is visible and enabled
// for user 8802, while the item of GG$2 exists and is hidden.
TEST_F(MainWindowTest, SharedModuleItemsAreBuiltFromTheModuleTable)
{
    his().exec(u"insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values"
               " ('+', 'GG$1', 'HIS_GH', '挂号查询'),"
               " ('+', 'GG$2', 'HIS_QH', '正式库与查询库相互切换')"_s);
    his().exec(u"insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values ('KS', '+', 'GG$1')"_s);
    his().commit();
    session().UserId = 8802;
    TfrmMain &main = showMain();
    QAction *registration = menuItem(u"公共模块"_s, u"挂号查询"_s);
    ASSERT_NE(registration, nullptr);
    EXPECT_TRUE(registration->isVisible());
    EXPECT_TRUE(registration->isEnabled());
    EXPECT_FALSE(menuItem(u"公共模块"_s, u"正式库与查询库相互切换"_s)->isVisible());
    // The shared module of the other programs is not there: choosing does nothing.
    registration->trigger();
    EXPECT_TRUE(scripted().entries().isEmpty());
    // Counted from the end, so the check holds however many business menus come before: with 12
    // menus it reads index 9, the one ahead of the last two.
    EXPECT_EQ(main.menuBar()->actions().at(main.menuBar()->actions().size() - 3)->text(),
              u"公共模块"_s);
}

// This window goes through the presenter as a modal dialog instead of becoming a child of the main
// window. That is why the test expects an entry of kind Modal and no open sub-window.
TEST_F(MainWindowTest, TheFeeMaterialWindowIsShownModally)
{
    session().UserId = 0;
    // User 0 holds every module of the subsystem, so adding the module row is enough to grant the
    // action.
    his().exec(u"insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values"
               " ('K', 'K0099', 'M_KSSFWZWH', '科室收费物资维护')"_s);
    his().commit();
    TfrmMain &main = showMain();
    // Without its window the item waits, disabled.
    EXPECT_FALSE(main.action(u"M_KSSFWZWH"_s)->isEnabled());
    main.action(u"M_KSSFWZWH"_s)->trigger();
    EXPECT_TRUE(scripted().texts().isEmpty());

    scripted().clear();
    main.windowRegistry().registerWindow<ModalProbe>(u"TfrmWZ_KSSFWZWH"_s);
    // The action states were worked out before the class was registered. Loading the session again
    // evaluates them with the new registry, and the action has to be enabled after that.
    ASSERT_TRUE(main.LoadSessionAndParams());
    ASSERT_TRUE(main.action(u"M_KSSFWZWH"_s)->isEnabled());
    main.action(u"M_KSSFWZWH"_s)->trigger();
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::Modal);
    EXPECT_EQ(scripted().last().caption, u"科室收费物资维护"_s);
    EXPECT_EQ(openWindows(), 0);
}

// The copy is a snapshot taken by CopySessionForDll(), so the session values have to be set before
// the call. No main window is needed for it.
TEST_F(MainWindowTest, TheSessionCopyForTheSharedModule)
{
    SessionValues &s = session();
    s.UserName = u"张仓管"_s;
    s.UserCode = u"WZ01"_s;
    s.UserId = 1001;
    s.HospitalName = u"示范市第一人民医院"_s;
    CopySessionForDll();
    const Tallvar &v = AllVar();
    EXPECT_EQ(v.UserName, u"张仓管"_s);
    EXPECT_EQ(v.UserCode, u"WZ01"_s);
    EXPECT_EQ(v.UserId, 1001);
    EXPECT_EQ(v.HospitalName, u"示范市第一人民医院"_s);
    // These two values were not set in this test; they come from the session that SetUp()
    // prepares.
    EXPECT_EQ(v.DeptName, u"物资总库"_s);
    EXPECT_EQ(v.DeptId, 101);
}
