#include "app/AppWiring.h"
#include "app/Startup.h"
#include "common/messages/Messages.h"
#include "common/widgets/ProgramLook.h"

#include <QApplication>

#include <exception>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InstallProgramLook();
    installWidgetPresenter();
    InitPrivateSettings();
    StartupHooks hooks = defaultStartupHooks();
    // What start-up does not catch itself (the temporary-file library) ends the
    // program with its message.
    try {
        return RunApplication(hooks);
    } catch (const std::exception &e) {
        ShowError(QString::fromStdString(e.what()));
    } catch (...) {
        ShowError(u"初始化失败！"_s);
    }
    return 1;
}
