// The frame of the document query windows, over lines the test makes up: the tool row
// and filters it builds, the category cascade, the lines' records and red, and its keys.
#include "components/ExpandComboBox.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentListFrame.h"
#include "support/KeyInput.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A small list window put together from the frame's own building calls, with fixed lines and
// counters for refresh and print. The using lines and start() and end() open members of the base
// that the tests couldn't reach otherwise.
class ProbeList : public DocumentListFrame
{
public:
    ProbeList() : DocumentListFrame(u"frmProbe"_s, u"测试查询"_s, nullptr)
    {
        // Buttons stand in the order these calls add them: BtnPrint comes between the search tools
        // and BtnHelp because addTool() is called between the two. A tool moved here changes the
        // list that BuildsToolsFiltersAndLines expects.
        addSearchTools();
        addTool(u"BtnPrint"_s, u"打印(&P)"_s, &ProbeList::print);
        addClosingTools(true);
        QHBoxLayout *row = addFilterRow();
        addDateRange(row, u"测试日期"_s, u"StartDate"_s, u"EndDate"_s);
        addCategoryFilters(row);
        reversed = addRefreshBox(row, u"ChkCxbz"_s, u"显示被冲"_s, true);
        // Has to run before the addWidget() call below, which places the m_lineGrid it sets up.
        // The query model has the window as its parent and is deleted with it.
        makeLineGrid(this,
                     {ReadOnlyColumn(u"RCKDH0"_s, u"单号"_s, 100),
                      ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133)},
                     new QSqlQueryModel(this));
        m_root->addWidget(m_lineGrid, 1);
        finishTools();
    }

    // Three lines for three cases: 31 has blanks around its number to show trimming, 32 is
    // reversed with 'F', and the one with RCKID0 0 belongs to no document. The count goes up
    // first, so a call counts even when the query fails.
    void BtnRefreshClick() override
    {
        ++refreshes;
        m_wholeLines->setQuery(hisDb().select(
            u"select * from (values (31::bigint, ' R0031 ', '纱布', 'Z', '3'),"
            " (32::bigint, 'R0032', '棉签', 'F', '5'), (0::bigint, 'R0000', '空', 'Z', '1'))"
            " as t(RCKID0, RCKDH0, WZMC00, CXBZ00, ZTBZ00)"_s));
    }

    // Fills the dates and categories but reads no lines, so the grid is empty until a test
    // refreshes and the counter starts at 0.
    void FormShow() override
    {
        showToday();
        fillCategoryFilters(hisDb());
    }

    using DocumentListFrame::categoryPrefix;
    using DocumentListFrame::currentLineDocument;
    using DocumentListFrame::currentLineValue;
    using DocumentListFrame::lineReversed;
    QDateEdit *start() const { return m_startDate; }
    QDateEdit *end() const { return m_endDate; }

    void print() { ++prints; }

    int refreshes = 0;
    int prints = 0;
    QCheckBox *reversed = nullptr;
};

class DocumentListFrameTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        scripted().clear();
        m_window = std::make_unique<ProbeList>();
        m_window->resize(1000, 600);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void TearDown() override
    {
        // The window goes before the base class cleans up, since its line model may still hold a
        // query on the database session.
        m_window.reset();
        DbTest::TearDown();
    }

    template<class T> T *child(const QString &name) const
    {
        T *c = m_window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    std::unique_ptr<ProbeList> m_window;
};

} // namespace

TEST_F(DocumentListFrameTest, BuildsToolsFiltersAndLines)
{
    ProbeList &w = *m_window;
    EXPECT_EQ(w.windowTitle(), u"测试查询"_s);
    EXPECT_TRUE(w.startMaximized());
    QStringList buttons;
    for (const QToolButton *b : w.findChildren<QToolButton *>())
        buttons << b->objectName();
    EXPECT_EQ(buttons, (QStringList {u"TBtnLocate"_s, u"BtnRefresh"_s, u"BtnSelect"_s,
                                     u"BtnPrint"_s, u"BtnHelp"_s, u"BtnExit"_s, u"Navigator1"_s,
                                     u"Navigator2"_s, u"Navigator3"_s, u"Navigator4"_s}));
    QStringList labels;
    for (const QLabel *l : w.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList {u"测试日期"_s, u"(&1)"_s, u"--"_s, u"(&2)"_s, u"物资类别"_s,
                                    u"二级类别"_s, u"三级类别"_s}));
    EXPECT_EQ(w.start()->objectName(), u"StartDate"_s);
    EXPECT_EQ(w.start()->date(), QDate::currentDate());
    EXPECT_EQ(w.lineGrid()->objectName(), u"DBGridEh1"_s);
    // makeLineGrid() is the one grid call the probe makes, so there is no second grid and the
    // getter gives null.
    EXPECT_EQ(w.documentGrid(), nullptr);

    // The check boxes and the refresh button read the list again.
    child<QToolButton>(u"BtnRefresh"_s)->click();
    // The box was built checked, so one click unchecks it and reads the list again; with the
    // button's click before it that makes two refreshes.
    w.reversed->click();
    EXPECT_EQ(w.refreshes, 2);
    child<QToolButton>(u"BtnPrint"_s)->click();
    child<QToolButton>(u"BtnHelp"_s)->click();
    EXPECT_EQ(w.prints, 1);
    EXPECT_FALSE(w.reversed->isChecked());
}

TEST_F(DocumentListFrameTest, CategoryCascade)
{
    ProbeList &w = *m_window;
    auto *level1 = child<TExpandComboBox>(u"ECmb_WZSX"_s);
    auto *level2 = child<TExpandComboBox>(u"ECmb_EJLB"_s);
    auto *level3 = child<TExpandComboBox>(u"ECmb_SJLB"_s);
    EXPECT_EQ(level1->count(), 3);
    EXPECT_EQ(level1->currentText(), u"<全部>"_s);
    // Until a level above is chosen, the lower boxes hold a single entry, and <全部> on the first
    // level gives an empty prefix.
    EXPECT_EQ(level2->count(), 1);
    EXPECT_EQ(level3->count(), 1);
    EXPECT_EQ(w.categoryPrefix(), QString());

    level1->setCurrentIndex(level1->findText(u"卫生材料"_s));
    ASSERT_EQ(level2->count(), 3); // <全部>, 注射穿刺类, 敷料类
    EXPECT_EQ(w.categoryPrefix(), u"1"_s);
    // A choice on a lower level lengthens the prefix of the one above: 1 becomes 102 with 敷料类 and
    // then 10201 with the third level.
    level2->setCurrentIndex(level2->findText(u"敷料类"_s));
    EXPECT_EQ(w.categoryPrefix(), u"102"_s);
    ASSERT_EQ(level3->count(), 2);
    level3->setCurrentIndex(1);
    EXPECT_EQ(w.categoryPrefix(), u"10201"_s);
    // A new first level resets the levels below it.
    level1->setCurrentIndex(0);
    EXPECT_EQ(level3->count(), 1);
    EXPECT_EQ(w.categoryPrefix(), QString());
}

TEST_F(DocumentListFrameTest, LinesRecordsAndRed)
{
    ProbeList &w = *m_window;
    w.BtnRefreshClick();
    WzGridModel *lines = w.lineGrid()->gridModel();
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_FALSE(w.lineReversed(0));
    EXPECT_TRUE(w.lineReversed(1));
    // Row 7 lies beyond the three lines and counts as not reversed instead of failing.
    EXPECT_FALSE(w.lineReversed(7));
    // Without a current line no value, and the document is the first line's.
    w.lineGrid()->setCurrentIndex(QModelIndex());
    EXPECT_EQ(w.currentLineValue(u"RCKDH0"_s), QString());
    const auto first = w.currentLineDocument();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, 31);
    EXPECT_EQ(first->status, u"3"_s);

    w.lineGrid()->setCurrentIndex(lines->index(1, 0));
    EXPECT_EQ(w.currentLineValue(u"RCKDH0"_s), u"R0032"_s);
    EXPECT_EQ(w.currentLineDocument()->id, 32);
    w.lineGrid()->setCurrentIndex(lines->index(0, 0));
    EXPECT_EQ(w.currentLineValue(u"RCKDH0"_s), u"R0031"_s); // trimmed
    // A line without a document has none.
    w.lineGrid()->setCurrentIndex(lines->index(2, 0));
    // The line has a number and status '1', yet its RCKID0 of 0 is enough to make it count as
    // having no document.
    EXPECT_FALSE(w.currentLineDocument().has_value());
}

TEST_F(DocumentListFrameTest, KeysToTheDatesAndOutOfTheGrid)
{
    ProbeList &w = *m_window;
    w.BtnRefreshClick();
    WzGridModel *lines = w.lineGrid()->gridModel();
    w.lineGrid()->setFocus();
    deliverKey(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.start());
    deliverKey(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.end());

    // Shift+Tab on a later cell stays in the grid, on the first one goes to the end date.
    w.lineGrid()->setFocus();
    // logicalColumn(0) gives the model column behind the first one shown. On row 1 there is still
    // a row above to step back to, so the grid keeps the focus; row 0 has no cell before it.
    w.lineGrid()->setCurrentIndex(lines->index(1, w.lineGrid()->logicalColumn(0)));
    deliverKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.lineGrid());
    w.lineGrid()->setCurrentIndex(lines->index(0, w.lineGrid()->logicalColumn(0)));
    deliverKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.end());
}
