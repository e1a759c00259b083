/*
 * Drives the start of the program from the erasing of temporary files to the message loop, and
 * checks the private settings. RunApplicationTest replaces the outside steps with hooks that
 * append a word to m_calls, so one list shows how far a start came and in what order. The hooks
 * read the fixture's flags while RunApplication runs, so a test sets the flags first. Session,
 * login values, deployment settings and frmDB are global and are reset around each of these tests.
 * Message boxes land in scripted(), where a quiet end is told from a reported one.
 */
#include "app/Startup.h"
#include "app/TempFileEraser.h"
#include "common/db/DbError.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPrinterInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Expected twice: from EraseTempFiles itself and from RunApplication, which lets the same error
// through to its caller.
const QString kEraseFailure = u"不能加载EraseTempFile.dll，请拷贝该文件到应用程序目录下！"_s;

// Leaves an empty file and would empty an existing one. The folder must be there already, which is
// why the test below makes "sub" first.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Stands in for the platform library and records what start-up asks of it.
class RecordingEraser final : public TempFileEraser
{
public:
    // The call is recorded before the outcome is decided, so a failed load also appears in calls.
    // The error text is written only when the caller passes a pointer.
    bool load(const QString &libraryPath, QString *error) override
    {
        calls << u"load "_s + libraryPath;
        if (failLoad && error)
            *error = u"no such library"_s;
        return !failLoad;
    }
    // Records first and throws afterwards, so a test sees the attempt as well as what follows it.
    bool delDirFromFileType(const QString &folder, const QString &patterns) override
    {
        calls << u"delete "_s + folder + u' ' + patterns;
        if (throwOnDelete)
            throw std::runtime_error("DelDirFromFileType");
        return result;
    }
    void unload() override { calls << u"unload"_s; }

    // The defaults describe a library that loads and deletes without trouble; a test changes just
    // the one flag it is about.
    QStringList calls;
    bool failLoad = false;
    bool throwOnDelete = false;
    bool result = true;
};

class EraseTempFilesTest : public ::testing::Test
{
protected:
    // Ends in a slash because the tests append file names directly. The folder is new for each
    // test and is removed with the fixture.
    QString folder() const { return m_dir.path() + u'/'; }
    QTemporaryDir m_dir;
};

TEST_F(EraseTempFilesTest, WithoutTheLibraryNothingIsDeleted)
{
    touch(folder() + u"a.DB"_s);
    BuiltInTempFileEraser builtIn;
    EXPECT_FALSE(EraseTempFiles(folder(), u"*.DB;*.MB"_s, builtIn));
    EXPECT_TRUE(QFile::exists(folder() + u"a.DB"_s));

    // The recorder shows more than the surviving file does: without EraseTempFile.dll in the
    // folder, not even a load is tried.
    RecordingEraser recording;
    EXPECT_FALSE(EraseTempFiles(folder(), u"*.DB;*.MB"_s, recording));
    EXPECT_TRUE(recording.calls.isEmpty());
}

TEST_F(EraseTempFilesTest, WithTheLibraryDeletesOnlyTheMatchingFilesOfTheFolder)
{
    const QStringList gone = {u"a.DB"_s, u"b.MB"_s, u"临时.DB"_s};
    // These include near misses for the patterns: d.DBX has a longer ending, DB has no dot, and
    // e.DB.bak has .DB in the middle. EraseTempFile.dll is also the file that makes the erasing
    // run at all.
    const QStringList kept
        = {u"EraseTempFile.dll"_s, u"Login.INI"_s, u"c.txt"_s, u"d.DBX"_s, u"DB"_s, u"e.DB.bak"_s};
    for (const QString &name : gone + kept)
        touch(folder() + name);
    // The file in here matches *.DB but lies one level down, so it shows that subfolders are not
    // searched.
    ASSERT_TRUE(QDir(folder()).mkdir(u"sub"_s));
    touch(folder() + u"sub/f.DB"_s);

    BuiltInTempFileEraser builtIn;
    EXPECT_TRUE(EraseTempFiles(folder(), u"*.DB;*.MB"_s, builtIn));
    for (const QString &name : gone)
        EXPECT_FALSE(QFile::exists(folder() + name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(folder() + name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(folder() + u"sub/f.DB"_s));
}

TEST_F(EraseTempFilesTest, CallsTheLibraryWithFolderAndPatternsAndUnloadsIt)
{
    touch(folder() + u"EraseTempFile.dll"_s);
    RecordingEraser eraser;
    // The library's own false becomes the result of EraseTempFiles, and the library is still
    // unloaded afterwards.
    eraser.result = false;
    EXPECT_FALSE(EraseTempFiles(folder(), u"*.DB;*.MB"_s, eraser));
    EXPECT_EQ(eraser.calls,
              (QStringList {u"load "_s + folder() + u"EraseTempFile.dll"_s,
                            u"delete "_s + folder() + u" *.DB;*.MB"_s, u"unload"_s}));
}

TEST_F(EraseTempFilesTest, UnloadsTheLibraryWhenItFails)
{
    touch(folder() + u"EraseTempFile.dll"_s);
    RecordingEraser eraser;
    // The exception must reach the caller, but only after the unload; otherwise the library would
    // stay loaded.
    eraser.throwOnDelete = true;
    EXPECT_THROW(EraseTempFiles(folder(), u"*.DB;*.MB"_s, eraser), std::runtime_error);
    EXPECT_EQ(eraser.calls.last(), u"unload"_s);
}

TEST_F(EraseTempFilesTest, LibraryThatCannotBeLoadedStopsWithItsMessage)
{
    touch(folder() + u"EraseTempFile.dll"_s);
    RecordingEraser eraser;
    // The loader's own text, "no such library", does not appear in the error; the caller gets
    // exactly kEraseFailure.
    eraser.failLoad = true;
    try {
        EraseTempFiles(folder(), u"*.DB;*.MB"_s, eraser);
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), kEraseFailure);
    }
    // A library that was not loaded must not be asked to delete, nor be unloaded.
    EXPECT_EQ(eraser.calls.size(), 1); // loaded only
}

// RunApplication with every step recorded.
class RunApplicationTest : public ::testing::Test
{
protected:
    // The reset comes first because it would wipe the program folder set after it. Each test then
    // starts with its own program folder, lock folder and Login.INI.
    void SetUp() override
    {
        resetState();
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(m_lockDir.isValid());
        session().ProgramDir = programDir();
        // The name differs from the default vj_Hospital, so SchemaUser tells whether a start got
        // as far as reading Login.INI.
        writeLoginIni({u"[MAIN]"_s, u"USERNAME=vj_Started"_s});

        // A private folder keeps the lock apart from that of a running program.
        m_hooks.lockFolder = m_lockDir.path();
        // Returning true means that an updater has been started, and RunApplication then ends at
        // once.
        m_hooks.checkForUpdate = [this](const QString &sysCode, int mode) {
            m_calls << u"update %1 %2"_s.arg(sysCode).arg(mode);
            return m_updateStarted;
        };
        // Takes its readings during the login because the state may be gone once RunApplication
        // returns. The second lock object fails to lock exactly when RunApplication holds the
        // lock. The hook returns nothing; the outcome of the login goes back through
        // session().LoginOk.
        m_hooks.showLogin = [this] {
            m_calls << u"login"_s;
            m_loginOkAtLogin = session().LoginOk;
            m_frmDbAtLogin = frmDB != nullptr;
            QLockFile other(singleInstanceLockPath(m_lockDir.path()));
            m_lockHeldAtLogin = !other.tryLock(0);
            session().LoginOk = m_loginSucceeds;
        };
        m_hooks.applyUserSkin = [this] {
            m_calls << u"skin"_s;
        };
        m_hooks.checkPasswordAge = [this] {
            m_calls << u"age"_s;
            return m_passwordAgeOk;
        };
        m_hooks.showNotices = [this] {
            m_calls << u"notices"_s;
        };
        m_hooks.startMessagePoll = [this] {
            m_calls << u"poll"_s;
        };
        m_hooks.copySessionForDll = [this] {
            m_calls << u"copy"_s;
        };
        // The fixture owns the window and RunApplication gets a plain pointer. A null m_mainWindow
        // afterwards therefore means that this step was not reached.
        m_hooks.createMainWindow = [this] {
            m_calls << u"main"_s;
            m_mainWindow = std::make_unique<QWidget>();
            return m_mainWindow.get();
        };
        m_hooks.createTaskBar = [this] {
            m_calls << u"taskbar"_s;
        };
        // The early ends return 0, so a 7 shows that the loop ran and that its result was passed
        // on.
        m_hooks.runMessageLoop = [this] {
            m_calls << u"loop"_s;
            return 7;
        };
    }
    void TearDown() override
    {
        resetState();
        m_mainWindow.reset();
    }

    // frmDB is deleted here because a start may leave it behind, as a failed login does. Setting
    // it to null lets this run again safely in the next reset, since deleting null does nothing.
    static void resetState()
    {
        delete frmDB;
        frmDB = nullptr;
        resetSession();
        loginIni() = LoginIniValues {};
        deployment() = DeploymentSettings {};
    }

    QString programDir() const { return m_programDir.path() + u'/'; }
    // Truncates, so a second call replaces the file from SetUp as a whole: a test that writes only
    // [LOGIN] has no [MAIN] section left. The text is written as GBK with CRLF line ends.
    void writeLoginIni(const QStringList &lines) const
    {
        QFile f(programDir() + u"Login.INI"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringEncoder gbk("GBK");
        f.write(gbk.encode(lines.join(u"\r\n"_s) + u"\r\n"_s));
    }

    QTemporaryDir m_programDir;
    QTemporaryDir m_lockDir;
    StartupHooks m_hooks;
    QStringList m_calls;
    bool m_updateStarted = false;
    bool m_loginSucceeds = true;
    bool m_passwordAgeOk = true;
    // Starts as the opposite of what the test expects, as do the two flags below, so a login that
    // was not reached cannot pass for a good reading.
    bool m_loginOkAtLogin = true;
    bool m_frmDbAtLogin = false;
    bool m_lockHeldAtLogin = false;
    std::unique_ptr<QWidget> m_mainWindow;
};

TEST_F(RunApplicationTest, StartedUpdaterEndsBeforeAnythingElse)
{
    // The updater check receives the code K and mode 1. An updater that has started is a normal
    // end, so the result is 0 and no box appears.
    m_updateStarted = true;
    EXPECT_EQ(RunApplication(m_hooks), 0);
    EXPECT_EQ(m_calls, QStringList {u"update K 1"_s});
    EXPECT_EQ(frmDB, nullptr);
    EXPECT_EQ(session().SchemaUser, u"vj_Hospital"_s); // Login.INI not read
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(RunApplicationTest, FailedLoginEndsWithoutMainWindowOrMessageLoop)
{
    m_loginSucceeds = false;
    session().LoginOk = true; // must not leak into the login
    // A failed login is not an error either: 0 is returned and nothing is shown.
    EXPECT_EQ(RunApplication(m_hooks), 0);
    EXPECT_EQ(m_calls, (QStringList {u"update K 1"_s, u"login"_s}));
    EXPECT_FALSE(m_loginOkAtLogin);
    EXPECT_FALSE(m_mainWindow);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(RunApplicationTest, ReadsLoginIniAndCreatesTheDataModuleBeforeTheLogin)
{
    // A failing login keeps the run short; what is checked here has happened before it.
    m_loginSucceeds = false;
    RunApplication(m_hooks);
    EXPECT_TRUE(m_frmDbAtLogin);
    // The data module outlives a failed login, unlike a failed password age check, after which it
    // is freed.
    EXPECT_NE(frmDB, nullptr);
    EXPECT_EQ(session().SchemaUser, u"vj_Started"_s);
    EXPECT_EQ(loginIni().USERNAME, u"vj_Started"_s);
}

TEST_F(RunApplicationTest, SuccessfulLoginRunsEveryStepInOrder)
{
    // This list is the reference order; the tests below leave steps out of it or cut it short.
    EXPECT_EQ(RunApplication(m_hooks), 7);
    EXPECT_EQ(m_calls,
              (QStringList {u"update K 1"_s, u"login"_s, u"skin"_s, u"age"_s, u"notices"_s,
                            u"poll"_s, u"copy"_s, u"main"_s, u"taskbar"_s, u"loop"_s}));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(RunApplicationTest, AutomaticLoginSkipsAgeCheckNoticesAndPolling)
{
    // The blanks around Y are intended: the value has to count as Y all the same.
    writeLoginIni({u"[LOGIN]"_s, u"AUTOLOGIN= Y "_s});
    m_passwordAgeOk = false; // would end the start if it ran
    EXPECT_EQ(RunApplication(m_hooks), 7);
    EXPECT_EQ(m_calls,
              (QStringList {u"update K 1"_s, u"login"_s, u"skin"_s, u"copy"_s, u"main"_s,
                            u"taskbar"_s, u"loop"_s}));
}

TEST_F(RunApplicationTest, FailedPasswordAgeCheckEndsWithoutMainWindow)
{
    // The age check runs after the skin and before the notices, so a failure there still finds the
    // skin applied.
    m_passwordAgeOk = false;
    EXPECT_EQ(RunApplication(m_hooks), 0);
    EXPECT_EQ(m_calls, (QStringList {u"update K 1"_s, u"login"_s, u"skin"_s, u"age"_s}));
    EXPECT_FALSE(m_mainWindow);
    EXPECT_EQ(frmDB, nullptr); // the data module is freed
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// One row of the error test: install replaces a single hook with one that throws, and message is
// the text expected after the common prefix.
struct ThrowingStep
{
    const char *step;
    std::function<void(StartupHooks &)> install;
    QString message;
};

TEST_F(RunApplicationTest, ErrorOfAStartUpStepShowsTheInitialisationFailure)
{
    // The rows mix DbError with a plain std::runtime_error, because both kinds have to end in the
    // same dialog.
    const std::vector<ThrowingStep> cases = {
        {"login",
         [](StartupHooks &h) {
             h.showLogin = [] {
                 throw DbError(u"连接数据库失败"_s);
             };
         },
         u"连接数据库失败"_s},
        {"skin",
         [](StartupHooks &h) {
             h.applyUserSkin = [] {
                 throw std::runtime_error("skin");
             };
         },
         u"skin"_s},
        {"age",
         [](StartupHooks &h) {
             // The return type has to be written out: a lambda that only throws is deduced as void
             // and would not fit a hook that returns bool. The same holds for the two hooks below
             // that return a value.
             h.checkPasswordAge = []() -> bool {
                 throw DbError(u"口令"_s);
             };
         },
         u"口令"_s},
        {"main window",
         [](StartupHooks &h) {
             h.createMainWindow = []() -> QWidget * {
                 throw DbError(u"主窗口"_s);
             };
         },
         u"主窗口"_s},
        {"message loop",
         [](StartupHooks &h) {
             h.runMessageLoop = []() -> int {
                 throw DbError(u"运行"_s);
             };
         },
         u"运行"_s},
    };
    for (const ThrowingStep &c : cases) {
        SCOPED_TRACE(c.step);
        scripted().clear();
        // A fresh copy for each row, so that the throwing hook of one row is gone in the next. The
        // copied hooks still write to this fixture's members.
        StartupHooks hooks = m_hooks;
        c.install(hooks);
        // An error gives a result other than 0, which tells it apart from a refused login.
        EXPECT_NE(RunApplication(hooks), 0);
        ASSERT_EQ(scripted().entries().size(), 1);
        const ScriptedPresenter::Entry e = scripted().last();
        EXPECT_EQ(e.kind, ScriptedPresenter::Kind::ErrorDialog);
        EXPECT_EQ(e.caption, u"错误"_s);
        // For the first row this is "初始化失败！连接数据库失败", the prefix directly followed by the error's
        // own text.
        EXPECT_EQ(e.text, u"初始化失败！"_s + c.message);
        m_mainWindow.reset();
        // The lock is given back after a failure too.
        QLockFile again(singleInstanceLockPath(m_lockDir.path()));
        // The lock taken here is released when again goes out of scope at the end of the pass;
        // otherwise the next row would find the program already running.
        EXPECT_TRUE(again.tryLock(0));
    }
}

TEST_F(RunApplicationTest, EraserThatCannotLoadStopsBeforeLoginIniIsRead)
{
    touch(programDir() + u"EraseTempFile.dll"_s);
    RecordingEraser eraser;
    eraser.failLoad = true;
    // This error leaves RunApplication without a box, unlike those of the later steps. The empty
    // call list shows that erasing comes even before the updater check.
    m_hooks.eraser = &eraser;
    try {
        RunApplication(m_hooks);
        FAIL() << "the error must reach the caller";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), kEraseFailure);
    }
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(session().SchemaUser, u"vj_Hospital"_s);
    EXPECT_EQ(frmDB, nullptr);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(RunApplicationTest, TemporaryFilesAreErasedFirst)
{
    touch(programDir() + u"EraseTempFile.dll"_s);
    RecordingEraser eraser;
    eraser.result = false; // the outcome does not matter
    m_hooks.eraser = &eraser;
    m_loginSucceeds = false;
    RunApplication(m_hooks);
    // Entry 0 is the load. value() gives an empty string when the list is too short, so a missing
    // call fails the check without a crash.
    EXPECT_EQ(eraser.calls.value(1), u"delete "_s + programDir() + u" *.DB;*.MB"_s);
    EXPECT_EQ(m_calls, (QStringList {u"update K 1"_s, u"login"_s}));
}

TEST_F(RunApplicationTest, BuiltInEraserClearsTheProgramFolder)
{
    // No eraser is set in the hooks, so the built-in one does the work. Login.INI lies in the same
    // folder but matches neither pattern.
    touch(programDir() + u"EraseTempFile.dll"_s);
    touch(programDir() + u"PARADOX.DB"_s);
    m_loginSucceeds = false;
    RunApplication(m_hooks);
    EXPECT_FALSE(QFile::exists(programDir() + u"PARADOX.DB"_s));
    EXPECT_TRUE(QFile::exists(programDir() + u"Login.INI"_s));
}

TEST_F(RunApplicationTest, HoldsTheSingleInstanceLockWhileRunningAndReleasesIt)
{
    m_loginSucceeds = false;
    RunApplication(m_hooks);
    // The reading was taken inside the login hook. Afterwards the lock must be free again, even
    // though the login failed.
    EXPECT_TRUE(m_lockHeldAtLogin);
    QLockFile after(singleInstanceLockPath(m_lockDir.path()));
    EXPECT_TRUE(after.tryLock(0));
}

TEST_F(RunApplicationTest, SecondCopyIsToldThatTheProgramRuns)
{
    // Stands for the first copy. It is a separate lock object on the same path, so RunApplication
    // finds the lock taken. The updater check still runs, because it comes before the lock is
    // tried.
    QLockFile first(singleInstanceLockPath(m_lockDir.path()));
    ASSERT_TRUE(first.tryLock(0));

    EXPECT_EQ(RunApplication(m_hooks), 0);
    EXPECT_EQ(m_calls, QStringList {u"update K 1"_s});
    ASSERT_EQ(scripted().entries().size(), 1);
    const ScriptedPresenter::Entry e = scripted().last();
    EXPECT_EQ(e.kind, ScriptedPresenter::Kind::Information);
    EXPECT_EQ(e.caption, u"注意"_s);
    EXPECT_EQ(e.text, u"应用程序正在运行!"_s);
    EXPECT_FALSE(m_mainWindow);
    EXPECT_TRUE(first.isLocked()); // the first copy keeps its lock
}

TEST_F(RunApplicationTest, SecondCopyRunsWhenSeveralCopiesAreAllowed)
{
    // SFDXTYX=Y lets a second copy start although the lock is taken, so Login.INI has to be read
    // before the lock decides.
    writeLoginIni({u"[OTHER]"_s, u"SFDXTYX=Y"_s});
    QLockFile first(singleInstanceLockPath(m_lockDir.path()));
    ASSERT_TRUE(first.tryLock(0));

    EXPECT_EQ(RunApplication(m_hooks), 7);
    EXPECT_EQ(m_calls.value(1), u"login"_s);
    EXPECT_EQ(m_calls.last(), u"loop"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_TRUE(first.isLocked());
}

TEST_F(RunApplicationTest, UsesAnExistingDataModule)
{
    // Ownership passes to the global frmDB, and resetState deletes the object in TearDown.
    // RunApplication must keep this module and not put a new one in its place.
    auto *existing = new TfrmDB(u"_existing"_s);
    frmDB = existing;
    m_loginSucceeds = false;
    RunApplication(m_hooks);
    EXPECT_EQ(frmDB, existing);
}

class InitPrivateSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { resetSession(); }
    void TearDown() override { resetSession(); }
};

TEST_F(InitPrivateSettingsTest, WithoutPrinterWarnsOnceAndLeavesTheMetricsAtZero)
{
    // The test needs a machine without a default printer, so it is skipped where there is one.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    // Each value starts different from a fresh one, to show what happens to it: the metrics drop
    // to 0 and the code becomes K, while a program folder that is already set stays.
    session().SysCode = u"X"_s;
    session().PrinterDpiX = 600;
    session().PrinterDpiY10 = 60;
    session().ProgramDir = u"/opt/wz/"_s;

    InitPrivateSettings();

    ASSERT_EQ(scripted().entries().size(), 1);
    const ScriptedPresenter::Entry e = scripted().last();
    EXPECT_EQ(e.kind, ScriptedPresenter::Kind::Error);
    EXPECT_EQ(e.caption, AppTitle());
    EXPECT_EQ(e.text, u"系统检测到未安装打印机."_s);
    EXPECT_EQ(session().PrinterDpiX, 0);
    EXPECT_EQ(session().PrinterDpiY10, 0);
    EXPECT_EQ(session().SysCode, u"K"_s);
    EXPECT_EQ(session().ProgramDir, u"/opt/wz/"_s);
    EXPECT_EQ(QApplication::applicationDisplayName(), u"库存物资管理子系统"_s);
}

TEST_F(InitPrivateSettingsTest, ProgramFolderIsTheExecutablesWithASlash)
{
    // SetUp has cleared the program folder, so it is filled from the executable's path.
    // applicationDirPath has no slash at its end, and the rest of the program appends file names
    // directly.
    InitPrivateSettings();
    EXPECT_EQ(session().ProgramDir, QCoreApplication::applicationDirPath() + u'/');
}

} // namespace
