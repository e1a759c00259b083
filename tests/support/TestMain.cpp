// Entry of every test program: an offscreen application, the scripted presenter,
// then GoogleTest.

#include "support/ScriptedPresenter.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Each test starts with a clean presenter record.
class PresenterReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { scripted().clear(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPresenter(&scripted());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PresenterReset);
    return RUN_ALL_TESTS();
}
