// The data grid on the offscreen platform: columns by position, the Enter order of the
// stock-in grid, Tab, selected rows, editors over cells, footer and titles.

#include "GridTestSupport.h"

#include "common/text/Gbk.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "components/GridRoutines.h"
#include "components/GridWheelKeys.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "components/WzGridFooter.h"
#include "components/WzGridHeader.h"
#include "components/WzGridModel.h"

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace gridtest;

namespace {


// A window with one grid over a small line model.
class GridWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        resetUserOptions();
        session().ProgramDir = m_dir.path() + u'/';
        m_window.setObjectName(u"frmTest"_s);
        m_window.resize(640, 320);
        auto *layout = new QVBoxLayout(&m_window);
        m_grid = new WzDataGrid(&m_window);
        m_grid->setObjectName(u"DBGridEh1"_s);
        layout->addWidget(m_grid);
        m_source = makeSource(&m_window, {u"ID0000"_s, u"FPH000"_s, u"WZMC00"_s, u"BZSL00"_s},
                              {kInt, kText, kText, kInt},
                              {{7, u"F001"_s, u"纱布"_s, 5},
                               {8, u"F002"_s, u"棉签"_s, 6},
                               {9, u"F003"_s, u"手套"_s, 7}});
        m_grid->setSourceModel(m_source);
    }
    void TearDown() override
    {
        resetSession();
        resetUserOptions();
    }

    void useColumns(const QList<WzGridColumn> &columns) { m_grid->setColumns(columns); }
    QString currentCaption() const { return m_grid->columnCaption(m_grid->selectedGridColumn()); }

    void show()
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    WzDataGrid *m_grid = nullptr;
    QStandardItemModel *m_source = nullptr;
};

TEST_F(GridWidgetTest, ColumnsFoundByFieldNameExactOrNot)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s), column(u"WZMC00"_s, u"物资名称"_s),
                column(u"BZSL00"_s, u"数量"_s)});
    EXPECT_EQ(FindGridColumnIndex(*m_grid, u"WZMC00"_s), 1);
    EXPECT_EQ(FindGridColumnIndex(*m_grid, u"wzmc00"_s), -1);
    EXPECT_EQ(FindGridColumnIndex(*m_grid, u"NOSUCH"_s), -1);
    EXPECT_EQ(FindGridColumn(*m_grid, u"wzmc00"_s), 1);
    EXPECT_EQ(FindGridColumn(*m_grid, u"NOSUCH"_s), -1);

    // Positions are the order the user sees.
    m_grid->moveGridColumn(2, 0);
    EXPECT_EQ(FindGridColumnIndex(*m_grid, u"BZSL00"_s), 0);
    EXPECT_EQ(FindGridColumnIndex(*m_grid, u"FPH000"_s), 1);
}

TEST_F(GridWidgetTest, ColumnStatesKeepWidthsOfHiddenColumns)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s, 90), column(u"WZMC00"_s, u"物资名称"_s, 133),
                column(u"BZSL00"_s, u"数量"_s, 50)});
    m_grid->setGridColumnVisible(1, false);
    m_grid->setGridColumnWidth(1, 140);
    m_grid->moveGridColumn(0, 2);
    const QList<GridColumnState> states = m_grid->columnStates();
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(utf8(states[0].fieldName), "WZMC00");
    EXPECT_EQ(states[0].width, 140);
    EXPECT_FALSE(states[0].visible);
    EXPECT_EQ(utf8(states[2].fieldName), "FPH000");

    m_grid->setGridColumnVisible(0, true);
    EXPECT_EQ(m_grid->columnWidth(m_grid->logicalColumn(0)), 140);

    // Back to the design order and widths.
    QList<GridColumnState> design = states;
    std::sort(design.begin(), design.end(), [](auto &a, auto &b) { return a.id < b.id; });
    design[1].width = 133;
    m_grid->applyColumnStates(design);
    EXPECT_EQ(utf8(m_grid->columnFieldName(0)), "FPH000");
    EXPECT_EQ(m_grid->gridColumnWidth(1), 133);
    EXPECT_FALSE(m_grid->isGridColumnVisible(1));
}

// The stock-in grid's captions, with a column the Enter order does not name in front.
QList<WzGridColumn> stockInColumns()
{
    QList<WzGridColumn> columns {column(u"ID0000"_s, u"序号"_s)};
    for (const auto &[key, next] : defaultEnterChain()) {
        if (key != u"初始化"_s)
            columns << column(u"F"_s + QString::number(columns.size()), key);
    }
    columns << column(u"BZ0000"_s, u"备注"_s);
    return columns;
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromGbk(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

TEST_F(GridWidgetTest, EnterOrderWrittenWhenMissingThenWalked)
{
    useColumns(stockInColumns());
    const QString path = ReturnKeyIniPath();
    ASSERT_FALSE(QFile::exists(path));

    EXPECT_EQ(NextEnterColumn(*m_grid, 0), 0);
    EXPECT_EQ(utf8(currentCaption()), "发票号");

    // The default order went into the file, GBK, in the order of the table.
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(utf8(lines[0]), "[WZRK_KEY]");
    EXPECT_EQ(utf8(lines[1]), "初始化=发票号");
    EXPECT_EQ(utf8(lines[9]), "单价(元)=总金额");
    EXPECT_EQ(utf8(lines[20]), "请购科室=备注");

    QStringList walked {currentCaption()};
    int result = 0;
    while ((result = NextEnterColumn(*m_grid, 1)) == 0 && walked.size() < 40)
        walked << currentCaption();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(utf8(walked.join(u'>')),
              "发票号>批准文号>物资名称>规格>型号>单位>数量>单价(元)>总金额>发票日期>厂家名称>"
              "批号>生产日期>有效期(月)>失效日期>国别>中标序号>中标期>请购科室>备注");
    // The end of the line leaves the cursor where it was.
    EXPECT_EQ(utf8(currentCaption()), "备注");
}

TEST_F(GridWidgetTest, EnterOrderAddedToAFileWithOtherSections)
{
    const QString path = ReturnKeyIniPath();
    const QByteArray before
        = toGbk(u"; 工作站设置\r\n[WZRK_INPUT]\r\n宽度=600\r\n物资名称=是,90\r\n"
                "\r\n[WZRK_KEY]\r\n; 还没有条目\r\n\r\n[其他]\r\n键=值\r\n"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    useColumns(stockInColumns());
    NextEnterColumn(*m_grid, 0);

    IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QStringList {u"WZRK_INPUT"_s, u"WZRK_KEY"_s, u"其他"_s}));
    EXPECT_EQ(ini.keys(u"WZRK_KEY"_s).size(), 20);
    EXPECT_EQ(utf8(ini.keys(u"WZRK_KEY"_s).first()), "初始化");
    EXPECT_EQ(utf8(ini.readString(u"WZRK_INPUT"_s, u"物资名称"_s)), "是,90");
    EXPECT_EQ(utf8(ini.readString(u"其他"_s, u"键"_s)), "值");
    EXPECT_EQ(utf8(fileLines(path).first()), "; 工作站设置");
}

TEST_F(GridWidgetTest, EnterOrderReadFromAHandEditedGbkFile)
{
    // The approval column renamed by the window; the user's own order, with blanks
    // around the values; an entry naming a column the grid does not have.
    const QString path = ReturnKeyIniPath();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(u"[WZRK_KEY]\r\n初始化 = 物资名称\r\n物资名称=注册证号\r\n注册证号= 数量 \r\n"
                      "数量=总金额\r\n总金额=没有的列\r\n"_s));
    }
    const QByteArray original = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    useColumns({column(u"FPH000"_s, u"发票号"_s), column(u"WZMC00"_s, u"物资名称"_s),
                column(u"PZWH00"_s, u"注册证号"_s), column(u"BZSL00"_s, u"数量"_s),
                column(u"ZJE000"_s, u"总金额"_s), column(u"BZ0000"_s, u"备注"_s)});

    EXPECT_EQ(NextEnterColumn(*m_grid, 0), 0);
    EXPECT_EQ(utf8(currentCaption()), "物资名称");
    EXPECT_EQ(NextEnterColumn(*m_grid, 1), 0);
    EXPECT_EQ(utf8(currentCaption()), "注册证号");
    EXPECT_EQ(NextEnterColumn(*m_grid, 1), 0);
    EXPECT_EQ(utf8(currentCaption()), "数量");
    EXPECT_EQ(NextEnterColumn(*m_grid, 1), 0);
    EXPECT_EQ(utf8(currentCaption()), "总金额");
    // A column the grid does not have sends the cursor to the first column.
    EXPECT_EQ(NextEnterColumn(*m_grid, 1), 0);
    EXPECT_EQ(utf8(currentCaption()), "发票号");
    // No entry for the invoice column here: the line is complete.
    EXPECT_EQ(NextEnterColumn(*m_grid, 1), 1);
    EXPECT_EQ(utf8(currentCaption()), "发票号");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original); // a file with entries is never rewritten
}

TEST(GridEnterOrder, HiddenColumnsArePassedOver)
{
    IniFile ini;
    ini.writeString(u"WZRK_KEY"_s, u"A"_s, u"B"_s);
    ini.writeString(u"WZRK_KEY"_s, u"B"_s, u"C"_s);
    ini.writeString(u"WZRK_KEY"_s, u"C"_s, u"A"_s);
    ini.writeString(u"WZRK_KEY"_s, u"D"_s, u"B"_s);
    QList<GridColumnState> columns {{0, u"a"_s, u"A"_s, 80, true},
                                    {1, u"b"_s, u"B"_s, 80, false},
                                    {2, u"c"_s, u"C"_s, 80, true},
                                    {3, u"d"_s, u"D"_s, 80, true}};
    EnterStep step = nextEnterStep(columns, 0, 1, ini);
    EXPECT_EQ(step.result, 0);
    EXPECT_EQ(step.column, 2);
    // Mode 0 without an entry: the invoice column, missing here, so the first column.
    step = nextEnterStep(columns, 2, 0, ini);
    EXPECT_EQ(step.column, 0);
    // An order that runs in a circle through hidden columns ends at the first column.
    columns[0].visible = false;
    columns[2].visible = false;
    step = nextEnterStep(columns, 3, 1, ini);
    EXPECT_EQ(step.result, 0);
    EXPECT_EQ(step.column, 3);
}

TEST_F(GridWidgetTest, TabMovesOverShownColumnsAndRows)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s), column(u"WZMC00"_s, u"物资名称"_s),
                column(u"BZSL00"_s, u"数量"_s)});
    m_grid->setGridColumnVisible(1, false);
    show();
    m_grid->setFocus();
    ASSERT_EQ(m_window.focusWidget(), m_grid);
    m_grid->setCurrentIndex(m_grid->gridModel()->index(0, 0));

    auto tab = [&](Qt::KeyboardModifiers shift) {
        int key = Qt::Key_Tab;
        GridTabNavigate(&m_window, *m_grid, key, shift);
        EXPECT_EQ(key, 0);
        return std::pair(m_grid->currentIndex().row(), utf8(currentCaption()));
    };
    EXPECT_EQ(tab(Qt::NoModifier), std::pair(0, std::string("数量")));
    EXPECT_EQ(tab(Qt::NoModifier), std::pair(1, std::string("发票号")));
    EXPECT_EQ(tab(Qt::ShiftModifier), std::pair(0, std::string("数量")));
    EXPECT_EQ(tab(Qt::ShiftModifier), std::pair(0, std::string("发票号")));
    // Before the first column of the first row: the row stays, the last column.
    EXPECT_EQ(tab(Qt::ShiftModifier), std::pair(0, std::string("数量")));

    // Without the focus the key is still consumed, and nothing moves.
    auto *other = new QLineEdit(&m_window);
    other->show();
    other->setFocus();
    EXPECT_EQ(tab(Qt::NoModifier), std::pair(0, std::string("数量")));
}

TEST_F(GridWidgetTest, SelectedValuesJoinedInSelectionOrder)
{
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    useColumns({column(u"ID0000"_s, u"序号"_s), column(u"WZMC00"_s, u"物资名称"_s)});
    EXPECT_EQ(m_grid->currentIndex().row(), 0); // the cursor is on a row, none is picked
    EXPECT_EQ(utf8(JoinSelectedValues(*m_grid, u"ID0000"_s, u","_s)), "");
    m_grid->selectRow(0);
    m_grid->selectRow(2);
    EXPECT_EQ(utf8(JoinSelectedValues(*m_grid, u"ID0000"_s, u","_s)), "7,9,");
    EXPECT_EQ(utf8(JoinSelectedValues(*m_grid, u"wzmc00"_s, u";"_s)), "纱布;手套;");
    EXPECT_EQ(utf8(JoinSelectedValues(*m_grid, u"NOSUCH"_s, u","_s)), "");
}

// The wheel over a grid moves its current row one row per step, and the view follows;
// over other controls, and over a cell's editor, it does what it always does.
TEST_F(GridWidgetTest, WheelMovesTheCurrentRow)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s, 90), column(u"WZMC00"_s, u"物资名称"_s, 133)});
    auto *other = new QListWidget(&m_window);
    other->addItems({u"一"_s, u"二"_s});
    m_window.layout()->addWidget(other);
    auto *editor = new QLineEdit(m_grid->viewport());
    editor->hide();
    show();
    GridWheelKeys rule;
    qApp->installEventFilter(&rule);
    m_grid->setCurrentIndex(m_grid->gridModel()->index(0, 1));
    auto turn = [](QWidget *over, int delta) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(at, over->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        const bool delivered = QCoreApplication::sendEvent(over, &wheel);
        QCoreApplication::sendPostedEvents();
        return delivered && wheel.isAccepted();
    };
    const struct
    {
        QWidget *over;
        int delta;
        int row;
    } steps[] = {
        {m_grid->viewport(), -120, 1}, {m_grid->viewport(), -120, 2},
        {m_grid->viewport(), -120, 2}, // the last row stays the last
        {m_grid->viewport(), 120, 1},  {m_grid->horizontalHeader(), -120, 2},
        {m_grid->viewport(), 240, 1},  // one row per wheel message
    };
    for (const auto &step : steps) {
        turn(step.over, step.delta);
        EXPECT_EQ(m_grid->currentIndex().row(), step.row) << step.delta;
        EXPECT_EQ(m_grid->currentIndex().column(), 1);
    }
    EXPECT_EQ(GridWheelKeys::gridUnder(editor), nullptr);
    EXPECT_EQ(GridWheelKeys::gridUnder(m_grid->verticalScrollBar()), m_grid);
    EXPECT_EQ(GridWheelKeys::gridUnder(other->viewport()), nullptr);
    // A list that stands for a grid asks for the rule by its property.
    auto *hint = new QTableView(&m_window);
    hint->setProperty(GridWheelKeys::kWheelMovesRow, true);
    EXPECT_EQ(GridWheelKeys::gridUnder(hint->viewport()), hint);
    other->setCurrentRow(0);
    turn(other->viewport(), -120);
    EXPECT_EQ(other->currentRow(), 0); // a list scrolls, it does not move its row
    EXPECT_EQ(m_grid->currentIndex().row(), 1);
    qApp->removeEventFilter(&rule);
}

// Design widths are for a 9-point font: a grid in the windows' 15-pixel font scales
// them. Until a layout is stored or the user sizes a column, each set of rows widens the
// shown columns to their titles and contents; never narrower than the design.
TEST_F(GridWidgetTest, WidthsFollowTheFontAndTheContents)
{
    QFont large = m_grid->font();
    large.setPixelSize(15);
    m_grid->setFont(large);
    EXPECT_EQ(m_grid->scaledWidth(80), 100);
    useColumns({column(u"FPH000"_s, u"发票号"_s, 40), column(u"WZMC00"_s, u"物资名称"_s, 200),
                column(u"BZSL00"_s, u"数量"_s, 30)});
    EXPECT_EQ(m_grid->gridColumnWidth(1), 250);
    const QFontMetrics fm(large);
    auto fits = [&](int position, const QString &text) {
        return m_grid->gridColumnWidth(position) > fm.horizontalAdvance(text);
    };
    EXPECT_TRUE(fits(0, u"F003"_s));
    EXPECT_TRUE(fits(0, u"发票号"_s));

    // A longer invoice number comes with the next rows.
    m_source->setData(m_source->index(0, 1), u"FP2024-000123456"_s, Qt::EditRole);
    m_grid->setSourceModel(m_source);
    EXPECT_TRUE(fits(0, u"FP2024-000123456"_s));
    EXPECT_EQ(m_grid->gridColumnWidth(1), 250); // the design is wider than the names
    EXPECT_TRUE(m_grid->fitsColumnsToContents());

    // The user's own width stays.
    m_grid->horizontalHeader()->resizeSection(m_grid->logicalColumn(2), 90);
    EXPECT_FALSE(m_grid->fitsColumnsToContents());
    m_grid->setSourceModel(m_source);
    EXPECT_EQ(m_grid->gridColumnWidth(2), 90);

    // So does a stored layout's.
    useColumns({column(u"FPH000"_s, u"发票号"_s, 40), column(u"WZMC00"_s, u"物资名称"_s, 200)});
    EXPECT_TRUE(m_grid->fitsColumnsToContents());
    QList<GridColumnState> stored = m_grid->columnStates();
    stored[0].width = 45;
    m_grid->applyColumnStates(stored);
    m_grid->setSourceModel(m_source);
    EXPECT_EQ(m_grid->gridColumnWidth(0), 45);
}

TEST_F(GridWidgetTest, EditorPlacedOverTheCurrentCell)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s, 90), column(u"WZMC00"_s, u"物资名称"_s, 133)});
    auto *edit = new QLineEdit(&m_window);
    edit->hide();
    show();
    m_grid->setCurrentIndex(m_grid->gridModel()->index(1, 1));
    ShowEditorOverCell(edit, *m_grid, u"纱"_s);

    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    const QPoint topLeft = m_grid->viewport()->mapTo(&m_window, cell.topLeft());
    EXPECT_EQ(edit->geometry(), QRect(topLeft, QSize(cell.width() + 3, cell.height())));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(utf8(edit->text()), "纱");
    EXPECT_EQ(m_window.focusWidget(), edit);
}

TEST_F(GridWidgetTest, LookupEditOpensOverTheCellWithTheFieldBlanked)
{
    auto *lines
        = makeSource(&m_window, {u"WZMC00"_s, u"PZWH00"_s, u"BZSL00"_s}, {kText, kText, kInt},
                     {{u"纱布"_s, u"国械注准1"_s, 5}, {u"棉签"_s, u"国械注准2"_s, 6}});
    m_grid->setSourceModel(lines);
    useColumns({column(u"WZMC00"_s, u"物资名称"_s, 133), column(u"BZSL00"_s, u"数量"_s)});
    auto *edit = new TInputEditBDE(&m_window);
    edit->hide();
    show();
    userOptions().WZ_FZSRM_FHJLS = 25;
    m_grid->setCurrentIndex(m_grid->gridModel()->index(1, 0));

    BeginNameLookupEdit(edit, *m_grid, u"m"_s);
    EXPECT_EQ(edit->QueryOption().RecordNumber, 25);
    EXPECT_EQ(utf8(lines->index(1, 0).data().toString()), " ");
    EXPECT_EQ(utf8(lines->index(0, 0).data().toString()), "纱布");
    EXPECT_EQ(utf8(edit->text()), "m");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::ToolTipBase));

    // The approval number is blanked even where no column shows it.
    BeginApprovalNoLookupEdit(edit, *m_grid, u"国"_s);
    EXPECT_EQ(utf8(lines->index(1, 1).data().toString()), " ");
    EXPECT_EQ(utf8(edit->text()), "国");
}

TEST_F(GridWidgetTest, FooterRowSitsUnderTheRowsAndFollowsTheColumns)
{
    WzGridColumn first = column(u"FPH000"_s, u"发票号"_s, 90);
    first.footerKind = FooterKind::Text;
    first.footerText = u"合计："_s;
    WzGridColumn qty = column(u"BZSL00"_s, u"数量"_s, 60);
    qty.footerKind = FooterKind::Sum;
    useColumns({first, column(u"WZMC00"_s, u"物资名称"_s, 133), qty});
    show();

    WzGridFooter *footer = m_grid->footer();
    ASSERT_TRUE(footer->isVisible());
    const QRect viewport = m_grid->viewport()->geometry();
    EXPECT_EQ(footer->geometry().top(), viewport.bottom() + 1);
    EXPECT_EQ(footer->geometry().left(), viewport.left());
    EXPECT_EQ(footer->geometry().width(), viewport.width());
    EXPECT_EQ(utf8(m_grid->gridModel()->footerText(2)), "18");

    // A grid without footers gives the rows the whole height.
    useColumns({column(u"FPH000"_s, u"发票号"_s)});
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(m_grid->viewport()->geometry().bottom() + m_grid->frameWidth() + 1,
              m_grid->height()
                  - (m_grid->horizontalScrollBar()->isVisible()
                         ? m_grid->horizontalScrollBar()->height()
                         : 0));
}

TEST_F(GridWidgetTest, TwoLevelTitlesShareTheUpperCaption)
{
    useColumns({column(u"FPH000"_s, u"科室"_s), column(u"BZSL00"_s, u"数量|入库"_s),
                column(u"ID0000"_s, u"数量|出库"_s), column(u"WZMC00"_s, u"名称"_s)});
    show();
    WzGridHeader *header = m_grid->gridHeader();
    EXPECT_TRUE(header->hasTwoLevels());
    EXPECT_EQ(header->upperSpan(1), qMakePair(1, 2));
    EXPECT_EQ(header->upperSpan(2), qMakePair(1, 2));
    const int twoRows = header->height();

    // A hidden column inside the span does not split it.
    useColumns({column(u"BZSL00"_s, u"数量|入库"_s), column(u"FPH000"_s, u"科室"_s),
                column(u"ID0000"_s, u"数量|出库"_s)});
    m_grid->setGridColumnVisible(1, false);
    EXPECT_EQ(header->upperSpan(0), qMakePair(0, 2));

    useColumns({column(u"FPH000"_s, u"科室"_s), column(u"BZSL00"_s, u"数量"_s)});
    EXPECT_FALSE(header->hasTwoLevels());
    QApplication::processEvents();
    EXPECT_LT(header->sizeHint().height(), twoRows);
}

TEST_F(GridWidgetTest, AlternateRowColourOnlyWithRowsAndTheOption)
{
    useColumns({column(u"FPH000"_s, u"发票号"_s)});
    QColor colour(Qt::white);
    userOptions().WZ_DJYS = true;
    SetAlternateRowColor(*m_grid, 0, colour);
    EXPECT_EQ(colour, QColor(0xC4, 0xC4, 0xFF));
    SetAlternateRowColor(*m_grid, 1, colour);
    EXPECT_EQ(colour, QColor(0xDD, 0xDD, 0xFF));

    colour = Qt::white;
    userOptions().WZ_DJYS = false;
    SetAlternateRowColor(*m_grid, 0, colour);
    EXPECT_EQ(colour, QColor(Qt::white));

    userOptions().WZ_DJYS = true;
    m_source->removeRows(0, m_source->rowCount());
    SetAlternateRowColor(*m_grid, 0, colour);
    EXPECT_EQ(colour, QColor(Qt::white));
}

TEST(GridDateField, StoredDatesShownWithSeparators)
{
    QString text = u"old"_s;
    DateFieldGetText(u"20021201"_s, text, true);
    EXPECT_EQ(utf8(text), "2002.12.01");
    DateFieldGetText(QVariant(), text, true);
    EXPECT_EQ(utf8(text), "");
    DateFieldGetText(u"2002"_s, text, true);
    EXPECT_EQ(utf8(text), "2002");
}

} // namespace
