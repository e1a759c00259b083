#pragma once

#include <QString>
#include <functional>

class QWidget;
class TempFileEraser;

// The steps of the start-up that other parts of the program supply. A step left
// empty passes (a check that passes, a window that is not there yet).
struct StartupHooks
{
    // True when the updater was started and the program must end.
    std::function<bool(const QString &sysCode, int mode)> checkForUpdate;
    // Shows the login window modally; it sets session().LoginOk on success.
    std::function<void()> showLogin;
    std::function<void()> applyUserSkin;
    // False ends the program.
    std::function<bool()> checkPasswordAge;
    std::function<void()> showNotices;
    std::function<void()> startMessagePoll;
    std::function<void()> copySessionForDll;
    // Creates and shows the main window; the message loop runs while it lives.
    std::function<QWidget *()> createMainWindow;
    std::function<void()> createTaskBar;
    // Runs the message loop; QApplication::exec() when empty.
    std::function<int()> runMessageLoop;
    // Remover of leftover temporary files; the built-in one when null.
    TempFileEraser *eraser = nullptr;
    // Folder of the single-instance lock; the user's runtime folder when empty.
    QString lockFolder;
};

// Process-wide settings applied before anything else: title, subsystem code, the
// program folder and the default printer's resolution ("系统检测到未安装打印机."
// without a printer).
void InitPrivateSettings();

// The start-up sequence: temporary files, update check, Login.INI, data module,
// single instance, login, main window, message loop. Returns the exit code.
int RunApplication(StartupHooks &hooks);

// Name of the lock that keeps a second copy from starting.
QString singleInstanceLockPath(const QString &folder);
