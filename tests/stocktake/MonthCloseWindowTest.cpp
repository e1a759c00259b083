// The monthly report and the increase/decrease summary inside the main window, as the
// storeroom clerk closes a month and opens the details of a line.
#include "MonthCloseData.h"

#include "stockout/StockOutWindows.h"

#include "printing/TfrmPreview.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/MonthReports.h"
#include "stocktake/TfrmWZ_ZJHZB0.h"
#include "stocktake/TfrmWZ_ZJMXB.h"
#include "stocktake/TfrmWZ_ZJYBB0.h"

#include "common/session/Session.h"
#include "components/ExpandComboBox.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class MonthCloseWindowTest : public MonthCloseFixture<StockOutWindowTest>
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerStocktakeWindows(registry); }

    void SetUp() override
    {
        MonthCloseFixture<StockOutWindowTest>::SetUp();
        installLayouts({u"TfrmWZ_ZJMXDY"_s, u"TfrmWZ_JSMXDY"_s, u"TfrmWZ_ZJHZDY"_s,
                        u"TfrmWZ_JSEJ_PRIV"_s, u"库存物资减少明细表"_s});
        // March and April 2024 as the database tests have them.
        makeMarch();
        makeApril();
    }

    // Previews that the next clicks open, as their texts ("grid" for a grid print).
    void expectPrints(int n)
    {
        for (int i = 0; i < n; ++i)
            scripted().onModal([this](QDialog *dialog) {
                if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                    m_prints << preview->document().texts().join(u' ');
                else if (qobject_cast<TfrmPrintGrid *>(dialog))
                    m_prints << u"grid"_s;
                return int(QDialog::Rejected);
            });
    }

    void drill(WzDataGrid *grid, int row, const QString &field, QWidget *window)
    {
        const int position = FindGridColumn(*grid, field);
        grid->setCurrentIndex(grid->gridModel()->index(row, grid->logicalColumn(position)));
        click(window, u"BtnRetail"_s);
    }

    QStringList m_prints;
};

TEST_F(MonthCloseWindowTest, ClerkClosesMarchPreliminarilyThenFormally)
{
    auto *w = open<TfrmWZ_ZJYBB0>(u"frmWZ_ZJYBB0"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"尚未进行月结转，所以没有统计结果！"_s});
    EXPECT_FALSE(child<QToolButton>(w, u"BtnFormal"_s)->isEnabled());
    click(w, u"TBtnLocate"_s);
    EXPECT_EQ(texts(Kind::Information), QStringList {u"预结成功!"_s});
    // The picker stays where it was; moved to March the lines show, both closes open.
    w->monthPicker()->setDate(QDate(2024, 3, 1));
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 6);
    EXPECT_EQ(shown(w->grid(), 5, u"LB0000"_s), u"合计"_s);
    EXPECT_EQ(shown(w->grid(), 5, u"BQJC00"_s), u"147.00"_s);
    EXPECT_TRUE(child<QToolButton>(w, u"BtnFormal"_s)->isEnabled());

    // Details: the increase of 卫生材料, the decrease of all by department, the
    // second-level decrease of 卫生材料; 期初结存 opens nothing.
    expectPrints(3);
    drill(w->grid(), 0, u"BQZJ00"_s, w);
    drill(w->grid(), 5, u"BQJS00"_s, w);
    drill(w->grid(), 0, u"BQJS00"_s, w);
    drill(w->grid(), 0, u"QCJC00"_s, w);
    ASSERT_EQ(m_prints.size(), 3) << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(m_prints[0].contains(u"库 存 物 资 增 加 明 细 表"_s));
    EXPECT_TRUE(m_prints[0].contains(u"50.00"_s)) << m_prints[0].toStdString();
    EXPECT_TRUE(m_prints[0].contains(u"48.00"_s));
    EXPECT_FALSE(m_prints[0].contains(u"80.00"_s)); // catheters are of category 2
    EXPECT_TRUE(m_prints[0].contains(u"合计： 98.00"_s)) << m_prints[0].toStdString();
    EXPECT_TRUE(m_prints[1].contains(u"内科"_s));
    EXPECT_TRUE(m_prints[1].contains(u"31.00"_s));
    EXPECT_TRUE(m_prints[2].contains(u"库存物资减少二级明细表"_s));
    EXPECT_TRUE(m_prints[2].contains(u"注射穿刺类"_s)) << m_prints[2].toStdString();
    EXPECT_TRUE(m_prints[2].contains(u"敷料类"_s)); // a named category has its column
    EXPECT_FALSE(m_prints[2].contains(u"导管类"_s)); // of category 2

    click(w, u"BtnFormal"_s);
    EXPECT_EQ(texts(Kind::Information).last(), u"正式结转成功!"_s);
    EXPECT_FALSE(child<QToolButton>(w, u"BtnFormal"_s)->isEnabled());
    EXPECT_FALSE(child<QToolButton>(w, u"TBtnLocate"_s)->isEnabled());
    EXPECT_EQ(
        checkValue(u"select count(*) from WZ_YJKCRQ where YKBMBH = 101 and JZRQ00 = '20240331'"_s),
        u"1"_s);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

// The page of a preview that the next click opens.
void nextPreview(ScriptedPresenter &presenter, RecordedDocument *into)
{
    presenter.onModal([into](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            *into = preview->document();
        return int(QDialog::Rejected);
    });
}

// The text item of a page that reads text; a default item when there is none.
PageItem textItem(const RecordedPage &page, const QString &text)
{
    for (const PageItem &item : page.textItems()) {
        if (item.text == text)
            return item;
    }
    return {};
}

// "打印(&P)" of the monthly report: the department and month as the title, the hospital's
// report name centred at the top of the page, no page number. A close the database
// refuses is told in a plain box.
TEST_F(MonthCloseWindowTest, MonthlyGridPrintAndRefusedClose)
{
    auto *w = open<TfrmWZ_ZJYBB0>(u"frmWZ_ZJYBB0"_s);
    ASSERT_NE(w, nullptr);
    click(w, u"TBtnLocate"_s);
    w->monthPicker()->setDate(QDate(2024, 3, 1));
    click(w, u"TBtnRefresh"_s);
    RecordedDocument doc;
    nextPreview(scripted(), &doc);
    click(w, u"BtnPrint"_s);
    ASSERT_FALSE(doc.isEmpty());
    const SessionValues &s = session();
    const RecordedPage &page = doc.pages.first();
    const QStringList shownTexts = page.texts();
    EXPECT_TRUE(shownTexts.contains(u"部门:"_s + s.DeptName + u"          月份:2024.03"_s))
        << shownTexts.join(u'|').toStdString();
    const PageItem header = textItem(page, s.HospitalName + u"库存物资增减月报表"_s);
    EXPECT_TRUE(header.flags & Qt::AlignHCenter) << shownTexts.join(u'|').toStdString();
    EXPECT_TRUE(shownTexts.contains(u"操作员:"_s + s.UserName));
    for (const QString &t : shownTexts)
        EXPECT_FALSE(t.startsWith(u"第"_s)) << t.toStdString();

    // April's issue dated into March after the preliminary close: the formal close is refused.
    dateDoc(m_issue3, u"20240320"_s, u"09:00:00"_s);
    scripted().clear();
    click(w, u"BtnFormal"_s);
    EXPECT_EQ(texts(Kind::Plain), QStringList {u"本月数据在预结后有变动，请重新预结！"_s});
    EXPECT_EQ(texts(Kind::Warning), QStringList());
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

// A preliminary close whose computation fails (here: cancelled by the statement time
// limit) is told as the failed operation it is, not as duplicate data.
TEST_F(MonthCloseWindowTest, FailedComputationIsToldAsAFailedOperation)
{
    auto *w = open<TfrmWZ_ZJYBB0>(u"frmWZ_ZJYBB0"_s);
    ASSERT_NE(w, nullptr);
    scripted().clear();
    his().exec(u"create function wz_test_slow() returns trigger language plpgsql as"
               " $$ begin perform pg_sleep(1); return new; end $$"_s);
    his().exec(u"create trigger wz_test_slow before insert on WZ_ZJYB00 for each row"
               " execute function wz_test_slow()"_s);
    his().exec(u"set statement_timeout = 100"_s);
    his().commit();
    click(w, u"TBtnLocate"_s);
    his().exec(u"set statement_timeout = 0"_s);
    his().commit();
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 1) << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted().shown(Kind::ErrorDialog, u"操作失败"_s, u"增减汇总统计失败！"_s))
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_ZJYB00"_s), u"0"_s);
}

// "打印(&P)" of the detail window: the categories at the top left, the dates centred, the
// page number at the right.
TEST_F(MonthCloseWindowTest, DetailGridPrintCentresItsDates)
{
    auto *w = open<TfrmWZ_ZJMXB>(u"frmWZ_ZJMXB"_s);
    ASSERT_NE(w, nullptr);
    w->startDate()->setDate(QDate(2024, 3, 1));
    w->endDate()->setDate(QDate(2024, 4, 30));
    click(w, u"TBtnRefresh"_s);
    RecordedDocument doc;
    nextPreview(scripted(), &doc);
    click(w, u"BtnPrint"_s);
    ASSERT_FALSE(doc.isEmpty());
    const RecordedPage &page = doc.pages.first();
    const PageItem dates = textItem(page, u"日期:20240301——20240430"_s);
    EXPECT_TRUE(dates.flags & Qt::AlignHCenter) << page.texts().join(u'|').toStdString();
    const PageItem categories = textItem(page, u"类别:<全部>——<全部>"_s);
    EXPECT_TRUE(categories.flags & Qt::AlignLeft) << page.texts().join(u'|').toStdString();
    EXPECT_TRUE(textItem(page, u"第: 1 页"_s).flags & Qt::AlignRight);
}

TEST_F(MonthCloseWindowTest, SummaryOverMarchForTheHospitalWithSwappedDates)
{
    auto *w = open<TfrmWZ_ZJHZB0>(u"frmWZ_ZJHZB0"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->storeroomList()->currentText(), u"<全院>"_s);
    // Before a refresh the prints do nothing.
    click(w, u"BtnPrint"_s);
    click(w, u"ToolButton1"_s);
    w->startDate()->setDate(QDate(2024, 3, 31));
    w->endDate()->setDate(QDate(2024, 3, 1));
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 6);
    EXPECT_EQ(shown(w->grid(), 5, u"SZJSL0"_s), u"178.00"_s);
    EXPECT_EQ(shown(w->grid(), 5, u"SJSSL0"_s), u"31.00"_s);
    expectPrints(4);
    drill(w->grid(), 1, u"SZJSL0"_s, w); // 101: by code
    drill(w->grid(), 1, u"SJSSL0"_s, w); // the second level of a level-2 line too
    click(w, u"BtnPrint"_s);
    click(w, u"ToolButton1"_s);
    ASSERT_EQ(m_prints.size(), 4) << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(m_prints[0].contains(u"50.00"_s));
    EXPECT_FALSE(m_prints[0].contains(u"48.00"_s));
    EXPECT_TRUE(m_prints[1].contains(u"注射穿刺类"_s));
    EXPECT_TRUE(m_prints[2].contains(u"库 存 物 资 增 减 汇 总 表"_s));
    EXPECT_TRUE(m_prints[2].contains(u"2024.03.01至2024.03.31"_s)) << m_prints[2].toStdString();
    EXPECT_EQ(m_prints[3], u"grid"_s);

    // With the department codes the decrease by department is the paged report.
    his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values ('WZ_WZZJHZSFYBMBH', 'Y')"_s);
    his().commit();
    resetMain();
    w = open<TfrmWZ_ZJHZB0>(u"frmWZ_ZJHZB0"_s);
    w->startDate()->setDate(QDate(2024, 3, 1));
    w->endDate()->setDate(QDate(2024, 3, 31));
    click(w, u"TBtnRefresh"_s);
    m_prints.clear();
    expectPrints(1);
    drill(w->grid(), 5, u"SJSSL0"_s, w);
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_TRUE(m_prints[0].contains(u"1 of 1"_s)) << m_prints[0].toStdString();
    EXPECT_TRUE(m_prints[0].contains(u"0201"_s));
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

TEST_F(MonthCloseWindowTest, DetailWindowListsReceiptsAndIssuesByMaterial)
{
    auto *w = open<TfrmWZ_ZJMXB>(u"frmWZ_ZJMXB"_s);
    ASSERT_NE(w, nullptr);
    w->startDate()->setDate(QDate(2024, 3, 1));
    w->endDate()->setDate(QDate(2024, 4, 30));
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->grid(), 0, u"RKJE00"_s), u"50.00"_s);
    EXPECT_EQ(shown(w->grid(), 0, u"CKSL00"_s), u"30"_s);
    w->categoryList()->setCurrentIndex(1); // 医用耗材
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

} // namespace
