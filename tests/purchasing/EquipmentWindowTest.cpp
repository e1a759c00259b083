// The equipment stock-in windows inside the main window, driven as a keeper works:
// opened from the stock-in window, filled from a purchase order, saved, given
// accessories, modified, cancelled and deleted, and refused once audited elsewhere.
#include "EquipmentDocs.h"

#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "purchasing/EquipmentGridEntry.h"
#include "purchasing/EquipmentRowModel.h"
#include "purchasing/TfrmSB_CGDDY.h"
#include "purchasing/TfrmSB_RKDFJ.h"
#include "purchasing/TfrmSB_RKDSR.h"
#include "stockin/TfrmWZ_WZRK.h"
#include "support/KeyInput.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

void enter()
{
    deliverKey(Qt::Key_Return);
}


void click(QWidget *window, const QString &button)
{
    auto *b = window->findChild<QToolButton *>(button);
    ASSERT_NE(b, nullptr) << utf8(button);
    ASSERT_TRUE(b->isEnabled()) << utf8(button);
    b->click();
    QApplication::processEvents();
}

// The window active again, as it is once a modal dialog over it closed.
void activate(QWidget *widget)
{
    QWidget *window = widget->window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The cursor put on a cell of a grid, as a click would.
void goTo(WzDataGrid &grid, int row, const QString &field)
{
    const int position = FindGridColumn(grid, field);
    ASSERT_GE(position, 0) << utf8(field);
    activate(&grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(row, grid.logicalColumn(position)));
    QApplication::processEvents();
}

class EquipmentWindowTest : public EquipmentDocTest
{
protected:
    void SetUp() override
    {
        EquipmentDocTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
        // Equipment storerooms may log in to the subsystem.
        his().exec(u"update XT_YYXT00 set BMXZ00 = '5b' where XTDM00 = 'K'"_s);
        his().commit();
    }

    void TearDown() override
    {
        if (m_main) {
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        EquipmentDocTest::TearDown();
    }

    void openMain()
    {
        ResetSysParams();
        CreateSysParams(u"K"_s);
        MainWindowHooks hooks;
        hooks.registerWindows = [](WindowRegistry &r) {
            registerStockInWindows(r);
            registerPurchasingWindows(r);
        };
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->resize(1280, 800);
        m_main->show();
        m_main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    }

    TfrmSB_RKDSR &open()
    {
        openMain();
        OpenChildForm(u"frmSB_RKDSR"_s);
        QApplication::processEvents();
        auto *w = qobject_cast<TfrmSB_RKDSR *>(m_main->childForm(u"frmSB_RKDSR"_s));
        EXPECT_NE(w, nullptr) << utf8(scripted().texts().join(u'\n'));
        m_w = w;
        return *w;
    }

    template<class T = QWidget> T *child(const QString &name) const
    {
        T *c = m_w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << utf8(name);
        return c;
    }

    EquipmentRowModel &lines() const { return *m_w->lines(); }
    WzDataGrid &grid() const { return *m_w->grid(); }
    QString number() const { return child<QLineEdit>(u"EditRKDH"_s)->text(); }

    // 增加, then 采购 of the order with that number.
    void addFromOrder(const QString &orderNumber)
    {
        click(m_w, u"TBtnAdd"_s);
        ASSERT_EQ(m_w->editState(), EquipmentEditState::Add);
        scripted().onModal([orderNumber](QDialog *d) {
            auto *pick = qobject_cast<TfrmSB_CGDDY *>(d);
            EXPECT_NE(pick, nullptr);
            d->show();
            QApplication::processEvents();
            WzDataGrid &orders = *pick->orders();
            const int position = FindGridColumn(orders, u"CGJHDH"_s);
            for (int r = 0; r < orders.gridModel()->rowCount(); ++r) {
                if (orders.gridModel()->fieldValue(r, orders.logicalColumn(position)).toString()
                    == orderNumber)
                    orders.setCurrentIndex(orders.gridModel()->index(r, 0));
            }
            click(d, u"TBtnAdd"_s);
            return d->result();
        });
        click(m_w, u"TBtnLoolup"_s);
    }

    // The keeper picked by the initials of the name.
    void pickKeeper(const QString &initials = u"sbj"_s)
    {
        activate(m_w);
        child(u"EditBGR"_s)->setFocus();
        QApplication::processEvents();
        deliverText(initials);
        enter();
    }

    std::unique_ptr<TfrmMain> m_main;
    TfrmSB_RKDSR *m_w = nullptr;
};

// The stock-in window's 资产录入 opens the equipment window for the keeper of an
// equipment storeroom; for a materials storeroom the window says why and closes.
TEST_F(EquipmentWindowTest, AssetEntryOpensTheEquipmentWindow)
{
    openMain();
    OpenChildForm(u"frmWZ_WZRK"_s);
    QApplication::processEvents();
    QWidget *stockIn = m_main->childForm(u"frmWZ_WZRK"_s);
    ASSERT_NE(stockIn, nullptr);
    EXPECT_EQ(stockIn->findChild<QToolButton *>(u"TBtnEdit"_s)->text(), u"资产录入(&E)"_s);
    click(stockIn, u"TBtnEdit"_s);
    m_w = qobject_cast<TfrmSB_RKDSR *>(m_main->childForm(u"frmSB_RKDSR"_s));
    ASSERT_NE(m_w, nullptr) << utf8(scripted().texts().join(u'\n'));
    EXPECT_EQ(m_w->windowTitle(), u"入  库  单"_s);
    EXPECT_EQ(m_w->editState(), EquipmentEditState::Browse);
    EXPECT_EQ(m_w->statusText(0), u"浏览"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"CmbCKMC"_s)->currentText(), u"设备库"_s);
    EXPECT_TRUE(scripted().entries().isEmpty()) << utf8(scripted().texts().join(u'\n'));
    // Without an open document there is nothing to change or delete.
    click(m_w, u"TBtnEdit"_s);
    EXPECT_EQ(scripted().last().text, u"没有找到要修改的内容！"_s);
    click(m_w, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"入库单号不存在删除失效！"_s);
    // The print button is not shown by default.
    EXPECT_FALSE(child(u"TBtnPrint"_s)->isVisible());
}

TEST_F(EquipmentWindowTest, AMaterialsStoreroomIsRefused)
{
    session().DeptId = 101;
    openMain();
    OpenChildForm(u"frmWZ_WZRK"_s);
    QApplication::processEvents();
    click(m_main->childForm(u"frmWZ_WZRK"_s), u"TBtnEdit"_s);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scripted().texts(Kind::Warning),
              QStringList {u"所在部门不是仓库，无法进行入库处理！"_s});
    EXPECT_EQ(m_main->childForm(u"frmSB_RKDSR"_s), nullptr);
    EXPECT_NE(m_main->childForm(u"frmWZ_WZRK"_s), nullptr);
}

// The whole way of one document: from an order, saved, given accessories, its quantity
// changed once cancelled and once saved, and deleted, which frees the order again.
TEST_F(EquipmentWindowTest, AddFromAnOrderWithAccessoriesThenModifyAndDelete)
{
    TfrmSB_RKDSR &w = open();
    addFromOrder(u"900001"_s);
    ASSERT_EQ(lines().count(), 2) << utf8(scripted().texts().join(u'\n'));
    EXPECT_EQ(lines().value(0, u"ZWPM00"_s), u"测试监护仪"_s);
    EXPECT_EQ(lines().value(1, u"ZJE000"_s), u"1440"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"CmbRKLX"_s)->currentText(), u"公开招标"_s);
    EXPECT_EQ(child<QLineEdit>(u"EditDJZT"_s)->text(), u"未审核"_s);
    EXPECT_EQ(number().size(), 12);
    EXPECT_EQ(w.statusText(0), u"增加"_s);
    // Not saved yet: the order is still open.
    EXPECT_EQ(orderState(1), u"0"_s);

    pickKeeper();
    EXPECT_EQ(child<QLineEdit>(u"EditBGR"_s)->text(), u"设备甲"_s);
    click(m_w, u"TBtnSave"_s);
    ASSERT_EQ(w.editState(), EquipmentEditState::Browse) << utf8(scripted().texts().join(u'\n'));
    EXPECT_EQ(orderState(1), u"1"_s);
    const QString doc = checkValue(u"select RCKID0 from SB_RCK000"_s);
    EXPECT_EQ(checkRows(u"select RCKDH0, LXID00, BGY000, LRR000, SHBZ00, BZ0000 from SB_RCK000"_s),
              QStringList {number() + u"|1|7151|7151|1|1"_s});
    EXPECT_EQ(checkRows(u"select SBID00, SL0000, DJ0000, ZJE000, FJBZ00 from SB_RCKMX0 order by RCMXID"_s),
              (QStringList {u"1|2|1000|2000|2"_s, u"2|3|480|1440|2"_s}));
    EXPECT_EQ(scripted().count(Kind::Modal), int(scripted().entries().size()))
        << utf8(scripted().texts().join(u'\n'));

    // Accessories of the second line: 2 per unit of 3 units.
    goTo(grid(), 1, u"ZWPM00"_s);
    scripted().onModal([](QDialog *d) {
        auto *fj = qobject_cast<TfrmSB_RKDFJ *>(d);
        EXPECT_NE(fj, nullptr);
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(d->findChild<QLineEdit *>(u"EditSL"_s)->text(), u"3"_s);
        click(d, u"TBtnAdd"_s);
        EXPECT_EQ(fj->statusText(0), u"增加"_s);
        // The first key typed into the empty grid makes the row and opens the lookup.
        deliverText(u"csdlx"_s);
        enter();
        EXPECT_EQ(fj->rows()->value(0, u"FJSBMC"_s), u"测试导联线"_s);
        EXPECT_EQ(fj->grid()->columnCaption(fj->grid()->selectedGridColumn()), u"规格"_s);
        deliverText(u"A1"_s);
        enter(); // 型号
        enter(); // 单价
        deliverText(u"20"_s);
        enter(); // 单件数量
        deliverText(u"2"_s);
        enter(); // 单位
        EXPECT_EQ(fj->rows()->value(0, u"SL0000"_s), u"6"_s);
        EXPECT_EQ(fj->rows()->value(0, u"ZJE000"_s), u"120"_s);
        click(d, u"TBtnSave"_s);
        return d->result();
    });
    click(m_w, u"TBtnAnnex"_s);
    const QString line = checkValue(u"select RCMXID from SB_RCKMX0 where SBID00 = 2"_s);
    EXPECT_EQ(checkRows(u"select RCMXID, FJSBMC, GG0000, DJSL00, SL0000, DJ0000, ZJE000 from SB_RCKFJ0"_s),
              QStringList {line + u"|测试导联线|A1|2|6|20|120"_s})
        << utf8(scripted().texts().join(u'\n'));
    EXPECT_EQ(checkValue(u"select FJBZ00 from SB_RCKMX0 where RCMXID = ?"_s, {line}), u"1"_s);
    // Back on that line, with its flag.
    EXPECT_EQ(m_w->entry()->currentRow(), 1);
    EXPECT_EQ(lines().value(1, u"FJBZ00"_s), u"1"_s);

    // The quantity changed to 4 and cancelled: nothing moved.
    click(m_w, u"TBtnEdit"_s);
    ASSERT_EQ(w.editState(), EquipmentEditState::Modify);
    goTo(grid(), 1, u"SL0000"_s);
    deliverText(u"4"_s);
    enter();
    EXPECT_EQ(lines().value(1, u"ZJE000"_s), u"1920"_s);
    click(m_w, u"TBtnCancel"_s);
    EXPECT_EQ(lines().value(1, u"SL0000"_s), u"3"_s);
    EXPECT_EQ(checkValue(u"select SL0000 from SB_RCKFJ0"_s), u"6"_s);

    // Changed and saved: the accessories follow.
    click(m_w, u"TBtnEdit"_s);
    goTo(grid(), 1, u"SL0000"_s);
    deliverText(u"4"_s);
    enter();
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(w.editState(), EquipmentEditState::Browse);
    EXPECT_EQ(checkRows(u"select SL0000, ZJE000 from SB_RCKMX0 where RCMXID = ?"_s, {line}),
              QStringList {u"4|1920"_s});
    EXPECT_EQ(checkRows(u"select SL0000, ZJE000 from SB_RCKFJ0"_s), QStringList {u"8|160"_s});

    // Deleted: the order may be called again.
    scripted().answer({true});
    click(m_w, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"删除当前入库单所有数据，真的吗?"_s);
    EXPECT_EQ(checkCount(u"SB_RCK000"_s, u"RCKID0 = ?"_s, {doc}), 0);
    EXPECT_EQ(checkCount(u"SB_RCKFJ0"_s), 0);
    EXPECT_EQ(orderState(1), u"0"_s);
    EXPECT_EQ(lines().count(), 0);
    addFromOrder(u"900001"_s);
    EXPECT_EQ(lines().count(), 2);
    EXPECT_EQ(handOff().SbCgjhId, u"1"_s);
    // A second order on the same document is refused.
    click(m_w, u"TBtnLoolup"_s);
    EXPECT_EQ(scripted().last().text, u"本入库单已经调用过采购单，不能再次调用！"_s);
    EXPECT_EQ(lines().count(), 2);
}

// Another workstation audited the document: it can be neither changed nor deleted, and
// neither can its accessories.
TEST_F(EquipmentWindowTest, ADocumentAuditedElsewhereIsRefused)
{
    const qlonglong doc = addEquipmentDoc();
    const qlonglong line = addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
    addAccessory(line, u"2"_s, u"3"_s, u"20"_s);
    his().commit();
    TfrmSB_RKDSR &w = open();
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(child<QLineEdit>(u"EditBGR"_s)->text(), u"设备甲"_s);
    check().exec(u"update SB_RCK000 set SHBZ00 = '2' where RCKID0 = ?"_s, {doc});

    click(m_w, u"TBtnEdit"_s);
    EXPECT_EQ(scripted().last().text, u"该入库单已经审核无法修改"_s);
    EXPECT_EQ(w.editState(), EquipmentEditState::Browse);
    click(m_w, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"该入库单已经审核无法删除"_s);
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    scripted().onModal([](QDialog *d) {
        d->show();
        QApplication::processEvents();
        for (const QString &button : {u"TBtnAdd"_s, u"TBtnEdit"_s}) {
            click(d, button);
            EXPECT_EQ(qobject_cast<TfrmSB_RKDFJ *>(d)->editState(), EquipmentEditState::Browse);
        }
        click(d, u"TBtnDelete"_s);
        return d->result();
    });
    click(m_w, u"TBtnAnnex"_s);
    EXPECT_EQ(scripted().texts(Kind::Warning),
              (QStringList {u"该入库单已经审核无法修改"_s, u"该入库单已经审核无法删除"_s,
                            u"该入库单已经审核无法增加"_s, u"该入库单已经审核无法修改"_s,
                            u"该入库单已经审核无法删除"_s}));
    EXPECT_EQ(checkCount(u"SB_RCK000"_s), 1);
    EXPECT_EQ(checkCount(u"SB_RCKFJ0"_s), 1);
}

// The order was called by another workstation between the pick and the save: the save
// says so, writes nothing and drops the order's lines, and another order can be picked.
TEST_F(EquipmentWindowTest, AnOrderTakenMeanwhileIsNotSaved)
{
    TfrmSB_RKDSR &w = open();
    addFromOrder(u"900002"_s);
    ASSERT_EQ(lines().count(), 1);
    check().exec(u"update SB_CGJH00 set CGJHBZ = '1' where CGJHID = 2"_s);
    pickKeeper();
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"该采购单已被其他入库单调用，请重新选择采购单！"_s);
    EXPECT_EQ(w.editState(), EquipmentEditState::Add);
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(checkCount(u"SB_RCK000"_s), 0);
    EXPECT_TRUE(handOff().SbCgjhId.isEmpty());
    // Picked again from the list, it is not there any more.
    scripted().onModal([](QDialog *d) {
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(qobject_cast<TfrmSB_CGDDY *>(d)->orders()->gridModel()->rowCount(), 1);
        click(d, u"TBtnExit"_s);
        return d->result();
    });
    click(m_w, u"TBtnLoolup"_s);
    EXPECT_EQ(lines().count(), 0);
}

// Typing a line by keys, and the checks of 保存.
TEST_F(EquipmentWindowTest, LinesTypedAndChecked)
{
    TfrmSB_RKDSR &w = open();
    click(m_w, u"TBtnAdd"_s);
    goTo(grid(), 0, u"FPH000"_s);
    deliverText(u"F-1"_s); // the dash does not go in
    enter();
    EXPECT_EQ(lines().value(0, u"FPH000"_s), u"F1"_s);
    ASSERT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"资产名称"_s);
    deliverText(u"csjhy"_s);
    enter();
    EXPECT_EQ(lines().value(0, u"ZWPM00"_s), u"测试监护仪"_s);
    EXPECT_EQ(lines().value(0, u"DJ0000"_s), u"1000"_s);
    ASSERT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"数量"_s);
    deliverText(u"2"_s);
    enter();
    EXPECT_EQ(lines().value(0, u"ZJE000"_s), u"2000"_s);
    ASSERT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"单价"_s);
    enter();
    ASSERT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"供货商"_s);
    deliverText(u"csqx"_s);
    enter();
    EXPECT_EQ(lines().value(0, u"CJMC00"_s), u"测试器械进出口公司"_s);
    // Enter at the end of the line starts the next one.
    enter();
    ASSERT_EQ(lines().count(), 2);
    EXPECT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"发票号"_s);
    deliverText(u"F2"_s);

    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"入库类型不能为空！"_s);
    child<TExpandComboBox>(u"CmbRKLX"_s)->setCurrentIndex(2);
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"保管人不能为空！"_s);
    // A name typed but never picked names nobody.
    child<QLineEdit>(u"EditBGR"_s)->setText(u"设备甲"_s);
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"保管人不能为空！"_s);
    child<QLineEdit>(u"EditBGR"_s)->clear();
    pickKeeper();
    // A quantity of 0 on the first line.
    goTo(grid(), 0, u"SL0000"_s);
    deliverText(u"0"_s);
    enter();
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"数量不能为零或为空!"_s);
    EXPECT_EQ(grid().columnCaption(grid().selectedGridColumn()), u"数量"_s);
    // The last line had only its invoice: it went without a word.
    EXPECT_EQ(lines().count(), 1);
    goTo(grid(), 0, u"SL0000"_s);
    deliverText(u"3"_s);
    enter();
    const int shown = int(scripted().entries().size());
    click(m_w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().entries().size(), shown) << utf8(scripted().last().text);
    EXPECT_EQ(w.editState(), EquipmentEditState::Browse);
    EXPECT_EQ(checkRows(u"select LXID00, BZ0000 from SB_RCK000"_s), QStringList {u"803|"_s});
    EXPECT_EQ(checkRows(u"select FPH000, SBID00, SL0000, DJ0000, ZJE000, CJID00 from SB_RCKMX0"_s),
              QStringList {u"F1|1|3|1000|3000|2"_s});
}

// The order pick: a number that no open order has lists nothing and hands nothing back;
// a start after the end is refused and set to the end.
TEST_F(EquipmentWindowTest, PickFilters)
{
    open();
    click(m_w, u"TBtnAdd"_s);
    scripted().onModal([](QDialog *d) {
        auto *pick = qobject_cast<TfrmSB_CGDDY *>(d);
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(d->windowTitle(), u"采 购 单 调 用"_s);
        EXPECT_EQ(pick->orders()->gridModel()->rowCount(), 2);
        EXPECT_EQ(pick->lines()->gridModel()->rowCount(), 2);
        auto *end = d->findChild<QDateEdit *>(u"DtpZZRQ"_s);
        auto *start = d->findChild<QDateEdit *>(u"DtpQSRQ"_s);
        start->setDate(end->date().addDays(1));
        pick->DtpQSRQCloseUp();
        EXPECT_EQ(start->date(), end->date());
        EXPECT_EQ(scripted().last().text, u"起始日期不能大于终止日期!"_s);
        auto *type = d->findChild<TExpandComboBox *>(u"CmbRKLX"_s);
        type->setCurrentIndex(int(type->Values().indexOf(u"2"_s)));
        EXPECT_EQ(pick->orders()->gridModel()->rowCount(), 1);
        type->setCurrentIndex(-1);
        d->findChild<QLineEdit *>(u"EditRKDH"_s)->setText(u"123"_s);
        pick->TBtnRefreshClick();
        EXPECT_EQ(pick->orders()->gridModel()->rowCount(), 0);
        EXPECT_EQ(pick->lines()->gridModel()->rowCount(), 0);
        click(d, u"TBtnAdd"_s);
        return d->result();
    });
    click(m_w, u"TBtnLoolup"_s);
    EXPECT_TRUE(handOff().SbCgjhId.isEmpty());
    EXPECT_EQ(lines().count(), 1);
}

} // namespace

namespace {

// 上单 and 下单 walk the keeper's own unaudited documents; past the first the button
// goes grey and the document stays.
TEST_F(EquipmentWindowTest, StepsThroughTheOpenDocuments)
{
    const qlonglong first = addEquipmentDoc();
    addEquipmentLine(first, 1, u"1"_s, u"1000"_s);
    const qlonglong second = addEquipmentDoc();
    addEquipmentLine(second, 3, u"5"_s, u"20"_s);
    // Another keeper's document is not among them.
    addEquipmentLine(addEquipmentDoc({}, 7152), 2, u"1"_s, u"500"_s);
    his().commit();
    open();
    EXPECT_EQ(handOff().SbRkDocId, QString::number(second));
    EXPECT_EQ(lines().value(0, u"ZWPM00"_s), u"测试导联线"_s);
    click(m_w, u"TBtnSYD"_s);
    EXPECT_EQ(handOff().SbRkDocId, QString::number(first));
    EXPECT_EQ(number(), u"T"_s + QString::number(first));
    click(m_w, u"TBtnSYD"_s);
    EXPECT_FALSE(child(u"TBtnSYD"_s)->isEnabled());
    EXPECT_EQ(handOff().SbRkDocId, QString::number(first));
    click(m_w, u"TBtnXYD"_s);
    EXPECT_EQ(handOff().SbRkDocId, QString::number(second));
    EXPECT_TRUE(child(u"TBtnSYD"_s)->isEnabled());
}

} // namespace
