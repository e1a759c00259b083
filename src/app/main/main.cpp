#include "app/AppWiring.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installWidgetPresenter();
    InitPrivateSettings();
    StartupHooks hooks = defaultStartupHooks();
    return RunApplication(hooks);
}
