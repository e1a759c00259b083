#include "common/session/UserOptions.h"
#include "components/GridWheelKeys.h"
#include "components/InputEditBDE.h"
#include "components/LookupResultModel.h"
#include "components/frmdisplayinputBDE.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

// A window that owns a staff lookup edit and a second control, and notes what the
// edit held when an Enter reached the window.
class OwnerWindow : public QWidget
{
public:
    OwnerWindow()
    {
        auto *layout = new QVBoxLayout(this);
        edit = new TInputEditBDE(this);
        next = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(next);
        resize(300, 120);
    }

    TInputEditBDE *edit;
    QLineEdit *next;
    int enters = 0;
    QString textAtEnter;
    QStringList resultAtEnter;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            ++enters;
            textAtEnter = edit->text();
            resultAtEnter = edit->ResultList();
        }
        QWidget::keyPressEvent(e);
    }
};

class InputEditBDETest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        TfrmdisplayinputBDE::resetRunFlags();
        resetUserOptions();
        // A department of its own keeps other staff of the template out of the lists.
        his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, YYID00) values (909, '查找测试科', '1', '1')"_s);
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, PYSM00, WBSM00) values"
                   " (9001, 'A101', '张三', 909, 'zs', 'xd'),"
                   " (9002, 'A102', '张四', 909, 'zsi', 'xl'),"
                   " (9003, 'B201', '李四', 909, 'ls', 'sl'),"
                   " (9004, 'B202', '阿张三', 909, 'azs', 'bxd'),"
                   " (9005, 'C301', '赵小生', 909, 'zxs', 'fib'),"
                   " (9006, 'c302', 'O''Neil', 909, 'on', 'on'),"
                   " (9007, '1234', '一二三四', 909, 'YESS', 'ggdl'),"
                   " (9008, 'D401', '周顺', 101, 'zs', 'mk')"_s);
        his().exec(u"Commit"_s);

        w = std::make_unique<OwnerWindow>();
        edit = w->edit;
        TQueryOption &o = edit->QueryOption();
        o.TableName = u"BM_YGBM00"_s;
        o.addField(u"ZWXM00"_s, u"姓名"_s, 80);
        o.addField(u"XKH000"_s, u"工号"_s, 60);
        o.addField(u"PYSM00"_s, u"拼音"_s, 60);
        o.addField(u"YGBH00"_s, u"编号"_s, 50, false);
        o.FilterStr = u"BMBH00 = ?"_s;
        o.FilterParams = {909};
        o.InputFieldBM = u"XKH000"_s;
        o.InputFieldMC = u"ZWXM00"_s;
        o.InputFieldPYM = u"PYSM00"_s;
        o.InputFieldWBM = u"WBSM00"_s;
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setUserOptionsOnEnter(false);
        edit->QueryOption().RecordNumber = 10;
        edit->setInputFieldIndex(svPYM);
        edit->setPPFX(pvXHPP);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    void TearDown() override
    {
        w.reset();
        resetUserOptions();
        DbTest::TearDown();
    }

    TfrmdisplayinputBDE *popup() const { return edit->popup(); }

    // Keys into the edit, as a clerk types them; then the posted messages run.
    void type(const QString &keys)
    {
        QTest::keyClicks(edit, keys);
        QApplication::processEvents();
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(edit, Qt::Key(k), mods);
        QApplication::processEvents();
    }

    // A click (or double click) at pos of target, through its window as the window
    // system delivers it, so that an open pop-up sees clicks outside itself.
    void mouse(QWidget *target, QPoint pos, bool twice)
    {
        QWidget *top = target->window();
        const QPoint at = top->mapFromGlobal(target->mapToGlobal(pos));
        if (twice)
            QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // First column of every list row.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < popup()->rowCount(); ++r)
            out << popup()->model()->value(r, 0);
        return out;
    }

    std::unique_ptr<OwnerWindow> w;
    TInputEditBDE *edit = nullptr;
};

TEST_F(InputEditBDETest, FirstLetterOpensThePopupAndEnterPicks)
{
    type(u"z"_s);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(utf8(popup()->EditInput->text()), "z");
    EXPECT_EQ(utf8(edit->text()), "");
    EXPECT_EQ(popup()->windowTitle(), u"辅助输入法提示"_s);
    EXPECT_EQ(listed(), (QStringList{u"张三"_s, u"张四"_s, u"赵小生"_s}));

    type(u"s"_s);
    EXPECT_EQ(utf8(popup()->EditInput->text()), "zs");
    EXPECT_EQ(listed(), (QStringList{u"张三"_s, u"张四"_s}));
    EXPECT_EQ(utf8(popup()->StTxtResult->text()), "张三");

    key(Qt::Key_Return);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "张三");
    EXPECT_EQ(edit->ResultList(), (QStringList{u"张三"_s, u"A101"_s, u"zs"_s, u"9001"_s}));
    // The window's Enter step comes after the pick, with the pick in place.
    EXPECT_EQ(w->enters, 1);
    EXPECT_EQ(utf8(w->textAtEnter), "张三");
    EXPECT_EQ(w->resultAtEnter, edit->ResultList());
    EXPECT_TRUE(edit->hasFocus());
}

// A name that looks like HTML is shown as the text it is: the result label reads no
// image file and draws no markup.
TEST_F(InputEditBDETest, TheResultLabelShowsANameAsItStands)
{
    const QString name = u"<img src=\"/dev/zero\">纱布"_s;
    his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, PYSM00, WBSM00)"
               " values (9010, 'E501', ?, 909, 'sb', 'xd')"_s,
               {name});
    his().exec(u"Commit"_s);
    type(u"sb"_s);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(listed(), QStringList {name});
    QLabel *label = popup()->StTxtResult;
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), name);
    // Drawn, it is as wide as its text: a picture would take no room for the markup.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(name));
    EXPECT_FALSE(label->grab().isNull());
}

// Every search field in every match mode, over the staff table.
TEST_F(InputEditBDETest, SearchFieldsAndMatchModes)
{
    struct Case
    {
        TSRMValue field;
        TPPFXValue mode;
        QString typed;
        QStringList names;
    };
    const Case cases[] = {
        {svPYM, pvXHPP, u"zs"_s, {u"张三"_s, u"张四"_s}},
        {svPYM, pvQHPP, u"zs"_s, {u"张三"_s, u"张四"_s, u"阿张三"_s}},
        {svPYM, pvWQPP, u"zs"_s, {u"阿张三"_s, u"张三"_s, u"张四"_s, u"赵小生"_s}},
        {svPYM, pvXHPP, u"ZS"_s, {u"张三"_s, u"张四"_s}},   // typed in capitals
        {svPYM, pvXHPP, u"yes"_s, {u"一二三四"_s}},          // stored in capitals
        {svBM, pvXHPP, u"a10"_s, {u"张三"_s, u"张四"_s}},
        {svBM, pvXHPP, u"c3"_s, {u"赵小生"_s, u"O'Neil"_s}},
        {svBM, pvQHPP, u"02"_s, {u"张四"_s, u"阿张三"_s, u"O'Neil"_s}},
        {svBM, pvWQPP, u"b1"_s, {u"李四"_s}},
        {svWBM, pvXHPP, u"x"_s, {u"张三"_s, u"张四"_s}},
        {svWBM, pvQHPP, u"xd"_s, {u"张三"_s, u"阿张三"_s}},
        {svWBM, pvWQPP, u"fb"_s, {u"赵小生"_s}},
        {svALL, pvXHPP, u"b"_s, {u"阿张三"_s, u"李四"_s}},   // code B..., wubi bxd; ordered by pinyin
        {svPYM, pvXHPP, u"12"_s, {u"一二三四"_s}},           // digits: the code too
        {svPYM, pvXHPP, u"q"_s, {}},
    };
    for (const Case &c : cases) {
        edit->setInputFieldIndex(c.field);
        edit->setPPFX(c.mode);
        edit->setFocus();
        type(c.typed);
        EXPECT_EQ(listed(), c.names) << int(c.field) << "/" << int(c.mode) << " " << utf8(c.typed);
        key(Qt::Key_Escape);
        ASSERT_FALSE(popup()->isVisible());
    }
}

TEST_F(InputEditBDETest, NamesAreSearchedInTheSearchBox)
{
    edit->setInputFieldIndex(svMC);
    type(u" "_s); // Space opens an empty search box
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->rowCount(), 7);
    popup()->EditInput->setText(u"张"_s);
    EXPECT_EQ(listed(), (QStringList{u"张三"_s, u"张四"_s}));
    edit->setPPFX(pvQHPP);
    popup()->EditInput->setText(u"张三"_s);
    EXPECT_EQ(listed(), (QStringList{u"张三"_s, u"阿张三"_s}));
    // A quote is part of the text searched for, nothing else.
    popup()->EditInput->setText(u"o'n"_s);
    EXPECT_EQ(listed(), (QStringList{u"O'Neil"_s}));
    popup()->EditInput->setText(u"'"_s);
    EXPECT_EQ(listed(), (QStringList{u"O'Neil"_s}));
    popup()->EditInput->setText(u"';delete/**/from/**/BM_YGBM00;--"_s);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(checkCount(u"BM_YGBM00"_s, u"BMBH00 = 909"_s), 7);
}

TEST_F(InputEditBDETest, ContainsModeRanksEarlierOccurrencesFirstWhateverTheLimit)
{
    edit->setPPFX(pvQHPP);
    // More rows at the start of the initials than the list holds, and fewer.
    for (int limit : {1, 2, 3, 10}) {
        edit->QueryOption().RecordNumber = limit;
        type(u"zs"_s);
        const QStringList all{u"张三"_s, u"张四"_s, u"阿张三"_s};
        EXPECT_EQ(listed(), all.mid(0, limit)) << limit;
        key(Qt::Key_Escape);
    }
}

TEST_F(InputEditBDETest, RowLimitIsHonoured)
{
    edit->setPPFX(pvWQPP);
    type(u"s"_s);
    EXPECT_EQ(popup()->rowCount(), 6);
    key(Qt::Key_Escape);
    edit->QueryOption().RecordNumber = 2;
    type(u"s"_s);
    EXPECT_EQ(listed(), (QStringList{u"阿张三"_s, u"李四"_s}));
}

TEST_F(InputEditBDETest, CtrlDigitTakesTheLabelledRow)
{
    edit->setInputFieldIndex(svBM);
    type(u"a"_s);
    ASSERT_EQ(popup()->rowCount(), 2);
    key(Qt::Key_5, Qt::ControlModifier); // only two rows: nothing happens
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(w->enters, 0);

    key(Qt::Key_Escape);
    type(u"c"_s);
    ASSERT_EQ(listed(), (QStringList{u"赵小生"_s, u"O'Neil"_s}));
    key(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "O'Neil");
    EXPECT_EQ(edit->ResultList().value(1), u"c302"_s);
    EXPECT_EQ(w->enters, 2); // the Esc above, and this pick

    edit->setInputFieldIndex(svPYM);
    edit->setPPFX(pvWQPP);
    edit->clear();
    type(u"s"_s);
    key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(utf8(edit->text()), "一二三四"); // azs, ls, yess, zs ...: the third
}

TEST_F(InputEditBDETest, EscapePutsThePreviousChoiceBack)
{
    type(u"l"_s);
    key(Qt::Key_Escape); // no previous pick: the edit stays empty
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "");
    EXPECT_TRUE(edit->ResultList().isEmpty());
    EXPECT_EQ(w->enters, 1);

    type(u"ls"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(utf8(edit->text()), "李四");
    type(u"zs"_s);
    EXPECT_EQ(utf8(edit->text()), "");
    key(Qt::Key_Escape);
    EXPECT_EQ(utf8(edit->text()), "李四");
    EXPECT_EQ(edit->ResultList().value(1), u"B201"_s);
    EXPECT_EQ(w->enters, 3);
}

TEST_F(InputEditBDETest, ArrowKeysMoveThroughTheListAndSpaceTakesTheRow)
{
    edit->setPPFX(pvWQPP);
    type(u"s"_s);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(popup()->currentRow(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(utf8(popup()->StTxtResult->text()), "李四");
    // A blank in the search text does not search again; Space takes the row.
    key(Qt::Key_Space);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "李四");
    EXPECT_EQ(w->enters, 1);
}

TEST_F(InputEditBDETest, ClickingElsewhereOnlyHidesThePopup)
{
    type(u"ls"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(edit->ResultList().value(1), u"B201"_s);
    type(u"z"_s);
    ASSERT_TRUE(popup()->isVisible());
    mouse(edit, QPoint(5, 3), false);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "");
    EXPECT_EQ(edit->ResultList().value(1), u"B201"_s);
    EXPECT_EQ(w->enters, 1);
}

TEST_F(InputEditBDETest, DoubleClickTakesTheRow)
{
    type(u"zs"_s);
    QTableView *grid = popup()->DbGridEhInputHint;
    const QRect cell = grid->visualRect(popup()->model()->index(1, 0));
    mouse(grid->viewport(), cell.center(), true);
    EXPECT_EQ(utf8(edit->text()), "张四");
    EXPECT_EQ(w->enters, 1);
}

// The wheel over the pop-up's list moves its current row, as over every grid, so that
// Enter takes the row the user sees.
TEST_F(InputEditBDETest, WheelOverThePopupMovesItsRow)
{
    type(u"zs"_s);
    QTableView *grid = popup()->DbGridEhInputHint;
    ASSERT_GE(grid->model()->rowCount(), 2);
    const int before = grid->currentIndex().row();
    GridWheelKeys rule;
    qApp->installEventFilter(&rule);
    const QPointF at(grid->viewport()->width() / 2.0, grid->viewport()->height() / 2.0);
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &wheel);
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&rule);
    EXPECT_EQ(grid->currentIndex().row(), before + 1);
}

TEST_F(InputEditBDETest, EditTakesOnlyLookupCharacters)
{
    type(u"ls"_s);
    key(Qt::Key_Return);
    ASSERT_FALSE(edit->ResultList().isEmpty());
    // Punctuation and Backspace do not type; Backspace empties the edit and the pick.
    key(Qt::Key_Comma);
    EXPECT_EQ(utf8(edit->text()), "李四");
    EXPECT_FALSE(popup()->isVisible());
    key(Qt::Key_Backspace);
    EXPECT_EQ(utf8(edit->text()), "");
    EXPECT_TRUE(edit->ResultList().isEmpty());
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(InputEditBDETest, ActAsEditIsAPlainEdit)
{
    edit->setActAsEdit(true);
    type(u"zs,1"_s);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "zs,1");
}

TEST_F(InputEditBDETest, CodeEntryModeTakesAUniqueCodeAtOnce)
{
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    type(u"A101"_s);
    EXPECT_FALSE(popup()->isVisible()); // the code stays in the edit
    EXPECT_EQ(utf8(edit->text()), "A101");
    key(Qt::Key_Return);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(utf8(edit->text()), "张三");
    EXPECT_EQ(edit->ResultList(), (QStringList{u"张三"_s, u"A101"_s, u"zs"_s, u"9001"_s}));
    EXPECT_EQ(w->enters, 1);
    EXPECT_EQ(utf8(w->textAtEnter), "张三");

    // Two rows: the pop-up opens with the code, and no Enter reaches the window.
    edit->clear();
    type(u"A10"_s);
    key(Qt::Key_Return);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(utf8(popup()->EditInput->text()), "A10");
    EXPECT_EQ(popup()->rowCount(), 2);
    EXPECT_EQ(w->enters, 1);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(utf8(edit->text()), "张四");
    EXPECT_EQ(w->enters, 2);

    // No row: the pick is forgotten and the pop-up opens to search.
    edit->clear();
    type(u"Q9"_s);
    key(Qt::Key_Return);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(edit->ResultList().isEmpty());
    EXPECT_EQ(popup()->rowCount(), 0);
}

TEST_F(InputEditBDETest, CodeEntryModeResolvesACodeWhenLeaving)
{
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    type(u"B201"_s);
    w->next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(utf8(edit->text()), "李四");
    EXPECT_EQ(edit->ResultList().value(1), u"B201"_s);
    EXPECT_EQ(w->enters, 0);
}

TEST_F(InputEditBDETest, UniqueMatchValuesAreTrimmedPickValuesAreNot)
{
    his().exec(u"update BM_YGBM00 set ZWXM00 = ' 李四 ' where YGBH00 = 9003"_s);
    his().exec(u"Commit"_s);
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    EXPECT_TRUE(edit->TryUniqueMatch(u"b201"_s));
    EXPECT_EQ(utf8(edit->text()), " 李四 ");
    EXPECT_EQ(utf8(edit->ResultList().value(0)), "李四");

    edit->setEnterBh(false);
    edit->clear();
    type(u"b2"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(utf8(edit->ResultList().value(0)), " 李四 ");
}

TEST_F(InputEditBDETest, UserOptionsAreTakenOnEntering)
{
    userOptions().WZ_FZSRM_FHJLS = 3;
    userOptions().WZ_FZSRM_PPFX = 1;
    userOptions().WZ_FZSRM_CXFS = 0;
    edit->setUserOptionsOnEnter(true);
    w->next->setFocus(Qt::TabFocusReason);
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->QueryOption().RecordNumber, 3);
    EXPECT_EQ(edit->PPFX(), pvQHPP);
    EXPECT_EQ(edit->InputFieldIndex(), svBM);

    // Switched in the pop-up, the field lasts while the user stays in the edit.
    type(u"a"_s);
    key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit->InputFieldIndex(), svMC);
    EXPECT_EQ(popup()->TlBtnInputField->text(), u"名称"_s);
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->InputFieldIndex(), svMC);
}

TEST_F(InputEditBDETest, ToolButtonsSwitchFieldAndModeAndSearchAgain)
{
    edit->setInputFieldIndex(svWBM);
    type(u"s"_s);
    EXPECT_EQ(popup()->TlBtnInputField->text(), u"五笔"_s);
    EXPECT_EQ(popup()->TlBtnPPFX->text(), u"向后"_s);
    EXPECT_TRUE(popup()->menuwbm->isChecked());
    EXPECT_EQ(listed(), (QStringList{u"李四"_s}));

    key(Qt::Key_M, Qt::ControlModifier); // 五笔 -> 所有
    EXPECT_EQ(edit->InputFieldIndex(), svALL);
    EXPECT_EQ(popup()->TlBtnInputField->text(), u"所有"_s);
    EXPECT_TRUE(popup()->MenuAll->isChecked());
    EXPECT_EQ(listed(), (QStringList{u"李四"_s}));

    key(Qt::Key_P, Qt::ControlModifier); // 向后 -> 前后
    EXPECT_EQ(edit->PPFX(), pvQHPP);
    EXPECT_EQ(popup()->TlBtnPPFX->text(), u"前后"_s);
    EXPECT_TRUE(popup()->menuqhpp->isChecked());
    EXPECT_EQ(listed().size(), 6); // every pinyin but on holds an s

    popup()->menupym->trigger();
    EXPECT_EQ(edit->InputFieldIndex(), svPYM);
    EXPECT_EQ(popup()->TlBtnInputField->text(), u"拼音"_s);
}

TEST_F(InputEditBDETest, ListColumnsFollowTheFieldList)
{
    TQueryOption &o = edit->QueryOption();
    o.ShowAllFields = true;
    o.addField(u"WBSM00"_s, u"五笔"_s, 60);
    type(u"l"_s);
    QTableView *grid = popup()->DbGridEhInputHint;
    ASSERT_EQ(popup()->model()->columnCount(), 5);
    EXPECT_EQ(popup()->model()->headerData(1, Qt::Horizontal).toString(), u"工号"_s);
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1)); // code: not searched
    EXPECT_FALSE(grid->isColumnHidden(2)); // pinyin: searched
    EXPECT_TRUE(grid->isColumnHidden(3)); // not visible in the field list
    EXPECT_TRUE(grid->isColumnHidden(4)); // wubi: not searched
    key(Qt::Key_M, Qt::ControlModifier); // -> 五笔
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(4));
    // Fitted to the list's width.
    int width = 0;
    for (int c = 0; c < 5; ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    EXPECT_EQ(width, grid->viewport()->width());
}

TEST_F(InputEditBDETest, MemoColourAndBoldFirstColumn)
{
    his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values ('XT_SRFSLXSCT', 'Yes')"_s);
    his().exec(u"Commit"_s);
    TQueryOption &o = edit->QueryOption();
    o.DisplayMemo = true;
    o.MemoFieldName = u"BMBH00"_s;
    o.ColorFieldName = u"case when YGBH00 = 9003 then '255' when YGBH00 = 9005 then 'red' end"_s;
    type(u"l"_s);
    EXPECT_EQ(popup()->rowCount(), 0); // an expression is not a column name: no query
    o.ColorFieldName = u"YGBH00"_s;
    edit->setPPFX(pvWQPP);
    popup()->EditInput->setText(u"s"_s);
    ASSERT_EQ(popup()->rowCount(), 6);
    EXPECT_TRUE(popup()->firstColumnBold());
    EXPECT_TRUE(popup()->DBMemo1->isVisible());
    EXPECT_EQ(utf8(popup()->DBMemo1->toPlainText()), "909");
    const QModelIndex first = popup()->model()->index(0, 0);
    EXPECT_TRUE(first.data(Qt::FontRole).value<QFont>().bold());
    // 9004 = 0x00232C: red 0x2C, green 0x23, blue 0x00.
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(0x2C, 0x23, 0x00));
    key(Qt::Key_Return);
    EXPECT_EQ(edit->ResultList(),
              (QStringList{u"阿张三"_s, u"B202"_s, u"azs"_s, u"9004"_s, u"909"_s, u"9004"_s}));
}

TEST_F(InputEditBDETest, AnUnknownAliasOrTableShowsNothingAndAsksNothing)
{
    edit->QueryOption().TableName = u"NO_SUCH_TABLE"_s;
    type(u"z"_s);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->rowCount(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(utf8(edit->text()), "");
    EXPECT_TRUE(edit->ResultList().isEmpty());
    EXPECT_EQ(w->enters, 1);

    edit->setEnterBh(true);
    edit->setDataBaseName(u"OTHER_DB"_s);
    EXPECT_FALSE(edit->TryUniqueMatch(u"A101"_s));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(InputEditBDETest, KeysTypedBeforeThePopupOpensAreNotLost)
{
    // A fast typist: every key arrives before the event loop gets to the pop-up's
    // opening or to the Enter after the pick.
    QTest::keyClicks(edit, u"zs"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_L);
    EXPECT_EQ(w->enters, 1);
    EXPECT_EQ(utf8(w->textAtEnter), "张三");
    QApplication::processEvents();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(utf8(popup()->EditInput->text()), "张三l"); // typed on after the pick
}

} // namespace
