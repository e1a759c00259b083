/*
 * Sets up a signed-in session over the test database, opens one master data window inside a real
 * main window and drives it with simulated input. A test calls open first, because child and click
 * search the window it remembers. The input helpers then act on that window or on whatever has the
 * focus, and let pending events run where the result depends on them. Questions the windows ask
 * are answered by the scripted presenter, whose default answer TearDown switches while closing.
 */
#pragma once

// The master data windows inside the main window, driven by keys and clicks as a clerk
// uses them, against the test database.
#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/GridRoutines.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

class MasterDataWindowTest : public DbTest
{
protected:
    static constexpr qlonglong kStore = 101;

    // A derived fixture that adds its own rows or session values calls this first, then commits
    // what it inserted.
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        DbTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
        SessionValues &s = session();
        s.UserId = 0;
        s.UserName = u"管理员"_s;
        s.DeptId = kStore;
        s.DeptName = u"物资总库"_s;
        s.HospitalName = u"测试市第一人民医院"_s;
    }

    void TearDown() override
    {
        // A test that never called open has no main window to close.
        if (m_main) {
            // Whatever a test left unsaved, the windows close without asking.
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        // The main window goes before the base fixture is torn down, so no window outlives the
        // database setup it worked on.
        m_main.reset();
        // Objects released with deleteLater are destroyed here, since no event loop runs between
        // tests to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        resetWzParams();
        DbTest::TearDown();
    }

    // A system parameter, also in the loaded "WZ_" values.
    void addParam(const QString &name, const QString &value)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
        his().commit();
        wzParams().applyRow(name, value);
        wzParams().SplitListParameters();
    }

    // The main window, then the window opened by its form name.
    template<class Window> Window &open(const QString &formName)
    {
        ResetSysParams();
        CreateSysParams(QStringLiteral("K"));
        MainWindowHooks hooks;
        hooks.registerWindows = [](WindowRegistry &r) { registerMasterDataWindows(r); };
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        // The unique_ptr owns the main window; deleting itself on close would free it twice.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->resize(1400, 860);
        m_main->show();
        m_main->activateWindow();
        // Simulated keys need an active window to have a focus widget to go to.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        OpenChildForm(formName);
        QApplication::processEvents();
        auto *w = qobject_cast<Window *>(m_main->childForm(formName));
        EXPECT_NE(w, nullptr) << scripted().texts().join(u'\n').toStdString();
        m_w = w;
        return *w;
    }

    template<class T = QWidget> T *child(const QString &name) const
    {
        T *c = m_w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    void click(const QString &button)
    {
        auto *b = child<QToolButton>(button);
        // A disabled button ends only this helper; the test itself carries on with the failure
        // recorded.
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { pressKey(k, mods); }
    void type(const QString &text) { typeKeys(text); }
    void enter() { key(Qt::Key_Return); }

    // The cursor put on a cell of the grid, as a click would.
    void goTo(WzDataGrid &grid, int row, const QString &field)
    {
        const int position = FindGridColumn(grid, field);
        ASSERT_GE(position, 0) << field.toStdString();
        grid.setFocus();
        // The found position counts grid columns, while the model index needs the logical column,
        // so it is translated first.
        grid.setCurrentIndex(grid.gridModel()->index(row, grid.logicalColumn(position)));
        QApplication::processEvents();
    }

    QString currentField(const WzDataGrid &grid) const
    {
        // Upper case lets tests compare with names such as YJFLBH however the column spells them.
        return grid.columnFieldName(grid.selectedGridColumn()).toUpper();
    }

    std::unique_ptr<TfrmMain> m_main;
    // Not owned; set by open.
    QWidget *m_w = nullptr;
};
