// The loss input, audit and query windows inside the main window, driven as the
// storeroom clerk and the ward's staff type, select and click.
#include "LossData.h"

#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "losses/LossLineModel.h"
#include "losses/TfrmWZ_BSDCX.h"
#include "losses/TfrmWZ_BSDSH.h"
#include "losses/TfrmWZ_BSDSR.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class LossWindowTest : public LossTest
{
protected:
    // The input window as the menu action opens it (which asks for a new document while
    // WZ_BSDSRSFLLZT is "N").
    TfrmWZ_BSDSR *openInput()
    {
        if (wzParamsNewOnOpen())
            handOff().BsdEditMode = u"ADD"_s;
        m_loss = open<TfrmWZ_BSDSR>(u"frmWZ_BSDSR"_s);
        return m_loss;
    }
    bool wzParamsNewOnOpen() const { return m_newOnOpen; }

    WzDataGrid &grid() const { return *m_loss->grid(); }
    LossLineModel &lines() const { return *m_loss->lineModel(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }

    // A line typed on the name cell: the row by the initials, Enter, the quantity, Enter
    // (to the reason), Enter (a new line).
    void line(const QString &initials, const QString &quantity)
    {
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        type(initials);
        enter();
        ASSERT_EQ(currentField(), u"CRKSL0"_s);
        type(quantity);
        enter();
        ASSERT_EQ(currentField(), u"BZ0000"_s);
        enter();
    }

    void save() { click(m_loss, u"TBtnSave"_s); }

    QString newestLoss(qlonglong dept = kStore)
    {
        return checkValue(u"select coalesce(max(RCKID0)::text, '') from WZ_RCK000"
                          " where RCKLX0 = '27' and KFBMBH = ?"_s,
                          {dept});
    }

    static void select(WzDataGrid *grid, int row)
    {
        grid->setCurrentIndex(grid->gridModel()->index(row, grid->logicalColumn(0)));
    }

    TfrmWZ_BSDSR *m_loss = nullptr;
    bool m_newOnOpen = true;
};

// A storeroom's loss typed and saved: the batch's line, checked against the stock of its
// batch number (two lines of one batch together), numbered from the out-documents'
// series; a new document follows.
TEST_F(LossWindowTest, StoreroomLossEntered)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    TfrmWZ_BSDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"报损单输入"_s);
    EXPECT_EQ(w->lossEditMode(), u"ADD"_s);
    EXPECT_TRUE(w->isStoreroom());
    EXPECT_EQ(child<QLineEdit>(w, u"IedtBMMC"_s)->text(), u"物资总库"_s);
    EXPECT_FALSE(child(w, u"IedtBMMC"_s)->isEnabled());
    EXPECT_FALSE(child(w, u"IedtBSKS"_s)->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), &grid());

    line(u"ycx"_s, u"6"_s);
    EXPECT_EQ(lines().value(0, LossField::KCID00), QString::number(syringes));
    EXPECT_EQ(lines().value(0, LossField::JCS000), u"10"_s);
    EXPECT_EQ(lines().value(0, LossField::ZJE000), u"3"_s);
    EXPECT_EQ(shown(&grid(), 0, u"ZJE000"_s), u"3.00"_s);
    line(u"ycx"_s, u"6"_s);
    save();
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"报损数量大于库存数：10!"_s});
    EXPECT_EQ(grid().currentIndex().row(), 1);
    EXPECT_EQ(currentField(), u"CRKSL0"_s);
    EXPECT_EQ(newestLoss(), QString());

    type(u"4"_s);
    enter();
    save();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"报损单保存成功！"_s});
    const QString doc = newestLoss();
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(checkValue(u"select KFBMBH || '|' || FHBMBH || '|' || trim(FHBMMC) || '|' || SHBMBH"
                         " || '|' || trim(SHBMMC) || '|' || RCKLB0 || '|' || ZTBZ00 || '|'"
                         " || RKYGBH || '|' || length(trim(RCKDH0)) || '|' || left(RCKDH0, 1)"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {doc.toLongLong()}),
              u"101|101|物资总库|101|物资总库|2|1|8801|12|2"_s);
    EXPECT_EQ(checkRows(u"select KCID00, CRKSL0, CKPFJ0, ZJE000, PH0000 from WZ_RCKMX0"
                        " where RCKID0 = ? order by RCKMXH"_s,
                        {doc.toLongLong()}),
              (QStringList {u"%1|6|0.5000|3.0000|P001"_s.arg(syringes),
                            u"%1|4|0.5000|2.0000|P001"_s.arg(syringes)}));
    // A new document is begun at once.
    EXPECT_EQ(w->lossEditMode(), u"ADD"_s);
    EXPECT_EQ(lines().lineCount(), 1);
    EXPECT_TRUE(w->isClean());
}

// With WZ_BSDSRSFLLZT other than "N" the window shows the newest entered loss; 修改 keeps
// its number and loss department and replaces its lines; a loss audited meanwhile is
// not changed.
TEST_F(LossWindowTest, NewestEnteredLossModified)
{
    setParam(u"WZ_BSDSRSFLLZT"_s, u"Y"_s);
    m_newOnOpen = false;
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong older = loss({{gauze, u"1"_s}});
    const qlonglong doc = loss({{syringes, u"2"_s}, {gauze, u"3"_s}});
    const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});

    TfrmWZ_BSDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lossEditMode(), u"BROWSE"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(doc));
    EXPECT_EQ(child<QLineEdit>(w, u"UMEdtCKDH"_s)->text(), number);
    ASSERT_EQ(lines().lineCount(), 2);

    click(w, u"TBtnEdit"_s);
    EXPECT_EQ(w->lossEditMode(), u"MODIFY"_s);
    ASSERT_TRUE(lines().setData(lines().index(0, int(LossField::CRKSL0)), u"5"_s));
    EXPECT_FALSE(w->isClean());
    save();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"报损单保存成功！"_s});
    EXPECT_EQ(w->lossEditMode(), u"BROWSE"_s);
    EXPECT_EQ(checkValue(u"select trim(RCKDH0) || '|' || SHBMBH from WZ_RCK000 where RCKID0 = ?"_s,
                         {doc}),
              number + u"|201"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}),
              (QStringList {u"5"_s, u"3"_s}));

    // Audited elsewhere meanwhile: the save changes nothing.
    click(w, u"TBtnEdit"_s);
    EXPECT_EQ(audit(doc), QString());
    scripted().clear();
    save();
    EXPECT_EQ(texts(Kind::Warning), QStringList {DocumentChangedMessage()});
    EXPECT_EQ(checkRows(u"select CRKSL0, JZJE00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {doc}),
              (QStringList {u"5|2.50"_s, u"3|3.60"_s}));
    EXPECT_EQ(status(older), u"1"_s);
    click(w, u"Btncancel"_s);
}

// A department that is not a storeroom reports losses of what it holds: the lookup
// lists its items, the stock test uses what it holds, the lines carry no batch.
TEST_F(LossWindowTest, DepartmentLoss)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"10"_s}});
    ASSERT_EQ(confirm(issue), QString());
    const qlonglong back = outDoc(u"32"_s, kWard, {{syringes, u"-2"_s}});
    ASSERT_EQ(confirm(back), QString());
    // Clinical departments may log in too.
    his().exec(u"update XT_YYXT00 set BMXZ00 = '51' where XTDM00 = 'K'"_s);
    his().commit();
    SessionValues &s = session();
    s.UserId = kWardStaff;
    s.DeptId = kWard;
    s.DeptName = u"内科"_s;

    TfrmWZ_BSDSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isStoreroom());
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"PH0000"_s)));
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"CJMC00"_s)));
    line(u"ycx"_s, u"9"_s);
    EXPECT_EQ(lines().value(0, LossField::JCS000), u"8"_s);
    EXPECT_EQ(lines().value(0, LossField::WZID00), u"1"_s);
    EXPECT_EQ(lines().value(0, LossField::KCID00), QString());
    save();
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"报损数量大于本批次库存数：8!"_s});
    ASSERT_EQ(grid().currentIndex().row(), 0);
    ASSERT_EQ(currentField(), u"CRKSL0"_s);
    type(u"8"_s);
    enter();
    save();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"报损单保存成功！"_s});
    const QString doc = newestLoss(kWard);
    EXPECT_EQ(checkRows(u"select KCID00, CJID00, WZID00, CRKSL0 from WZ_RCKMX0 where RCKID0 = ?"_s,
                        {doc.toLongLong()}),
              QStringList {u"0|0|1|8"_s});
}

// The audit window: the losses of one loss department at a time; 确认 audits the current
// one, takes its stock, offers its print and the replacement requisition; the list is
// read again.
TEST_F(LossWindowTest, AuditWindow)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong ward1 = loss({{syringes, u"4"_s}}, kWard);
    const qlonglong ward2 = loss({{syringes, u"1"_s}}, kWard);
    const qlonglong surgery = loss({{syringes, u"2"_s}}, 202);
    const QString number1 = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {ward1});

    auto *w = open<TfrmWZ_BSDSH>(u"frmWZ_BSDSH"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"报损单审核"_s);
    ASSERT_EQ(w->departmentBox()->count(), 2);
    EXPECT_EQ(w->departmentBox()->currentText(), u"内科"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"CRKSL0"_s), u"4"_s);

    scripted().answer({true, false, true}); // audit: yes; print: no; requisition: yes
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"该报损单"_s + number1 + u"将确认报损,是否继续?"_s, u"审核成功！是否打印?"_s,
                            u"是否根据配置定额生成请领单?"_s}));
    EXPECT_EQ(texts(Kind::Plain), QStringList {u"请领单保存成功！"_s});
    EXPECT_EQ(status(ward1), u"3"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_QLD000 q join WZ_QLDMX0 m on m.KSQLDH = q.KSQLDH"
                         " where q.QLZT00 = '0' and q.CKBMBH is null and m.WZSL00 = 4"_s),
              u"1"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(w->departmentBox()->currentText(), u"内科"_s);

    // A failing requisition leaves the audit committed.
    his().exec(u"create function test_refuse() returns trigger language plpgsql as"
               " $$ begin raise exception 'refused'; end $$"_s);
    his().exec(u"create trigger test_refuse before insert on WZ_QLDMX0"
               " for each row execute function test_refuse()"_s);
    his().commit();
    scripted().clear();
    scripted().answer({true, false, true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(status(ward2), u"3"_s);
    EXPECT_EQ(stock(syringes), u"5|2.50"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().last().text, u"请领单保存失败."_s);
    // 内科 has no entered loss left: the box stays on no department until one is chosen.
    EXPECT_EQ(w->departmentBox()->count(), 1);
    EXPECT_EQ(w->departmentBox()->currentIndex(), -1);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
    w->departmentBox()->setCurrentIndex(0);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);

    // 作废: the loss goes to '4', the stock stays.
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Question),
              QStringList {u"该报损单["_s
                           + checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                                        {surgery})
                           + u"]将作废,是否继续?"_s});
    EXPECT_EQ(texts(Kind::Plain), QStringList {u"报损单作废成功！"_s});
    EXPECT_EQ(status(surgery), u"4"_s);
    EXPECT_EQ(stock(syringes), u"5|2.50"_s);
    EXPECT_EQ(w->departmentBox()->count(), 0);
}

// 修改 hands the current loss to the input window, which shows it in modify state even
// when a newer one exists, and closes the audit window.
TEST_F(LossWindowTest, AuditHandsALossToTheInput)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = loss({{syringes, u"4"_s}});
    loss({{syringes, u"1"_s}}, 202);
    auto *w = open<TfrmWZ_BSDSH>(u"frmWZ_BSDSH"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    click(w, u"TBtnModify"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *input = qobject_cast<TfrmWZ_BSDSR *>(m_main->childForm(u"frmWZ_BSDSR"_s));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(m_main->childForm(u"frmWZ_BSDSH"_s), nullptr);
    EXPECT_EQ(input->lossEditMode(), u"MODIFY"_s);
    EXPECT_EQ(input->currentDocument(), QString::number(doc));
    EXPECT_EQ(input->lineModel()->lineCount(), 1);
    EXPECT_EQ(handOff().BsdEditMode, QString());
}

// The query: every status of the storeroom's losses with its name, the same list for
// the dates in either order, the lines of the current one.
TEST_F(LossWindowTest, QueryWindow)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong entered = loss({{syringes, u"1"_s}});
    const qlonglong audited = loss({{syringes, u"2"_s}, {syringes, u"1"_s}});
    const qlonglong voided = loss({{syringes, u"3"_s}});
    EXPECT_EQ(audit(audited), QString());
    LossWorkflow(*m_dm, settings(), true).voidLoss(voided);
    outDoc(u"21"_s, kWard, {{syringes, u"1"_s}}); // not a loss

    auto *w = open<TfrmWZ_BSDCX>(u"frmWZ_BSDCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"报损单查询"_s);
    WzDataGrid *list = w->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 3);
    QStringList states;
    for (int row = 0; row < 3; ++row)
        states << shown(list, row, u"ZTBZ00"_s);
    EXPECT_EQ(states, (QStringList {u"已开单"_s, u"已审核"_s, u"已作废"_s}));
    EXPECT_EQ(shown(list, 1, u"QRYGXM"_s), u"库房甲"_s);
    select(list, 1);
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 2);

    const QDate today = w->startDate()->date();
    w->startDate()->setDate(today.addDays(1));
    w->endDate()->setDate(today.addDays(-1));
    click(w, u"BtnRefresh"_s);
    EXPECT_EQ(list->gridModel()->rowCount(), 3);
    w->startDate()->setDate(today.addDays(1));
    w->endDate()->setDate(today.addDays(2));
    click(w, u"BtnRefresh"_s);
    EXPECT_EQ(list->gridModel()->rowCount(), 0);
    EXPECT_EQ(status(entered), u"1"_s);
}

} // namespace
