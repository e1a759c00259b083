// Grid layouts per user in XT_ZDYLXS, and the grid's query re-sorted by its sort marks.

#include "GridTestSupport.h"

#include "common/db/DbError.h"
#include "common/session/Session.h"
#include "components/ColumnChooserDialog.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridHeader.h"
#include "components/WzGridModel.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace gridtest;

namespace {

// Checks that a grid's column order, visibility and widths survive in XT_ZDYLXS, and that title
// clicks rewrite the grid's query. The rules of applying stored rows are first tested alone on a
// plain column list. The layout tests then save from one window and load into a freshly built one,
// so what reappears can only have come through the table; user, department, window name and grid
// name decide which rows belong to a grid. The sort tests click real header sections of a shown
// window and read the row order back through the grid model.
const QString kSystem = QString::fromUtf16(kGridLayoutSystem);

// Applies small sets of stored rows to a four-column design and compares the outcome as one line
// of text. Columns without a stored row keep their relative order and fill the places left over.
TEST(GridLayoutRules, StoredRowsAppliedInPositionOrder)
{
    // Rows are written as position, visible, field, caption, width. The widths of the design
    // differ per column, so the text also shows whether a width stayed with its field when the
    // column moved.
    struct Case
    {
        const char *name;
        QList<StoredGridColumn> rows;
        const char *order; // field names after applying, hidden ones in brackets
    };
    auto design = [] {
        return QList<GridColumnState> {{0, u"A"_s, u"甲"_s, 50, true},
                                       {1, u"B"_s, u"乙"_s, 60, true},
                                       {2, u"C"_s, u"丙"_s, 70, true},
                                       {3, u"D"_s, u"丁"_s, 80, true}};
    };
    // In "reversed" D moves to 0, C to 1 and B to 2, which leaves A last and hidden. A stored
    // width of 0 keeps the design's width, so B stays at 60 in the second case. Positions 4 and -1
    // lie outside the four columns, so their hidden flag and width 1 reach nothing. The
    // visibility-only row hides C but does not give it the width 5.
    const Case cases[] = {
        {"reversed",
         {{0, true, u"D"_s, {}, 81},
          {1, true, u"C"_s, {}, 71},
          {2, true, u"B"_s, {}, 61},
          {3, false, u"A"_s, {}, 51}},
         "D81 C71 B61 [A51]"},
        {"rows in any order",
         {{3, true, u"A"_s, {}, 0}, {0, true, u"B"_s, {}, 0}},
         "B60 C70 D80 A50"},
        {"field in other case", {{0, true, u"c"_s, {}, 0}}, "C70 A50 B60 D80"},
        {"unknown field skipped",
         {{0, false, u"GONE"_s, {}, 999}, {1, true, u"D"_s, {}, 0}},
         "A50 D80 B60 C70"},
        {"position outside skipped",
         {{4, false, u"A"_s, {}, 1}, {-1, false, u"B"_s, {}, 1}},
         "A50 B60 C70 D80"},
        {"no field: visibility only", {{2, false, u""_s, {}, 5}}, "A50 B60 [C70] D80"},
        {"layout of fewer columns", {{0, true, u"B"_s, {}, 0}}, "B60 A50 C70 D80"},
    };
    for (const Case &c : cases) {
        // A new design for each case, because applyStoredLayout changes the list in place.
        QList<GridColumnState> columns = design();
        applyStoredLayout(columns, c.rows);
        QStringList shown;
        for (const GridColumnState &s : columns) {
            const QString text = s.fieldName + QString::number(s.width);
            shown << (s.visible ? text : u'[' + text + u']');
        }
        EXPECT_EQ(utf8(shown.join(u' ')), c.order) << c.name;
    }
}

// A window with two grids over one query, as the business windows build them.
class GridLayoutTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // User and department are part of a layout's key, stored as YGBH00 and BMBH00. Tests
        // change them later to look at the same window as somebody else.
        session().UserId = 1001;
        session().DeptId = 101;
        his().exec(u"create table t_lines (FPH000 varchar(20), WZMC00 varchar(30),"
                   " GG0000 varchar(20), BZSL00 integer, ZJE000 numeric(12,2))"_s);
        his().exec(u"insert into t_lines values ('F1', '纱布', '10cm', 5, 12.50),"
                   " ('F2', '棉签', null, 20, 3)"_s);
        // Committed here so that a rollback inside a test cannot take the table and its two lines
        // away again.
        his().commit();
        m_query.setQuery(his().select(u"select * from t_lines"_s));
    }

    // A fresh window as the program creates it; the design has twelve columns.
    std::unique_ptr<QWidget> makeWindow(const QString &name = u"frmWZ_TEST"_s)
    {
        auto window = std::make_unique<QWidget>();
        // The window's object name is the CTMC00 of the stored rows, and the grid's object name
        // below is their DBGRIN.
        window->setObjectName(name);
        auto *layout = new QVBoxLayout(window.get());
        for (const QString &gridName : {u"DBGridEh1"_s, u"DBGridEh2"_s}) {
            auto *grid = new WzDataGrid(window.get());
            grid->setObjectName(gridName);
            QList<WzGridColumn> columns {
                column(u"FPH000"_s, u"发票号"_s, 90), column(u"WZMC00"_s, u"物资名称"_s, 133),
                column(u"GG0000"_s, u"规格"_s, 60), column(u"BZSL00"_s, u"数量"_s, 50),
                column(u"ZJE000"_s, u"总金额"_s, 70)};
            // Seven fillers on top of the five real columns make twelve, which takes the positions
            // up to 11. Their fields X0 to X6 do not exist in t_lines.
            for (int i = 0; i < 7; ++i)
                columns << column(u"X"_s + QString::number(i), u"备用"_s + QString::number(i), 40);
            grid->setColumns(columns);
            // Both grids read the fixture's one query model, which outlives the windows because
            // those are local to the tests.
            grid->setSourceModel(&m_query);
            layout->addWidget(grid);
        }
        return window;
    }

    // Looks the grid up by object name and yields null when none matches, so a test that clears
    // the name must fetch its pointer beforehand.
    static WzDataGrid *grid(QWidget *window, const QString &name = u"DBGridEh1"_s)
    {
        return window->findChild<WzDataGrid *>(name);
    }

    // Describes the first five columns in display order as field:width, with hidden ones in
    // brackets. The fillers stay out of the text as long as no test moves one of them forward.
    static QString order(const WzDataGrid *g)
    {
        QStringList fields;
        for (const GridColumnState &s : g->columnStates()) {
            const QString text = s.fieldName + u':' + QString::number(s.width);
            fields << (s.visible ? text : u'[' + text + u']');
        }
        return fields.mid(0, 5).join(u' ');
    }

    // The expected text comes from an untouched window rather than a literal. The temporary window
    // lives until the whole expression is evaluated, so the grid is still there while order reads
    // it.
    QString designOrder() { return order(grid(makeWindow().get())); }

    // The user's change: the amount first, the size hidden, the name wider.
    static void rearrange(WzDataGrid *g)
    {
        // Moving the amount to the front shifts the others by one: WZMC00 goes from 1 to 2 and
        // GG0000 from 2 to 3. That is why the next two calls look their columns up by field
        // instead of using design positions.
        g->moveGridColumn(4, 0);
        g->setGridColumnVisible(FindGridColumn(*g, u"GG0000"_s), false);
        g->setGridColumnWidth(FindGridColumn(*g, u"WZMC00"_s), 200);
    }

    QSqlQueryModel m_query;
};

// Saves one layout and then varies one part of the key at a time. Each look uses a new window,
// since one that has already been loaded would carry its changed columns into the next comparison.
TEST_F(GridLayoutTest, SavedLayoutRestoredForThatUserOnly)
{
    {
        auto window = makeWindow();
        rearrange(grid(window.get()));
        SaveGridLayout(*grid(window.get()), kSystem, window->objectName());
    }
    // The design with ZJE000 moved from place 4 to 0, WZMC00 widened from 133 to 200 and GG0000
    // hidden. The hidden column keeps both its place and its width of 60.
    const QString changed = u"ZJE000:70 FPH000:90 WZMC00:200 [GG0000:60] BZSL00:50"_s;

    auto reopened = makeWindow();
    LoadGridLayout(kSystem, reopened.get());
    EXPECT_EQ(utf8(order(grid(reopened.get()))), utf8(changed));
    // The other grid of the window has no layout of its own.
    EXPECT_EQ(utf8(order(grid(reopened.get(), u"DBGridEh2"_s))), utf8(designOrder()));

    // Another user, and the same user in another department, see the design.
    session().UserId = 1002;
    auto other = makeWindow();
    LoadGridLayout(kSystem, other.get());
    EXPECT_EQ(utf8(order(grid(other.get()))), utf8(designOrder()));

    session().UserId = 1001;
    session().DeptId = 102;
    auto otherDept = makeWindow();
    LoadGridLayout(kSystem, otherDept.get());
    EXPECT_EQ(utf8(order(grid(otherDept.get()))), utf8(designOrder()));

    // Another window of the same grid name neither.
    session().DeptId = 101;
    // User and department are back to those of the saved layout, so the window name is the only
    // difference left.
    auto otherWindow = makeWindow(u"frmWZ_OTHER"_s);
    LoadGridLayout(kSystem, otherWindow.get());
    EXPECT_EQ(utf8(order(grid(otherWindow.get()))), utf8(designOrder()));
}

// A save stores the whole grid, not just what changed, and a second save must take the place of
// the first instead of adding to it.
TEST_F(GridLayoutTest, SaveWritesEveryColumnAndReplacesTheLayout)
{
    auto window = makeWindow();
    WzDataGrid *g = grid(window.get());
    // The system and window names are passed with blanks around them, yet the rows must be found
    // under the bare names that the key below spells out.
    SaveGridLayout(*g, u" "_s + kSystem + u" "_s, u"frmWZ_TEST "_s);
    const QString key = u"YGBH00 = 1001 and BMBH00 = 101 and DLXTMC = '库存物资管理子系统'"
                        " and CTMC00 = 'frmWZ_TEST' and DBGRIN = 'DBGridEh1'"_s;
    EXPECT_EQ(checkCount(u"XT_ZDYLXS"_s, key), 12);
    // Positions count from 0 without gaps, one for each of the twelve columns.
    EXPECT_EQ(
        checkValue(u"select string_agg(LS0000::text, ',' order by LS0000) from XT_ZDYLXS where "_s
                   + key),
        u"0,1,2,3,4,5,6,7,8,9,10,11"_s);

    g->setGridColumnVisible(3, false);
    g->setColumnCaption(1, u"品名"_s);
    SaveGridLayout(*g, kSystem, u"frmWZ_TEST"_s);
    // Still 12 and not 24: the earlier rows are deleted before the new ones are written.
    EXPECT_EQ(checkCount(u"XT_ZDYLXS"_s, key), 12);
    // Only column 3 was hidden, so exactly one row carries the N.
    EXPECT_EQ(checkCount(u"XT_ZDYLXS"_s, key + u" and SFXS00 = 'N'"_s), 1);
    // Row 1 shows that field, changed caption and width are stored together under the column's
    // position.
    EXPECT_EQ(checkValue(u"select FLDNME || '/' || CPTNNE || '/' || WIDTH00 from XT_ZDYLXS where "_s
                         + key + u" and LS0000 = 1"_s),
              u"WZMC00/品名/133"_s);

    // The caption is stored, but a reopened window keeps its own.
    auto reopened = makeWindow();
    LoadGridLayout(kSystem, reopened.get());
    EXPECT_EQ(utf8(grid(reopened.get())->columnCaption(1)), "物资名称");
    EXPECT_FALSE(grid(reopened.get())->isGridColumnVisible(3));
}

// Saving commits on the connection the windows work on, so work still open there becomes permanent
// too. A caller in the middle of a transaction must reckon with that.
TEST_F(GridLayoutTest, SaveCommitsAndTakesTheOpenTransactionAlong)
{
    his().exec(u"insert into t_lines (FPH000) values ('F9')"_s);
    auto window = makeWindow();
    SaveGridLayout(*grid(window.get()), kSystem, window->objectName());
    EXPECT_FALSE(his().inTransaction());
    // Two lines from the set-up plus F9, which this test itself never committed.
    EXPECT_EQ(checkCount(u"t_lines"_s), 3);
}

// Delete and insert form one transaction, so a save that fails halfway must leave the previous
// twelve rows in place.
TEST_F(GridLayoutTest, FailedSaveKeepsTheOldLayout)
{
    auto window = makeWindow();
    SaveGridLayout(*grid(window.get()), kSystem, window->objectName());
    // A grid without a name cannot be stored: the error reaches the caller and the
    // delete before it is rolled back.
    WzDataGrid *g = grid(window.get());
    g->setObjectName(QString());
    EXPECT_THROW(SaveGridLayout(*g, kSystem, window->objectName()), DbError);
    // The failed save must also end its transaction, or the next statement of the window would run
    // inside it.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"XT_ZDYLXS"_s), 12);
}

// Rows whose field matches no column are dropped whole. Neither the hidden flag nor the widths 999
// and 5 may fall on the columns that happen to stand at positions 0 and 1.
TEST_F(GridLayoutTest, StaleRowNamingAMissingColumnChangesNothing)
{
    check().exec(
        u"insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00,"
        " FLDNME, CPTNNE, WIDTH00) values"
        " (1001, 101, '库存物资管理子系统', 'frmWZ_TEST', 'DBGridEh1', 0, 'N', 'GONE00', '旧列', "
        "999),"
        " (1001, 101, '库存物资管理子系统', 'frmWZ_TEST', 'DBGridEh1', 1, 'N', 'OLD000', '旧列2', 5)"_s);
    auto window = makeWindow();
    LoadGridLayout(kSystem, window.get());
    EXPECT_EQ(utf8(order(grid(window.get()))), utf8(designOrder()));
}

// Field names are matched without regard to case. BZSL00 moves to 0 and GG0000 to 1 with the
// stored widths 55 and 66, and the other three follow in design order with their own widths.
TEST_F(GridLayoutTest, StoredFieldInOtherCaseFindsItsColumn)
{
    check().exec(
        u"insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00,"
        " FLDNME, CPTNNE, WIDTH00) values"
        " (1001, 101, '库存物资管理子系统', 'frmWZ_TEST', 'DBGridEh1', 0, 'Y', 'bzsl00', '数量', "
        "55),"
        " (1001, 101, '库存物资管理子系统', 'frmWZ_TEST', 'DBGridEh1', 1, '', 'gg0000', '规格', 66)"_s);
    auto window = makeWindow();
    LoadGridLayout(kSystem, window.get());
    EXPECT_EQ(utf8(order(grid(window.get()))),
              "BZSL00:55 GG0000:66 FPH000:90 WZMC00:133 ZJE000:70");
}

// The stored name belongs to a label in the window, so loading has to check the component's type
// before treating it as a grid. The row names FPH000, a field both grids have, so hiding it in the
// wrong place would show in the comparison.
TEST_F(GridLayoutTest, ComponentOfTheNameThatIsNoGridIsLeftAlone)
{
    check().exec(
        u"insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00,"
        " FLDNME, CPTNNE, WIDTH00) values"
        " (1001, 101, '库存物资管理子系统', 'frmWZ_TEST', 'Label1', 0, 'N', 'FPH000', 'x', 1)"_s);
    auto window = makeWindow();
    auto *label = new QLabel(u"标签"_s, window.get());
    label->setObjectName(u"Label1"_s);
    LoadGridLayout(kSystem, window.get());
    EXPECT_EQ(utf8(order(grid(window.get()))), utf8(designOrder()));
}

TEST_F(GridLayoutTest, OptionsButtonChoosesColumnsThenSavesTheLayout)
{
    auto window = makeWindow();
    WzDataGrid *g = grid(window.get());
    // The script has to be in place before chooseColumns opens the dialog, because it plays the
    // user: pick the third shown column, move it out, confirm.
    scripted().onModal([](QDialog *d) {
        auto *chooser = qobject_cast<ColumnChooserDialog *>(d);
        chooser->shownList()->item(2)->setSelected(true); // 规格
        d->findChild<QPushButton *>(u"btnLeft"_s)->click();
        d->findChild<QPushButton *>(u"btnOK"_s)->click();
        return d->result();
    });
    // One call covers both the choice and the save. The window's name is passed along because it
    // is part of the layout's key.
    g->chooseColumns(window->objectName());
    EXPECT_FALSE(g->isGridColumnVisible(2));
    EXPECT_EQ(checkValue(u"select SFXS00 from XT_ZDYLXS where DBGRIN = 'DBGridEh1'"
                         " and FLDNME = 'GG0000'"_s),
              u"N"_s);

    auto reopened = makeWindow();
    LoadGridLayout(kSystem, reopened.get());
    EXPECT_FALSE(grid(reopened.get())->isGridColumnVisible(2));

    // A failing save is shown to the user.
    g->setObjectName(QString());
    // Unlike SaveGridLayout, which throws to its caller, this path ends in an error dialog. The
    // twelve rows of the earlier save must survive it.
    g->chooseColumns(window->objectName());
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    EXPECT_EQ(checkCount(u"XT_ZDYLXS"_s), 12);
}

// ---------------------------------------------------------------------------------------
// Sort marks

class GridSortTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Both NOTE values occur twice and NAME has a double 'a', so a second sort column makes a
        // visible difference within the groups of the first.
        his().exec(u"create table t_sort (ID integer primary key, NAME varchar(10),"
                   " NOTE varchar(10))"_s);
        his().exec(u"insert into t_sort values (1, 'b', 'y'), (2, 'c', 'x'), (3, 'a', 'y'),"
                   " (4, 'a', 'x')"_s);
        his().commit();
        // The statement holds three things the re-sorting must cope with: an alias, MC for NAME,
        // an order of its own, and a bound parameter. The value 10 lets the four rows through.
        m_query.setQuery(his().select(u"select ID, NAME as MC, NOTE from t_sort where ID < ?"
                                      " order by ID"_s,
                                      {10}));
        m_window.resize(500, 300);
        auto *layout = new QVBoxLayout(&m_window);
        m_grid = new WzDataGrid(&m_window);
        layout->addWidget(m_grid);
        m_grid->setColumns(
            {column(u"ID"_s, u"序号"_s), column(u"MC"_s, u"名称"_s), column(u"NOTE"_s, u"备注"_s)});
        m_grid->setSourceModel(&m_query);
        m_grid->setSortMarkingEnabled(true);
        m_window.show();
        // Clicks are aimed by the header's geometry, which is settled only once the window is
        // really on screen. A failed wait ends the test here instead of clicking at nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Takes a display position and translates it to the header's logical section. The point lies
    // ten pixels inside the section, clear of the border where a press would start resizing, and
    // goes to the viewport because that is what receives a header's mouse events.
    void clickTitle(int position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        WzGridHeader *header = m_grid->gridHeader();
        const int logical = m_grid->logicalColumn(position);
        const QPoint at(header->sectionViewportPosition(logical) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }

    // The ID values in the order the grid shows them, read through the grid model, so a re-sorted
    // query that never reached the grid would be noticed.
    QString ids() const
    {
        QStringList list;
        for (int r = 0; r < m_grid->gridModel()->rowCount(); ++r)
            list << m_grid->gridModel()->fieldValue(r, 0).toString();
        return list.join(u',');
    }

    // Declared before the window so that it is destroyed after it: the grid is a child of the
    // window and still refers to this model until then.
    QSqlQueryModel m_query;
    QWidget m_window;
    WzDataGrid *m_grid = nullptr;
};

TEST_F(GridSortTest, TitleClicksSortTheQueryInMarkingOrder)
{
    // The trailing underscore is needed because Qt defines signals as a macro.
    int signals_ = 0;
    QObject::connect(m_grid, &WzDataGrid::sortMarkingChanged, [&] { ++signals_; });

    clickTitle(2); // NOTE ascending
    EXPECT_EQ(signals_, 1);
    // Marking a column does not select it.
    EXPECT_FALSE(m_grid->selectionModel()->isColumnSelected(m_grid->logicalColumn(2), {}));
    clickTitle(1, Qt::ControlModifier); // then MC ascending
    // NOTE x comes first with 4 (a) and 2 (c), then y with 3 (a) and 1 (b).
    EXPECT_EQ(utf8(ids()), "4,2,3,1");
    EXPECT_TRUE(m_query.query().lastQuery().contains(u"ORDER BY NOTE,MC"_s, Qt::CaseInsensitive))
        << utf8(m_query.query().lastQuery());

    clickTitle(2, Qt::ControlModifier); // NOTE descending, still first
    // The y group now leads with 3 and 1, followed by 4 and 2. Changing the direction of a mark
    // does not change its rank.
    EXPECT_EQ(utf8(ids()), "3,1,4,2");

    // A plain click keeps only the clicked column.
    clickTitle(0);
    EXPECT_EQ(utf8(ids()), "1,2,3,4");
    clickTitle(0);
    EXPECT_EQ(utf8(ids()), "4,3,2,1");
    // The last mark removed: the statement runs unsorted, its parameters kept.
    clickTitle(0);
    EXPECT_TRUE(m_grid->sortColumns().isEmpty());
    // Not even the statement's own order by ID comes back once the marks are gone.
    EXPECT_FALSE(m_query.query().lastQuery().contains(u"order"_s, Qt::CaseInsensitive));
    // Only the number of rows is checked, since a query without an order promises no sequence.
    // Four rows show that the parameter is still bound.
    EXPECT_EQ(m_grid->gridModel()->rowCount(), 4);
}

TEST_F(GridSortTest, MarksOffByDefaultAndForGridsWithoutQuery)
{
    WzDataGrid plain;
    plain.setColumns({column(u"ID"_s, u"序号"_s)});
    EXPECT_FALSE(plain.isSortMarkingEnabled());
    // A grid over a window's own lines has no query to sort: nothing happens.
    QStandardItemModel lines;
    plain.setSourceModel(&lines);
    // The mark is set on the model directly, past the header and its switch, so that there is
    // something to sort by when the routine finds no query behind the grid.
    plain.gridModel()->setSortMarker(0, SortMarker::Down, false);
    EXPECT_NO_THROW(ApplyGridSortOrder(plain));
}

} // namespace
