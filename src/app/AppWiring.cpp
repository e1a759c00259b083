/*
 * Fills the hook structs of start-up, main window and change of user with lambdas that call the
 * program's windows and routines. The sets nest: the start-up hooks build the main window with the
 * main window's hooks, and its logout hook builds the change-of-user hooks when it is called.
 * Creating the main window and creating the task bar share one guarded pointer, so the window has
 * to come first.
 */
#include "app/AppWiring.h"

#include "app/MessagePoll.h"
#include "app/TFrmConfirmpasswd.h"
#include "app/TFrmZSKYCXKQH.h"
#include "app/TfrmAbout.h"
#include "app/TfrmChangePasswd.h"
#include "app/TfrmLock.h"
#include "app/TfrmLogin.h"
#include "app/TfrmOptions.h"
#include "app/TfrmSetSkin.h"
#include "app/WindowTaskBar.h"
#include "components/ScreenFit.h"
#include "app/unitMAIN.h"
#include "common/session/Session.h"
#include "common/platform/SharedModule.h"
#include "common/platform/UpdateCheck.h"
#include "common/widgets/HisPublicWidgets.h"
#include "common/widgets/WidgetPresenter.h"
#include "printing/TemplatePrint.h"

#include <QPointer>

#include <memory>

void installWidgetPresenter()
{
    // Static, so the address handed to setPresenter stays valid after this function returns.
    static WidgetPresenter presenter;
    setPresenter(&presenter);
}

SwitchUserHooks defaultSwitchUserHooks()
{
    SwitchUserHooks hooks;
    hooks.checkSysNotices = [](const QString &sysCode) {
        CheckSysNotices(sysCode);
    };
    hooks.startMessagePoll = [] {
        StartMessagePoll();
    };
    return hooks;
}

MainWindowHooks defaultMainWindowHooks()
{
    MainWindowHooks hooks;
    hooks.showLogout = [](int mode) {
        return ShowLogout(mode, defaultSwitchUserHooks());
    };
    hooks.changePassword = [] {
        ShowChangePassword();
    };
    hooks.lockScreen = [] {
        ShowLockScreen();
    };
    hooks.showOptions = [] {
        ShowOptions();
    };
    hooks.showAbout = [] {
        ShowAbout();
    };
    hooks.showTemplateReport = [](int templateNo) {
        ShowTemplateReport(templateNo);
    };
    hooks.showSkinSetup = [] {
        ShowSkinSetup();
    };
    hooks.showDbSwitch = [] {
        ShowDbSwitch();
    };
    hooks.showSysNotices = [] {
        ShowSysNotices();
    };
    return hooks;
}

StartupHooks defaultStartupHooks()
{
    StartupHooks hooks;
    hooks.checkForUpdate = [](const QString &sysCode, int mode) {
        return CheckForUpdate(sysCode, mode);
    };
    hooks.showLogin = [] {
        ShowLoginWindow();
    };
    hooks.applyUserSkin = [] {
        ApplyUserSkin();
    };
    hooks.checkPasswordAge = [] {
        return CheckPasswordAge();
    };
    hooks.showNotices = [] {
        // The subsystem code is read when the hook runs, not when the hooks are built, so a value
        // put into the session in between counts.
        CheckSysNotices(session().SysCode);
    };
    hooks.startMessagePoll = [] {
        StartMessagePoll();
    };
    hooks.copySessionForDll = [] {
        CopySessionForDll();
    };
    // The main window that the task bar is built under.
    auto mainWindow = std::make_shared<QPointer<TfrmMain>>();
    // Both lambdas hold a copy of the shared pointer, which keeps it alive after this function
    // returns. The QPointer in it only watches the window and does not own it.
    hooks.createMainWindow = [mainWindow]() -> QWidget * {
        auto *main = new TfrmMain(defaultMainWindowHooks());
        *mainWindow = main;
        MessagePoll::attachTo(main);
        CoverAvailableScreen(main);
        main->showMaximized();
        return main;
    };
    hooks.createTaskBar = [mainWindow] {
        // Null before createMainWindow has run and again once the window is destroyed; no task bar
        // is built then.
        if (*mainWindow)
            CreateTaskBar(*mainWindow);
    };
    return hooks;
}
