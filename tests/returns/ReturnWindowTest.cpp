// The return input inside the main window, driven as the storeroom clerk types, picks
// and clicks.
#include "ReturnData.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "app/MainActions.h"
#include "common/session/WzParams.h"
#include "returns/ReturnLineModel.h"
#include "returns/TfrmWZ_WZTK.h"
#include "stockout/StockOutWindows.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class ReturnWindowTest : public StockOutWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerReturnWindows(registry); }

    TfrmWZ_WZTK *openInput()
    {
        m_window = open<TfrmWZ_WZTK>(u"frmWZ_wztk"_s);
        return m_window;
    }
    WzDataGrid &grid() const { return *m_window->grid(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }

    // The ward picked in 退库科室 by its initials; Enter goes on to 退库人, Enter to the grid.
    void pickWard()
    {
        auto *dept = child<TInputEditBDE>(m_window, u"IEdtTKKS"_s);
        dept->setFocus();
        type(u"nk"_s);
        enter();
        enter();
    }

    // A line typed on the name cell: the material by its initials, the quantity and the
    // price, then Enter past the last typed column.
    void line(const QString &initials, const QString &quantity, const QString &price)
    {
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        type(initials);
        enter();
        type(quantity);
        enter();
        type(price);
        for (int i = 0; i < 4; ++i)
            enter();
    }

    QString newest(const QString &type)
    {
        return checkValue(u"select coalesce(max(RCKID0)::text, '') from WZ_RCK000 where RCKLX0 = ?"_s,
                          {type});
    }

    TfrmWZ_WZTK *m_window = nullptr;
};

// Without a return mode neither the menu action nor a hand-over opens the window.
TEST_F(ReturnWindowTest, NoReturnModeNoWindow)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"0"_s);
    TfrmWZ_WZTK *w = openInput();
    ASSERT_NE(w, nullptr);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    wzParams().WZ_WZTKZHTKXS = u"N"_s;
    EXPECT_EQ(PrepareBusinessAction(u"R_TKDSR_C"_s), QString());
    OpenChildForm(u"frmWZ_wztk"_s);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(texts(Kind::Error), (QStringList(2, u"系统参数WZ_WZTKZHTKXS设置有误！"_s)));
    EXPECT_EQ(m_main->childForm(u"frmWZ_wztk"_s), nullptr);
}

// Mode "0": the ward returns two packages of ten at 25.00 in packages; confirmed right
// after saving, the stock goes back, the window shows the saved document in browse.
TEST_F(ReturnWindowTest, PackageReturnSavedAndConfirmed)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"0"_s);
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    TfrmWZ_WZTK *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"物资退库"_s);
    EXPECT_FALSE(child(w, u"EcombTKLX"_s)->isVisible());
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"CRKSL0"_s)));
    click(w, u"TBtnAdd"_s);
    pickWard();
    EXPECT_EQ(child<QLineEdit>(w, u"IEdtFHBMBH"_s)->text(), u"201"_s);
    EXPECT_EQ(child<TExpandComboBox>(w, u"ECmbTKR"_s)->currentValue(), u"8802"_s);
    ASSERT_EQ(QApplication::focusWidget(), &grid());
    line(u"yytz"_s, u"2"_s, u"25.00"_s);
    EXPECT_EQ(w->lineModel()->value(0, RtField::ZJE000), u"50.00"_s);
    EXPECT_FALSE(w->isClean());

    // WZ_SCREENSHOT_DIR: where the window as the clerk sees it is saved.
    if (const QString dir = qEnvironmentVariable("WZ_SCREENSHOT_DIR"); !dir.isEmpty())
        m_main->grab().save(dir + u"/return-input.png"_s);
    scripted().answer({true, false}); // confirm, no print
    click(w, u"TBtnSave"_s);
    const QString doc = newest(u"07"_s);
    ASSERT_FALSE(doc.isEmpty()) << scripted().texts().join(u'\n').toStdString();
    const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                                      {doc.toLongLong()});
    EXPECT_EQ(texts(Kind::Information), QStringList {u"退库单[%1]保存成功！"_s.arg(number)});
    EXPECT_EQ(checkValue(u"select ZTBZ00 || '|' || FHBMBH || '|' || SHBMBH from WZ_RCK000"
                         " where RCKID0 = ?"_s,
                         {doc.toLongLong()}),
              u"2|201|101"_s);
    EXPECT_EQ(checkValue(u"select concat_ws('|', CRKSL0, CGJ000, BZDJ00, ZJE000, KCID00 is not null)"
                         " from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {doc.toLongLong()}),
              u"20|2.5|25.00|50.00|t"_s);
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 3"_s), u"20"_s);
    EXPECT_EQ(w->editState(), ReturnEditState::Browse);
    EXPECT_TRUE(w->isClean());
}

// A document saved without confirming stays entered: 修改 takes it, a confirmation on
// another workstation meanwhile makes the save refuse with nothing written, and 删除 of
// a confirmed document is refused.
TEST_F(ReturnWindowTest, ModifyAfterConfirmationIsRefused)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    const qlonglong doc = returns::returnDoc(his(), u"32"_s, {{1, u"-3"_s}});
    his().exec(u"update WZ_RCK000 set CGYGBH = ? where RCKID0 = ?"_s, {kWardStaff, doc});
    his().commit();
    TfrmWZ_WZTK *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentDocument(), QString::number(doc));
    EXPECT_EQ(w->lineModel()->lineCount(), 1);
    click(w, u"ToolButton1"_s);
    ASSERT_EQ(w->editState(), ReturnEditState::Modify);
    EXPECT_EQ(returns::setStatus(his(), doc, u"2"_s), QString());
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"单据已被其他用户修改，请刷新后重试！"_s});
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"1"_s);
    click(w, u"TBtnCancel"_s);
    // The confirmed document is no longer shown; nothing is open.
    EXPECT_EQ(w->currentDocument(), QString());
    EXPECT_EQ(w->lineModel()->lineCount(), 0);
}

// A delete the database refuses warns, as the window's other refusals do, and leaves
// the document shown and stored.
TEST_F(ReturnWindowTest, RefusedDeleteWarnsAndKeepsTheDocument)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    const qlonglong doc = returns::returnDoc(his(), u"32"_s, {{1, u"-3"_s}});
    TfrmWZ_WZTK *w = openInput();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->currentDocument(), QString::number(doc));
    returns::expectRefusedDelete(his(), w, [w] { return w->currentDocument(); }, doc);
    EXPECT_EQ(w->lineModel()->lineCount(), 1);
}

} // namespace
