/*
 * Drives the transfer windows through their grids and buttons and reads back what they did. The
 * first open() builds the main window with the transfer windows registered, and later calls in the
 * same test open further child windows in it. A test selects rows, queues its answers on the
 * scripted presenter and only then clicks, because the questions come up while the click is still
 * running. Results are read from the grids, from the texts the presenter recorded and from the
 * document rows in the database.
 */
#pragma once

#include "TransferData.h"

#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "components/ChildForms.h"
#include "components/GridRoutines.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "support/KeyInput.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QToolButton>

#include <memory>

// GoogleTest finds this overload through the argument's type and uses it to print both strings
// readably when a comparison fails.
static inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The transfer windows inside the main window, opened by name as the menus open them,
// the clerk of 物资总库 logged in. The main window reads the parameters when it is first
// shown: a test sets them before it opens the first window.
class TransferWindowTest : public TransferTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    void SetUp() override
    {
        TransferTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
        SessionValues &s = session();
        s.UserId = kClerk;
        s.UserCode = QStringLiteral("MKF01");
        s.UserName = QStringLiteral("库房甲");
        s.DeptId = kStore;
        s.DeptName = QStringLiteral("物资总库");
        s.HospitalName = QStringLiteral("测试市第一人民医院");
    }

    void TearDown() override
    {
        if (m_main) {
            // Closing windows can raise questions that no test has queued an answer for, so they
            // get a yes here; the default goes back to false below.
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        // Objects released with deleteLater() wait for an event loop that is not running here, so
        // their deletion is forced before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        TransferTest::TearDown();
    }

    void setParam(const QString &name, const QString &value)
    {
        // Both sides are upper-cased so that an entry spelled in another case is removed too and
        // the insert leaves a single row for the name.
        his().exec(QStringLiteral("delete from XT_XTCS00 where upper(NAME00) = upper(?)"), {name});
        his().exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"),
                   {name, value});
        his().commit();
    }

    template<class Window> Window *open(const QString &formName)
    {
        if (!m_main) {
            ResetSysParams();
            CreateSysParams(QStringLiteral("K"));
            MainWindowHooks hooks;
            hooks.registerWindows = [](WindowRegistry &r) { registerTransferWindows(r); };
            m_main = std::make_unique<TfrmMain>(std::move(hooks));
            // m_main owns the window. If closing it also deleted it, the reset() in TearDown would
            // delete it a second time.
            m_main->setAttribute(Qt::WA_DeleteOnClose, false);
            m_main->resize(1280, 800);
            m_main->show();
            m_main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        }
        OpenChildForm(formName);
        QApplication::processEvents();
        // The cast gives null when the child is absent or of another class. The expectation
        // records that without ending the test, so callers check the pointer themselves.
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

    void click(QWidget *window, const QString &button)
    {
        auto *b = child<QToolButton>(window, button);
        // A disabled button ignores click() silently, which would let a test expecting no change
        // pass for the wrong reason.
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    // Selects the rows of a list grid, as Ctrl+clicks would.
    static void select(WzDataGrid *grid, const QList<int> &rows)
    {
        // Replaces the earlier selection but leaves the current row alone; tests of actions on the
        // current row also call setCurrentIndex().
        grid->selectionModel()->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->gridModel()->index(row, 0),
                                           QItemSelectionModel::Select
                                               | QItemSelectionModel::Rows);
    }

    QStringList texts(Kind kind) const { return scripted().texts(kind); }

    // The value a grid shows in a row for a field.
    static QString shown(WzDataGrid *grid, int row, const QString &field)
    {
        // The column is found by field name as a position and then turned into the model's column,
        // which is what index() expects.
        const int position = FindGridColumn(*grid, field);
        return grid->gridModel()->index(row, grid->logicalColumn(position)).data().toString();
    }

    QString status(qlonglong doc)
    {
        return checkValue(QStringLiteral("select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"), {doc});
    }

    QString number(qlonglong doc)
    {
        return checkValue(QStringLiteral("select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"),
                          {doc});
    }

    std::unique_ptr<TfrmMain> m_main;
};
