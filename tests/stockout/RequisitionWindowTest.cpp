// The requisition windows inside the main window, driven as the clinical user types and
// clicks: input with the material lookup, the confirmation window and the query.
#include "RequisitionData.h"

#include "app/unitMAIN.h"
#include "common/session/HandOff.h"
#include "common/session/Parameters.h"
#include "common/session/UserOptions.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "stockout/RequisitionLineModel.h"
#include "stockout/TfrmWZ_QLDCX.h"
#include "stockout/TfrmWZ_QLDQR.h"
#include "stockout/TfrmWZ_QLDSR.h"
#include "support/KeyInput.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload through the argument's namespace, so it stays in the global
// namespace beside QString. Failed comparisons then print readable quoted text, also for the
// strings inside a QStringList.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

// Holds one main window per test, created by the first open() and shared by the windows opened
// later. The helpers grid(), lines(), currentField() and currentRow() all go through m_input, so a
// test must call openInput() or set m_input itself before using them.
class RequisitionWindowTest : public RequisitionTest
{
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        // A static call: what it resets belongs to the class and not to a window, so it would
        // otherwise carry over from one test to the next.
        TfrmdisplayinputBDE::resetRunFlags();
        session().HospitalName = u"测试市第一人民医院"_s;
        // Clinical departments may log in to the subsystem.
        his().exec(u"update XT_YYXT00 set BMXZ00 = '51' where XTDM00 = 'K'"_s);
        // Without the commit, another database connection would not see the changed row.
        his().commit();
    }

    // The order matters: child windows close first, then the main window goes, then the objects
    // waiting for deletion, and the base fixture is torn down last, when no window is left that
    // could still use it.
    void TearDown() override
    {
        if (m_main) {
            // A window with unsaved lines asks before it closes, and No would keep it open. Yes as
            // the default answer lets the windows close whatever state the test left them in.
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        // Objects given to deleteLater() are destroyed here. With no event loop running between
        // tests they could otherwise outlive the fixture they belong to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        RequisitionTest::TearDown();
    }

    // Opens a window by its registered name, as a menu would. If no window of the expected class
    // results, the failure is recorded and null is returned, so callers assert on the pointer
    // before using it.
    template<class Window> Window *open(const QString &formName)
    {
        if (!m_main) {
            ResetSysParams();
            CreateSysParams(u"K"_s);
            MainWindowHooks hooks;
            hooks.registerWindows = [](WindowRegistry &r) { registerStockOutWindows(r); };
            m_main = std::make_unique<TfrmMain>(std::move(hooks));
            // m_main is owned by the unique_ptr. If closing also deleted the window, it would be
            // destroyed twice.
            m_main->setAttribute(Qt::WA_DeleteOnClose, false);
            m_main->resize(1280, 800);
            m_main->show();
            m_main->activateWindow();
            // Several tests compare QApplication::focusWidget(), which is null unless a window of
            // the application is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        }
        OpenChildForm(formName);
        QApplication::processEvents();
        auto *w = qobject_cast<Window *>(m_main->childForm(formName));
        // The messages presented so far are added to the failure, since a window that refuses to
        // open may have said why.
        EXPECT_NE(w, nullptr) << scripted().texts().join(u'\n').toStdString();
        return w;
    }

    // The input window as the menu opens it.
    TfrmWZ_QLDSR *openInput()
    {
        // The mode is handed over before the window is opened; the first test then reads it back
        // through mode().
        handOff().QldEditMode = u"ADD"_s;
        m_input = open<TfrmWZ_QLDSR>(u"frmWZ_QLDSR"_s);
        return m_input;
    }

    template<class T = QWidget> T *child(QWidget *window, const QString &name) const
    {
        T *c = window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // A click on a disabled button does nothing in Qt, so the enabled state is asserted first. The
    // assertion leaves only this helper, not the calling test. Events are processed afterwards so
    // that checks see the finished result.
    void click(QWidget *window, const QString &button)
    {
        auto *b = child<QToolButton>(window, button);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    // Neither helper takes a target widget, so the focus must already be in the right place, which
    // goTo() and chooseStoreroom() see to.
    static void type(const QString &text) { deliverText(text); }
    static void enter() { deliverKey(Qt::Key_Return); }

    WzDataGrid &grid() const { return *m_input->grid(); }
    RequisitionLineModel &lines() const { return *m_input->lineModel(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }
    int currentRow() const { return grid().currentIndex().row(); }

    // The cursor put on a cell, as a click would.
    void goTo(int row, const QString &field)
    {
        // The position found is one among the grid's columns; logicalColumn() turns it into the
        // model's column, which index() needs. Passing the position straight on could address
        // another field once the two orders differ.
        const int position = FindGridColumn(grid(), field);
        ASSERT_GE(position, 0);
        grid().setFocus();
        grid().setCurrentIndex(grid().gridModel()->index(row, grid().logicalColumn(position)));
        QApplication::processEvents();
    }

    // The storeroom chosen in the box, then Enter to the first line's name.
    void chooseStoreroom(const QString &name = u"物资总库"_s)
    {
        auto *box = child<TExpandComboBox>(m_input, u"EcombQLCK"_s);
        box->setFocus();
        // findText() gives -1 for an unknown name, which would clear the box. The assertion below
        // catches that before Enter is pressed.
        box->setCurrentIndex(box->findText(name));
        ASSERT_GE(box->currentIndex(), 0);
        enter();
        ASSERT_EQ(QApplication::focusWidget(), &grid());
        ASSERT_EQ(currentField(), u"WZMC00"_s);
    }

    // A line typed on the name cell: the material by its initials, Enter, the quantity,
    // Enter (which starts the next line).
    void line(const QString &initials, const QString &quantity)
    {
        // The cell is checked before and after the initials are entered, so that a lookup that did
        // not finish is reported here and the quantity is not typed into the name.
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        type(initials);
        enter();
        ASSERT_EQ(currentField(), u"WZSL00"_s);
        type(quantity);
        enter();
    }

    QStringList texts(Kind kind) const { return scripted().texts(kind); }

    // The requisitions of the department, in number order: state and lines (material,
    // quantity, price, batch).
    QStringList stored()
    {
        // One string per line, its fields joined by '|', as in "number|101|0|1|5|0.5000|P001". The
        // header fields repeat for each line, and the inner join leaves out a requisition without
        // lines.
        return checkRows(u"select h.KSQLDH, h.CKBMBH, h.QLZT00, m.WZID00, m.WZSL00, m.WZDJ00,"
                         " m.PH0000 from WZ_QLD000 h join WZ_QLDMX0 m on m.KSQLDH = h.KSQLDH"
                         " where h.QLBMBH = 201 order by h.KSQLDH, m.QLMXID"_s);
    }

    // The value a list grid shows in a row for a field.
    static QString shown(WzDataGrid *grid, int row, const QString &field)
    {
        const int position = FindGridColumn(*grid, field);
        return grid->gridModel()->index(row, grid->logicalColumn(position)).data().toString();
    }

    std::unique_ptr<TfrmMain> m_main;
    // Not owned: the window belongs to the main window's side, and the pointer must not be used
    // once that window has closed.
    TfrmWZ_QLDSR *m_input = nullptr;
};

// Follows one requisition through all three windows: stored with state 0 by the input window, set
// to 1 by the confirmation window, then found by the query under its new state.
TEST_F(RequisitionWindowTest, EnteredSavedApprovedAndFound)
{
    TfrmWZ_QLDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"科室请领单输入"_s);
    EXPECT_EQ(w->mode(), u"ADD"_s);
    EXPECT_EQ(w->editState(), TfrmWZ_QLDSR::EditState::Add);
    EXPECT_EQ(QApplication::focusWidget(), child(w, u"EcombQLCK"_s));
    // The department cannot ask itself; both storerooms are offered, none chosen.
    EXPECT_EQ(child<TExpandComboBox>(w, u"EcombQLCK"_s)->count(), 2);
    EXPECT_FALSE(child(w, u"TBtnAdd"_s)->isVisible());
    EXPECT_FALSE(child(w, u"TBtnEdit"_s)->isVisible());
    // Size and model shown apart; the size-and-model column and the extra fields hidden.
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"GGXH00"_s)));
    EXPECT_TRUE(grid().isGridColumnVisible(FindGridColumn(grid(), u"WZGG00"_s)));

    chooseStoreroom();
    line(u"ycx"_s, u"5"_s);
    EXPECT_EQ(lines().value(0, ReqField::WZMC00), u"一次性使用无菌注射器"_s);
    EXPECT_EQ(lines().value(0, ReqField::WZDJ00), u"0.5000"_s);
    EXPECT_EQ(lines().value(0, ReqField::PH0000), u"P001"_s);
    // The quantity's Enter started the next line.
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(currentRow(), 1);
    line(u"yyt"_s, u"12"_s);
    EXPECT_FALSE(w->isSaved());

    click(w, u"TBtnSave"_s);
    // The whole list is compared, so a second information message would fail the test as well as a
    // missing one.
    ASSERT_EQ(texts(Kind::Information), QStringList {u"请领单保存成功！"_s})
        << scripted().texts().join(u'\n').toStdString();
    // The number is assigned during the save, so it is read back; the newest requisition has the
    // highest.
    const QString number = checkValue(u"select max(KSQLDH) from WZ_QLD000"_s);
    EXPECT_EQ(stored(), (QStringList {number + u"|101|0|1|5|0.5000|P001"_s,
                                      number + u"|101|0|3|12|1.2000|P001"_s}));
    // A new requisition starts, for the same storeroom.
    EXPECT_EQ(lines().lineCount(), 1);
    EXPECT_TRUE(lines().line(0).isBlank());
    EXPECT_EQ(child<TExpandComboBox>(w, u"EcombQLCK"_s)->currentText(), u"物资总库"_s);

    scripted().clear();
    auto *qr = open<TfrmWZ_QLDQR>(u"frmWZ_QLDQR"_s);
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->windowTitle(), u"请领单确认"_s);
    ASSERT_EQ(qr->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(qr->requisitionGrid(), 0, u"QLZT00"_s), u"已开单"_s);
    EXPECT_EQ(shown(qr->requisitionGrid(), 0, u"QLRXM0"_s), u"科室乙"_s);
    EXPECT_EQ(qr->lineGrid()->gridModel()->rowCount(), 2);
    // The answer is queued before the click because the question is put while the click is still
    // being handled.
    scripted().answer({true});
    click(qr, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"该请领单将审核通过,是否继续?"_s});
    EXPECT_EQ(texts(Kind::Information), QStringList {u"确认成功!"_s});
    EXPECT_EQ(state(number.toLongLong()), u"1"_s);
    EXPECT_EQ(checkValue(u"select QRRBH0 from WZ_QLD000"_s), u"8802"_s);
    EXPECT_EQ(qr->requisitionGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(qr->lineGrid()->gridModel()->rowCount(), 0);

    auto *cx = open<TfrmWZ_QLDCX>(u"frmWZ_QLDCX"_s);
    ASSERT_NE(cx, nullptr);
    EXPECT_EQ(cx->windowTitle(), u"科室请领单查询"_s);
    ASSERT_EQ(cx->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(cx->requisitionGrid(), 0, u"QLZT00"_s), u"已审核"_s);
    EXPECT_EQ(shown(cx->requisitionGrid(), 0, u"CKBMMC"_s).trimmed(), u"物资总库"_s);
    EXPECT_EQ(shown(cx->requisitionGrid(), 0, u"QRRXM0"_s), u"科室乙"_s);
    EXPECT_EQ(cx->lineGrid()->gridModel()->rowCount(), 2);
    // A state chosen in the box lists only that state.
    auto *states = child<TExpandComboBox>(cx, u"EcombZT"_s);
    // Changing the box is enough to run the query again; no button is clicked between the change
    // and the check.
    states->setCurrentIndex(states->findText(u"已开单"_s));
    EXPECT_EQ(cx->requisitionGrid()->gridModel()->rowCount(), 0);
    states->setCurrentIndex(states->findText(u"已审核"_s));
    EXPECT_EQ(cx->requisitionGrid()->gridModel()->rowCount(), 1);
}

// The quota of 5 for material 1 is inclusive: 6 is refused and nothing is stored, then 5 is saved
// from the same line without choosing the storeroom or the material again.
TEST_F(RequisitionWindowTest, QuotaRefusesAndTheLinesStay)
{
    setQuota(1, u"5"_s);
    TfrmWZ_QLDSR *w = openInput();
    // Without a storeroom a key in the grid goes back to the storeroom box.
    grid().setFocus();
    type(u"y"_s);
    EXPECT_EQ(QApplication::focusWidget(), child(w, u"EcombQLCK"_s));

    chooseStoreroom();
    line(u"ycx"_s, u"6"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"请领数量大于库存数量或配置定额，无法保存!"_s});
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s), 0);
    // The empty last line went; the cursor is on the quantity asked.
    EXPECT_EQ(lines().lineCount(), 1);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(currentField(), u"WZSL00"_s);

    scripted().clear();
    type(u"5"_s); // typing into the cell replaces what it held
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Information), QStringList {u"请领单保存成功！"_s})
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_TRUE(stored().first().endsWith(u"|1|5|0.5000|P001"_s));
}

// The cap is on value, quantity times price, over the department's requisitions. The returned one
// is worth 1000 × 0.5 = 500 and the other 300 × 1 = 300. After the change it is 700 + 300 = 1000,
// just at the cap. Were the old 500 still counted, the sum would be 1500 and the save refused.
TEST_F(RequisitionWindowTest, ModifiedThroughTheConfirmationWindowUnderTheCap)
{
    setQuota(kCapRow, u"1000"_s);
    const qlonglong returned = storedRequisition(u"1000"_s, u"0.5"_s, u"3"_s); // 500
    storedRequisition(u"300"_s, u"1"_s, u"2"_s);

    auto *qr = open<TfrmWZ_QLDQR>(u"frmWZ_QLDQR"_s);
    // Two requisitions are stored but one is listed: the one in state 2 does not appear here,
    // while the returned one in state 3 does.
    ASSERT_EQ(qr->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(qr->requisitionGrid(), 0, u"QLZT00"_s), u"已退回"_s);
    click(qr, u"TBtnModify"_s);
    QApplication::processEvents();
    // Modify closes the confirmation window, so qr must not be used from here on. The input window
    // was opened by the click and is therefore looked up by name.
    EXPECT_EQ(m_main->childForm(u"frmWZ_QLDQR"_s), nullptr);
    m_input = qobject_cast<TfrmWZ_QLDSR *>(m_main->childForm(u"frmWZ_QLDSR"_s));
    ASSERT_NE(m_input, nullptr);
    EXPECT_EQ(m_input->mode(), u"MODIFY"_s);
    EXPECT_EQ(m_input->requisitionNumber(), returned);
    EXPECT_EQ(m_input->editState(), TfrmWZ_QLDSR::EditState::Modify);
    EXPECT_EQ(child<TExpandComboBox>(m_input, u"EcombQLCK"_s)->currentText(), u"物资总库"_s);
    ASSERT_EQ(lines().lineCount(), 1);
    EXPECT_EQ(lines().value(0, ReqField::CKPFJ0), u"0.5000"_s);

    // 1400 at 0.50 = 700 beside the other 300: at the cap, accepted.
    goTo(0, u"WZSL00"_s);
    type(u"1400"_s);
    enter();
    click(m_input, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Information), QStringList {u"请领单保存成功！"_s})
        << scripted().texts().join(u'\n').toStdString();
    // Saving a returned requisition changes its quantity but leaves its state at 3.
    EXPECT_EQ(stored().first(), QString::number(returned) + u"|101|3|1|1400|0.5|P001"_s);
    // Still one row: the save replaces the line's content and does not add a second line.
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {returned}), 1);
    // The window stays on the requisition, saved.
    EXPECT_EQ(m_input->editState(), TfrmWZ_QLDSR::EditState::Modify);
    EXPECT_TRUE(m_input->isSaved());
}

// The state is changed directly in the database while a window still shows the old one. Delete,
// confirm and save must each notice this at the moment they act, not rely on what was loaded.
TEST_F(RequisitionWindowTest, ApprovedElsewhereCannotBeModifiedOrDeleted)
{
    const qlonglong first = storedRequisition(u"10"_s, u"0.5"_s);
    const qlonglong second = storedRequisition(u"20"_s, u"0.5"_s);
    auto *qr = open<TfrmWZ_QLDQR>(u"frmWZ_QLDQR"_s);
    ASSERT_EQ(qr->requisitionGrid()->gridModel()->rowCount(), 2);
    ASSERT_EQ(qr->currentNumber(), first);
    check().exec(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, {first});

    scripted().answer({true});
    click(qr, u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList {u"单据已被其他用户修改，请刷新后重试！"_s});
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {first}), 1);
    scripted().clear();
    scripted().answer({true});
    click(qr, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList {u"单据已被其他用户修改，请刷新后重试！"_s});

    // The second one is opened for modification, then approved elsewhere before the save.
    scripted().clear();
    // The list has not been read again, so the second requisition is still in row 1 although the
    // first is already approved.
    qr->requisitionGrid()->setCurrentIndex(qr->requisitionGrid()->gridModel()->index(1, 0));
    ASSERT_EQ(qr->currentNumber(), second);
    click(qr, u"TBtnModify"_s);
    m_input = qobject_cast<TfrmWZ_QLDSR *>(m_main->childForm(u"frmWZ_QLDSR"_s));
    ASSERT_NE(m_input, nullptr);
    check().exec(u"update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"_s, {second});
    click(m_input, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList {u"单据已被其他用户修改，请刷新后重试！"_s});
    EXPECT_EQ(checkRows(u"select WZSL00 from WZ_QLDMX0 where KSQLDH = ?"_s, {second}),
              QStringList {u"20"_s});

    // A requisition still open is deleted with its lines.
    const qlonglong third = storedRequisition(u"30"_s, u"0.5"_s);
    scripted().clear();
    // The earlier confirmation window closed on Modify, so a new one is opened. The first two
    // requisitions are now in state 1 and no longer listed, which leaves the third as the current
    // row.
    qr = open<TfrmWZ_QLDQR>(u"frmWZ_QLDQR"_s);
    ASSERT_EQ(qr->currentNumber(), third);
    scripted().answer({true});
    click(qr, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().texts(Kind::Plain), QStringList {u"请领单删除成功！"_s});
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s, u"KSQLDH = ?"_s, {third}), 0);
    EXPECT_EQ(qr->requisitionGrid()->gridModel()->rowCount(), 0);
}

// With the option set, one click on save stores the requisition, asks, and on Yes approves it too.
// The two messages must come in that order, and the window then starts a blank requisition as
// after a plain save.
TEST_F(RequisitionWindowTest, ApprovedRightAfterSavingWhenTheUserAsks)
{
    userOptions().WZ_SFTSQR = true;
    TfrmWZ_QLDSR *w = openInput();
    chooseStoreroom();
    line(u"yyt"_s, u"3"_s);
    scripted().answer({true});
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"是否确认？"_s});
    EXPECT_EQ(texts(Kind::Information), (QStringList {u"请领单保存成功！"_s, u"确认成功!"_s}));
    EXPECT_EQ(checkValue(u"select QLZT00 from WZ_QLD000"_s), u"1"_s);
    EXPECT_TRUE(lines().line(0).isBlank());
}

TEST_F(RequisitionWindowTest, LineCapAndUnsavedWork)
{
    // Set before the window is opened, because the first open() builds the system parameters anew.
    setParam(u"WZ_CRKDSR_XZJLS"_s, u"2"_s);
    TfrmWZ_QLDSR *w = openInput();
    chooseStoreroom();
    // At the first line's end the requisition holds one line: the question comes, No
    // goes on to the next line.
    scripted().answer({false});
    line(u"ycx"_s, u"2"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"单据最多只能输入2条，是否保存？"_s});
    EXPECT_EQ(lines().lineCount(), 2);
    // Closing with unsaved lines asks; No keeps the window.
    scripted().clear();
    scripted().answer({false});
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(texts(Kind::Question), QStringList {u"还未保存,您真的要退出吗？"_s});
    // Since the window stayed, the cursor is still on the second line's name cell, where line()
    // below goes on.
    ASSERT_NE(m_main->childForm(u"frmWZ_QLDSR"_s), nullptr);
    // Yes at the question saves.
    scripted().clear();
    scripted().answer({true});
    // The second quantity's Enter brings the question again, and Yes saves without the save button
    // being clicked.
    line(u"yyt"_s, u"1"_s);
    EXPECT_EQ(texts(Kind::Information), QStringList {u"请领单保存成功！"_s})
        << scripted().texts().join(u'\n').toStdString();
    // These are the two lines of a single requisition, as stored() returns a row for each line.
    EXPECT_EQ(stored().size(), 2);
}

} // namespace
