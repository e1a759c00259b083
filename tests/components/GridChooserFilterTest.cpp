// The column chooser and the filter, driven through the scripted presenter.

#include "GridTestSupport.h"

#include "common/session/Session.h"
#include "components/ColumnChooserDialog.h"
#include "components/GridFilter.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TFrmLookFor_GridEh.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "support/ScriptedPresenter.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace gridtest;
using Kind = ScriptedPresenter::Kind;

namespace {

// Gives the item texts from top to bottom, so comparing the result checks the order of a list as
// well as its content.
QStringList captionsOf(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Four columns, of which 规格 at position 2 starts hidden, and an agent that has already recorded
// them. The chooser therefore opens with one caption in the hidden list and three in the shown
// list.
class GridChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_grid.setObjectName(u"DBGridEh1"_s);
        m_grid.setColumns({column(u"FPH000"_s, u"发票号"_s), column(u"WZMC00"_s, u"物资名称"_s),
                           column(u"GG0000"_s, u"规格"_s), column(u"BZSL00"_s, u"数量"_s)});
        m_grid.setGridColumnVisible(2, false);
        m_agent.setSource(&m_grid);
        // Comes after the columns are set and one is hidden, since this call is what fills the
        // recorded captions, field names and widths the tests read.
        m_agent.AgentCreate();
    }

    // Walks the grid by position, so the captions come out in the grid's order, whatever order the
    // chooser's lists had.
    QStringList shownColumns() const
    {
        QStringList shown;
        for (int p = 0; p < m_grid.gridColumnCount(); ++p) {
            if (m_grid.isGridColumnVisible(p))
                shown << m_grid.columnCaption(p);
        }
        return shown;
    }

    // Clicks a button of the chooser by its object name.
    static void click(QDialog *dialog, const QString &name)
    {
        auto *button = dialog->findChild<QPushButton *>(name);
        // ASSERT_NE needs a function returning void and leaves just this one when it fails; the
        // modal handler that called click goes on.
        ASSERT_NE(button, nullptr) << utf8(name);
        button->click();
    }

    // Declared before the agent, so the agent, which holds a pointer to the grid, is destroyed
    // first.
    WzDataGrid m_grid;
    TDBgridEhAgent m_agent;
};

TEST_F(GridChooserTest, AgentRecordsTheColumnsWhenCreated)
{
    // 规格 is among the captions although it is hidden: the record covers the hidden columns too,
    // otherwise the chooser could not offer them.
    EXPECT_EQ(m_agent.recordedCaptions(),
              (QStringList {u"发票号"_s, u"物资名称"_s, u"规格"_s, u"数量"_s}));
    EXPECT_EQ(utf8(m_agent.recordedFieldNames().join(u',')), "FPH000,WZMC00,GG0000,BZSL00");
    EXPECT_EQ(utf8(m_agent.recordedWidths().join(u',')), "80,80,80,80");
    // AgentCreate already builds the dialog but leaves it unseen until ShowColumnChooser.
    ASSERT_NE(m_agent.dialog(), nullptr);
    EXPECT_FALSE(m_agent.dialog()->isVisible());
}

TEST_F(GridChooserTest, ListsShowHiddenAndShownColumns)
{
    // Filled inside the handler and checked after it, because the dialog and its lists no longer
    // exist once ShowColumnChooser returns.
    QStringList hidden;
    QStringList shown;
    QString title;
    scripted().onModal([&](QDialog *d) {
        auto *chooser = qobject_cast<ColumnChooserDialog *>(d);
        title = d->windowTitle();
        // The move buttons show their whole captions.
        for (const char *name : {"btnRight", "btnAllRight", "btnLeft", "btnAllLeft"}) {
            auto *button = d->findChild<QPushButton *>(QString::fromLatin1(name));
            // EXPECT with an if, not ASSERT: the handler returns an int, and ASSERT may stand only
            // in functions returning void.
            EXPECT_NE(button, nullptr) << name;
            if (button) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            }
        }
        hidden = captionsOf(chooser->hiddenList());
        shown = captionsOf(chooser->shownList());
        return int(QDialog::Rejected);
    });
    // The handler answered Rejected without pressing a button, and a rejected dialog makes
    // ShowColumnChooser return false.
    EXPECT_FALSE(m_agent.ShowColumnChooser());
    EXPECT_EQ(utf8(title), "设置选项");
    EXPECT_EQ(hidden, QStringList {u"规格"_s});
    EXPECT_EQ(shown, (QStringList {u"发票号"_s, u"物资名称"_s, u"数量"_s}));
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    // Cancelled: nothing changed, and the dialog is gone.
    EXPECT_EQ(shownColumns(), (QStringList {u"发票号"_s, u"物资名称"_s, u"数量"_s}));
    EXPECT_EQ(m_agent.dialog(), nullptr);
}

TEST_F(GridChooserTest, MovingOneColumnBackLeavesExactlyThatOneShown)
{
    scripted().onModal([](QDialog *d) {
        auto *chooser = qobject_cast<ColumnChooserDialog *>(d);
        // Empties the shown list first, so the one caption moved back is the whole choice.
        click(d, u"btnAllLeft"_s);
        EXPECT_EQ(chooser->shownList()->count(), 0);
        // "规格" is in the left list now; select it and move it right.
        QListWidget *left = chooser->hiddenList();
        const auto found = left->findItems(u"规格"_s, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        found.first()->setSelected(true);
        click(d, u"btnRight"_s);
        click(d, u"btnOK"_s);
        // Hands on what btnOK made of the dialog rather than a fixed value, so the test also
        // depends on the button accepting it.
        return d->result();
    });
    EXPECT_TRUE(m_agent.ShowColumnChooser());
    // 规格 was the hidden column and the other three were shown, so this one choice turns every
    // column's visibility round.
    EXPECT_EQ(shownColumns(), QStringList {u"规格"_s});
    // Order and widths never change here.
    EXPECT_EQ(utf8(m_grid.columnCaption(2)), "规格");
    EXPECT_EQ(m_grid.gridColumnWidth(2), 80);
}

TEST_F(GridChooserTest, EmptyRightListChangesNothing)
{
    scripted().onModal([](QDialog *d) {
        click(d, u"btnAllLeft"_s);
        click(d, u"btnOK"_s);
        return d->result();
    });
    // OK was pressed, yet the result is the same as for a cancelled dialog: an empty choice is not
    // taken as "hide every column". The rule itself is tested on chosenColumnVisibility below.
    EXPECT_FALSE(m_agent.ShowColumnChooser());
    EXPECT_EQ(shownColumns(), (QStringList {u"发票号"_s, u"物资名称"_s, u"数量"_s}));
}

TEST_F(GridChooserTest, DoubleClickAndAllButtonsMoveItems)
{
    scripted().onModal([](QDialog *d) {
        auto *chooser = qobject_cast<ColumnChooserDialog *>(d);
        QListWidget *right = chooser->shownList();
        // Double click in the right list acts as "<(&3)" on the selected items.
        right->item(0)->setSelected(true);
        // Rows 0 and 2 are 发票号 and 数量. The double click lands on row 2 alone, but both have to
        // move because both are selected.
        right->item(2)->setSelected(true);
        // Emits the list's signal directly, so no mouse position or visible item is needed.
        Q_EMIT right->itemDoubleClicked(right->item(2));
        EXPECT_EQ(captionsOf(right), QStringList {u"物资名称"_s});
        // The moved captions go behind 规格, which was there already, and keep their order among
        // themselves.
        EXPECT_EQ(captionsOf(chooser->hiddenList()),
                  (QStringList {u"规格"_s, u"发票号"_s, u"数量"_s}));
        click(d, u"btnAllRight"_s);
        EXPECT_EQ(chooser->hiddenList()->count(), 0);
        EXPECT_EQ(right->currentRow(), 0);
        // Without a selection the current item moves.
        right->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        // Clearing the selection leaves the current item in place, so btnLeft finds nothing
        // selected and falls back to row 1. That row is 规格, as the next check shows.
        right->clearSelection();
        click(d, u"btnLeft"_s);
        EXPECT_EQ(captionsOf(chooser->hiddenList()), QStringList {u"规格"_s});
        click(d, u"btnOK"_s);
        return d->result();
    });
    // The final choice equals the starting one and the result is still true: it reports a
    // confirmed choice, not a changed grid.
    EXPECT_TRUE(m_agent.ShowColumnChooser());
    EXPECT_EQ(shownColumns(), (QStringList {u"发票号"_s, u"物资名称"_s, u"数量"_s}));
}

// Columns are matched by caption alone, so two columns with the same caption cannot be told apart
// and the first one stands for both.
TEST(GridChooserRules, SameCaptionTwiceShowsOnlyTheFirst)
{
    const QStringList recorded {u"名称"_s, u"数量"_s, u"名称"_s};
    // The result has one entry per recorded column: 名称 is at positions 0 and 2, and choosing it
    // sets position 0 only.
    EXPECT_EQ(chosenColumnVisibility(recorded, {u"名称"_s}), (QList<bool> {true, false, false}));
    // Neither the order of the choice nor a caption given twice matters; the second 名称 does not
    // reach position 2.
    EXPECT_EQ(chosenColumnVisibility(recorded, {u"数量"_s, u"名称"_s, u"名称"_s}),
              (QList<bool> {true, true, false}));
    // No value at all, as opposed to a list of three false entries, lets the caller leave the grid
    // untouched.
    EXPECT_FALSE(chosenColumnVisibility(recorded, {}).has_value());
}

// ---------------------------------------------------------------------------------------
// Filter

class GridFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        // One column for each kind of comparison, plus a bool that cannot be compared. The first
        // name has spaces around it to show trimming, and the times include midnight and 23:00 to
        // test the edges of a day range.
        m_source = makeSource(
            &m_owner, {u"WZMC00"_s, u"BZSL00"_s, u"ZJE000"_s, u"QRSJ00"_s, u"SFQY00"_s},
            {QMetaType::fromType<QString>(), QMetaType::fromType<int>(),
             QMetaType::fromType<double>(), QMetaType::fromType<QDateTime>(),
             QMetaType::fromType<bool>()},
            {{u" 医用纱布 "_s, 5, u"12.50"_s, QDateTime(QDate(2024, 3, 1), QTime(9, 30)), true},
             {u"棉签"_s, 20, u"30"_s, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), false},
             {u"纱布块"_s, 50, u"60.5"_s, QDateTime(QDate(2024, 4, 2), QTime(14, 0)), true},
             {u"外科纱条"_s, 8, u"45"_s, QDateTime(QDate(2024, 3, 31), QTime(23, 0)), true}});
        m_grid.setObjectName(u"DBGridEh1"_s);
        // The last column, position 5, is bound to no field.
        m_grid.setColumns({column(u"WZMC00"_s, u"物资名称"_s), column(u"BZSL00"_s, u"数量"_s),
                           column(u"ZJE000"_s, u"金额"_s), column(u"QRSJ00"_s, u"确认时间"_s),
                           column(u"SFQY00"_s, u"启用"_s), column(QString(), u"空列"_s)});
        m_grid.setSourceModel(m_source);
        m_filter.setDbGridEh(&m_grid);
    }

    // Chooses the column to filter by making one of its cells current. The row matters too, as the
    // dialog starts from that cell's value. The position is turned into the model's column first,
    // since the two need not be equal.
    void onColumn(int position, int row = 0)
    {
        m_grid.setCurrentIndex(m_grid.gridModel()->index(row, m_grid.logicalColumn(position)));
    }

    // Answers the next filter dialog: what it was given, then the user's input.
    struct Seen
    {
        QString title;
        QString label;
        // The three edits joined by "|": the text, then the two bounds. A text dialog started from
        // 棉签 gives "棉签||".
        QString start;
        bool datePickers = false;
    };
    // The handler runs later, when FilterByColumn opens the dialog, so seen must live until then;
    // it may be null when a test has no interest in it. input has to press a button itself,
    // because the dialog's own result is returned.
    void answer(Seen *seen, std::function<void(TFrmLookFor_GridEh *)> input)
    {
        scripted().onModal([seen, input](QDialog *d) {
            auto *dialog = qobject_cast<TFrmLookFor_GridEh *>(d);
            EXPECT_NE(dialog, nullptr);
            if (seen) {
                seen->title = d->windowTitle();
                // One label belongs to the text panel and one to the range. isVisibleTo asks
                // whether the panel would be seen if the dialog were, so the answer does not
                // depend on the dialog being on screen.
                seen->label = dialog->PnlString->isVisibleTo(d) ? dialog->Lblstring->text()
                                                                : dialog->LblNotString->text();
                seen->start = dialog->EdtString->text() + u'|' + dialog->EdtNotString1->text()
                    + u'|' + dialog->EdtNotString2->text();
                // isHidden likewise holds for a dialog not yet shown. A date range shows the
                // pickers in place of the edits.
                seen->datePickers
                    = !dialog->DtPck1->isHidden() && dialog->EdtNotString1->isHidden();
            }
            // Runs after the values are copied into seen, so what the user types cannot pass for
            // what the dialog started with.
            input(dialog);
            return d->result();
        });
    }

    // Names the rows left by the filter, in model order. The trim is for 医用纱布, which is stored
    // with spaces around it.
    QStringList names() const
    {
        QStringList result;
        for (int r = 0; r < m_grid.gridModel()->rowCount(); ++r)
            result << m_grid.gridModel()->fieldValue(r, 0).toString().trimmed();
        return result;
    }

    QObject m_owner;
    QStandardItemModel *m_source = nullptr;
    WzDataGrid m_grid;
    // Last, so that it is destroyed before the grid it points to.
    TDbGridEhFilter m_filter;
};

TEST_F(GridFilterTest, TextThenNumberRangeNarrowTheRows)
{
    Seen seen;
    onColumn(0);
    answer(&seen, [](TFrmLookFor_GridEh *d) {
        // 纱 is in three of the four names, at the start, in the middle or near the end; 棉签 alone
        // drops out.
        d->EdtString->setText(u"纱"_s);
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    EXPECT_EQ(utf8(seen.title), "查询条件");
    EXPECT_EQ(utf8(seen.label), "输入在\"物资名称\"字段中查找的关键字符:");
    EXPECT_EQ(utf8(seen.start), "医用纱布||"); // the cell's value, trimmed
    EXPECT_EQ(names(), (QStringList {u"医用纱布"_s, u"纱布块"_s, u"外科纱条"_s}));

    // Bounds given the wrong way round are swapped.
    onColumn(2);
    answer(&seen, [](TFrmLookFor_GridEh *d) {
        d->EdtNotString1->setText(u"50"_s);
        d->EdtNotString2->setText(u"10"_s);
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    EXPECT_EQ(utf8(seen.label), "请输入您要查找的  金额  范围:");
    const QList<FilterCondition> &conditions = m_grid.gridModel()->filterConditions();
    // The text condition is still the first one: a second FilterByColumn adds to the filter
    // instead of replacing it.
    ASSERT_EQ(conditions.size(), 2);
    EXPECT_EQ(utf8(conditions[1].low), "10");
    EXPECT_EQ(utf8(conditions[1].high), "50");
    // Of the amounts left, 12.50 and 45 lie within 10 to 50 and 60.5 does not. 棉签 with 30 would
    // fit as well, so its absence shows that the text condition still counts.
    EXPECT_EQ(names(), (QStringList {u"医用纱布"_s, u"外科纱条"_s}));

    // One call drops both conditions, not just the last.
    m_filter.ClearFilter();
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 4);
}

// A column that shows its stored codes as texts is searched by what it shows, and the
// dialog starts from the shown text of the current cell.
TEST_F(GridFilterTest, CodedColumnIsSearchedByItsShownText)
{
    // The codes stand in for the fixture's rows; 3 occurs twice so that the filter has two rows to
    // find.
    QStandardItemModel *source = makeSource(&m_owner, {u"ZTBZ00"_s},
                                            {QMetaType::fromType<QString>()},
                                            {{u"1"_s}, {u"3"_s}, {u"2"_s}, {u"3"_s}});
    WzGridColumn status = column(u"ZTBZ00"_s, u"入库状态"_s);
    status.pickList = {{u"1"_s, u"已开单"_s}, {u"2"_s, u"已确认"_s}, {u"3"_s, u"已审核"_s}};
    m_grid.setColumns({status});
    m_grid.setSourceModel(source);
    // Row 1 holds code 3, which the pick list shows as 已审核.
    onColumn(0, 1);
    Seen seen;
    answer(&seen, [](TFrmLookFor_GridEh *d) {
        // Part of the shown text 已审核, but found in none of the stored codes, so a search through
        // the stored values would leave no rows.
        d->EdtString->setText(u"审核"_s);
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    EXPECT_EQ(utf8(seen.start), "已审核||");
    QStringList shown;
    for (int r = 0; r < m_grid.gridModel()->rowCount(); ++r)
        shown << m_grid.gridModel()->index(r, 0).data().toString();
    // Taken from the display data of the cells rather than through names(), which reads the field
    // values.
    EXPECT_EQ(shown, (QStringList {u"已审核"_s, u"已审核"_s}));
}

TEST_F(GridFilterTest, DateRangeCountsWholeDays)
{
    Seen seen;
    onColumn(3, 1);
    answer(&seen, [](TFrmLookFor_GridEh *d) {
        // Picked the wrong way round; the later day is included whole.
        d->DtPck1->setDate(QDate(2024, 3, 31));
        // The bounds become 15 to 31 March. 棉签 lies at 00:00 on the first day and 外科纱条 at 23:00 on
        // the last, so comparing with midnight of the 31st would lose the second.
        d->DtPck2->setDate(QDate(2024, 3, 15));
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    EXPECT_TRUE(seen.datePickers);
    EXPECT_EQ(names(), (QStringList {u"棉签"_s, u"外科纱条"_s}));
    // The condition keeps its dates as text with dots, and low is the earlier day although it was
    // picked second.
    EXPECT_EQ(utf8(m_grid.gridModel()->filterConditions().first().low), "2024.03.15");
}

TEST_F(GridFilterTest, NumberBoundThatIsNoNumberKeepsTheDialogOpen)
{
    onColumn(1);
    int results = -1;
    answer(nullptr, [&](TFrmLookFor_GridEh *d) {
        d->EdtNotString1->setText(u"abc"_s);
        d->EdtNotString2->setText(u"10"_s);
        d->BtnOK->click();
        results = d->result();
        // Rejected is also the result of a dialog that has not been closed, so this shows that OK
        // did not accept the input. The handler then goes on with the same dialog.
        EXPECT_EQ(results, int(QDialog::Rejected)); // not closed
        // Corrected, it closes.
        d->EdtNotString1->setText(u"1"_s);
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    // One warning for the two presses of OK. It quotes both bounds and names the field, BZSL00,
    // not the caption.
    EXPECT_EQ(scripted().texts(Kind::Warning),
              QStringList {u"[abc] 或 [10]不符合 BZSL00 数据类型！"_s});
    // From 1 to 10 keeps the quantities 5 and 8 and drops 20 and 50.
    EXPECT_EQ(names(), (QStringList {u"医用纱布"_s, u"外科纱条"_s}));
}

TEST_F(GridFilterTest, GivingUpAddsNoCondition)
{
    // Four ways of leaving a text dialog without a condition: cancel, an empty text, a text of
    // spaces, and reject. The loop runs them on one filter, so a condition left by any of them
    // shows up in the checks after it.
    const std::function<void(TFrmLookFor_GridEh *)> giveUps[] = {
        [](TFrmLookFor_GridEh *d) { d->BtnCancel->click(); },
        [](TFrmLookFor_GridEh *d) {
            d->EdtString->clear();
            d->BtnOK->click();
        },
        [](TFrmLookFor_GridEh *d) {
            d->EdtString->setText(u"   "_s);
            d->BtnOK->click();
        },
        [](TFrmLookFor_GridEh *d) { d->reject(); }, // closed by the window's own button
    };
    onColumn(0);
    for (const auto &giveUp : giveUps) {
        answer(nullptr, giveUp);
        EXPECT_FALSE(m_filter.FilterByColumn());
    }
    EXPECT_TRUE(m_grid.gridModel()->filterConditions().isEmpty());
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 4);

    // An empty bound of a range gives up too.
    onColumn(1);
    answer(nullptr, [](TFrmLookFor_GridEh *d) {
        // One bound is enough to give up: a range with an empty end is not taken as open on that
        // side.
        d->EdtNotString2->clear();
        d->BtnOK->click();
        // An accepted dialog reports giving up through this marker in low(), which FilterByColumn
        // must not use as a bound.
        EXPECT_EQ(utf8(d->low()), "giveupFlag");
    });
    EXPECT_FALSE(m_filter.FilterByColumn());
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 4);
}

TEST_F(GridFilterTest, UncomparableTypeIsRefusedWithAMessage)
{
    // The bool column.
    onColumn(4);
    EXPECT_FALSE(m_filter.FilterByColumn());
    // The type is checked before the dialog is opened, so the user sees the warning and nothing
    // else.
    EXPECT_EQ(scripted().count(Kind::Modal), 0);
    EXPECT_EQ(scripted().texts(Kind::Warning),
              QStringList {u"[启用]列的数据类型不能作为查询条件！"_s});
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 4);

    // A column bound to no field: nothing at all.
    scripted().clear();
    m_grid.setSelectedGridColumn(5);
    EXPECT_FALSE(m_filter.FilterByColumn());
    // No entry of any kind, unlike the bool column, which gets a warning.
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// Both grids read the same source model, so this holds only while the conditions live in each
// grid's own model and not in the source.
TEST_F(GridFilterTest, ClearingOneGridLeavesAnotherFiltered)
{
    WzDataGrid other;
    other.setColumns({column(u"WZMC00"_s, u"物资名称"_s)});
    other.setSourceModel(m_source);
    TDbGridEhFilter otherFilter;
    otherFilter.setDbGridEh(&other);
    // Row 1 is 棉签. OK is pressed with no typing, so the starting text itself becomes the condition
    // and one row stays.
    other.setCurrentIndex(other.gridModel()->index(1, 0));
    answer(nullptr, [](TFrmLookFor_GridEh *d) { d->BtnOK->click(); }); // "棉签"
    ASSERT_TRUE(otherFilter.FilterByColumn());

    onColumn(0);
    answer(nullptr, [](TFrmLookFor_GridEh *d) {
        d->EdtString->setText(u"布"_s);
        d->BtnOK->click();
    });
    ASSERT_TRUE(m_filter.FilterByColumn());
    // 布 is in 医用纱布 and 纱布块.
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 2);

    m_filter.ClearFilter();
    EXPECT_EQ(m_grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(other.gridModel()->rowCount(), 1);
}

TEST_F(GridFilterTest, EnterConfirmsTheTextAndMovesThroughRanges)
{
    TFrmLookFor_GridEh text;
    // The last argument names the type: "string" here asks for one text, "int" below for a range
    // of two bounds. These dialogs are shown directly, without the scripted presenter.
    text.setup(u"纱"_s, u"纱"_s, u"WZMC00"_s, u"物资名称"_s, u"string"_s);
    text.show();
    text.EdtString->setFocus();
    QTest::keyClick(text.EdtString, Qt::Key_Return);
    EXPECT_EQ(text.result(), int(QDialog::Accepted));
    EXPECT_EQ(utf8(text.low()), "纱");

    TFrmLookFor_GridEh range;
    range.setup(u"1"_s, u"2"_s, u"BZSL00"_s, u"数量"_s, u"int"_s);
    range.show();
    // The focus test needs a window that is really on screen, so it waits for that before
    // activating it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&range));
    range.activateWindow();
    range.EdtNotString1->setFocus();
    QTest::keyClick(range.EdtNotString1, Qt::Key_Return);
    // Return in the first bound moves on to the second. focusWidget of the dialog is its own focus
    // child, so the check holds even if another window is active.
    EXPECT_EQ(range.focusWidget(), range.EdtNotString2);
    // A default button of a dialog would take Return as a click; here the range must stay open for
    // its second bound.
    EXPECT_NE(range.result(), int(QDialog::Accepted));
}

} // namespace
