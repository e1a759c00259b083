// The stock-in query and the stock-in journal on the offscreen platform: filters typed
// and chosen in the panel, the lists and their footers.

#include "StockInQueryData.h"

#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/PagedQueryModel.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridHeader.h"
#include "components/WzGridModel.h"
#include "stockin/TfrmWZ_WZRKCX.h"
#include "stockin/TfrmWZ_WZRKMX.h"
#include "printing/PrintSheet.h"
#include "printing/TfrmPreview.h"
#include "printing/TfrmPrintGrid.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Fixture for both windows. A test opens one window with open(), drives it by the object names of
// its widgets through child(), click() and choose(), and reads the grid back as short texts with
// shown() and footer(). Dialogs go to the scripted presenter instead of waiting for a user, so an
// empty list of its entries at the end of a test means that no dialog came up.
class StockInQueryWindowTest : public StockInQueryData
{
protected:
    // The base has to be set up first. Department and user are set before a test opens its window,
    // and clearing the presenter lets each test count its dialogs from zero.
    void SetUp() override
    {
        StockInQueryData::SetUp();
        session().DeptId = kStore;
        session().UserId = kUser;
        scripted().clear();
        standardSet();
    }

    // The window goes before the base takes down what it set up. If the test already closed it,
    // the QPointer is null and the delete does nothing. No event loop runs here, so objects
    // waiting on deleteLater() need the explicit sendPostedEvents().
    void TearDown() override
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StockInQueryData::TearDown();
    }

    // Remembers the window for the helpers, which from then on look only into the latest one. The
    // fixed size gives header clicks a known geometry. An EXPECT is used because a gtest ASSERT
    // cannot stand in a function that returns a value.
    template<class Window> Window *open()
    {
        auto *w = new Window;
        m_window = w;
        w->resize(1200, 700);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    // Searches the window's whole widget tree for this type and object name. A missing widget is
    // recorded as a failure and null is returned, so callers should name a widget that exists in
    // the open window.
    template<class T> T *child(const QString &name) const
    {
        T *c = m_window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // Changes the two edits and presses nothing: a test must click the refresh button or a check
    // box afterwards to see the new range.
    void setDates(const QDate &start, const QDate &end)
    {
        child<QDateEdit>(u"DTPStart"_s)->setDate(start);
        child<QDateEdit>(u"DTPEnd"_s)->setDate(end);
    }

    // QAbstractButton covers tool buttons, check boxes and radio buttons alike, so a click on a
    // check box toggles it. A failed ASSERT leaves just this helper, and the test goes on.
    void click(const QString &name)
    {
        auto *button = m_window->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks by the exact visible text and not by the value. Setting the index lets the window
    // react as to a user's choice, but choosing the entry that is already current signals no
    // change.
    void choose(const QString &comboName, const QString &text)
    {
        auto *combo = child<TExpandComboBox>(comboName);
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }

    // Gives each entry as text and stored value, such as "采购入库=01". An entry without a value shows
    // as "text=" because value() returns an empty default beyond the end of the list.
    static QStringList comboTexts(const TExpandComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i) + u'=' + combo->Values().value(i);
        return texts;
    }

    // The rows the grid shows: the document's name, ":" and the field's stored value.
    QStringList shown(const WzDataGrid *grid, const QString &field)
    {
        // The document list is a query model, the line list a paged one.
        auto *source = qobject_cast<QSqlQueryModel *>(grid->sourceModel());
        // One of the two casts is expected to succeed; the paged model is used whenever the first
        // gives null.
        auto *paged = qobject_cast<PagedQueryModel *>(grid->sourceModel());
        QStringList rows;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r) {
            // Grid rows can be fewer than model rows once the grid's own filter is set, so the row
            // is mapped back before the record is read.
            const int row = grid->gridModel()->sourceRow(r);
            const QSqlRecord rec = source ? source->record(row) : paged->record(row);
            // Where the record has no RCKID0, the id is taken from the document number without its
            // first character. A number made of one letter and 0000012 would give 12.
            const qlonglong id = rec.indexOf(u"RCKID0"_s) >= 0
                ? rec.value(u"RCKID0"_s).toLongLong()
                : rec.value(u"RCKDH0"_s).toString().mid(1).toLongLong();
            // An id missing from m_names appears as its plain number, so an unexpected document is
            // visible in the failure text.
            rows << m_names.value(id, QString::number(id)) + u':'
                    + rec.value(field).toString().trimmed();
        }
        return rows;
    }

    // Returns the index in the model's column list, which need not be the position on screen. An
    // unknown field is a test failure and gives -1.
    static int column(const WzDataGrid *grid, const QString &field)
    {
        const QList<WzGridColumn> &columns = grid->gridModel()->columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].fieldName == field)
                return c;
        }
        ADD_FAILURE() << "no column " << field.toStdString();
        return -1;
    }

    static QString footer(const WzDataGrid *grid, const QString &field)
    {
        return grid->gridModel()->footerText(column(grid, field));
    }

    // Visibility is asked by position in the grid, so the model column is translated first.
    static bool columnShown(const WzDataGrid *grid, const QString &field)
    {
        return grid->isGridColumnVisible(grid->columnPosition(column(grid, field)));
    }

    // Presses the print button and keeps the sheet the grid-print window shows.
    PrintSheet printedSheet(const QString &button, TPrivateReportInfo *info = nullptr)
    {
        PrintSheet sheet;
        // The modal handler runs while the click is being handled, so the sheet is filled by the
        // time click() returns. If no grid-print window opens, the sheet stays as constructed.
        // Rejected closes the dialog without going on to print.
        scripted().onModal([&](QDialog *dialog) {
            if (auto *print = qobject_cast<TfrmPrintGrid *>(dialog)) {
                sheet = print->sheet();
                if (info)
                    *info = print->reportInfo();
            }
            return int(QDialog::Rejected);
        });
        click(button);
        return sheet;
    }

    // A QPointer becomes null when the window deletes itself, which the close test and TearDown()
    // rely on.
    QPointer<QWidget> m_window;
};

// ---------------------------------------------------------------- 消耗品入库查询

TEST_F(StockInQueryWindowTest, QueryOpensWithItsFiltersAndTodaysList)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    EXPECT_EQ(w->objectName(), u"frmWZ_WZRKCX"_s);
    EXPECT_EQ(w->windowTitle(), u"消耗品入库查询"_s);
    EXPECT_TRUE(w->startMaximized());
    const QString opened = child<QDateEdit>(u"DTPStart"_s)->date().toString(u"yyyyMMdd"_s);
    EXPECT_TRUE(isServerDateOfTest(opened)) << opened.toStdString();
    EXPECT_EQ(child<QDateEdit>(u"DTPEnd"_s)->date(), child<QDateEdit>(u"DTPStart"_s)->date());
    // The value "-1" stands for all types, the same value that the query in
    // StockInQueryViewsTest.cpp compares with to switch its type condition off.
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmbRKLX"_s)),
              (QStringList {u"全部=-1"_s, u"采购入库=01"_s, u"退货入库=02"_s, u"库房领入=03"_s,
                            u"盘盈入库=04"_s, u"捐赠入库=05"_s, u"其他入库=06"_s, u"退库=07"_s}));
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_WZSX"_s)),
              (QStringList {u"<全部>="_s, u"卫生材料=1"_s, u"医用耗材=2"_s}));
    // The two lower levels start with nothing but the entry for all; they are filled when the
    // level above is chosen.
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)), QStringList {u"<全部>="_s});
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_SJLB"_s)), QStringList {u"<全部>="_s});
    EXPECT_FALSE(child<QCheckBox>(u"CheckBoxZero"_s)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(u"CheckBoxReversed"_s)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(u"CheckBoxZB"_s)->isChecked());
    // The invoice state is not offered by default, and its column not shown.
    EXPECT_TRUE(child<TExpandComboBox>(u"ECmbFPQK"_s)->isHidden());
    EXPECT_FALSE(columnShown(w->lineGrid(), u"FPDWQK"_s));
    EXPECT_TRUE(w->documentGrid()->isHidden());
    // Both the current line's document and the list print.
    EXPECT_TRUE(child<QToolButton>(u"BtnPrint"_s)->isEnabled());
    EXPECT_TRUE(child<QToolButton>(u"ToolButton1"_s)->isEnabled());

    // The list of today was read on opening: the test's stock-ins are all of 2024.
    EXPECT_TRUE(w->lineGrid()->gridModel()->isOpen());
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(scripted().entries().size(), 0);
}

// 打印(&P) prints the current line's document: a corrected one as its reversal note.
TEST_F(StockInQueryWindowTest, QueryPrintsTheCurrentLinesDocument)
{
    session().HospitalShortName = u"测试一院"_s;
    // Status 5 is the corrected one, and it decides the title that is expected below.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '5' where RCKID0 = ?"_s, {d1});
    his().commit();
    auto *w = open<TfrmWZ_WZRKCX>();
    // The one-day range makes a line of d1 the current one after reading. With the whole month,
    // the list would start with d3.
    setDates(QDate(2024, 1, 5), QDate(2024, 1, 5));
    click(u"BtnRefresh"_s);
    ASSERT_GT(w->lineGrid()->gridModel()->rowCount(), 0);
    QStringList titles;
    scripted().onModal([&titles](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            titles << preview->document().texts().first().trimmed();
        return int(QDialog::Rejected);
    });
    click(u"BtnPrint"_s);
    // Comparing the whole list also proves that the preview opened exactly once. The title is the
    // hospital's short name followed by the name of the note.
    EXPECT_EQ(titles, QStringList {u"测试一院库存物资入库冲销单"_s});
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 0);
}

// Footers sum what the grid shows: after every new reading, and under the grid's own
// filter.
TEST_F(StockInQueryWindowTest, QueryListsTheRangeWithFootersOfTheShownRows)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    WzDataGrid *grid = w->lineGrid();
    // The start lies after the end on purpose: the window must still list the whole of January.
    setDates(QDate(2024, 1, 31), QDate(2024, 1, 1));
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s),
              (QStringList {u"d3:1"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s, u"d1:2"_s}));
    EXPECT_EQ(footer(grid, u"ZTBZ00"_s), u"合计："_s);
    // The footer of RCKBMC counts rows, while those of CRKSL0 and ZJE000 add up: 1 + 4 + 5 + 3 + 2
    // = 15.
    EXPECT_EQ(footer(grid, u"RCKBMC"_s), u"5"_s);
    EXPECT_EQ(footer(grid, u"CRKSL0"_s), u"15"_s);
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"344.00"_s);

    // The check boxes read at once.
    click(u"CheckBoxReversed"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s}));
    EXPECT_EQ(footer(grid, u"RCKBMC"_s), u"4"_s);
    // Hiding the reversed line d1:2 takes its 24.00 out of the sum, 344.00 - 24.00 = 320.00, and
    // lowers the count from 5 to 4.
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"320.00"_s);
    click(u"CheckBoxZero"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s),
              (QStringList {u"d3:1"_s, u"d3:0"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s}));
    click(u"CheckBoxZB"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), QStringList {u"d2:5"_s});
    EXPECT_EQ(footer(grid, u"CRKSL0"_s), u"5"_s);
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"40.00"_s);
    // Switched off again so that the filter below works on the five rows read before, zero line
    // included and reversed line left out.
    click(u"CheckBoxZB"_s);

    // The grid's own filter narrows the rows and the footers with them.
    grid->gridModel()->addFilterCondition(
        {u"WZMC00"_s, u"物品名称"_s, FilterType::Text, u"注射器"_s, {}});
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d1:3"_s}));
    EXPECT_EQ(footer(grid, u"CRKSL0"_s), u"4"_s);
    // The two syringe lines hold 1 and 3 packages at 50.00, which makes 50.00 + 150.00.
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"200.00"_s);
    EXPECT_EQ(footer(grid, u"RCKBMC"_s), u"2"_s);
    // A new reading clears it.
    click(u"CheckBoxReversed"_s);
    // These two clicks bring the boxes back to their opening state, reversed lines in and zero
    // lines out, so the five rows of the first reading return.
    click(u"CheckBoxZero"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 5);
    EXPECT_TRUE(grid->gridModel()->filterConditions().isEmpty());

    // Status names through the pick list; reversed lines drawn in red.
    const int status = column(grid, u"ZTBZ00"_s);
    // Row 1 belongs to d2, which is audited, and row 0 to d3, which is only confirmed. The cell
    // shows the name although the field stores a code.
    EXPECT_EQ(grid->gridModel()->data(grid->gridModel()->index(1, status)).toString(), u"已审核"_s);
    EXPECT_EQ(grid->gridModel()->data(grid->gridModel()->index(0, status)).toString(), u"已确认"_s);
    const int date = column(grid, u"QRRQ00"_s);
    EXPECT_EQ(grid->gridModel()->data(grid->gridModel()->index(0, date)).toString(),
              u"2024.01.20"_s);
    QList<bool> reversed;
    for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
        reversed << w->isLineReversed(r);
    // Just the last row, d1:2, counts as reversed; it is the line that the check box hid above.
    EXPECT_EQ(reversed, (QList<bool> {false, false, false, false, true}));
    EXPECT_EQ(scripted().entries().size(), 0);
}

TEST_F(StockInQueryWindowTest, QueryTypeAndSupplierFilters)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    WzDataGrid *grid = w->lineGrid();
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    choose(u"ECmbRKLX"_s, u"采购入库"_s);
    click(u"BtnRefresh"_s);
    // d2 is a donation, so both of its lines drop out.
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d1:3"_s, u"d1:2"_s}));

    // Marking a column for sorting reads again in that order, still of the chosen type.
    const int quantity = column(grid, u"CRKSL0"_s);
    QHeaderView *header = grid->horizontalHeader();
    // The click lands a few pixels inside the left edge of the section. sectionViewportPosition()
    // takes scrolling into account, so the column is hit wherever the view stands.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(quantity) + 5, 5));
    EXPECT_EQ(grid->gridModel()->sortMarker(quantity), SortMarker::Down);
    // Down means ascending here: d1's lines change from 3, 2 to 2, 3, and the list runs 1, 2, 3.
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d1:2"_s, u"d1:3"_s}));
    // The marked order lasts over the next reading.
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d1:2"_s, u"d1:3"_s}));
    EXPECT_EQ(grid->gridModel()->sortMarker(quantity), SortMarker::Down);

    choose(u"ECmbRKLX"_s, u"全部"_s);
    auto *supplier = child<TInputEditBDE>(u"IEdtGHDW"_s);
    // The blanks around the name must not keep it from matching.
    supplier->setText(u" 测试器械贸易有限公司 "_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d2:4"_s, u"d2:5"_s}));
    EXPECT_EQ(shown(grid, u"FHBMMC"_s).first(), u"d2:测试器械贸易有限公司"_s);

    // A quote is part of the name.
    const qlonglong quoted
        = confirmedOn(u"20240115"_s, {{1, u"700"_s, u"100"_s, u"50.00"_s, u"350.00"_s}}, u"01"_s,
                      u"O'Brien医药"_s);
    // Without a name in the map, shown() would print the document's id. The line has 700 pieces in
    // packages of 100, hence the 7 expected below.
    m_names.insert(quoted, u"quoted"_s);
    supplier->setText(u"O'Brien医药"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), QStringList {u"quoted:7"_s});
    // The box compares the whole name, so its beginning alone finds nothing. The journal's
    // supplier box, by contrast, accepts a beginning.
    supplier->setText(u"O'"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), QStringList {});
    supplier->clear();
    click(u"BtnRefresh"_s);
    // The five lines of the standard set and the one added here.
    EXPECT_EQ(grid->gridModel()->rowCount(), 6);
    EXPECT_EQ(scripted().entries().size(), 0);
}

// Choosing a level fills the next one; a new first level leaves no lower choice behind.
TEST_F(StockInQueryWindowTest, QueryCategoryCascade)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    choose(u"ECmb_WZSX"_s, u"卫生材料"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)),
              (QStringList {u"<全部>="_s, u"注射穿刺类=1"_s, u"敷料类=2"_s}));
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_SJLB"_s)), QStringList {u"<全部>="_s});
    EXPECT_EQ(w->currentFilter().categoryPrefix, u"1"_s);
    click(u"BtnRefresh"_s);
    // d2:5 is gone: it belongs to 医用耗材, whose codes begin with 2.
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s),
              (QStringList {u"d3:1"_s, u"d2:4"_s, u"d1:3"_s, u"d1:2"_s}));

    choose(u"ECmb_EJLB"_s, u"注射穿刺类"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_SJLB"_s)),
              (QStringList {u"<全部>="_s, u"注射器=1"_s}));
    // The prefix is the category's code and not the combo values put together. Both chosen entries
    // have the value 1, yet the prefix is 101. Likewise 导管类 has the value 3 here, while the
    // journal lists it under 201.
    EXPECT_EQ(w->currentFilter().categoryPrefix, u"101"_s);
    choose(u"ECmb_SJLB"_s, u"注射器"_s);
    EXPECT_EQ(w->currentFilter().categoryPrefix, u"10101"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d1:3"_s}));

    // A new first level is chosen while both lower ones are still set. The prefix must fall back
    // to "2" and keep nothing of 10101.
    choose(u"ECmb_WZSX"_s, u"医用耗材"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)),
              (QStringList {u"<全部>="_s, u"导管类=3"_s}));
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_SJLB"_s)), QStringList {u"<全部>="_s});
    EXPECT_EQ(w->currentFilter().categoryPrefix, u"2"_s);
    choose(u"ECmb_EJLB"_s, u"导管类"_s);
    // Going back to the entry for all on the second level must empty the third as well.
    choose(u"ECmb_EJLB"_s, u"<全部>"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_SJLB"_s)), QStringList {u"<全部>="_s});
    choose(u"ECmb_WZSX"_s, u"<全部>"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)), QStringList {u"<全部>="_s});
    EXPECT_EQ(w->currentFilter().categoryPrefix, u""_s);
}

TEST_F(StockInQueryWindowTest, QueryInvoiceStateWhenOffered)
{
    // The flag is set before open() because the window decides on opening whether to offer the
    // invoice state.
    wzParams().StockInColumnFlags[10] = u"Y"_s;
    auto *w = open<TfrmWZ_WZRKCX>();
    auto *invoice = child<TExpandComboBox>(u"ECmbFPQK"_s);
    EXPECT_FALSE(invoice->isHidden());
    // The label is looked up by its text, and a hidden label with that text does not count.
    bool labelShown = false;
    for (const QLabel *l : w->findChildren<QLabel *>())
        labelShown = labelShown || (l->text() == u"发票"_s && !l->isHidden());
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(comboTexts(invoice), (QStringList {u"全部=%"_s, u"未到=0"_s, u"已到=1"_s}));
    EXPECT_TRUE(columnShown(w->lineGrid(), u"FPDWQK"_s));
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    choose(u"ECmbFPQK"_s, u"已到"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(shown(w->lineGrid(), u"FPDWQK"_s), QStringList {u"d1:已到"_s});
    choose(u"ECmbFPQK"_s, u"未到"_s);
    click(u"BtnRefresh"_s);
    // One line has arrived and two have not, yet the list has five. The other two match neither
    // state, so the entry for all must let them through as well.
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s), (QStringList {u"d2:4"_s, u"d2:5"_s}));
    choose(u"ECmbFPQK"_s, u"全部"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 5);
}

TEST_F(StockInQueryWindowTest, QueryColumnsFollowTheParameters)
{
    // The parameters are set before the window opens and its columns are laid out.
    WzParameters &p = wzParams();
    p.WZ_SFXSWZLB = u"N"_s;
    p.WZ_SFXSJCL = u"Y"_s;
    p.WZ_YYGXH = u"9"_s;
    p.WZ_SYDJJEBLSWXS = u"4"_s;
    p.ExtFieldCaptions[1] = u"院内码"_s;
    auto *w = open<TfrmWZ_WZRKCX>();
    const WzDataGrid *grid = w->lineGrid();
    EXPECT_FALSE(columnShown(grid, u"WZEJFL"_s));
    EXPECT_TRUE(columnShown(grid, u"WZJCL0"_s));
    EXPECT_FALSE(columnShown(grid, u"LSJ000"_s));
    // The combined column takes the place of the separate ones for size and model.
    EXPECT_TRUE(columnShown(grid, u"GGXH00"_s));
    EXPECT_FALSE(columnShown(grid, u"GG0000"_s));
    EXPECT_FALSE(columnShown(grid, u"WZXH00"_s));
    // Captions are counted from 0, so entry 1 belongs to XZZD02. It appears under that caption,
    // while XZZD01 stays hidden.
    EXPECT_FALSE(columnShown(grid, u"XZZD01"_s));
    EXPECT_TRUE(columnShown(grid, u"XZZD02"_s));
    EXPECT_EQ(grid->gridModel()->column(column(grid, u"XZZD02"_s)).caption, u"院内码"_s);
    // Four decimals in the parameter become "0.0000" as the display format of the amount.
    EXPECT_EQ(grid->gridModel()->column(column(grid, u"ZJE000"_s)).displayFormat, u"0.0000"_s);
}

// Site variant "9": the documents above, the lines of the current document below.
TEST_F(StockInQueryWindowTest, QueryDocumentsWithTheirLines)
{
    wzParams().WZ_YYGXH = u"9"_s;
    auto *w = open<TfrmWZ_WZRKCX>();
    EXPECT_FALSE(w->documentGrid()->isHidden());
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(u"CheckBoxReversed"_s); // hides d1's gauze line, but not d1
    EXPECT_EQ(shown(w->documentGrid(), u"RCKBMC"_s),
              (QStringList {u"d3:采购入库"_s, u"d2:捐赠入库"_s, u"d1:采购入库"_s}));
    EXPECT_EQ(footer(w->documentGrid(), u"RCKDH0"_s), u"合计："_s);
    // The first document is current after reading. Its zero line is listed although zero lines are
    // switched off, so the check boxes do not narrow the lines in this layout.
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s), (QStringList {u"d3:1"_s, u"d3:0"_s}));

    WzGridModel *docs = w->documentGrid()->gridModel();
    w->documentGrid()->setCurrentIndex(docs->index(2, 0));
    // The reversed line d1:2 is back too, although the check box hides it from the flat list.
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s), (QStringList {u"d1:3"_s, u"d1:2"_s}));
    w->documentGrid()->setCurrentIndex(docs->index(1, 0));
    EXPECT_EQ(shown(w->lineGrid(), u"CRKSL0"_s), (QStringList {u"d2:4"_s, u"d2:5"_s}));
    // d2 holds 80.00 and 40.00; the footer must follow the current document and not the whole
    // range.
    EXPECT_EQ(footer(w->lineGrid(), u"ZJE000"_s), u"120.00"_s);

    choose(u"ECmbRKLX"_s, u"退货入库"_s);
    click(u"BtnRefresh"_s);
    EXPECT_EQ(docs->rowCount(), 0);
    // With no current document the line list must be emptied, or it would go on showing the lines
    // of d2.
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(scripted().entries().size(), 0);
}

TEST_F(StockInQueryWindowTest, QueryKeysMoveTheFocus)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    w->activateWindow();
    // hasFocus() is true only in the active window, so the test stops here if the window cannot be
    // activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(u"BtnRefresh"_s);
    WzDataGrid *grid = w->lineGrid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(child<QDateEdit>(u"DTPStart"_s)->hasFocus());
    // The key goes to the widget that now has the focus, so the shortcut is tried from the date
    // edit as well and not just from the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(child<QDateEdit>(u"DTPEnd"_s)->hasFocus());

    // Shift+Tab from the first cell goes back to the end date; elsewhere it stays in
    // the grid.
    grid->setFocus();
    // logicalColumn(0) gives the model column at the first position. Row 1 is the counterexample:
    // its first cell is not the first of the grid.
    grid->setCurrentIndex(grid->gridModel()->index(1, grid->logicalColumn(0)));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(child<QDateEdit>(u"DTPEnd"_s)->hasFocus());
    grid->setFocus();
    grid->setCurrentIndex(grid->gridModel()->index(0, grid->logicalColumn(0)));
    // Qt reports Shift+Tab as Key_Backtab, so that key is sent and not Key_Tab with a modifier.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(child<QDateEdit>(u"DTPEnd"_s)->hasFocus());
}

// Entering the supplier box restricts its lookup to the department's suppliers when
// the system says so.
TEST_F(StockInQueryWindowTest, QuerySupplierLookupByDepartment)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto *supplier = child<TInputEditBDE>(u"IEdtGHDW"_s);
    EXPECT_EQ(supplier->QueryOption().TableName, u"VW_WZ_RKGHDW"_s);
    EXPECT_EQ(supplier->InputFieldIndex(), svPYM);
    EXPECT_EQ(supplier->QueryOption().RecordNumber, 30);
    // The filter is worked out when the box is entered, so the focus must be elsewhere first. The
    // same two steps are repeated after the parameter changes.
    w->lineGrid()->setFocus();
    supplier->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(supplier->QueryOption().FilterStr.isEmpty());

    his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values ('WZ_WZSCCJGHDWSFBMXZ', 'Y')"_s);
    his().commit();
    // The new row has no effect until the system parameters are read again, and that reading needs
    // the row committed.
    CreateSysParams(u"K"_s);
    w->lineGrid()->setFocus();
    supplier->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(supplier->QueryOption().FilterStr.isEmpty());
    EXPECT_EQ(supplier->QueryOption().FilterParams, QVariantList {kStore});
    // Running the filter against the view shows that it is valid SQL there and that its
    // placeholders match the parameters.
    EXPECT_EQ(
        checkValue(u"select string_agg(GHDWBH, ',' order by GHDWBH) from VW_WZ_RKGHDW where "_s
                       + supplier->QueryOption().FilterStr,
                   supplier->QueryOption().FilterParams),
        u"00001,00002"_s);
}

// A database error shows the error dialog and leaves no list behind.
TEST_F(StockInQueryWindowTest, QueryErrorClosesTheList)
{
    auto *w = open<TfrmWZ_WZRKCX>();
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(u"BtnRefresh"_s);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 5);
    // With a column missing, the next reading fails in the database. The list was filled before,
    // so the empty grid below shows that the old rows were dropped.
    his().exec(u"alter table WZ_RCKMX0 rename column FPH000 to FPH000_GONE"_s);
    his().commit();
    click(u"BtnRefresh"_s);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 0);
    EXPECT_FALSE(w->lineGrid()->gridModel()->isOpen());
}

TEST_F(StockInQueryWindowTest, BothWindowsAreRegisteredAndCloseOnExit)
{
    WindowRegistry registry;
    registerStockInWindows(registry);
    // The names are found regardless of case: one is asked for in lower case, the other as the
    // class is written.
    EXPECT_TRUE(registry.hasWindow(u"tfrmwz_wzrkcx"_s));
    EXPECT_TRUE(registry.hasWindow(u"TfrmWZ_WZRKMX"_s));

    QPointer<TfrmWZ_WZRKCX> query = open<TfrmWZ_WZRKCX>();
    click(u"BtnExit"_s);
    // Closing deletes the window later through the event queue. Without this call the pointer
    // would still be set, since no event loop runs in the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(query.isNull());
    // open() replaces m_window, which is fine because the first window is already gone.
    QPointer<TfrmWZ_WZRKMX> journal = open<TfrmWZ_WZRKMX>();
    click(u"BtnExit"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(journal.isNull());
}

// ---------------------------------------------------------------- 库存物资入库明细查询

TEST_F(StockInQueryWindowTest, JournalOpensEmptyWithItsFilters)
{
    auto *w = open<TfrmWZ_WZRKMX>();
    EXPECT_EQ(w->objectName(), u"frmWZ_WZRKMX"_s);
    EXPECT_EQ(w->windowTitle(), u"库存物资入库明细查询"_s);
    EXPECT_EQ(child<QLabel>(u"LabelTitle"_s)->text(), u"库 存 物 资 流 水 帐"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_WZSX"_s)),
              (QStringList {u"全部=%"_s, u"卫生材料=1"_s, u"医用耗材=2"_s}));
    // Unlike in the query window, the second level is filled from the start, its values are full
    // codes such as 101, and the entry for all has the value "%".
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)),
              (QStringList {u"全部=%"_s, u"注射穿刺类=101"_s, u"敷料类=102"_s, u"导管类=201"_s}));
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_GHDW"_s)),
              (QStringList {u"全部=%"_s, u"测试医药有限公司=00001"_s,
                            u"测试器械贸易有限公司=00002"_s, u"停用医药公司=00003"_s}));
    EXPECT_TRUE(child<QRadioButton>(u"RadioConfirmed"_s)->isChecked());
    EXPECT_TRUE(child<QToolButton>(u"BtnPrint"_s)->isEnabled());
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 0);
    // The journal does not read on opening; the list stays closed until the refresh button is
    // pressed.
    EXPECT_FALSE(w->grid()->gridModel()->isOpen());
}

TEST_F(StockInQueryWindowTest, JournalByDateKindWithFooters)
{
    auto *w = open<TfrmWZ_WZRKMX>();
    WzDataGrid *grid = w->grid();
    setDates(QDate(2024, 1, 31), QDate(2024, 1, 1));
    click(u"TBtnRefresh"_s);
    // Quantities are in single pieces here, 300 for the 3 packages of the query window, and the
    // oldest document comes first. The zero line and d5 are listed as well.
    EXPECT_EQ(shown(grid, u"CRKSL0"_s),
              (QStringList {u"d1:300"_s, u"d1:20"_s, u"d2:200"_s, u"d2:5"_s, u"d5:70"_s,
                            u"d3:100"_s, u"d3:0"_s}));
    EXPECT_EQ(footer(grid, u"FPH000"_s), u"合计："_s);
    EXPECT_EQ(footer(grid, u"CRKSL0"_s), u"695"_s);
    // The query window adds up to 344.00 for the same month; the other 84.00 comes from the lines
    // it leaves out.
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"428.00"_s);

    click(u"RadioAudited"_s);
    // The radio button alone does not read, so the refresh has to follow.
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"SHRQ00"_s), (QStringList {u"d2:20240112"_s, u"d2:20240112"_s}));
    EXPECT_EQ(footer(grid, u"CRKSL0"_s), u"205"_s);
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"120.00"_s);
    // The range ends one day before the audit date of d2, 12 January. The sums must then show 0.00
    // and not keep the old figures.
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 11));
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 0);
    EXPECT_EQ(footer(grid, u"ZJE000"_s), u"0.00"_s);
    EXPECT_EQ(scripted().entries().size(), 0);
}

TEST_F(StockInQueryWindowTest, JournalCategoryAndSupplier)
{
    auto *w = open<TfrmWZ_WZRKMX>();
    WzDataGrid *grid = w->grid();
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    choose(u"ECmb_WZSX"_s, u"医用耗材"_s);
    EXPECT_EQ(comboTexts(child<TExpandComboBox>(u"ECmb_EJLB"_s)),
              (QStringList {u"全部=%"_s, u"导管类=201"_s}));
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), QStringList {u"d2:5"_s});
    choose(u"ECmb_WZSX"_s, u"卫生材料"_s);
    choose(u"ECmb_EJLB"_s, u"敷料类"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d1:20"_s, u"d5:70"_s, u"d3:0"_s}));
    // This also drops the second-level choice: the lines of d2 found next are not in 敷料类.
    choose(u"ECmb_WZSX"_s, u"全部"_s);

    auto *supplier = child<TExpandComboBox>(u"ECmb_GHDW"_s);
    choose(u"ECmb_GHDW"_s, u"测试器械贸易有限公司"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), (QStringList {u"d2:200"_s, u"d2:5"_s}));
    // Typed text is the start of a supplier's name, taken as it is written.
    supplier->setEditText(u"测试医药"_s);
    click(u"TBtnRefresh"_s);
    // Seven lines in the month less the two of d2.
    EXPECT_EQ(grid->gridModel()->rowCount(), 5);
    // Typed by hand, "%" is an ordinary character and matches no name, although the same character
    // is the value behind the entry for all. The underscore below is treated alike.
    supplier->setEditText(u"%"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 0);
    supplier->setEditText(u"测试_"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 0);
    const qlonglong quoted
        = confirmedOn(u"20240115"_s, {{1, u"700"_s, u"100"_s, u"50.00"_s, u"350.00"_s}}, u"01"_s,
                      u"O'Brien医药"_s);
    m_names.insert(quoted, u"quoted"_s);
    // The beginning of the name is enough here, and the quote in it must not break the query.
    supplier->setEditText(u"O'Brien"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, u"CRKSL0"_s), QStringList {u"quoted:700"_s});
    choose(u"ECmb_GHDW"_s, u"全部"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 8);
    EXPECT_EQ(scripted().entries().size(), 0);
}

// 打印(&T) prints the list with the status as a name in its first column, which shows
// the stored status again afterwards.
TEST_F(StockInQueryWindowTest, QueryListPrintShowsStatusNames)
{
    session().UserName = u"张仓管"_s;
    auto *w = open<TfrmWZ_WZRKCX>();

    // An empty list prints nothing.
    click(u"ToolButton1"_s);
    // The window lists today on opening, which has no rows, so no dialog may come up.
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 0);

    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(u"BtnRefresh"_s);
    TPrivateReportInfo info;
    const PrintSheet sheet = printedSheet(u"ToolButton1"_s, &info);
    EXPECT_EQ(sheet.text(1, 1), u"消耗品入库报表"_s);
    EXPECT_EQ(sheet.text(2, 1), u"入库日期:2024.01.01至2024.01.31"_s);
    EXPECT_EQ(sheet.text(3, 1), u"入库状态"_s);
    EXPECT_EQ(sheet.text(4, 1), u"已确认"_s);
    // The signature line stands directly above ClosingRow, so its row moves with the length of the
    // list.
    const QString footer = sheet.text(info.ClosingRow - 1, 1);
    const QString prefix = u"审核人:_________    制表人: 张仓管   制表时间:"_s;
    EXPECT_TRUE(footer.startsWith(prefix)) << footer.toStdString();
    // What follows the fixed text is the date of printing, so it is compared with the server's
    // date and not with a constant.
    EXPECT_TRUE(isServerDateOfTest(footer.mid(prefix.size()), u"YYYY-MM-DD"_s)) << footer.toStdString();
    // For printing, the first column held the status name; afterwards it must be bound to the
    // stored field again.
    EXPECT_EQ(w->lineGrid()->gridColumn(0).fieldName, u"ZTBZ00"_s);
    EXPECT_EQ(w->lineGrid()->gridModel()->index(0, w->lineGrid()->logicalColumn(0)).data().toString(),
              u"已确认"_s);

    // Changed while the window is open: the signature line is chosen at each print and not when
    // the window is built.
    wzParams().WZ_YYGXH = u"2"_s;
    const PrintSheet signed2 = printedSheet(u"ToolButton1"_s, &info);
    EXPECT_EQ(signed2.text(info.ClosingRow - 1, 1),
              u"科主任:_________ 科会计:_________ 保管:_________ 采购:_________"_s);
}

TEST_F(StockInQueryWindowTest, JournalPrint)
{
    session().HospitalName = u"示范医院"_s;
    session().UserName = u"张仓管"_s;
    auto *w = open<TfrmWZ_WZRKMX>();
    setDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(u"TBtnRefresh"_s);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 7);
    TPrivateReportInfo info;
    const PrintSheet sheet = printedSheet(u"BtnPrint"_s, &info);
    EXPECT_EQ(sheet.text(1, 1), u"示范医院库存物资流水帐"_s);
    EXPECT_EQ(sheet.text(2, 1), u"  "_s);
    // Seven data rows and two more lie between FirstDataRow and ClosingRow. With the data starting
    // in row 4, ClosingRow would be 13 and the signature line row 12.
    EXPECT_EQ(info.ClosingRow - info.FirstDataRow - 2, 7);
    EXPECT_TRUE(sheet.text(info.ClosingRow - 1, 1).startsWith(u"   制表人:张仓管      制表时间:"_s));
}

} // namespace
