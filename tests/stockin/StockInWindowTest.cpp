// The stock-in input window inside the main window, driven by keys as a clerk types:
// documents added, picked through the lookups, saved, modified, deleted and walked
// through, against the test database.
#include "documents/StockInDocs.h"

#include "app/unitMAIN.h"
#include "common/session/HandOff.h"
#include "common/text/IniFile.h"
#include "common/session/Parameters.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "components/frmdisplayinputBDE.h"
#include "stockin/StockInLineModel.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "stockin/TfrmWZ_WZRK.h"
#include "support/LedgerCheck.h"
#include "support/TestText.h"
#include "printing/PrintSheet.h"
#include "printing/TfrmPrintGrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// Readable texts in the failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

class StockInWindowTest : public StockInDocTest
{
protected:
    void SetUp() override
    {
        StockInDocTest::SetUp();
        resetStockInMemory();
        TfrmdisplayinputBDE::resetRunFlags();
        SessionValues &s = session();
        s.UserId = 0;
        s.UserName = u"管理员"_s;
        s.DeptId = kStore;
        s.DeptName = u"物资总库"_s;
        s.HospitalName = u"测试市第一人民医院"_s;
        // Two buyers (staff of nature 6) and materials whose initials no other row
        // shares: 5 measuring units per package at 10.00, and one without units.
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YGXZ00,"
                   " PYSM00, WBSM00) values"
                   " (9101, 'CG01', '采购甲', 101, '1', '6', 'cgj', 'bla'),"
                   " (9102, 'CG02', '采购乙', 101, '1', '16', 'cgy', 'blb')"_s);
        his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, WZDW00, WZSX00, KFBMBH,"
                   " PYSM00, WBSM00) values"
                   " (60, '1020100060', '医用棉签', '包', '1', 101, 'yymq', 'aets'),"
                   " (61, '1020100061', '医用口罩', '个', '1', 101, 'yykz', 'aekj')"_s);
        his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00,"
                   " BZBHSL, RKDJ00, CKDJ00, WZJCL0, SFXS00, SFYX00) values"
                   " (60, 60, '1', '5支装', '包', '支', 5, 10.00, 2.00, 0, 'Y', 'Y'),"
                   " (61, 61, '1', '平面', '个', '个', 0, 3.00, 3.00, 0, 'Y', 'Y')"_s);
        his().commit();
    }

    void TearDown() override
    {
        if (m_main) {
            // Whatever a test left unsaved, the windows close without asking.
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
        }
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scripted().defaultAnswer = false;
        resetStockInMemory();
        StockInDocTest::TearDown();
    }

    // The document's buyer, and no expiry on its lines (the ones the fixture writes
    // have expired), committed: a document the window can save again as it is.
    void setBuyer(qlonglong doc, qlonglong buyer = 9101)
    {
        his().exec(u"update WZ_RCK000 set CGYGBH = ? where RCKID0 = ?"_s, {buyer, doc});
        his().exec(u"update WZ_RCKMX0 set SXRQ00 = null, YXQ000 = null where RCKID0 = ?"_s, {doc});
        his().commit();
    }

    void addParam(const QString &name, const QString &value)
    {
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
        his().commit();
    }

    // The main window, then the stock-in window opened by its form name.
    TfrmWZ_WZRK &open()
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
        OpenChildForm(u"frmWZ_WZRK"_s);
        QApplication::processEvents();
        auto *w = qobject_cast<TfrmWZ_WZRK *>(m_main->childForm(u"frmWZ_WZRK"_s));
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
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }

    // A key as the window system delivers it: pressed where the focus is, released
    // where the focus is then (a key may have moved it).
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyPress(focus, Qt::Key(k), mods);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        QTest::keyRelease(now, Qt::Key(k), mods);
        QApplication::processEvents();
    }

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

    WzDataGrid &grid() const { return *m_w->grid(); }
    StockInLineModel &lines() const { return *m_w->lineModel(); }

    QString currentCaption() const { return grid().columnCaption(grid().selectedGridColumn()); }
    int currentRow() const { return grid().currentIndex().row(); }

    // The cursor put on a cell, as a click would.
    void goTo(int row, LineField field)
    {
        const int position = FindGridColumn(grid(), lineFieldName(field));
        ASSERT_GE(position, 0);
        grid().setFocus();
        grid().setCurrentIndex(grid().gridModel()->index(row, grid().logicalColumn(position)));
        QApplication::processEvents();
    }

    // Enter until the cursor reaches the column of that caption.
    void enterTo(const QString &caption)
    {
        for (int i = 0; i < 40 && currentCaption() != caption; ++i)
            enter();
        ASSERT_EQ(currentCaption(), caption);
    }

    // A picked buyer and supplier, typed by their initials.
    void header(const QString &buyer = u"cgj"_s, const QString &supplier = u"csyy"_s)
    {
        ASSERT_EQ(QApplication::focusWidget(), child(u"IEdtCGY"_s));
        type(buyer);
        enter();
        ASSERT_EQ(QApplication::focusWidget(), child(u"EditGHDWMC"_s));
        key(Qt::Key_Space);
        // The lookup lies over the box with its list open.
        ASSERT_TRUE(child(u"IEdtGHDW"_s)->isVisible());
        EXPECT_EQ(child(u"IEdtGHDW"_s)->geometry(), child(u"EditGHDWMC"_s)->geometry());
        type(supplier);
        enter();
    }

    // A line filled by keys on the row: material by its pinyin initials, packages, and
    // the package price when given.
    void line(int row, const QString &pinyin, const QString &packages, const QString &price = {})
    {
        goTo(row, LineField::WZMC00);
        type(pinyin);
        enter();
        goTo(row, LineField::BZSL00);
        type(packages);
        enter();
        if (!price.isEmpty()) {
            goTo(row, LineField::CGJBZ0);
            type(price);
            enter();
        }
    }

    // A further line below the last one.
    void nextLine()
    {
        goTo(lines().lineCount() - 1, LineField::BZ0000);
        key(Qt::Key_Down);
    }

    QString shownNumber() const { return child<QLineEdit>(u"UMEdtRKDH"_s)->text(); }

    std::unique_ptr<TfrmMain> m_main;
    TfrmWZ_WZRK *m_w = nullptr;
};

TEST_F(StockInWindowTest, OpensEmptyWithoutUnconfirmedDocuments)
{
    TfrmWZ_WZRK &w = open();
    EXPECT_EQ(w.windowTitle(), u"物资入库"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(lines().lineCount(), 0);
    EXPECT_FALSE(child(u"UMEdtRKDH"_s)->isVisible());
    // 修改 does nothing without lines; 删除 has no document.
    click(u"ToolButton1"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_TRUE(scripted().entries().isEmpty());
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"出库单号不存在删除失效！"_s);
    // 打印 prints nothing without lines.
    ASSERT_TRUE(child(u"btnPrint"_s)->isEnabled());
    click(u"btnPrint"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 0);
    // The settings file got its lookup section.
    EXPECT_EQ(IniFile(ReturnKeyIniPath()).readString(u"WZRK_INPUT"_s, u"宽度"_s), u"600"_s);
}

TEST_F(StockInWindowTest, AddsADocumentPickedByPinyinAndSavesIt)
{
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    ASSERT_EQ(w.editState(), StockInEditState::Add);
    header();
    EXPECT_EQ(child<QLineEdit>(u"EditGHDWMC"_s)->text(), u"测试医药有限公司"_s);
    EXPECT_EQ(child<QLineEdit>(u"IEdtFHBMBH"_s)->text(), u"1"_s);
    // The supplier's Enter puts the cursor where the Enter order starts.
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(currentCaption(), u"发票号"_s);

    // First line typed through the Enter order as a clerk walks it.
    type(u"F001"_s);
    enter();
    EXPECT_EQ(currentCaption(), u"批准文号"_s);
    enter();
    EXPECT_EQ(currentCaption(), u"物资名称"_s);
    type(u"yytz"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::WZMC00), u"医用脱脂纱布块"_s);
    EXPECT_EQ(currentCaption(), u"规格"_s);
    enterTo(u"数量"_s);
    type(u"3"_s);
    enter();
    EXPECT_EQ(currentCaption(), u"单价(元)"_s);
    type(u"12.5"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::ZJE000), u"37.50"_s);
    enterTo(u"备注"_s);
    enter();
    // The end of the line starts the next one with the same invoice.
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(currentCaption(), u"发票号"_s);
    EXPECT_EQ(lines().value(1, LineField::FPH000), u"F001"_s);
    enterTo(u"物资名称"_s);
    type(u"ycxsyj"_s);
    enter();
    EXPECT_EQ(lines().value(1, LineField::WZMC00), u"一次性使用静脉输液针"_s);
    enterTo(u"数量"_s);
    type(u"2"_s);
    enter();
    type(u"21"_s);
    enter();
    EXPECT_FALSE(w.isSaved());

    // The new document's print is offered after the save; Yes shows its note.
    scripted().answer({true});
    click(u"TBtnSave"_s);
    ASSERT_EQ(scripted().count(Kind::Information), 1)
        << scripted().texts().join(u'\n').toStdString();
    const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000"_s);
    EXPECT_EQ(scripted().texts(Kind::Information).first(), u"入库单["_s + number + u"]保存成功！"_s);
    EXPECT_EQ(scripted().texts(Kind::Question), QStringList {u"确认成功!是否打印?"_s});
    EXPECT_EQ(scripted().count(Kind::Modal), 1) << "the note's preview";
    EXPECT_EQ(checkRows(u"select RCKLB0, KFBMBH, RCKLX0, FHBMBH, trim(FHBMMC), CGYGBH, RKYGBH,"
                        " ZTBZ00, trim(SHBMMC) from WZ_RCK000"_s),
              QStringList {u"1|101|01|1|测试医药有限公司|9101|0|1|物资总库"_s});
    EXPECT_EQ(checkRows(u"select WZID00, FPH000, CRKSL0, ZHL000, BZDJ00, CGJ000, CKPFJ0, ZJE000,"
                        " KL0000 from WZ_RCKMX0 order by RCKMXH"_s),
              (QStringList {u"3|F001|30|10|12.5|1.2500|1.2500|37.50|1"_s,
                            u"4|F001|100|50|21|0.4200|0.4200|42.00|1"_s}));
    // Back in browse state on the saved document.
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(shownNumber(), number);
    EXPECT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(child<QLineEdit>(u"IEdtCGY"_s)->text(), u"采购甲"_s);
}

// 打印 hands the lines shown to the grid print with the document's header as subtitle.
TEST_F(StockInWindowTest, PrintHandsTheShownLinesToTheGridPrint)
{
    const qlonglong doc = addDoc();
    addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    his().exec(u"update WZ_RCK000 set FHBMMC = '测试医药有限公司' where RCKID0 = ?"_s, {doc});
    his().commit();
    session().HospitalName = u"示范医院"_s;
    session().UserName = u"张仓管"_s;
    TfrmWZ_WZRK &w = open();
    const QString number = shownNumber();
    const QString date = child<QDateEdit>(u"RKDate"_s)->date().toString(u"yyyy.MM.dd"_s);
    int rows = 0;
    scripted().onModal([&](QDialog *dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(dialog);
        EXPECT_NE(print, nullptr);
        if (!print)
            return int(QDialog::Rejected);
        PrintSheet &sheet = print->sheet();
        EXPECT_EQ(sheet.text(1, 1), u"示范医院物资入库表"_s);
        EXPECT_EQ(sheet.text(2, 1), u"供货单位:测试医药有限公司      入库单号:"_s + number
                                        + u"      入库类型:采购入库      入库日期:"_s + date
                                        + u"      采购员:"_s + child<QLineEdit>(u"IEdtCGY"_s)->text());
        rows = print->reportInfo().ClosingRow - print->reportInfo().FirstDataRow - 2;
        const QString footer = sheet.text(print->reportInfo().ClosingRow - 1, 1);
        const QString prefix = u"制表人:张仓管"_s + QString(21, u' ') + u"打印日期:"_s;
        EXPECT_TRUE(footer.startsWith(prefix)) << footer.toStdString();
        EXPECT_TRUE(isServerDateOfTest(footer.mid(prefix.size()), u"YYYY.MM.DD"_s))
            << footer.toStdString();
        return int(QDialog::Rejected);
    });
    click(u"btnPrint"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
}

// The header is walked by Enter, and Alt+1 / Alt+2 reach the type and the buyer.
TEST_F(StockInWindowTest, HeaderKeys)
{
    open();
    click(u"TBtnAdd"_s);
    QWidget *types = child(u"ECmbRKLX"_s);
    QWidget *buyer = child(u"IEdtCGY"_s);
    EXPECT_EQ(QApplication::focusWidget(), buyer);
    key(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), types);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), buyer);
    key(Qt::Key_1, Qt::AltModifier);
    key(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), buyer);
    type(u"cgy"_s);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), child(u"EditGHDWMC"_s));
    // A supplier typed by hand, not picked: no id goes with it.
    type(u"XY"_s);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(currentCaption(), u"物资名称"_s);
    EXPECT_EQ(child<QLineEdit>(u"IEdtFHBMBH"_s)->text(), QString());
    line(0, u"yytz"_s, u"1"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkRows(u"select CGYGBH, FHBMBH, trim(FHBMMC) from WZ_RCK000"_s),
              QStringList {u"9102||XY"_s});
    // The typed supplier was added to the supplier table.
    EXPECT_EQ(checkValue(u"select ZDTJBZ from BM_WZGHDW where GHDWMC = 'XY'"_s), u"1"_s);
}

// Characters a column refuses never reach it: the minus outside the invoice number,
// the letter e outside batch and size.
TEST_F(StockInWindowTest, KeysAColumnRefuses)
{
    open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"1"_s);
    goTo(0, LineField::BZ0000);
    type(u"2-3e"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::BZ0000), u"23"_s);
    goTo(0, LineField::FPH000);
    type(u"-e1"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::FPH000), u"-1"_s);
    goTo(0, LineField::PH0000);
    type(u"e-5"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::PH0000), u"e5"_s);
    // Dates are typed as digits behind the mask and kept as 'YYYYMMDD'.
    goTo(0, LineField::SCRQ00);
    type(u"20240105"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::SCRQ00), u"20240105"_s);
}

// The dates of the window are the server's, not the workstation's: the default stock-in
// date of site variant "3" and the check that a production date is not in the future.
TEST_F(StockInWindowTest, DatesAreTheServers)
{
    addParam(u"WZ_YYGXH"_s, u"3"_s);
    const qint64 day = 24LL * 3600 * 1000;
    const QDate workstation = QDate::currentDate();
    const struct
    {
        qint64 offsetDays;
        QDate produced;
        bool saved;
    } cases[] = {{-3, workstation, false}, {3, workstation.addDays(1), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offsetDays);
        ServerClock::setOffsetMs(c.offsetDays * day);
        scripted().clear();
        TfrmWZ_WZRK &w = open();
        EXPECT_EQ(child<QDateEdit>(u"RKDate"_s)->date(), workstation.addDays(c.offsetDays));
        click(u"TBtnAdd"_s);
        header();
        line(0, u"yytz"_s, u"1"_s);
        goTo(0, LineField::SCRQ00);
        type(c.produced.toString(u"yyyyMMdd"_s));
        enter();
        click(u"TBtnSave"_s);
        EXPECT_EQ(scripted().shown(u"生产日期不能大于当前时间!"_s), !c.saved);
        EXPECT_EQ(w.editState() == StockInEditState::Browse, c.saved);
        scripted().defaultAnswer = true;
        m_main->W_CloseAllWinsExecute();
        scripted().defaultAnswer = false;
    }
    ServerClock::setOffsetMs(0);
}

// 增加 remembers the manufacturer of the last line of the latest document, also when
// that line names none; it selects the default buyer of the list only in input mode "1".
TEST_F(StockInWindowTest, AddTakesTheLatestManufacturerAndTheDefaultBuyer)
{
    const qlonglong latest = addDoc();
    addLine(latest, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().exec(u"update WZ_RCKMX0 set CJID00 = null where RCKID0 = ?"_s, {latest});
    his().commit();
    stockInMemory().manufacturerId = u"2"_s;
    stockInMemory().manufacturerName = u"测试卫生材料有限公司"_s;
    addParam(u"WZ_RKLYRSRFS"_s, u"1"_s);
    addParam(u"WZ_CGYMRBH"_s, u"9102"_s);
    for (const QString &mode : {u"1"_s, u"0"_s}) {
        SCOPED_TRACE(utf8(mode));
        his().exec(u"update XT_XTCS00 set VALUE0 = ? where NAME00 = 'WZ_RKLYRSRFS'"_s, {mode});
        his().commit();
        open();
        auto *buyers = child<TExpandComboBox>(u"ECmbCGY"_s);
        ASSERT_TRUE(buyers->isVisible());
        // The shown document has no buyer; the clerk picks one before 增加.
        buyers->setCurrentIndex(int(buyers->Values().indexOf(u"9101"_s)));
        click(u"TBtnAdd"_s);
        EXPECT_EQ(buyers->Values().value(buyers->currentIndex()),
                  mode == u"1"_s ? u"9102"_s : u"9101"_s);
        EXPECT_EQ(stockInMemory().manufacturerId, QString());
        EXPECT_EQ(stockInMemory().manufacturerName, QString());
        scripted().defaultAnswer = true;
        m_main->W_CloseAllWinsExecute();
        scripted().defaultAnswer = false;
    }
}

// The active window's own accelerators win over the main menu's: 取消(&C) cancels
// rather than opening the menu 出库(&C); a label's (&1) moves to the control it names;
// Ctrl+W closes the windows.
TEST_F(StockInWindowTest, WindowAcceleratorsWinOverTheMainMenu)
{
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    ASSERT_EQ(w.editState(), StockInEditState::Add);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && w.isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), child(u"ECmbRKLX"_s));
    scripted().answer({false});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(scripted().texts(Kind::Question), QStringList{u"还未保存,您真的要取消吗？"_s});
    EXPECT_EQ(w.editState(), StockInEditState::Add);
    // Keys the window has no use for still reach the menus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();

    // Ctrl+W has one owner.
    QStringList owners;
    for (QAction *a : m_main->findChildren<QAction *>()) {
        if (a->isEnabled() && a->shortcuts().contains(QKeySequence(u"Ctrl+W"_s)))
            owners << a->text() + u'@'
                    + QString::fromLatin1(a->parent() ? a->parent()->metaObject()->className() : "");
    }
    EXPECT_EQ(owners.size(), 1) << owners.join(u", "_s).toStdString();
    scripted().defaultAnswer = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_main->childForm(u"frmWZ_WZRK"_s), nullptr);
}

// Site variant "4" keeps no buyer: the header shows none, the number box always, and
// the document is saved without one.
TEST_F(StockInWindowTest, SiteVariantFourHasNoBuyer)
{
    addParam(u"WZ_YYGXH"_s, u"4"_s);
    TfrmWZ_WZRK &w = open();
    EXPECT_FALSE(child(u"IEdtCGY"_s)->isVisible());
    EXPECT_FALSE(child(u"ECmbCGY"_s)->isVisible());
    EXPECT_TRUE(child(u"UMEdtRKDH"_s)->isVisible());
    EXPECT_TRUE(child(u"RKDate"_s)->isVisible());
    EXPECT_TRUE(grid().isGridColumnVisible(FindGridColumn(grid(), u"FPDWQK"_s)));
    click(u"TBtnAdd"_s);
    EXPECT_EQ(QApplication::focusWidget(), child(u"EditGHDWMC"_s));
    enter();
    EXPECT_EQ(currentCaption(), u"物资名称"_s);
    line(0, u"yytz"_s, u"1"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkRows(u"select CGYGBH, FHBMBH, FHBMMC from WZ_RCK000"_s), QStringList {u"||"_s});
    // The invoice arrival defaults to "arrived".
    EXPECT_EQ(checkValue(u"select FPDWQK from WZ_RCKMX0"_s), u"1"_s);
}

// A return to the supplier stores its quantities and amounts negative, prices not.
TEST_F(StockInWindowTest, VendorReturnStoresNegativeQuantitiesAndAmounts)
{
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    auto *types = child<TExpandComboBox>(u"ECmbRKLX"_s);
    types->setCurrentIndex(types->findText(u"退货入库"_s));
    line(0, u"yymq"_s, u"2"_s, u"10.00"_s);
    EXPECT_EQ(lines().value(0, LineField::ZJE000), u"20.00"_s);
    click(u"TBtnSave"_s);
    ASSERT_EQ(w.editState(), StockInEditState::Browse)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000"_s), u"02"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0, ZJE000, BZDJ00, CGJ000, CKPFJ0 from WZ_RCKMX0"_s),
              QStringList {u"-10|-20.00|10.00|2.0000|2.0000"_s});
}

TEST_F(StockInWindowTest, MaterialWithoutUnitsPerPackageIsRefused)
{
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    goTo(0, LineField::WZMC00);
    type(u"yykz"_s);
    enter();
    EXPECT_TRUE(scripted().shown(u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s));
    EXPECT_EQ(lines().value(0, LineField::WZMC00), QString());
    EXPECT_EQ(lines().value(0, LineField::WZID00), QString());
    // Nothing to save: the empty line is dropped and the document refused silently.
    scripted().clear();
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Add);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
}

// A database error after the header and the first line were written keeps nothing,
// and the window keeps the lines for another try.
TEST_F(StockInWindowTest, DatabaseErrorInTheMiddleOfASaveLeavesNothing)
{
    his().exec(u"create function test_refuse_line() returns trigger language plpgsql as $$"
               " begin if new.WZID00 = 4 then raise exception '明细写入被拒绝'; end if;"
               " return new; end $$"_s);
    his().exec(u"create trigger test_refuse_line before insert on WZ_RCKMX0 for each row"
               " execute function test_refuse_line()"_s);
    his().commit();
    const QString numberBefore
        = checkValue(u"select SF_WZ_GETDJH('WZ_RCK000', '1')"_s); // draws one, committed

    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"1"_s);
    nextLine();
    line(1, u"ycxsyj"_s, u"1"_s);
    click(u"TBtnSave"_s);

    const ScriptedPresenter::Entry shown = scripted().last();
    EXPECT_EQ(shown.kind, Kind::ErrorDialog);
    EXPECT_EQ(shown.text, u"数据出错,可能是数据重复."_s);
    EXPECT_TRUE(shown.details.contains(u"明细写入被拒绝"_s)) << shown.details.toStdString();
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 0);
    EXPECT_FALSE(his().inTransaction());
    // The number drawn in the failed save was given back.
    EXPECT_EQ(checkValue(u"select SF_WZ_GETDJH('WZ_RCK000', '1')"_s).toLongLong(),
              numberBefore.toLongLong() + 1);
    EXPECT_EQ(w.editState(), StockInEditState::Add);
    EXPECT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(lines().value(1, LineField::WZMC00), u"一次性使用静脉输液针"_s);
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(currentCaption(), u"发票号"_s);

    // Without the fault the same lines save.
    his().exec(u"drop trigger test_refuse_line on WZ_RCKMX0"_s);
    his().commit();
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 2);
}

// With the user's option on, a new document may be confirmed at once; it then leaves the
// window, which shows the storeroom's newest unconfirmed one.
TEST_F(StockInWindowTest, ConfirmRightAfterSaving)
{
    const qlonglong waiting = addDoc();
    addLine(waiting, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    his().exec(u"insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (0, 'WZ_SFTSQR', 'Y')"_s);
    his().commit();
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yymq"_s, u"2"_s);
    scripted().answer({true});
    click(u"TBtnSave"_s);
    EXPECT_TRUE(scripted().shown(u"是否直接确认，并增加库存？"_s));
    const QString saved
        = checkValue(u"select RCKID0 from WZ_RCK000 where RCKID0 <> ?"_s, {waiting});
    EXPECT_EQ(status(saved.toLongLong()), u"2"_s);
    EXPECT_EQ(checkRows(u"select WZID00, KCZSL0 from WZ_KC0000"_s), QStringList {u"60|10"_s});
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(handOff().EditDocId, QString::number(waiting));

    // Declined: the next one stays unconfirmed and is shown.
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yymq"_s, u"1"_s);
    scripted().answer({false});
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"ZTBZ00 = '1'"_s), 2);
    EXPECT_NE(handOff().EditDocId, QString::number(waiting));
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInWindowTest, ModifyAndDeleteOfADocumentConfirmedElsewhereAreRefused)
{
    const qlonglong doc = addDoc();
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    his().commit();
    TfrmWZ_WZRK &w = open();
    ASSERT_EQ(lines().lineCount(), 1);

    // Another workstation confirms it while this one still shows it.
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {doc});
    click(u"ToolButton1"_s);
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_EQ(scripted().last().text, u"该入库单已经确认过，无法修改"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"该出库单已经确认过，无法删除"_s);
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {doc}), 1);
    EXPECT_EQ(status(doc), u"2"_s);
}

// Confirmed after modify state began: the save changes nothing of it.
TEST_F(StockInWindowTest, SaveOfADocumentConfirmedDuringModifyIsRefused)
{
    const qlonglong doc = addDoc();
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    setBuyer(doc);
    TfrmWZ_WZRK &w = open();
    click(u"ToolButton1"_s);
    ASSERT_EQ(w.editState(), StockInEditState::Modify);
    goTo(0, LineField::BZSL00);
    type(u"5"_s);
    enter();
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {doc});
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"该入库单已被其他用户确认或删除，不能保存修改！"_s);
    EXPECT_EQ(scripted().last().caption, u"库存物资管理子系统"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}),
              QStringList {u"10"_s});
}

TEST_F(StockInWindowTest, ModifyUpdatesTheShownDocument)
{
    const qlonglong doc = addDoc();
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    setBuyer(doc);
    const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000"_s);
    TfrmWZ_WZRK &w = open();
    EXPECT_EQ(shownNumber(), number);
    click(u"ToolButton1"_s);
    ASSERT_EQ(w.editState(), StockInEditState::Modify);
    goTo(0, LineField::BZSL00);
    type(u"4"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::ZJE000), u"48.00"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"入库单["_s + number + u"]保存成功！"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);
    EXPECT_EQ(checkRows(u"select RCKID0, CRKSL0, ZJE000 from WZ_RCKMX0"_s),
              QStringList {QString::number(doc) + u"|40|48.00"_s});
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
}

TEST_F(StockInWindowTest, DeleteAsksAndReloadsTheNewestDocument)
{
    const qlonglong older = addDoc();
    addLine(older, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    const qlonglong newer = addDoc();
    addLine(newer, {4, u"50"_s, u"50"_s, u"20.00"_s, u"20.00"_s});
    his().commit();
    TfrmWZ_WZRK &w = open();
    ASSERT_EQ(handOff().EditDocId, QString::number(newer));

    scripted().answer({false});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"删除当前出库单所有数据，真的吗?"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 2);

    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKID0 = ?"_s, {newer}), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {newer}), 0);
    EXPECT_EQ(handOff().EditDocId, QString::number(older));
    EXPECT_EQ(lines().value(0, LineField::WZMC00), u"医用脱脂纱布块"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
}

TEST_F(StockInWindowTest, WalksThroughTheUnconfirmedDocuments)
{
    QList<qlonglong> docs;
    for (int i = 0; i < 3; ++i)
        docs << addDoc();
    addDoc(u"01"_s, 102); // another storeroom's
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {addDoc()});
    his().commit();
    auto number = [&](qlonglong doc) {
        return checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    };
    open();
    EXPECT_EQ(shownNumber(), number(docs[2]));
    EXPECT_FALSE(child(u"TBtnXYD"_s)->isEnabled());
    click(u"TBtnSYD"_s);
    EXPECT_EQ(shownNumber(), number(docs[1]));
    EXPECT_TRUE(child(u"TBtnXYD"_s)->isEnabled());
    click(u"TBtnSYD"_s);
    EXPECT_EQ(shownNumber(), number(docs[0]));
    click(u"TBtnSYD"_s);
    EXPECT_EQ(shownNumber(), number(docs[0]));
    EXPECT_FALSE(child(u"TBtnSYD"_s)->isEnabled());
    click(u"TBtnXYD"_s);
    click(u"TBtnXYD"_s);
    EXPECT_EQ(shownNumber(), number(docs[2]));
    click(u"TBtnXYD"_s);
    EXPECT_EQ(shownNumber(), number(docs[2]));
    EXPECT_FALSE(child(u"TBtnXYD"_s)->isEnabled());
    EXPECT_TRUE(child(u"TBtnSYD"_s)->isEnabled());
}

// The confirmation window hands a document over by id; the window shows it in browse
// state, whatever the storeroom's newest one is.
TEST_F(StockInWindowTest, HandOffShowsTheChosenDocument)
{
    const qlonglong chosen = addDoc();
    addLine(chosen, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    addDoc();
    his().commit();
    handOff().EditDocId = QString::number(chosen);
    handOff().RkEditMode = u"MODIFY"_s;
    TfrmWZ_WZRK &w = open();
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(shownNumber(),
              checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {chosen}));
    EXPECT_EQ(lines().lineCount(), 1);
    click(u"ToolButton1"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Modify);
    EXPECT_EQ(handOff().RkEditMode, u"MODIFY"_s);
}

TEST_F(StockInWindowTest, InsAndCtrlDelEditLines)
{
    open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"1"_s);
    nextLine();
    ASSERT_EQ(lines().lineCount(), 2);
    line(1, u"ycxsyj"_s, u"2"_s);
    // Down on a blank last line adds no other.
    nextLine();
    goTo(2, LineField::BZSL00);
    key(Qt::Key_Down);
    EXPECT_EQ(lines().lineCount(), 3);

    goTo(1, LineField::BZSL00);
    key(Qt::Key_Insert);
    ASSERT_EQ(lines().lineCount(), 4);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(lines().value(1, LineField::WZMC00), QString());
    EXPECT_EQ(lines().value(2, LineField::WZMC00), u"一次性使用静脉输液针"_s);

    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(lines().lineCount(), 3);
    EXPECT_EQ(lines().value(1, LineField::WZMC00), u"一次性使用静脉输液针"_s);
    goTo(0, LineField::BZSL00);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lines().value(0, LineField::WZMC00), u"一次性使用静脉输液针"_s);
    EXPECT_EQ(scripted().count(Kind::Question), 0); // no question for a line
}

// The workstation's own Enter order: the start column and the walk come from the file,
// and the end of its chain starts a new line.
TEST_F(StockInWindowTest, EnterFollowsTheWorkstationsOrder)
{
    IniFile ini(QDir(programDir()).filePath(u"vozo_returnkey.ini"_s));
    ini.writeString(u"WZRK_KEY"_s, u"初始化"_s, u"物资名称"_s);
    ini.writeString(u"WZRK_KEY"_s, u"物资名称"_s, u"数量"_s);
    ini.writeString(u"WZRK_KEY"_s, u"数量"_s, u"单价(元)"_s);
    ASSERT_TRUE(ini.save());
    open();
    click(u"TBtnAdd"_s);
    header();
    EXPECT_EQ(currentCaption(), u"物资名称"_s);
    type(u"yytz"_s);
    enter();
    EXPECT_EQ(currentCaption(), u"数量"_s);
    type(u"2"_s);
    enter();
    EXPECT_EQ(currentCaption(), u"单价(元)"_s);
    enter();
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(currentCaption(), u"物资名称"_s);
    EXPECT_EQ(lines().value(0, LineField::ZJE000), u"24.00"_s);
}

// Without a file the default order is written at the first Enter and walked.
TEST_F(StockInWindowTest, DefaultEnterOrderIsWrittenAndWalked)
{
    open();
    click(u"TBtnAdd"_s);
    header();
    EXPECT_EQ(IniFile(ReturnKeyIniPath()).readString(u"WZRK_KEY"_s, u"发票号"_s), u"批准文号"_s);
    QStringList walked {currentCaption()};
    for (int i = 0; i < 4; ++i) {
        enter();
        walked << currentCaption();
    }
    EXPECT_EQ(walked,
              (QStringList {u"发票号"_s, u"批准文号"_s, u"物资名称"_s, u"规格"_s, u"型号"_s}));
}

TEST_F(StockInWindowTest, ZeroQuantityIsAskedBeforeAnythingIsWritten)
{
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"0"_s);
    nextLine();
    line(1, u"ycxsyj"_s, u"2"_s);

    scripted().answer({true}); // correct them
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"本单有记录为零，不能保存，修改吗？,是：修改，否：删除数量为零的记录！"_s);
    EXPECT_EQ(scripted().last().caption, u"询问"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Add);
    EXPECT_EQ(stockInMemory().zeroQuantityHighlight, u"Y"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);

    scripted().answer({false}); // leave the zero line out
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(checkRows(u"select WZID00, CRKSL0 from WZ_RCKMX0"_s), QStringList {u"4|100"_s});
    EXPECT_EQ(stockInMemory().zeroQuantityHighlight, u"N"_s);
}

TEST_F(StockInWindowTest, CancelAndCloseAskAboutUnsavedLines)
{
    const qlonglong doc = addDoc();
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    his().commit();
    TfrmWZ_WZRK &w = open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"1"_s);

    scripted().answer({false});
    click(u"TBtnCancel"_s);
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要取消吗？"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Add);

    scripted().answer({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要退出吗？"_s);

    scripted().answer({true});
    click(u"TBtnCancel"_s);
    EXPECT_EQ(w.editState(), StockInEditState::Browse);
    EXPECT_EQ(handOff().EditDocId, QString::number(doc));
    ASSERT_EQ(lines().lineCount(), 1);
    EXPECT_EQ(lines().value(0, LineField::WZMC00), u"医用脱脂纱布块"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);
}

// In the lookup edits over cells: the manufacturer by Space, and Esc leaves a cell
// lookup without a pick.
TEST_F(StockInWindowTest, ManufacturerLookupOverItsCell)
{
    open();
    click(u"TBtnAdd"_s);
    header();
    line(0, u"yytz"_s, u"1"_s);
    goTo(0, LineField::CJMC00);
    key(Qt::Key_Space);
    ASSERT_TRUE(child(u"IEdtCJ"_s)->isVisible());
    type(u"csws"_s);
    enter();
    EXPECT_EQ(lines().value(0, LineField::CJMC00), u"测试卫生材料有限公司"_s);
    EXPECT_EQ(lines().value(0, LineField::CJID00), u"2"_s);
    EXPECT_FALSE(child(u"IEdtCJ"_s)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &grid());

    goTo(0, LineField::WZMC00);
    type(u"y"_s);
    key(Qt::Key_Escape); // closes the pop-up
    key(Qt::Key_Escape); // leaves the lookup
    EXPECT_FALSE(child(u"IEdtWZMC"_s)->isVisible());
    EXPECT_EQ(lines().value(0, LineField::WZMC00), u"医用脱脂纱布块"_s);
}

} // namespace
