// "退库单入库确认", "退库单入库审核" and "退库单更正" inside the main window, opened by name
// as the menus open them, driven as the storeroom clerk clicks.
#include "ReturnData.h"

#include "common/session/WzParams.h"
#include "documents/DocumentLists.h"
#include "returns/ReturnStore.h"
#include "returns/TfrmWZ_WZTKQR.h"
#include "returns/TfrmWZ_WZTKSH.h"
#include "returns/TfrmWZ_WZTKTR.h"
#include "stockout/StockOutWindows.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

namespace {

class ReturnListWindowTest : public StockOutWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerReturnWindows(registry); }

    static QList<qlonglong> listed(WzDataGrid *grid)
    {
        auto *docs = qobject_cast<DocumentListModel *>(grid->sourceModel());
        QList<qlonglong> ids;
        for (int r = 0; docs && r < docs->rowCount(); ++r)
            ids << docs->documentId(r);
        return ids;
    }

    static void pickLines(WzDataGrid *grid, const QList<int> &rows)
    {
        for (int row : rows) {
            const QRect cell
                = grid->visualRect(grid->gridModel()->index(row, grid->logicalColumn(0)));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
    }

    QString status(qlonglong doc)
    {
        return checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }

    void closeWindow(QWidget *w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

// A department's application, stored as an out-type return, goes the whole way: 修改 and
// 作废 leave it alone, 确认 posts it with the ledger under the applying department, 审核
// audits it, 更正 reverses one line and the stock is back.
TEST_F(ReturnListWindowTest, ApplicationConfirmedAuditedAndCorrected)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    setParam(u"WZ_SFQYEJKF"_s, u"Y"_s);
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    batch(3, u"10"_s, u"12.00"_s);
    const qlonglong app = returns::returnDoc(his(), u"32"_s, {{1, u"-2"_s}, {3, u"-1"_s}});
    his().exec(u"update WZ_RCK000 set FHBMBH = 201, FHBMMC = '内科', SHBMBH = 101,"
               " SHBMMC = '物资总库', BZ0000 = '内科退库申请' where RCKID0 = ?"_s,
               {app});
    his().commit();

    auto *confirmWindow = open<TfrmWZ_WZTKQR>(u"frmWZ_wztkQR"_s);
    ASSERT_NE(confirmWindow, nullptr);
    EXPECT_EQ(confirmWindow->windowTitle(), u"退库单入库确认"_s);
    ASSERT_EQ(listed(confirmWindow->documentGrid()), QList<qlonglong> {app});
    EXPECT_EQ(confirmWindow->lineGrid()->gridModel()->rowCount(), 2);
    if (const QString dir = qEnvironmentVariable("WZ_SCREENSHOT_DIR"); !dir.isEmpty())
        m_main->grab().save(dir + u"/return-confirmation.png"_s);
    scripted().clear();
    click(confirmWindow, u"TBtnModify"_s);
    click(confirmWindow, u"ToolButton1"_s);
    EXPECT_TRUE(scripted().texts().isEmpty());
    EXPECT_EQ(m_main->childForm(u"frmWZ_wztk"_s), nullptr);
    EXPECT_EQ(status(app), u"1"_s);

    confirmWindow->documentGrid()->selectAll();
    scripted().answer({true, false}); // confirm, no print
    click(confirmWindow, u"TBtnConfirm"_s);
    EXPECT_EQ(status(app), u"2"_s) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(this->stock(stock), u"12|6.00"_s);
    EXPECT_EQ(checkRows(u"select concat_ws('|', KSBMBH, WZID00, CRKSL0, RCKLB0) from WZ_KSRCMX"
                        " order by RCKMXH"_s),
              (QStringList {u"201|1|-2|1"_s, u"201|3|-1|1"_s}));
    EXPECT_TRUE(listed(confirmWindow->documentGrid()).isEmpty());
    EXPECT_TRUE(LedgerHolds(check()));
    closeWindow(confirmWindow);

    auto *auditWindow = open<TfrmWZ_WZTKSH>(u"frmWZ_wztkSH"_s);
    ASSERT_NE(auditWindow, nullptr);
    ASSERT_EQ(listed(auditWindow->documentGrid()), QList<qlonglong> {app});
    auditWindow->documentGrid()->selectAll();
    scripted().answer({true, false}); // audit, no print
    click(auditWindow, u"TBtnConfirm"_s);
    EXPECT_EQ(status(app), u"3"_s);
    closeWindow(auditWindow);

    auto *correction = open<TfrmWZ_WZTKTR>(u"frmWZ_WZTKTR"_s);
    ASSERT_NE(correction, nullptr);
    EXPECT_TRUE(listed(correction->documentGrid()).isEmpty()); // empty until 刷新
    click(correction, u"TBtnRefresh"_s);
    ASSERT_EQ(listed(correction->documentGrid()), QList<qlonglong> {app});
    scripted().clear();
    click(correction, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().texts(), QStringList {u"请先选择需要冲销的入库批次,再做冲销操作."_s});
    pickLines(correction->lineGrid(), {0});
    scripted().clear();
    scripted().answer({false}); // no print
    click(correction, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(u"冲销成功."_s)) << scripted().texts().join(u'\n').toStdString();
    const QString reversal = checkValue(u"select RCKID0 from WZ_RCK000 where GZKID0 = ?"_s, {app});
    ASSERT_FALSE(reversal.isEmpty());
    EXPECT_EQ(checkRows(u"select CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {app}),
              (QStringList {u"F"_s, u"Z"_s}));
    EXPECT_EQ(this->stock(stock), u"10|5.00"_s);
    // The list was read again: the corrected return left it, its reversal document is
    // listed in red with its line in red.
    ASSERT_EQ(listed(correction->documentGrid()), QList<qlonglong> {reversal.toLongLong()});
    const QModelIndex first = correction->documentGrid()->gridModel()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    correction->documentGrid()->setCurrentIndex(first);
    QApplication::processEvents();
    ASSERT_EQ(correction->lineGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(correction->lineGrid()->gridModel()->index(0, 0).data(Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));
    EXPECT_TRUE(LedgerHolds(check()));
}

// The automatic audit fails after the confirmation was committed: the error that
// happened is shown, the return stays confirmed with its stock, the run ends and the list
// is not read again.
TEST_F(ReturnListWindowTest, AutomaticAuditErrorIsShown)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    setParam(u"WZ_WZDJSFZDSH"_s, u"N;N;N;N;Y"_s);
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong first = returns::returnDoc(his(), u"32"_s, {{1, u"-2"_s}});
    const qlonglong second = returns::returnDoc(his(), u"32"_s, {{1, u"-1"_s}});
    // The server refuses every audit of the first return.
    his().exec(u"create function test_refuse_audit() returns trigger language plpgsql as $$"
               " begin"
               "   if new.ZTBZ00 = '3' and new.RCKID0 = %1 then"
               "     raise exception '审核被拒绝';"
               "   end if;"
               "   return new;"
               " end $$"_s.arg(first));
    his().exec(u"create trigger test_refuse_audit before update on WZ_RCK000"
               " for each row execute function test_refuse_audit()"_s);
    his().commit();

    auto *w = open<TfrmWZ_WZTKQR>(u"frmWZ_wztkQR"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(listed(w->documentGrid()), (QList<qlonglong> {second, first}));
    w->documentGrid()->selectAll();
    scripted().clear();
    scripted().answer({true, false, true, false}); // each: confirm, no print
    click(w, u"TBtnConfirm"_s);
    // The newer number stands first: the second return is confirmed and audited, then the
    // first is confirmed and its audit refused.
    EXPECT_EQ(status(second) + status(first), u"32"_s) << scripted().texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    EXPECT_THAT(scripted().last().text.toStdString() + scripted().last().details.toStdString(),
                ::testing::HasSubstr("审核被拒绝"));
    EXPECT_EQ(this->stock(stock), u"13|6.50"_s);
    EXPECT_EQ(listed(w->documentGrid()), (QList<qlonglong> {second, first})); // not read again
    EXPECT_TRUE(LedgerHolds(check()));
}

// Site variant "3": the confirmation date is the one picked for the row and no print is
// offered. Mode "N": none of the three windows opens, each says why.
TEST_F(ReturnListWindowTest, ChosenDateAndMissingMode)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    setParam(u"WZ_YYGXH"_s, u"3"_s);
    batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = returns::returnDoc(his(), u"32"_s, {{1, u"-2"_s}});
    auto *w = open<TfrmWZ_WZTKQR>(u"frmWZ_wztkQR"_s);
    ASSERT_NE(w, nullptr);
    auto *date = child<QDateEdit>(w, u"RKDate"_s);
    ASSERT_TRUE(date->isVisible());
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(0, 0));
    const QDate picked = date->date().addDays(-3);
    date->setDate(picked);
    w->documentGrid()->selectAll();
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(checkValue(u"select ZTBZ00 || '|' || QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}),
              u"2|"_s + picked.toString(u"yyyyMMdd"_s));
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Question).size(), 1);
    EXPECT_TRUE(LedgerHolds(check()));
    closeWindow(w);

    wzParams().WZ_WZTKZHTKXS = u"N"_s;
    scripted().clear();
    for (const QString &name : {u"frmWZ_wztkQR"_s, u"frmWZ_wztkSH"_s, u"frmWZ_WZTKTR"_s}) {
        OpenChildForm(name);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(m_main->childForm(name), nullptr) << name.toStdString();
    }
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Error),
              (QStringList(3, u"系统参数WZ_WZTKZHTKXS设置有误！"_s)));
}

// The correction's list as a table of cases: audited on the cut-off date not listed, the
// next day listed; WZ_JZRCK_GZCZ "Y" lists the older one too; WZ_YQRWSH_GZCZ "N" leaves
// out what is only confirmed. An out-type return whose stock went out again is refused
// with the material named and nothing changes.
TEST_F(ReturnListWindowTest, CorrectionListAndRefusal)
{
    setParam(u"WZ_WZTKZHTKXS"_s, u"1"_s);
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    const ReturnSettings s = [] {
        ReturnSettings r;
        r.userId = kClerk;
        r.deptId = kStore;
        return r;
    }();
    auto confirmed = [&](const QString &units) {
        const qlonglong doc = returns::returnDoc(his(), u"32"_s, {{1, units}});
        ConfirmReturn(his(), doc, s);
        return doc;
    };
    const qlonglong onCutOff = confirmed(u"-1"_s);
    const qlonglong after = confirmed(u"-2"_s);
    const qlonglong unaudited = confirmed(u"-3"_s);
    AuditReturn(his(), onCutOff, s);
    AuditReturn(his(), after, s);
    const QString yesterday
        = checkValue(u"select to_char(clock_timestamp() - interval '1 day', 'YYYYMMDD')"_s);
    his().exec(u"update WZ_RCK000 set SHRQ00 = ? where RCKID0 = ?"_s, {yesterday, onCutOff});
    his().exec(u"insert into WZ_ZJYB00 (JZRQ00, ZTBZ00, YKBMBH) values (?, '1', ?)"_s,
               {yesterday, kStore});
    his().commit();

    struct Case
    {
        const char *closedToo; // WZ_JZRCK_GZCZ
        const char *confirmedToo; // WZ_YQRWSH_GZCZ
        QList<qlonglong> shown; // newest number first
    };
    const Case cases[] = {
        {"N", "N", {after}},
        {"N", "Y", {unaudited, after}},
        {"Y", "N", {after, onCutOff}},
    };
    for (const Case &c : cases) {
        resetMain();
        his().exec(u"delete from XT_XTCS00 where NAME00 in ('WZ_JZRCK_GZCZ', 'WZ_YQRWSH_GZCZ')"_s);
        his().commit();
        setParam(u"WZ_JZRCK_GZCZ"_s, QString::fromLatin1(c.closedToo));
        setParam(u"WZ_YQRWSH_GZCZ"_s, QString::fromLatin1(c.confirmedToo));
        auto *w = open<TfrmWZ_WZTKTR>(u"frmWZ_WZTKTR"_s);
        ASSERT_NE(w, nullptr);
        click(w, u"TBtnRefresh"_s);
        EXPECT_EQ(listed(w->documentGrid()), c.shown) << c.closedToo << c.confirmedToo;
    }

    // All but 1 of the stock goes out again: the return of 2 can no longer be taken back.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{stock, u"15"_s}});
    ASSERT_EQ(confirm(issue), QString());
    const QString before = this->stock(stock);
    auto *w = qobject_cast<TfrmWZ_WZTKTR *>(m_main->childForm(u"frmWZ_WZTKTR"_s));
    ASSERT_NE(w, nullptr);
    click(w, u"TBtnRefresh"_s);
    const int row = listed(w->documentGrid()).indexOf(after);
    ASSERT_GE(row, 0);
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(row, 0));
    QApplication::processEvents();
    pickLines(w->lineGrid(), {0});
    scripted().clear();
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_FALSE(scripted().shown(u"冲销成功."_s));
    const QString name
        = checkValue(u"select trim(WZMC00) from WZ_RCKMX0 where RCKID0 = ?"_s, {after});
    EXPECT_TRUE(scripted().texts().join(u'\n').contains(name)) << name.toStdString();
    EXPECT_EQ(this->stock(stock), before);
    EXPECT_EQ(status(after), u"3"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 = ?"_s, {after}), u"0"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
