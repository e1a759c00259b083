/*
 * Puts purchase plans straight into the test tables, then works the plan windows with button
 * clicks and key events. PlanTest does the database side and sets the shared session values;
 * PlanWindowTest logs in for each test and owns one main window, in which the plan windows open. A
 * test stores its parameters and plans first, calls open(), and then uses click() on named buttons
 * or key() and type() on whatever has the focus.
 */
#pragma once

#include "documents/StockInDocs.h"

#include "app/unitMAIN.h"
#include "common/session/HandOff.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/WindowRegistry.h"
#include "components/frmdisplayinputBDE.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

// Purchase plans written as the plan windows write them, for the tests of the plan
// windows and rules: materials of the test fixture (item rows 1 syringe 5ml, 3 gauze,
// 4 infusion needle, 5 catheter), storerooms 101 and 102, clinical department 201.
class PlanTest : public StockInDocTest
{
protected:
    static constexpr qlonglong kClinic = 201;

    // Filled by position, so {3, "2", "12"} is enough and the rest keeps its defaults. Numbers are
    // strings, so a left-out value stays distinct from zero and decimals are passed on as written.
    struct PlanLineData
    {
        qlonglong wzid;
        // Counted in packages, as are the bought quantity and the price: 3 bought of gauze at 12,
        // ten pieces each, enter stock as 30 at 1.2000, 36.00 in all.
        QString quantity;
        QString price;
        QString supplier = QStringLiteral("测试医药有限公司");
        QString manufacturer = QStringLiteral("测试医用制品有限公司");
        QString note;
        QString bought; // SGSL00
    };

    // A committed plan in the given status; the planning department plans for the
    // purchasing storeroom.
    qlonglong addPlan(const QList<PlanLineData> &lines, const QString &status = QStringLiteral("0"),
                      qlonglong planning = kStore, qlonglong purchasing = kStore,
                      const QString &category = QStringLiteral("1"), SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        // Another session may write the plan instead; the commit below then ends that session's
        // transaction, with anything else pending in it.
        SqlSession &s = db ? *db : his();
        const qlonglong plan = s.scalar(u"select nextval('SQ_WZ_CGJH00_CGJHDH')"_s).toLongLong();
        // A plan starts entered or confirmed and moves on along its workflow.
        s.exec(u"insert into WZ_CGJH00 (CGJHDH, CGKSBH, JHKSBH, JHLB00, CGJHRQ, CGJHSJ, CGJHR0,"
               " CGJHBZ) values (?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'), '08:00:00',"
               " ?, ?)"_s,
               {plan, purchasing, planning, category, kUser, status == u"0"_s ? u"0"_s : u"1"_s});
        // One insert per line, so the CGMXID sequence follows the list and tests can read lines
        // back in that order.
        for (const PlanLineData &l : lines) {
            // Names and units come from the item tables, so an unknown wzid inserts no line at
            // all. Supplier and manufacturer ids are looked up by exact name; an unknown name, or
            // one with extra spaces, leaves the id null.
            s.exec(u"insert into WZ_CGJHMX (CGMXID, CGJHDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
                   " WZDW00, JHSL00, SGSL00, CGDJ00, GYSMC0, GHDWID, SCCJZW, SCCJID, KCZSL0, BZ0000)"
                   " select nextval('SQ_WZ_CGJHMX_CGMXID'), ?, x.WZID00, d.WZMC00, '卫生材料',"
                   " x.WZGG00, x.WZXH00, x.BZDW00, ?, ?, ?, ?,"
                   " (select min(GHDWID) from BM_WZGHDW where GHDWMC = ?), ?,"
                   " (select min(CJID00) from BM_WZSCCJ where SCCJZW = ?), 0, ?"
                   " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID where x.WZID00 = ?"_s,
                   {plan, l.quantity, l.bought, l.price, l.supplier, l.supplier, l.manufacturer,
                    l.manufacturer, l.note, l.wzid});
        }
        // The lines are already stored when the status moves. Status 4 is reached as 1, 2, 4, and
        // 2 as 1, 2, while 3 branches off directly from 1 below. Comparing as text works because
        // each status is one digit.
        for (const QString &next : {u"2"_s, u"4"_s}) {
            if (status >= next && status != u"3"_s)
                s.exec(u"update WZ_CGJH00 set CGJHBZ = ? where CGJHDH = ?"_s, {next, plan});
        }
        if (status == u"3"_s)
            s.exec(u"update WZ_CGJH00 set CGJHBZ = '3' where CGJHDH = ?"_s, {plan});
        s.commit();
        return plan;
    }

    QString planStatus(qlonglong plan)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select CGJHBZ from WZ_CGJH00 where CGJHDH = ?"_s, {plan});
    }

    // Call this before the first open(), which loads the parameters when it builds the main
    // window.
    void addParam(const QString &name, const QString &value)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
        his().commit();
    }

    // The login: user 9001 of the storeroom 101, or of another department.
    void login(qlonglong dept = kStore)
    {
        using namespace Qt::StringLiterals;
        SessionValues &s = session();
        s.UserId = kUser;
        s.UserName = u"计划员"_s;
        s.DeptId = dept;
        s.DeptName = dept == kStore ? u"物资总库"_s : u"内科"_s;
        s.HospitalName = u"测试市第一人民医院"_s;
    }
};

// The plan windows inside the main window, driven by keys and clicks.
class PlanWindowTest : public PlanTest
{
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
        login();
    }

    // Windows close while the fixture is still up, so the base teardown comes last. A test may end
    // in the middle of an edit; the default answer of yes lets closing questions pass, and is
    // reset for the next test.
    void TearDown() override
    {
        if (m_main) {
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        // Objects handed to deleteLater() go only when this event is delivered, so it is forced
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        PlanTest::TearDown();
    }

    // The main window (its parameters loaded), then the window opened by its form name.
    template<class W> W &open(const QString &formName)
    {
        using namespace Qt::StringLiterals;
        // Later calls in the same test reuse this window and the parameters already loaded.
        if (!m_main) {
            ResetSysParams();
            CreateSysParams(u"K"_s);
            MainWindowHooks hooks;
            hooks.registerWindows = [](WindowRegistry &r) {
                registerStockInWindows(r);
                registerPurchasingWindows(r);
            };
            m_main = std::make_unique<TfrmMain>(std::move(hooks));
            // m_main owns the window, so closing must not delete it as well.
            m_main->setAttribute(Qt::WA_DeleteOnClose, false);
            m_main->resize(1400, 900);
            m_main->show();
            m_main->activateWindow();
            // Without an active window there is no focus widget, and key() and type() would fail.
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        }
        OpenChildForm(formName);
        QApplication::processEvents();
        auto *w = qobject_cast<W *>(m_main->childForm(formName));
        EXPECT_NE(w, nullptr) << scripted().texts().join(u'\n').toStdString();
        return *w;
    }

    template<class T = QWidget> T *child(QWidget *w, const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // click() on a disabled button does nothing in Qt, so the enabled state is asserted first;
    // otherwise a test could go on without its action.
    void click(QWidget *w, const QString &button)
    {
        auto *b = child<QToolButton>(w, button);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    // A key as the window system delivers it: pressed where the focus is, released
    // where the focus is then.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyPress(focus, Qt::Key(k), mods);
        QApplication::processEvents();
        // The press may move the focus, for instance into a cell editor. If nothing has the focus
        // afterwards, the release goes to the first widget.
        QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        QTest::keyRelease(now, Qt::Key(k), mods);
        QApplication::processEvents();
    }

    // The focus is looked up again for each character, since the first may open an editor that
    // takes the rest. Pass ASCII only, such as pinyin initials or digits: the cast keeps the low
    // byte, so 测 (U+6D4B) would arrive as K.
    void type(const QString &text)
    {
        for (QChar c : text) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            const char ascii = char(c.unicode());
            QTest::keyPress(focus, ascii);
            QApplication::processEvents();
            QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
            QTest::keyRelease(now, ascii);
            QApplication::processEvents();
        }
    }

    void enter() { key(Qt::Key_Return); }

    // Null until the first open().
    std::unique_ptr<TfrmMain> m_main;
};
