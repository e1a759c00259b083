/*
 * Prepares the process-wide session values and then drives the program from its first clean-up to
 * its exit code. InitPrivateSettings fills the shared session() record that RunApplication reads,
 * so it has to run first. RunApplication calls the supplied hooks in a fixed order and treats an
 * empty one as a step that passes. Configuration and the data module are loaded before the lock
 * and the login, and the main window's message loop holds control until the user leaves. A
 * requested restart comes last, after the lock is released.
 */
#include "app/Startup.h"

#include "app/TempFileEraser.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/platform/ProgramLauncher.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

// Dates, times and amounts have no process-wide format on this platform: every place
// that shows one formats it as "yyyy.MM.dd", "HH:mm:ss" and two decimals itself.
void InitPrivateSettings()
{
    QApplication::setApplicationDisplayName(AppTitle());
    SessionValues &s = session();
    s.SysCode = u"K"_s;
    if (s.ProgramDir.isEmpty()) {
        QString dir = QCoreApplication::applicationDirPath();
        if (!dir.endsWith(u'/'))
            dir += u'/';
        s.ProgramDir = dir;
    }
    // Both values are zeroed before the printer is looked up, so the early return without a
    // printer leaves 0 and not an older resolution.
    s.PrinterDpiX = 0;
    s.PrinterDpiY10 = 0;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        ShowError(u"系统检测到未安装打印机."_s);
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    s.PrinterDpiX = printer.logicalDpiX();
    // Integer division drops the remainder: 600 dpi is kept as 60, and 1205 dpi as 120.
    s.PrinterDpiY10 = printer.logicalDpiY() / 10;
}

QString singleInstanceLockPath(const QString &folder)
{
    QString dir = folder;
    // The caller's folder wins, then the runtime folder, then the temporary folder. Copies exclude
    // each other only when they arrive at the same path.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(AppTitle() + u".lock"_s);
}

int RunApplication(StartupHooks &hooks)
{
    SessionValues &s = session();

    // Step 1: an error here is not start-up's to catch.
    BuiltInTempFileEraser builtIn;
    EraseTempFiles(s.ProgramDir, u"*.DB;*.MB"_s, hooks.eraser ? *hooks.eraser : builtIn);

    // This exit comes before the lock, the settings and the data module exist, so there is nothing
    // to undo.
    if (hooks.checkForUpdate && hooks.checkForUpdate(s.SysCode, 1))
        return 0;

    // Declared outside the try block so that the lock is still held during the message loop and
    // can be released by hand before the restart.
    std::unique_ptr<QLockFile> lock;
    int exitCode = 0;
    try {
        deployment() = DeploymentSettings::load(s.ProgramDir);
        LoadLoginIni();
        if (!frmDB)
            frmDB = new TfrmDB({}, qApp);

        lock = std::make_unique<QLockFile>(singleInstanceLockPath(hooks.lockFolder));
        // Zero turns off expiry by age. The lock is held for the whole session, and with
        // QLockFile's default of 30 seconds a long-running copy could lose it to a second one.
        lock->setStaleLockTime(0);
        // Only a lock held by another copy counts; a folder where no lock can be made
        // leaves the start as it is.
        const bool alreadyRunning
            = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
        if (alreadyRunning && loginIni().SFDXTYX != u"Y"_s) {
            presenter().messageBox(u"注意"_s, u"应用程序正在运行!"_s, Presenter::Icon::Information);
            return 0;
        }

        // Cleared first because the login window reports success only by setting this flag; a
        // window closed without a login must leave it false.
        s.LoginOk = false;
        if (hooks.showLogin)
            hooks.showLogin();
        QWidget *mainWindow = nullptr;
        if (s.LoginOk) {
            if (hooks.applyUserSkin)
                hooks.applyUserSkin();
            // An automatic login skips the password age check, the notices and the message poll
            // together.
            if (loginIni().AUTOLOGIN != u"Y"_s) {
                if (hooks.checkPasswordAge && !hooks.checkPasswordAge()) {
                    delete frmDB;
                    frmDB = nullptr;
                    return 0;
                }
                if (hooks.showNotices)
                    hooks.showNotices();
                if (hooks.startMessagePoll)
                    hooks.startMessagePoll();
            }
            if (hooks.copySessionForDll)
                hooks.copySessionForDll();
            if (hooks.createMainWindow)
                mainWindow = hooks.createMainWindow();
            if (hooks.createTaskBar)
                hooks.createTaskBar();
        }
        // Without a main window no loop is entered, and the exit code stays 0.
        if (mainWindow)
            exitCode = hooks.runMessageLoop ? hooks.runMessageLoop() : QApplication::exec();
    } catch (const std::exception &e) {
        ShowErrorDialog(u"错误"_s, u"初始化失败！"_s + QString::fromStdString(e.what()), {});
        QCoreApplication::exit(1);
        return 1;
    } catch (...) {
        ShowErrorDialog(u"错误"_s, u"初始化失败！"_s, {});
        QCoreApplication::exit(1);
        return 1;
    }
    // A switch of database starts the program again once this copy has let go of the
    // single-instance lock.
    lock.reset();
    RunRequestedRestart();
    return exitCode;
}
