/*
 * Moves the user from one database to the other by ending this session and asking for a new start
 * of the program. Both buttons lead to switchTo, which lets dbSwitchTarget decide whether a switch
 * is possible. If it is, the session is logged out, the new server name goes into the login INI
 * file and a restart is requested. RunApplication carries the restart out after its message loop,
 * once the single-instance lock is free.
 */
#include "app/TFrmZSKYCXKQH.h"

#include "common/platform/AppExit.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/platform/ProgramLauncher.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

DbSwitchTarget dbSwitchTarget(bool liveDatabase, const LoginIniValues &ini,
                              const QString &currentServer)
{
    const QString target = liveDatabase ? ini.ZSKSERVERNAME : ini.CXKSERVERNAME;
    const QString kind = liveDatabase ? u"正式库"_s : u"查询库"_s;
    // The literal "N" marks a database that is not configured, so it is tested before the
    // comparison with the current server. That comparison is exact, including case. An empty
    // warning in the result tells the caller to go ahead.
    if (target == u"N"_s)
        return {{}, u"您没有定义"_s + kind + u"，无法切换!"_s};
    if (target == currentServer)
        return {{}, u"您当前使用的已经是"_s + kind + u"，无需切换!"_s};
    return {target, {}};
}

TFrmZSKYCXKQH::TFrmZSKYCXKQH(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FrmZSKYCXKQH"_s);
    setWindowTitle(u"正式库与查询库切换"_s);
    auto *live = new QPushButton(u"切换正式库"_s, this);
    live->setObjectName(u"BitBtn1"_s);
    auto *query = new QPushButton(u"切换查询库"_s, this);
    query->setObjectName(u"BitBtn2"_s);
    for (QPushButton *b : {live, query})
        b->setMinimumSize(120, 40);
    connect(live, &QPushButton::clicked, this, &TFrmZSKYCXKQH::Button1Click);
    connect(query, &QPushButton::clicked, this, &TFrmZSKYCXKQH::Button2Click);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(live);
    layout->addWidget(query);
}

TFrmZSKYCXKQH::~TFrmZSKYCXKQH() = default;

void TFrmZSKYCXKQH::Button1Click()
{
    switchTo(true);
}

void TFrmZSKYCXKQH::Button2Click()
{
    switchTo(false);
}

void TFrmZSKYCXKQH::switchTo(bool liveDatabase)
{
    const DbSwitchTarget target = dbSwitchTarget(liveDatabase, loginIni(), session().ServerName);
    // The window stays open after a warning, and the session is untouched, so the user can still
    // pick the other database.
    if (!target.warning.isEmpty()) {
        ShowWarning(target.warning);
        return;
    }
    accept();
    // The session ends here whatever follows: logged out, asked to end.
    LogoutSession();
    requestApplicationExit();

    IniFile ini(loginIniPath());
    ini.writeString(u"MAIN"_s, u"SERVERNAME"_s, target.serverName);
    ini.setOwnerOnly(true);
    // Without a saved server name no restart is requested, as a new copy would find the old
    // setting. The program still ends, because the exit was asked for above.
    if (!ini.save()) {
        ShowErrorDialog(u"错误"_s, u"无法写入"_s + ini.path(), {});
        return;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // By this point the INI file already names the new server; only the automatic start is given
    // up, and the user has to start the program by hand.
    if (!QFileInfo(program).isExecutable()) {
        ShowWarning(u"缺少"_s + program + u"文件,请拷贝该文件到应用程序目录下！"_s);
        return;
    }
    // The new copy starts once this one has ended.
    RequestRestart(program, QFileInfo(program).absolutePath());
}

void ShowDbSwitch()
{
    TFrmZSKYCXKQH form(QApplication::activeWindow());
    presenter().execModal(&form);
}
