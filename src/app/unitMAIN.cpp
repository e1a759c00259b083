/*
 * Runs the main window of the program: an MDI area with menus, a tool bar and a five-panel status
 * bar around it. The constructor builds the frame with the default menus; the first show registers
 * the windows and loads the session, whose callback setupWindow rebuilds the menu model from the
 * user's rights and renders it. A menu item or button leads through runEntry to a named action or
 * a command, and business actions end in OpenChildForm, which keeps one window per name. Closing
 * asks first, closes the children, then logs the session out and ends the program. The menu model
 * m_menus is the source of truth; the Qt menus and actions are refreshed from it by entry id.
 */
#include "app/unitMAIN.h"

#include "app/MainActions.h"
#include "app/MenuRights.h"
#include "app/WindowRegistration.h"
#include "common/platform/AppExit.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/session/SessionLoader.h"
#include "common/session/SessionLog.h"
#include "common/platform/SharedModule.h"
#include "common/db/UnitDB.h"
#include "common/widgets/PlainText.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/GridWheelKeys.h"
#include "components/StatusText.h"
#include "components/UnitRootModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kReady = u"系统准备就绪"_s;

// "short|long": the tool tip before the bar, the status-bar hint after it.
QString shortHint(const QString &hint)
{
    return hint.section(u'|', 0, 0);
}

QString longHint(const QString &hint)
{
    // A hint without a bar serves as both texts. For "a|b|c" the short hint is "a" and the long
    // one "b|c", since everything after the first bar is kept.
    return hint.contains(u'|') ? hint.section(u'|', 1) : hint;
}

void showDbError(const DbError &e)
{
    ShowErrorDialog(u"错误"_s, e);
}

// The main window that the status text and the openers of other windows reach.
TfrmMain *g_current = nullptr;

} // namespace

TfrmMain::TfrmMain(MainWindowHooks hooks, QWidget *parent)
    : QMainWindow(parent), m_hooks(std::move(hooks)), m_menus(DefaultMainMenus())
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"库存物资管理系统"_s);
    // The window deletes itself after an accepted close, so it must be created with new and not on
    // the stack.
    setAttribute(Qt::WA_DeleteOnClose);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MDIClient"_s);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    m_toolBar = addToolBar(u"ToolBar1"_s);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setMovable(false);
    // No pictures come with this program: the buttons show their captions.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont barFont = m_toolBar->font();
    barFont.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    barFont.setPointSize(9);
    m_toolBar->setFont(barFont);
    m_toolBar->setMinimumHeight(25);

    // The order matters: renderMenus sets the state of the actions made here, and the status text
    // sink and the clock below write to the panels that createStatusBar makes.
    createActions();
    createStatusBar();
    renderMenus();
    // The wheel over any grid of any window moves the grid's current row.
    qApp->installEventFilter(new GridWheelKeys(this));

    g_current = this;
    // The sink and the opener capture nothing and look up g_current at each call, so neither can
    // hold on to a main window that has been deleted.
    setStatusTextSink([](const QString &text) {
        if (g_current)
            g_current->m_panels[2]->setText(text);
    });
    setChildFormOpener([](const QString &name) {
        if (g_current)
            g_current->OpenChildForm(name);
    });

    // The clock of the status bar runs on the server's time.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TfrmMain::updateClock);
    m_clock->start();
    // Fills the panel at once; the timer's first tick comes a second later.
    updateClock();
}

TfrmMain::~TfrmMain()
{
    // If a newer main window has taken over g_current, its sink and opener must stay in place.
    if (g_current == this) {
        g_current = nullptr;
        setStatusTextSink({});
        setChildFormOpener({});
    }
}

void TfrmMain::createActions()
{
    for (const MainActionDef &def : MainActionDefs()) {
        auto *a = new QAction(def.actionCaption(), this);
        a->setObjectName(def.name);
        a->setStatusTip(def.caption);
        a->setToolTip(plainToolTip(def.caption));
        a->setProperty("category", def.category());
        // The handler takes its own copy of the name, because def is valid only within the loop.
        const QString name = def.name;
        connect(a, &QAction::triggered, this, [this, name] { executeAction(name); });
        m_actions.insert(def.name, a);
    }
}

void TfrmMain::createStatusBar()
{
    // The panel numbers are used throughout: 0 is the user, 1 the department, 2 the status text, 3
    // the hint of a menu item or button, 4 the clock. The two captions in texts stand until
    // setupWindow writes the session's values.
    static const int widths[5] = {60, 100, 380, 150, 50};
    const QString texts[5] = {u"用户名"_s, u"部门"_s, QString(), QString(), QString()};
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"SBar"_s);
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(texts[i], bar);
        label->setObjectName(u"SBarPanel"_s + QString::number(i));
        label->setTextFormat(Qt::PlainText); // names and hints from the database
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // As on the hospital's other programs the last panel takes what is left.
        if (i < 4)
            label->setFixedWidth(widths[i]);
        else
            label->setMinimumWidth(widths[i]);
        bar->addWidget(label, i < 4 ? 0 : 1);
        m_panels[i] = label;
    }
}

QString TfrmMain::panelText(int panel) const
{
    return panel >= 0 && panel < 5 ? m_panels[panel]->text() : QString();
}

QAction *TfrmMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void TfrmMain::updateClock()
{
    m_panels[4]->setText(ServerClock::now().toString(u"yyyy.MM.dd HH:mm:ss"_s));
}

// ---- showing, activation, closing -------------------------------------------------

bool TfrmMain::event(QEvent *event)
{
    // The hints of menu items and buttons go to their own panel rather than over the
    // whole status bar.
    if (event->type() == QEvent::StatusTip) {
        m_panels[3]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window that is hidden and shown again gets another show event; the flag keeps the
    // registration and the loading of the session to the first one.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // With a business window open, the text is that window's.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && openChildCount() == 0)
        m_panels[2]->setText(kReady);
}

void TfrmMain::FormShow()
{
    // Registered action handlers make their actions available: the registry is filled
    // before the session is loaded, whose setup shows the menus.
    if (m_hooks.registerWindows)
        m_hooks.registerWindows(m_registry);
    else
        registerAllWindows(m_registry);
    bool mayRun = false;
    try {
        mayRun = LoadSessionAndParams();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"初始化失败！"_s, e.fullText());
        // Without a session there is nothing to work with, so a database error here ends the
        // program after its message.
        requestApplicationExit();
        return;
    }
    // The window is opened at login only if the load succeeded and the option is set; it goes
    // through the opener that the menus use.
    if (mayRun && userOptions().WZ_DLHXXQLD)
        OpenChildForm(u"frmWZ_XSQLDXX"_s);
    // What the first activation shows, also where the window manager activates the
    // window before it is shown or not at all.
    if (openChildCount() == 0)
        m_panels[2]->setText(kReady);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the main window open with its session untouched, as FormClose has not
    // run yet.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    // Asked before anything is closed, so that the answer No leaves the business windows as they
    // are.
    if (!AskYesNo(u"您真的要退出本系统吗？"_s, u"询问"_s))
        return false;
    W_CloseAllWinsExecute();
    // A child that refused to close (unsaved work it asked about) keeps the program.
    return openChildCount() == 0;
}

void TfrmMain::FormClose()
{
    try {
        LogoutSession();
    } catch (...) {
        // The program ends whatever became of the logout record.
    }
    // Stands outside the try block, so a failed logout record cannot keep the program running.
    requestApplicationExit();
}

void TfrmMain::S_ExitExecute()
{
    try {
        // Goes through closeEvent, so this exit asks the same question and closes the children in
        // the same way as the window's close button. If that path throws, the program is still
        // told to end.
        close();
    } catch (...) {
        requestApplicationExit();
    }
}

// ---- child windows ---------------------------------------------------------------

int TfrmMain::openChildCount() const
{
    // Closing hides a widget at once, but WA_DeleteOnClose deletes it later from the event loop.
    // Hidden windows are therefore not counted, and the callers can use the result directly after
    // closeChildren.
    int count = 0;
    for (const QMdiSubWindow *sub : m_mdi->subWindowList())
        count += sub->isHidden() ? 0 : 1;
    return count;
}

QMdiSubWindow *TfrmMain::findChildWindow(const QString &name) const
{
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    // Searches from the newest window back, so with two windows of the same name the later one is
    // found. The comparison ignores letter case, since callers write prefixes such as "frm" and
    // "FRM".
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        QMdiSubWindow *sub = list[i];
        if (!sub->isHidden() && sub->widget()
            && sub->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return sub;
    }
    return nullptr;
}

QWidget *TfrmMain::childForm(const QString &name) const
{
    QMdiSubWindow *sub = findChildWindow(name);
    return sub ? sub->widget() : nullptr;
}

void TfrmMain::OpenChildForm(const QString &name)
{
    // One window per name: a window that is already open is brought to the front with its
    // contents, and the factory is not called again.
    if (QMdiSubWindow *open = findChildWindow(name)) {
        open->widget()->show();
        open->show();
        m_mdi->setActiveSubWindow(open);
        open->raise();
        return;
    }
    // Windows are registered under their class name, so "frmWZ_XSQLDXX" is looked up as
    // "TfrmWZ_XSQLDXX".
    const QString className = u"T"_s + name;
    const WindowRegistry::Factory factory = m_registry.findWindow(className);
    if (!factory) {
        ShowError(NotRegisteredMessage(name));
        return;
    }
    // Stays null if the factory fails before a frame exists and turns null if the frame is deleted
    // meanwhile; the delete in the catch block then does nothing.
    QPointer<QMdiSubWindow> sub;
    try {
        FormShowErrorTrap trap;
        QWidget *form = factory();
        if (!form)
            throw DbError(NotRegisteredMessage(name));
        // The object name is the key by which findChildWindow recognises an open window. A form
        // that sets none gets its registered class name without the leading "T"; without a name,
        // the next call would open a second copy.
        if (form->objectName().isEmpty())
            form->setObjectName(m_registry.registeredName(className).mid(1));
        form->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdi->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        auto *root = qobject_cast<TfrmRootModel *>(form);
        if (root && root->startMaximized()) {
            sub->showMaximized();
        } else {
            sub->show();
            // Centred after show(), when the frame has its real size. In an area 1000 wide, a
            // window of 600 starts at 200; one of 1200 would start at -100 and is held at 0, so
            // that its left and top edges stay in reach.
            const QSize area = m_mdi->viewport()->size();
            sub->move(std::max(0, (area.width() - sub->width()) / 2),
                      std::max(0, (area.height() - sub->height()) / 2));
        }
        // An error the trap has kept is thrown again here, so it takes the same way as a failing
        // factory: the half-shown window is removed and the user gets one message.
        if (trap.error)
            std::rethrow_exception(trap.error);
    } catch (...) {
        // The name is what the user is told; what went wrong goes to the details.
        const QString detail = ErrorDetailText(std::current_exception());
        delete sub.data();
        ShowErrorDialog(u"错误"_s, NotRegisteredMessage(name), detail);
    }
}

void TfrmMain::closeChildren()
{
    // Works on a copy of the list, because closing windows changes the area's own. The newest
    // window is closed first, and a child that refuses does not stop the others from being asked.
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (!list[i]->isHidden())
            list[i]->close();
}

void TfrmMain::W_CloseAllWinsExecute()
{
    closeChildren();
    m_toolBar->show();
}

void TfrmMain::M_KSSFWZWHExecute()
{
    const WindowRegistry::Factory factory = m_registry.findWindow(u"TfrmWZ_KSSFWZWH"_s);
    if (!factory) {
        ShowError(NotRegisteredMessage(u"frmWZ_KSSFWZWH"_s));
        return;
    }
    // This window never enters the MDI area. The pointer owns it in both branches below and frees
    // it once the modal run is over.
    std::unique_ptr<QWidget> window(factory());
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        presenter().execModal(dialog);
        return;
    }
    // A window that is no dialog of its own is shown modally in one.
    QDialog host(this);
    host.setWindowTitle(window->windowTitle());
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window must not delete itself on close, because the unique_ptr already owns it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(window.get());
    presenter().execModal(&host);
    layout->removeWidget(window.get());
    // host is destroyed before window and deletes its children. Taking the window out of it first
    // prevents a second delete by the unique_ptr.
    window->setParent(nullptr);
}

void TfrmMain::ShowReportCenter()
{
    OpenChildForm(u"FRMBB_FORM"_s);
}

void TfrmMain::RunTemplateReport(int tag)
{
    // A menu entry without a positive tag names no report, and the hook may be unset; in both
    // cases nothing happens.
    if (tag > 0 && m_hooks.showTemplateReport)
        m_hooks.showTemplateReport(tag);
}

// ---- session, menus and actions --------------------------------------------------

bool TfrmMain::LoadSessionAndParams()
{
    // The leading :: selects the free function, which this member of the same name would otherwise
    // hide. The callback refreshes the panels and menus for the loaded user.
    return ::LoadSessionAndParams([this] { setupWindow(); });
}

void TfrmMain::setupWindow()
{
    const SessionValues &s = session();
    m_panels[0]->setText(s.UserName);
    m_panels[1]->setText(s.DeptName);
    // BuildMenus fills the model, FinishMenus completes it, and renderMenus may run only then,
    // since it copies the model's state into the Qt menus and actions.
    BuildMenus();
    FinishMenus(m_menus, wzParams().WZ_YYGXH);
    renderMenus();
}

void TfrmMain::BuildMenus()
{
    showBackground();
    const SessionValues &s = session();
    ::BuildMenus(m_menus, LoadMenuRights(hisDb(), s.SysCode, s.UserId));
}

void TfrmMain::S_ZXExecute()
{
    if (!m_hooks.showLogout)
        return;
    // Every window closes before another user takes over: one that keeps unsaved work
    // open (its question answered No) keeps the session as it is, so that nothing is
    // saved in the wrong user's name.
    closeChildren();
    if (openChildCount() > 0)
        return;
    m_hooks.showLogout(1);
    // The user may have chosen to end the program in the logout dialog; a new session must not be
    // loaded in that case.
    if (applicationExitRequested())
        return;
    // What the previous user left for a window to open must not reach the next one.
    resetHandOff();
    try {
        // Runs the same load as at start-up, so the names and menu rights of the previous user are
        // replaced through setupWindow.
        LoadSessionAndParams();
    } catch (const DbError &e) {
        showDbError(e);
    }
}

void TfrmMain::S_XSGJLExecute()
{
    ForEachEntry(m_menus, [this](MenuEntry &e) {
        QAction *a = e.action == u"S_XSGJL"_s ? m_entryActions.value(e.id) : nullptr;
        if (!a)
            return;
        // The new state is stored in the model as well as in the action, because the next
        // renderMenus sets the action from the model again. An entry that was checked becomes
        // unchecked and the tool bar disappears with it.
        e.checked = !e.checked;
        a->setChecked(e.checked);
        m_toolBar->setVisible(e.checked);
    });
}

bool TfrmMain::actionAvailable(const QString &name) const
{
    if (name == u"S_XGKL"_s)
        return static_cast<bool>(m_hooks.changePassword);
    if (name == u"S_Options"_s)
        return static_cast<bool>(m_hooks.showOptions);
    if (name == u"S_ZX"_s)
        return static_cast<bool>(m_hooks.showLogout);
    if (name == u"H_About"_s)
        return static_cast<bool>(m_hooks.showAbout);
    const MainActionDef *def = FindMainAction(name);
    // System actions are carried out by this window itself and need no registered area. A name
    // without a definition is not held back either.
    if (!def || def->isSystemAction())
        return true;
    // An action waits for its area: for the handler that does its work, or for the
    // window it opens, so that a clerk never meets a window the program lacks.
    if (m_registry.findActionHandler(name))
        return true;
    const QString form = BusinessActionForm(name);
    // The same "T" prefix as in OpenChildForm, so an action is offered for the class name that
    // would be looked up when it runs.
    return !form.isEmpty() && m_registry.hasWindow(u"T"_s + form);
}

bool TfrmMain::commandAvailable(MenuCommand command) const
{
    // Commands served by a hook are available only while that hook is set. Those under default,
    // such as Exit, need none.
    switch (command) {
    case MenuCommand::ChangePassword:
        return static_cast<bool>(m_hooks.changePassword);
    case MenuCommand::LockScreen:
        return static_cast<bool>(m_hooks.lockScreen);
    case MenuCommand::SysNotices:
        return static_cast<bool>(m_hooks.showSysNotices);
    case MenuCommand::SkinSetup:
        return static_cast<bool>(m_hooks.showSkinSetup);
    case MenuCommand::DbSwitch:
        return static_cast<bool>(m_hooks.showDbSwitch);
    case MenuCommand::TemplateReport:
        return static_cast<bool>(m_hooks.showTemplateReport);
    case MenuCommand::ReportCenter:
        return static_cast<bool>(m_registry.findWindow(u"TFrmBB_FORM"_s));
    default:
        return true;
    }
}

void TfrmMain::executeAction(const QString &name)
{
    // The order of the tests decides who serves a name: the window's own actions first, then a
    // registered handler, then the business form. M_KSSFWZWH stands before the registry lookup
    // because it is shown modally and not as an MDI child. A name whose hook is unset falls
    // through to the later tests.
    try {
        if (name == u"S_Exit"_s)
            S_ExitExecute();
        else if (name == u"S_XGKL"_s && m_hooks.changePassword)
            m_hooks.changePassword();
        else if (name == u"S_Options"_s && m_hooks.showOptions)
            m_hooks.showOptions();
        else if (name == u"S_ZX"_s)
            S_ZXExecute();
        else if (name == u"S_XSGJL"_s)
            S_XSGJLExecute();
        else if (name == u"W_CloseAllWins"_s)
            W_CloseAllWinsExecute();
        else if (name == u"W_PP"_s)
            m_mdi->tileSubWindows();
        else if (name == u"W_CD"_s)
            m_mdi->cascadeSubWindows();
        else if (name == u"H_About"_s && m_hooks.showAbout)
            m_hooks.showAbout();
        else if (name == u"M_KSSFWZWH"_s)
            M_KSSFWZWHExecute();
        else if (const WindowRegistry::ActionHandler handler = m_registry.findActionHandler(name))
            handler();
        else if (const MainActionDef *def = FindMainAction(name); def && !def->isSystemAction()) {
            const QString form = PrepareBusinessAction(name);
            // An empty name means there is no window to open, and the action ends here.
            if (!form.isEmpty())
                OpenChildForm(form);
        }
    } catch (const DbError &e) {
        showDbError(e);
    }
}

void TfrmMain::runEntry(int id)
{
    // Entries are found by id at the moment of the click, since the model may have been rebuilt
    // after the action was connected. An id that no longer exists does nothing.
    const MenuEntry *e = m_menus.findById(id);
    if (!e)
        return;
    if (!e->action.isEmpty()) {
        // trigger() has no effect on a disabled action, so the state set by renderMenus also holds
        // for entries that lead to it.
        if (QAction *a = m_actions.value(e->action))
            a->trigger();
        return;
    }
    runCommand(*e);
}

void TfrmMain::runCommand(const MenuEntry &entry)
{
    switch (entry.command) {
    case MenuCommand::CloseAllWindows:
        W_CloseAllWinsExecute();
        break;
    case MenuCommand::ChangePassword:
        if (m_hooks.changePassword)
            m_hooks.changePassword();
        break;
    case MenuCommand::LockScreen:
        if (m_hooks.lockScreen)
            m_hooks.lockScreen();
        break;
    case MenuCommand::Exit:
        S_ExitExecute();
        break;
    case MenuCommand::SysNotices:
        if (m_hooks.showSysNotices)
            m_hooks.showSysNotices();
        break;
    case MenuCommand::SkinSetup:
        if (m_hooks.showSkinSetup)
            m_hooks.showSkinSetup();
        break;
    case MenuCommand::DbSwitch:
        if (m_hooks.showDbSwitch)
            m_hooks.showDbSwitch();
        break;
    case MenuCommand::ReportCenter:
        ShowReportCenter();
        break;
    case MenuCommand::TemplateReport:
        RunTemplateReport(entry.tag);
        break;
    case MenuCommand::PublicModule:
        RunPublicDllItem(entry.name);
        break;
    case MenuCommand::None:
        break;
    }
}

// ---- showing the menu model ------------------------------------------------------

void TfrmMain::renderMenus()
{
    ApplyAvailability(
        m_menus, [this](const QString &a) { return actionAvailable(a); },
        [this](MenuCommand c) { return commandAvailable(c); });
    // An action absent from the model's actionEnabled map counts as disabled. Both conditions must
    // hold: the model enables it, and the program has what it needs to run it.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_menus.actionEnabled.value(it.key(), false)
                               && actionAvailable(it.key()));

    QMenuBar *bar = menuBar();
    bar->clear();
    for (const MenuEntry &top : m_menus.topMenus) {
        QMenu *menu = menuFor(top);
        // Cached menus still hold their items from the last rendering. clear() deletes the
        // separators the menu owns, while the actions from actionFor belong to the main window and
        // survive to be added again.
        menu->clear();
        fillMenu(menu, top.items);
        // menuFor returns the same menu for an id at each rendering; the comparison keeps the
        // signal from being connected twice.
        if (top.name == u"WindowMenu"_s && m_windowMenu != menu) {
            m_windowMenu = menu;
            connect(menu, &QMenu::aboutToShow, this, &TfrmMain::fillWindowList);
        }
        bar->addMenu(menu);
    }

    m_toolBar->clear();
    for (const MenuEntry &b : m_menus.toolButtons) {
        if (b.separator) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = actionFor(b);
        m_toolBar->addAction(a);
        // The button exists only after the action has been added to the bar, so its object name is
        // set here.
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setObjectName(b.name);
    }
}

QMenu *TfrmMain::menuFor(const MenuEntry &entry)
{
    // Created once per entry id and afterwards just refreshed, so repeated rendering does not pile
    // up menus.
    QMenu *menu = m_entryMenus.value(entry.id);
    if (!menu) {
        menu = new QMenu(this);
        m_entryMenus.insert(entry.id, menu);
    }
    menu->setTitle(entry.caption);
    menu->setObjectName(entry.name.isEmpty() ? entry.caption : entry.name);
    menu->menuAction()->setVisible(entry.visible);
    menu->menuAction()->setEnabled(entry.enabled);
    return menu;
}

QAction *TfrmMain::actionFor(const MenuEntry &entry)
{
    QAction *a = m_entryActions.value(entry.id);
    if (!a) {
        a = new QAction(this);
        // The id is captured and not the entry, because the reference may not outlive a rebuild of
        // the model.
        const int id = entry.id;
        connect(a, &QAction::triggered, this, [this, id] { runEntry(id); });
        m_entryActions.insert(entry.id, a);
        // Set on creation only: a later rendering refreshes the texts and states below but not the
        // shortcut.
        if (!entry.shortcut.isEmpty())
            a->setShortcut(QKeySequence(entry.shortcut));
    }
    a->setText(entry.caption);
    a->setObjectName(entry.name.isEmpty() ? entry.caption : entry.name);
    // Without a hint the tool tip falls back to the caption, while the status tip stays empty.
    a->setToolTip(plainToolTip(shortHint(entry.hint.isEmpty() ? entry.caption : entry.hint)));
    a->setStatusTip(longHint(entry.hint));
    a->setCheckable(entry.checkable);
    // setChecked emits toggled but not triggered, so refreshing the state does not run the entry.
    a->setChecked(entry.checked);
    a->setEnabled(entry.usable());
    a->setVisible(entry.visible);
    return a;
}

void TfrmMain::fillMenu(QMenu *menu, const QList<MenuEntry> &items)
{
    for (const MenuEntry &e : items) {
        if (e.separator) {
            menu->addSeparator()->setVisible(e.visible);
        } else if (e.hasSubMenu()) {
            QMenu *sub = menuFor(e);
            // The submenu comes from the cache as well and must be emptied before the recursion
            // fills it, or its items would be listed twice.
            sub->clear();
            fillMenu(sub, e.items);
            menu->addMenu(sub);
        } else {
            menu->addAction(actionFor(e));
        }
    }
}

void TfrmMain::fillWindowList()
{
    // Rebuilt each time the menu opens. The actions are held by QPointer because renderMenus
    // clears this menu and so deletes them; their pointers are then null, and deleting null is
    // harmless.
    for (const QPointer<QAction> &a : std::as_const(m_windowListActions))
        delete a.data();
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    bool first = true;
    for (QMdiSubWindow *sub : list) {
        if (sub->isHidden())
            continue;
        // The separator is added with the first listed window, so the menu gets none when no
        // window is open.
        if (first) {
            m_windowListActions << m_windowMenu->addSeparator();
            first = false;
        }
        QAction *a = m_windowMenu->addAction(sub->windowTitle());
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        // These actions remain until the menu is opened again, and the window may be deleted
        // before then; the guarded pointer makes such a trigger do nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions << a;
    }
}

// ---- background ------------------------------------------------------------------

void TfrmMain::showBackground()
{
    // A picture beside the program, named like it, replaces the plain background.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName cuts off only the last suffix: a program file "a.b.exe" looks for "a.b.jpg"
    // in its own folder. If the picture is absent or cannot be loaded, the background stays as it
    // is.
    const QString picture = program.absolutePath() + u'/' + program.completeBaseName() + u".jpg"_s;
    QPixmap background;
    if (QFileInfo::exists(picture) && background.load(picture))
        m_mdi->setBackground(QBrush(background));
}
