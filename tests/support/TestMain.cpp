// Entry of every test program: an offscreen application, the scripted presenter,
// then GoogleTest.

#include "common/platform/AppExit.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Each test starts with a clean presenter record and no request to end.
class PresenterReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        scripted().clear();
        resetApplicationExit();
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPresenter(&scripted());
    // Tests look at the request; a real exit() would stop every later local event loop.
    setApplicationExitHandler({});
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PresenterReset);
    return RUN_ALL_TESTS();
}
