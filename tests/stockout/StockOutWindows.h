/*
 * Runs the stock-out windows inside a real main window, so that a test drives them by keys and
 * clicks. The first open() builds and shows the main window, and later calls reuse it until
 * resetMain() destroys it, which TearDown() also does. Parameters and options therefore have to be
 * stored before the first open(), or be followed by resetMain(). Answers to dialogs come from the
 * scripted presenter, which also keeps the texts shown.
 */
#pragma once

#include "StockOutData.h"

#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "components/ChildForms.h"
#include "components/GridRoutines.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "stockout/TfrmWZ_WZCKSR.h"
#include "support/KeyInput.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

// GoogleTest finds this overload by argument type and prints a failed QString comparison as
// readable text.
static inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The stock-out windows inside the main window, opened by name as the menus open them.
// The main window reads the parameters and the user's options when it is first shown:
// a test that changes them afterwards starts it again (resetMain).
class StockOutWindowTest : public StockOutTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    void SetUp() override
    {
        StockOutTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
    }

    // The windows go before the base fixture is torn down beneath them.
    void TearDown() override
    {
        resetMain();
        StockOutTest::TearDown();
    }

    // Questions asked while the windows close are answered yes, and the default returns to no
    // afterwards. Deferred deletions are delivered by hand, because no event loop runs here to do
    // it.
    void resetMain()
    {
        if (m_main) {
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        m_input = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
    }

    // Inserts a row and never updates one; the commit makes it visible to other connections.
    void setOption(const QString &name, const QString &value)
    {
        his().exec(QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (?, ?, ?)"),
                   {kClerk, name, value});
        his().commit();
    }

    // The windows the main window registers: those of stock-out.
    virtual void registerWindows(WindowRegistry &registry) { registerStockOutWindows(registry); }

    // A window missing or of another type records a failure and gives null, but the test runs on.
    template<class Window> Window *open(const QString &formName)
    {
        if (!m_main) {
            ResetSysParams();
            CreateSysParams(QStringLiteral("K"));
            MainWindowHooks hooks;
            hooks.registerWindows = [this](WindowRegistry &r) { registerWindows(r); };
            m_main = std::make_unique<TfrmMain>(std::move(hooks));
            // The unique_ptr owns the window, so closing it must not delete it as well.
            m_main->setAttribute(Qt::WA_DeleteOnClose, false);
            m_main->resize(1280, 800);
            m_main->show();
            m_main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        }
        OpenChildForm(formName);
        QApplication::processEvents();
        auto *w = qobject_cast<Window *>(m_main->childForm(formName));
        EXPECT_NE(w, nullptr) << scripted().texts().join(u'\n').toStdString();
        return w;
    }

    template<class T = QWidget> T *child(QWidget *window, const QString &name) const
    {
        T *c = window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // Clicking a disabled button does nothing in Qt, so that case is made to fail here.
    void click(QWidget *window, const QString &button)
    {
        auto *b = child<QToolButton>(window, button);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    static void type(const QString &text) { deliverText(text); }
    static void enter() { deliverKey(Qt::Key_Return); }
    QStringList texts(Kind kind) const { return scripted().texts(kind); }

    // The value a grid shows in a row for a field.
    static QString shown(WzDataGrid *grid, int row, const QString &field)
    {
        // The position found among the grid's columns is translated to the model's column before
        // the index is built.
        const int position = FindGridColumn(*grid, field);
        return grid->gridModel()->index(row, grid->logicalColumn(position)).data().toString();
    }

    std::unique_ptr<TfrmMain> m_main;
    // Not owned; resetMain() clears it because the window dies with the main window.
    TfrmWZ_WZCKSR *m_input = nullptr;
};
