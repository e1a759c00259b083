// The small dictionaries as a clerk uses them: proposed codes, Enter past the last
// column, the row check, 取消, categories kept per department, the deletions and what
// the database refuses, two workstations saving one code, and the supplier list printed.
#include "SmallDictionaryTest.h"

#include "components/ExpandComboBox.h"
#include "masterdata/CategoryDictionaries.h"
#include "masterdata/TFrmWZ_PZWHWH.h"
#include "masterdata/TfrmGDZC_CJ0000_ZD0000.h"
#include "masterdata/TfrmWZ_GHDWWH.h"
#include "masterdata/TfrmWZ_KCKSWH.h"
#include "masterdata/TfrmWZ_SCCJWH.h"
#include "masterdata/TfrmWZ_WZEJFL.h"
#include "masterdata/TfrmWZ_WZLBWH.h"
#include "masterdata/TfrmWZ_WZYJFL.h"
#include "masterdata/TfrmWZ_ZBQWH.h"
#include "printing/PdfText.h"
#include "printing/TfrmPreview.h"
#include "support/LedgerCheck.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;

// GoogleTest finds this through argument-dependent lookup when it prints a value in a failed
// expectation. It therefore has to sit in the namespace of QString, outside the anonymous
// namespace below; otherwise failures would not show readable text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Adds the steps that name things by what the clerk sees: a combo entry by its text and a grid row
// by a field's value. Tests need this because row numbers shift when a list is read again.
class SmallDictionaryWindowTest : public SmallDictionaryTest
{
protected:
    // ASSERT_GE leaves this helper, not the calling test. A missing entry is reported as a fatal
    // failure, but the test runs on with the combo unchanged.
    static void choose(TExpandComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // Lets posted events be handled before the caller looks at the grid that depends on the
        // choice.
        QApplication::processEvents();
    }

    // The row of the grid whose field holds the value; -1 when none does.
    static int rowOf(const DictionaryGrid &g, const QString &field, const QString &value)
    {
        // Compares trimmed text, so padding in a stored code does not matter. When several rows
        // hold the value, the first one in the shown order wins.
        for (int row : g.shownRows()) {
            if (g.rows()->value(row, field).trimmed() == value)
                return row;
        }
        return -1;
    }

    // Without a column the cursor lands in the field that was searched. As in choose, a value that
    // is not found ends the helper but not the test, and the cursor stays where it was.
    void toRow(DictionaryGrid &g, const QString &field, const QString &value,
               const QString &column = {})
    {
        const int row = rowOf(g, field, value);
        ASSERT_GE(row, 0) << value.toStdString();
        // The focus goes to the grid first, because callers follow up with key presses such as
        // Ctrl+Del that must reach it.
        g.grid()->setFocus();
        g.toField(row, column.isEmpty() ? field : column);
        QApplication::processEvents();
    }
};

// The cases share one database and run in the listed order, so their setups add up. The level-3
// case picks a category under 医用耗材 and must run before the case that empties BM_WZSX00.
TEST_F(SmallDictionaryWindowTest, ProposedCodes)
{
    struct Case
    {
        const char *name;
        QStringList setup;
        std::function<QString()> propose;
        QString code;
    };
    // Relies on 新增 leaving the cursor on the appended row, so the current row's field is the
    // proposed code. Nothing is saved; the next reopen closes the window with its pending row.
    const auto added = [this](DictionaryWindow &w, const QString &field) {
        click(u"TBtnAdd"_s);
        return current(*w.dictionaryGrid(), field);
    };
    // A proposal opens its window inside the lambda, not while the list is built, so the window
    // meets the rows that the case's setup has already committed. Examples of the cut: 9 + 1 = 10
    // becomes "1" in one character, and 99999 + 1 = 100000 becomes "10000" in five.
    const QList<Case> cases {
        {"level 1 after 9: cut to one character",
         {u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('9', '杂项')"_s},
         [&] { return added(reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s), u"WZSXBH"_s); },
         u"1"_s},
        {"level 2 under a new level 1",
         {u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('6', '新类别')"_s},
         [&] {
             // The proposal starts with the chosen level-1 code: category 6 has nothing under it,
             // so its first code is 6 followed by 01.
             auto &w = reopen<TfrmWZ_WZYJFL>(u"frmWZ_WZYJFL"_s);
             choose(w.levelCombo(), u"新类别"_s);
             return added(w, u"YJFLBH"_s);
         },
         u"601"_s},
        {"level 3 of a level-2 category without any", {},
         [&] {
             // Unlike level 2, the level-3 code does not repeat its parent's code, so the first
             // one under any chosen category would read 01.
             auto &w = reopen<TfrmWZ_WZEJFL>(u"frmWZ_WZEJFL"_s);
             choose(w.levelCombo(), u"医用耗材--导管类"_s);
             click(u"TBtnAdd"_s);
             return current(*w.dictionaryGrid(), u"EJFLBH"_s);
         },
         u"01"_s},
        {"level 1, empty", {u"delete from BM_WZSX00"_s},
         [&] { return added(reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s), u"WZSXBH"_s); },
         u"1"_s},
        {"supplier 99999: cut to five characters",
         {u"insert into BM_WZGHDW (GHDWBH, GHDWMC) values ('99999', '末号供应商')"_s},
         [&] { return added(reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s), u"GHDWBH"_s); },
         u"10000"_s},
        {"manufacturer 99999: six characters",
         {u"insert into BM_WZSCCJ (SCCJBH, SCCJZW) values ('99999', '末号厂家')"_s},
         [&] { return added(reopen<TfrmWZ_SCCJWH>(u"frmWZ_SCCJWH"_s), u"SCCJBH"_s); },
         u"100000"_s},
        {"storeroom after 001", {u"delete from BM_WZKFB0 where KFBMBH = 102"_s},
         [&] { return added(reopen<TfrmWZ_KCKSWH>(u"frmWZ_KCKSWH"_s), u"SXH000"_s); },
         u"002"_s},
        {"approval number, none yet",
         {u"delete from BM_TYZD00 where ZDMC00 = '批准文号'"_s},
         [&] { return added(reopen<TFrmWZ_PZWHWH>(u"FrmWZ_PZWHWH"_s), u"BH0000"_s); },
         u"01"_s},
        {"vendor: ZD codes and voided vendors do not count",
         {u"update BM_CJ0000 set CJBH00 = 'ZD0099' where CJID00 = 1"_s,
          u"update BM_CJ0000 set CJBH00 = '0500', SFYX00 = 'N' where CJID00 = 2"_s},
         [&] {
             // This window shows the new code in an edit field, so the helper that reads the
             // grid's current row does not serve here. ZD0099 and the voided 0500 are both passed
             // over, which leaves 0001.
             auto &w = reopen<TfrmGDZC_CJ0000_ZD0000>(u"frmGDZC_CJ0000_ZD0000"_s);
             click(u"btnAdd"_s);
             return w.edCJBH00->text();
         },
         u"0001"_s},
    };
    for (const Case &c : cases) {
        sql(c.setup);
        EXPECT_EQ(c.propose(), c.code) << c.name;
    }
}

// After 9 the window proposes "1", which 卫生材料 already has. The save is refused by the window's own
// row check, and typing a free letter over the code gets the row stored.
TEST_F(SmallDictionaryWindowTest, TheProposalAfterNineIsRefusedUntilALetterIsTyped)
{
    sql({u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('9', '杂项')"_s});
    auto &w = reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    click(u"TBtnAdd"_s);
    // The row number is kept because the refused save moves the cursor away to the older row
    // holding the code; the correction further down has to return to the new row.
    const int row = g.currentRow();
    typeCell(g, row, u"WZSXMC"_s, u"低值耗材"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), (QStringList {u"编码\"1\"重复!"_s}));
    EXPECT_EQ(g.currentRow(), rowOf(g, u"WZSXMC"_s, u"卫生材料"_s));
    EXPECT_EQ(w.mode(), DictionaryMode::Add);
    typeCell(g, row, u"WZSXBH"_s, u"D"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.mode(), DictionaryMode::Browse);
    // Department 101 was not typed; the window fills it in when it stores the row.
    EXPECT_EQ(checkValue(u"select WZSXMC || '/' || BMBH00 from BM_WZSX00 where WZSXBH = 'D'"_s),
              u"低值耗材/101"_s);
}

// Follows one supplier from the proposed code through the save by Enter, a second change and 保存,
// then stores another one ticked void.
TEST_F(SmallDictionaryWindowTest, EnterInTheLastColumnSavesAndAppends)
{
    auto &w = reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    EXPECT_EQ(w.windowTitle(), u"供货单位维护"_s);
    EXPECT_FALSE(child(u"TBtnDelete"_s)->isVisible());
    EXPECT_EQ(column(g, u"GHDWBH"_s), (QStringList {u"00001"_s, u"00002"_s, u"00003"_s}));

    click(u"TBtnAdd"_s);
    EXPECT_EQ(currentField(*w.grid()), u"GHDWMC"_s);
    const int row = g.currentRow();
    EXPECT_EQ(current(g, u"GHDWBH"_s), u"00004"_s);
    // The whole name would give xhylqxgs; PYSM00 keeps the first six letters, xhylqx.
    typeCell(g, row, u"GHDWMC"_s, u"新华医疗器械公司"_s);
    // The initials follow the name, cut to six characters.
    EXPECT_EQ(current(g, u"PYSM00"_s), u"xhylqx"_s);
    // YZBM00 is the last column, so a single Enter from here completes the row. Starting in GHDWMC
    // would need more of them.
    goTo(*w.grid(), row, u"YZBM00"_s);
    enter();
    EXPECT_EQ(checkValue(u"select GHDWMC || '/' || ZFBZ00 || '/' || BMBH00 || '/' || PYSM00"
                         " from BM_WZGHDW where GHDWBH = '00004'"_s),
              u"新华医疗器械公司/0/101/xhylqx"_s);
    // The next row waits, on its name.
    EXPECT_EQ(w.mode(), DictionaryMode::Add);
    EXPECT_EQ(current(g, u"GHDWBH"_s), u"00005"_s);
    EXPECT_EQ(currentField(*w.grid()), u"GHDWMC"_s);
    // Three suppliers from the test data, the stored 00004 and the blank 00005 make five.
    EXPECT_EQ(g.rows()->rowCountOf(), 5);

    // The stored row can be changed again before the list is read anew.
    typeCell(g, row, u"GHDWDH"_s, u"0531-1234"_s);
    // 保存 drops the blank row and reads the list again.
    click(u"TBtnSave"_s);
    EXPECT_EQ(w.mode(), DictionaryMode::Browse);
    EXPECT_EQ(column(g, u"GHDWBH"_s), (QStringList {u"00001"_s, u"00002"_s, u"00003"_s, u"00004"_s}));
    EXPECT_EQ(checkValue(u"select GHDWDH from BM_WZGHDW where GHDWBH = '00004'"_s), u"0531-1234"_s);
    // No error dialog means that the change to 00004 was accepted although the list had not been
    // read again since its insert.
    EXPECT_TRUE(texts(Kind::ErrorDialog).isEmpty());

    // A new supplier ticked void is stored void.
    click(u"TBtnAdd"_s);
    // The blank 00005 was dropped without being stored, so the same code is proposed again here
    // and the check below can look for it.
    const int voided = g.currentRow();
    typeCell(g, voided, u"GHDWMC"_s, u"停业公司"_s);
    g.toField(voided, u"ZFBZ00"_s);
    // A check box takes its value through Qt::CheckStateRole. typeCell writes with Qt::EditRole,
    // so the cell is reached and set by hand.
    ASSERT_TRUE(w.grid()->model()->setData(w.grid()->currentIndex(), Qt::Checked,
                                           Qt::CheckStateRole));
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkValue(u"select ZFBZ00 from BM_WZGHDW where GHDWBH = '00005'"_s), u"1"_s);
}

// A repeated code puts the cursor on the row that already had it, an empty required field on the
// row that lacks it. In both cases the cursor stands in the field to correct and nothing is
// stored.
TEST_F(SmallDictionaryWindowTest, RequiredAndRepeatWarningsPlaceTheCursor)
{
    auto &w = reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    click(u"TBtnAdd"_s);
    const int row = g.currentRow();
    typeCell(g, row, u"GHDWMC"_s, u"重号公司"_s);
    typeCell(g, row, u"GHDWBH"_s, u"00002"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"编码\"00002\"重复!"_s);
    EXPECT_EQ(g.currentRow(), rowOf(g, u"GHDWMC"_s, u"测试器械贸易有限公司"_s));
    EXPECT_EQ(currentField(*w.grid()), u"GHDWBH"_s);

    // The row still has its name, so it does not count as blank: the empty code is reported
    // instead of the row being dropped.
    typeCell(g, row, u"GHDWBH"_s, QString());
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"编号不能为空!"_s);
    EXPECT_EQ(g.currentRow(), row);
    EXPECT_EQ(currentField(*w.grid()), u"GHDWBH"_s);
    EXPECT_EQ(w.mode(), DictionaryMode::Add);
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s), 3);

    // The level-2 window says "一级" in its messages; an old row without a name blocks.
    auto &l2 = reopen<TfrmWZ_WZYJFL>(u"frmWZ_WZYJFL"_s);
    // reopen closed the supplier window and delivered its deferred deletion, so w and g must not
    // be used from here on.
    DictionaryGrid &g2 = *l2.dictionaryGrid();
    EXPECT_EQ(l2.levelCombo()->currentText(), u"卫生材料"_s);
    EXPECT_EQ(column(g2, u"YJFLBH"_s), (QStringList {u"101"_s, u"102"_s}));
    click(u"TBtnAdd"_s);
    EXPECT_EQ(current(g2, u"YJFLBH"_s), u"103"_s);
    EXPECT_EQ(currentField(*l2.grid()), u"YJFLMC"_s);
    // Row 1 is the stored category 102. The appended 103 holds nothing but its proposed code, so
    // it is dropped as blank, and the warning concerns the older row.
    typeCell(g2, 1, u"YJFLMC"_s, QString());
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"一级分类名称不能为空!"_s);
    EXPECT_EQ(g2.currentRow(), 1);
    EXPECT_EQ(currentField(*l2.grid()), u"YJFLMC"_s);
    // The blank new row went; the old row keeps its name in the database.
    EXPECT_EQ(g2.rows()->rowCountOf(), 2);
    EXPECT_EQ(checkValue(u"select YJFLMC from BM_WZYJFL where YJFLID = 2"_s), u"敷料类"_s);
}

TEST_F(SmallDictionaryWindowTest, CancelDropsTheAppendedRows)
{
    auto &w = reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    click(u"TBtnAdd"_s);
    typeCell(g, g.currentRow(), u"WZSXMC"_s, u"甲"_s);
    // The Down arrow below the last row appends another row, twice.
    for (const QString &name : {u"乙"_s, u"丙"_s}) {
        // Down appends only from the last row, so the cursor is put there before the key in each
        // round.
        goTo(*w.grid(), g.rows()->rowCountOf() - 1, u"WZSXMC"_s);
        key(Qt::Key_Down);
        typeCell(g, g.currentRow(), u"WZSXMC"_s, name);
    }
    EXPECT_EQ(column(g, u"WZSXMC"_s),
              (QStringList {u"卫生材料"_s, u"医用耗材"_s, u"甲"_s, u"乙"_s, u"丙"_s}));
    click(u"TBtnCancel"_s);
    EXPECT_EQ(w.mode(), DictionaryMode::Browse);
    EXPECT_EQ(column(g, u"WZSXMC"_s), (QStringList {u"卫生材料"_s, u"医用耗材"_s}));
    EXPECT_FALSE(g.rows()->hasPendingChanges());
    EXPECT_EQ(checkCount(u"BM_WZSX00"_s), 2);

    // A row the Down arrow appended and nothing was typed into goes when it is left.
    click(u"TBtnAdd"_s);
    // Takes back the row that 新增 appended but leaves the window in its adding mode. The grid holds
    // the two stored rows again, and Down from row 1 brings the count to three.
    g.rows()->cancelUpdates();
    goTo(*w.grid(), 1, u"WZSXMC"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(g.rows()->rowCountOf(), 3);
    key(Qt::Key_Up);
    EXPECT_EQ(g.rows()->rowCountOf(), 2);
    EXPECT_EQ(g.currentRow(), 1);
}

// With the parameter set to Y, a clerk of department 101 sees the categories of 101 and those
// without a department. Category 2 and level-2 category 102 are moved to department 102 first, and
// category 7 has no owner.
TEST_F(SmallDictionaryWindowTest, CategoriesKeptPerDepartment)
{
    sql({u"update BM_WZSX00 set BMBH00 = 102 where WZSXBH = '2'"_s,
         u"update BM_WZYJFL set BMBH00 = 102 where YJFLID = 2"_s,
         u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('7', '公用类别')"_s});
    addParam(u"WZ_WZLBSCQYBMXZ"_s, u"Y"_s);

    // Another department's categories are neither listed nor offered.
    auto &w = reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    EXPECT_EQ(column(g, u"WZSXBH"_s), (QStringList {u"1"_s, u"7"_s}));
    // Nor could they be deleted; one without owner can.
    EXPECT_FALSE(mayDeleteCategory(u"102"_s));
    EXPECT_TRUE(mayDeleteCategory(u"101"_s));
    EXPECT_TRUE(mayDeleteCategory(QString()));
    toRow(g, u"WZSXBH"_s, u"7"_s);
    // The question is asked while the click is running, so its answer has to be queued beforehand;
    // the fixture's default answer is false.
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Plain), (QStringList {u"删除成功！"_s}));
    EXPECT_EQ(checkCount(u"BM_WZSX00"_s, u"WZSXBH = '7'"_s), 0);
    EXPECT_EQ(column(g, u"WZSXBH"_s), (QStringList {u"1"_s}));

    auto &l2 = reopen<TfrmWZ_WZYJFL>(u"frmWZ_WZYJFL"_s);
    // Category 7 was deleted above and category 2 belongs to department 102, which leaves 卫生材料 as
    // the single choice.
    EXPECT_EQ(l2.levelCombo()->count(), 1);
    EXPECT_EQ(column(*l2.dictionaryGrid(), u"YJFLBH"_s), (QStringList {u"101"_s}));
    auto &l3 = reopen<TfrmWZ_WZEJFL>(u"frmWZ_WZEJFL"_s);
    // 敷料类 was moved to department 102, and 导管类 hangs under category 2, which was moved there too.
    // Only 注射穿刺类 remains.
    EXPECT_EQ(l3.levelCombo()->count(), 1);
    EXPECT_EQ(l3.levelCombo()->currentText(), u"卫生材料--注射穿刺类"_s);
}

// Goes through level 1, level 2, suppliers and tender periods. The parts share one database, and
// the scripted dialogs are cleared between them so that the texts and last entry belong to the
// part being checked.
TEST_F(SmallDictionaryWindowTest, Deletions)
{
    // Level 1: a category of valid products stays on both paths.
    auto &l1 = reopen<TfrmWZ_WZLBWH>(u"frmWZ_WZLBWH"_s);
    DictionaryGrid &g1 = *l1.dictionaryGrid();
    toRow(g1, u"WZSXBH"_s, u"1"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    click(u"TBtnAdd"_s);
    toRow(g1, u"WZSXBH"_s, u"1"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Plain), (QStringList(2, u"该物资类别已使用过，不能删除！"_s)));
    // The dialogs are logged in the order question, refusal, question, refusal, so entry 2 below
    // is the second question.
    EXPECT_EQ(scripted().texts(Kind::Question).size(), 2);
    // The second question is asked with the window's caption.
    EXPECT_EQ(scripted().entries().value(2).caption, u"物资类别维护"_s);
    EXPECT_EQ(checkCount(u"BM_WZSX00"_s, u"WZSXBH = '1'"_s), 1);
    // Leaves the adding mode and drops the row 新增 appended, so the next deletion starts from
    // browsing.
    click(u"TBtnCancel"_s);
    // ... but one whose products are all voided goes (the products stay).
    sql({u"update BM_WZDM00 set SFYX00 = 'N' where WZSX00 = '2'"_s});
    scripted().clear();
    toRow(g1, u"WZSXBH"_s, u"2"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Plain), (QStringList {u"删除成功！"_s}));
    EXPECT_EQ(checkCount(u"BM_WZSX00"_s, u"WZSXBH = '2'"_s), 0);
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZSX00 = '2'"_s), 1);

    // Level 2: a category with level-3 categories stays; one without goes, although
    // products carry its code.
    sql({u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('2', '医用耗材')"_s});
    // Category 2 was deleted in the level-1 part and had to be stored again: its entry in the
    // combo is the way to category 201 below.
    auto &l2 = reopen<TfrmWZ_WZYJFL>(u"frmWZ_WZYJFL"_s);
    DictionaryGrid &g2 = *l2.dictionaryGrid();
    scripted().clear();
    toRow(g2, u"YJFLBH"_s, u"101"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    // The error dialog carries a general text, and the reason given by the database is in its
    // details. ASSERT keeps the checks below from judging some other dialog.
    ASSERT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"删除出错."_s);
    EXPECT_TRUE(scripted().last().details.contains(u"下还有三级分类"_s)) << scripted().last().details.toStdString();
    EXPECT_EQ(checkCount(u"BM_WZYJFL"_s, u"YJFLID = 1"_s), 1);
    EXPECT_EQ(column(g2, u"YJFLBH"_s), (QStringList {u"101"_s, u"102"_s}));
    choose(l2.levelCombo(), u"医用耗材"_s);
    toRow(g2, u"YJFLBH"_s, u"201"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(checkCount(u"BM_WZYJFL"_s, u"YJFLID = 3"_s), 0);
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM like '201%'"_s), 1);

    // Suppliers: Ctrl+Del in edit mode and 保存; a supplier of a material stays.
    sql({u"insert into BM_WZGHDW (GHDWBH, GHDWMC) values ('00009', '未用公司')"_s});
    auto &s = reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s);
    DictionaryGrid &gs = *s.dictionaryGrid();
    scripted().clear();
    // The delete button is hidden in this window, so a supplier is removed with Ctrl+Del while
    // editing.
    click(u"TBtnEdit"_s);
    toRow(gs, u"GHDWBH"_s, u"00001"_s);
    key(Qt::Key_Delete, Qt::ControlModifier);
    // The row leaves the grid at once, but the database is not asked until 保存. That is why the
    // refusal comes with the save.
    EXPECT_EQ(rowOf(gs, u"GHDWBH"_s, u"00001"_s), -1);
    click(u"TBtnSave"_s);
    ASSERT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_TRUE(scripted().last().details.contains(u"不能删除"_s));
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s, u"GHDWBH = '00001'"_s), 1);
    EXPECT_EQ(s.mode(), DictionaryMode::Edit);
    // The refused deletion is still pending. Without 取消 it would go along with the next save and
    // make the deletion of 00009 fail as well.
    click(u"TBtnCancel"_s);
    click(u"TBtnEdit"_s);
    toRow(gs, u"GHDWBH"_s, u"00009"_s);
    key(Qt::Key_Delete, Qt::ControlModifier);
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s, u"GHDWBH = '00009'"_s), 0);
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s), 3);

    // Tender periods: one a material names stays, an unused one goes.
    sql({u"update WZ_WZXX00 set ZBQNM0 = 1 where WZID00 = 1"_s,
         u"insert into WZ_ZBQZD0 (ZBQBH0, ZBQMC0) values ('2025', '2025年度')"_s});
    auto &t = reopen<TfrmWZ_ZBQWH>(u"frmWZ_ZBQWH"_s);
    DictionaryGrid &gt = *t.dictionaryGrid();
    // This window can be edited as soon as it opens, so no click on 修改 comes before Ctrl+Del.
    EXPECT_TRUE(gt.rows()->isEditable());
    scripted().clear();
    toRow(gt, u"ZBQBH0"_s, u"2024"_s);
    key(Qt::Key_Delete, Qt::ControlModifier);
    click(u"TBtnSave"_s);
    EXPECT_TRUE(scripted().last().details.contains(u"中标期[2024年度集中采购]"_s));
    // The list is read again either way.
    EXPECT_EQ(column(gt, u"ZBQBH0"_s), (QStringList {u"2024"_s, u"2025"_s}));
    // No 取消 is needed here, unlike for suppliers: reading the list again has brought 2024 back and
    // dropped its pending deletion.
    toRow(gt, u"ZBQBH0"_s, u"2025"_s);
    key(Qt::Key_Delete, Qt::ControlModifier);
    click(u"TBtnSave"_s);
    EXPECT_EQ(column(gt, u"ZBQBH0"_s), (QStringList {u"2024"_s}));
    EXPECT_EQ(checkCount(u"WZ_ZBQZD0"_s), 1);
}

// Deleting a storeroom removes its row in BM_WZKFB0 and nothing else. Batches and documents are
// recorded before the deletion and compared with what is there afterwards.
TEST_F(SmallDictionaryWindowTest, AStoreroomHoldingStockGoesAlone)
{
    const qlonglong batch = receiveStock(his(), {102, 1, u"10"_s, u"5.00"_s});
    const QString batches = checkValue(u"select string_agg(KCID00 || ':' || KCZSL0, ',')"
                                       " from WZ_KC0000 where KCBMBH = 102"_s);
    const int documents = checkCount(u"WZ_RCK000"_s, u"KFBMBH = 102"_s);
    // With no documents at all, the comparison after the deletion would pass without showing
    // anything.
    ASSERT_GT(documents, 0);
    auto &w = reopen<TfrmWZ_KCKSWH>(u"frmWZ_KCKSWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    EXPECT_EQ(column(g, u"KFBMBH"_s), (QStringList {u"101"_s, u"102"_s}));
    toRow(g, u"KFBMBH"_s, u"102"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().texts(Kind::Question), (QStringList {u"真的要删除吗?"_s}));
    EXPECT_EQ(column(g, u"KFBMBH"_s), (QStringList {u"101"_s}));
    EXPECT_EQ(checkCount(u"BM_WZKFB0"_s), 1);
    EXPECT_EQ(checkValue(u"select string_agg(KCID00 || ':' || KCZSL0, ',') from WZ_KC0000"
                         " where KCBMBH = 102"_s),
              batches);
    // The recorded text begins with the received batch, so the equality above did not compare two
    // empty results.
    EXPECT_TRUE(batches.startsWith(QString::number(batch)));
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"KFBMBH = 102"_s), documents);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The department is chosen through a lookup that fills both name and code. Three Enters then
// follow one another: the first takes the department, the second passes KFBMBH, and the third, in
// the last column, saves.
TEST_F(SmallDictionaryWindowTest, AStoreroomIsPickedFromTheDepartments)
{
    auto &w = reopen<TfrmWZ_KCKSWH>(u"frmWZ_KCKSWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    click(u"TBtnAdd"_s);
    EXPECT_EQ(current(g, u"SXH000"_s), u"003"_s);
    EXPECT_EQ(current(g, u"TSQLSH"_s), u"0"_s);
    EXPECT_EQ(currentField(*w.grid()), u"KFBMMC"_s);
    // Without a department the row cannot be saved.
    click(u"ToolButton2"_s);
    EXPECT_EQ(scripted().last().text, u"KFBMBH不能为空!"_s);
    EXPECT_EQ(currentField(*w.grid()), u"SXH000"_s);
    // Typing into the name opens the department lookup over the cell.
    goTo(*w.grid(), 2, u"KFBMMC"_s);
    // The lookup is searched by initials: nk finds 内科, whose code 201 is filled in along with the
    // name.
    type(u"nk"_s);
    enter();
    EXPECT_EQ(current(g, u"KFBMMC"_s), u"内科"_s);
    EXPECT_EQ(current(g, u"KFBMBH"_s), u"201"_s);
    EXPECT_EQ(currentField(*w.grid()), u"KFBMBH"_s);
    enter();
    EXPECT_EQ(currentField(*w.grid()), u"TSQLSH"_s);
    enter();
    // Saved, and the next row appended.
    EXPECT_EQ(checkValue(u"select trim(KFBMMC) || '/' || trim(SXH000) || '/' || TSQLSH"
                         " from BM_WZKFB0 where KFBMBH = 201"_s),
              u"内科/003/0"_s);
    EXPECT_EQ(current(g, u"SXH000"_s), u"004"_s);
    // A department twice is refused.
    goTo(*w.grid(), 3, u"KFBMMC"_s);
    // wzzk finds department 101, which the first storeroom already uses, so the row check refuses
    // the second one.
    type(u"wzzk"_s);
    enter();
    click(u"ToolButton2"_s);
    EXPECT_EQ(scripted().last().text, u"编码\"101\"重复!"_s);
}

// A save is kept whole or not at all: one changed row has been deleted by the other session, so
// the change to the untouched row is not stored either.
TEST_F(SmallDictionaryWindowTest, ARowChangedElsewhereMeanwhileStopsTheSave)
{
    sql({u"insert into BM_WZSCCJ (SCCJBH, SCCJZW, PYSM00) values ('00031', '将被删除厂家', 'jbsccj')"_s});
    auto &w = reopen<TfrmWZ_SCCJWH>(u"frmWZ_SCCJWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    click(u"TBtnEdit"_s);
    typeCell(g, rowOf(g, u"SCCJBH"_s, u"00001"_s), u"SCCJYW"_s, u"Huakang"_s);
    // 00001 could be stored by itself. Pairing it with a row about to vanish shows whether the
    // first update is taken back.
    typeCell(g, rowOf(g, u"SCCJBH"_s, u"00031"_s), u"SCCJYW"_s, u"Gone"_s);
    check().exec(u"delete from BM_WZSCCJ where SCCJBH = '00031'"_s);
    // Committed before the save; an open deletion would hold the row's lock and leave the window
    // waiting on it.
    check().commit();
    click(u"TBtnSave"_s);
    ASSERT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_TRUE(scripted().last().details.contains(u"数据已被其他用户修改或删除，请刷新后重试！"_s));
    // Nothing of the save was kept; the changes still wait.
    EXPECT_EQ(checkValue(u"select SCCJYW from BM_WZSCCJ where SCCJBH = '00001'"_s), QString());
    EXPECT_EQ(w.mode(), DictionaryMode::Edit);
    EXPECT_TRUE(w.rows()->hasPendingChanges());
}

// Three windows propose or take a value that another session then stores first. The row check
// knows just the rows in the grid, so the clash surfaces in the database, as an error dialog and
// not as the 重复 warning.
TEST_F(SmallDictionaryWindowTest, TwoWorkstationsSavingOneCode)
{
    // The other workstation's row is stored first; this one is refused and keeps its
    // rows pending.
    auto &s = reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s);
    click(u"TBtnAdd"_s);
    typeCell(*s.dictionaryGrid(), s.dictionaryGrid()->currentRow(), u"GHDWMC"_s, u"甲公司"_s);
    check().exec(u"insert into BM_WZGHDW (GHDWBH, GHDWMC) values ('00004', '乙公司')"_s);
    // The insert is committed before 保存, since a save of the same key would otherwise wait for the
    // open transaction to end.
    check().commit();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_EQ(checkColumn(u"select GHDWMC from BM_WZGHDW where GHDWBH = '00004'"_s),
              (QStringList {u"乙公司"_s}));
    EXPECT_EQ(s.mode(), DictionaryMode::Add);
    EXPECT_TRUE(s.rows()->hasPendingChanges());

    auto &l3 = reopen<TfrmWZ_WZEJFL>(u"frmWZ_WZEJFL"_s);
    EXPECT_EQ(l3.levelCombo()->currentText(), u"卫生材料--注射穿刺类"_s);
    click(u"TBtnAdd"_s);
    DictionaryGrid &g3 = *l3.dictionaryGrid();
    EXPECT_EQ(current(g3, u"EJFLBH"_s), u"02"_s);
    typeCell(g3, g3.currentRow(), u"EJFLMC"_s, u"输液器"_s);
    // Takes code 02 under the same level-2 category after this window has already proposed it.
    check().exec(u"insert into BM_WZLB00 (YJFLID, EJFLBH, EJFLMC) values (1, '02', '注射针')"_s);
    check().commit();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_EQ(checkColumn(u"select EJFLMC from BM_WZLB00 where YJFLID = 1 and EJFLBH = '02'"_s),
              (QStringList {u"注射针"_s}));
    EXPECT_TRUE(l3.editing());
    // Codes repeat freely under another level-2 category.
    check().exec(u"insert into BM_WZLB00 (YJFLID, EJFLBH, EJFLMC) values (2, '02', '绷带')"_s);
    // The code has to be unique together with YJFLID: 1 with 02 was taken above, while 2 with 02
    // is a new pair.
    check().commit();

    auto &a = reopen<TFrmWZ_PZWHWH>(u"FrmWZ_PZWHWH"_s);
    click(u"TBtnAdd"_s);
    DictionaryGrid &ga = *a.dictionaryGrid();
    EXPECT_EQ(current(ga, u"BH0000"_s), u"02"_s);
    typeCell(ga, ga.currentRow(), u"MC0000"_s, u"  测械注准20250002 "_s);
    // Stored trimmed, with the initials of the trimmed name.
    EXPECT_EQ(current(ga, u"MC0000"_s), u"测械注准20250002"_s);
    // Here the initials are not cut to six: four letters and eight digits give cxzz20250002.
    EXPECT_EQ(current(ga, u"PYSM00"_s), u"cxzz20250002"_s);
    // The other row has code 07, not the proposed 02, so the refusal below can come only from the
    // repeated name.
    check().exec(u"insert into BM_TYZD00 (ZDMC00, BH0000, MC0000) values"
                 " ('批准文号', '07', '测械注准20250002')"_s);
    check().commit();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_EQ(checkCount(u"BM_TYZD00"_s, u"MC0000 = '测械注准20250002'"_s), 1);
    EXPECT_EQ(a.mode(), DictionaryMode::Add);
}

// Approval numbers are checked for repeated names as well as codes. The test adds one, lets Enter
// append another, has its repeated name refused and finally deletes the first.
TEST_F(SmallDictionaryWindowTest, ApprovalNumbers)
{
    auto &a = reopen<TFrmWZ_PZWHWH>(u"FrmWZ_PZWHWH"_s);
    DictionaryGrid &g = *a.dictionaryGrid();
    EXPECT_EQ(a.windowTitle(), u"批准文号（注册证号）维护"_s);
    click(u"TBtnAdd"_s);
    typeCell(g, g.currentRow(), u"MC0000"_s, u"国械注准20253"_s);
    goTo(*a.grid(), g.rows()->rowCountOf() - 1, u"MC0000"_s);
    enter();
    // Enter on the name appends the next code; the blank row goes on 保存.
    EXPECT_EQ(current(g, u"BH0000"_s), u"03"_s);
    // Kept because the refused save moves the cursor to row 0, the older row with the same name.
    const int third = g.currentRow();
    typeCell(g, third, u"MC0000"_s, u"测械注准20240001"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"名称\"测械注准20240001\"重复!"_s);
    EXPECT_EQ(g.currentRow(), 0);
    // Without its name the row counts as blank again, so 保存 drops it and stores the one before it.
    typeCell(g, third, u"MC0000"_s, QString());
    click(u"TBtnSave"_s);
    EXPECT_EQ(a.mode(), DictionaryMode::Browse);
    // While adding, the new number stood below the stored one; in the list read again it comes
    // first. Row numbers do not survive a save, so the deletion looks its row up by name.
    EXPECT_EQ(column(g, u"MC0000"_s), (QStringList {u"国械注准20253"_s, u"测械注准20240001"_s}));
    // Deleted at once, after its own question.
    toRow(g, u"MC0000"_s, u"国械注准20253"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    // The question is still the last dialog: a successful deletion here shows no message after it.
    EXPECT_EQ(scripted().last().caption, u"删除确认"_s);
    EXPECT_EQ(checkCount(u"BM_TYZD00"_s, u"ZDMC00 = '批准文号'"_s), 1);
    EXPECT_EQ(column(g, u"MC0000"_s), (QStringList {u"测械注准20240001"_s}));
}

// With WZ_YYGXH set to 1 the window shows a category tree, and new rows are filed under the
// clicked node, not directly under the level-2 category.
TEST_F(SmallDictionaryWindowTest, Level3UnderTheTreeAtSiteVariantOne)
{
    addParam(u"WZ_YYGXH"_s, u"1"_s);
    auto &w = reopen<TfrmWZ_WZEJFL>(u"frmWZ_WZEJFL"_s);
    EXPECT_TRUE(w.tree()->isVisible());
    // A child's code starts with its parent's: 1, then 101, then 10101. Category 201 ends the list
    // because nothing hangs under it.
    EXPECT_EQ(w.treeCodes(), (QStringList {u"1"_s, u"101"_s, u"10101"_s, u"102"_s, u"10201"_s,
                                           u"2"_s, u"201"_s}));
    // A click on 注射器 lists what hangs under it and files new rows there.
    QTreeWidgetItem *node = w.tree()->findItems(u"注射器"_s, Qt::MatchRecursive).value(0);
    ASSERT_NE(node, nullptr);
    // The click handler is called directly with the node, so the test does not depend on where the
    // item is drawn.
    w.fcTreeViewWZFLClick(node);
    EXPECT_EQ(w.levelCombo()->currentText(), u"卫生材料--注射穿刺类"_s);
    EXPECT_EQ(w.rows()->rowCountOf(), 0);
    click(u"TBtnAdd"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    // 注射器 has code 01 under category 101, and nothing is listed beneath it yet, so its first child
    // is 0101. A row filed directly under 101 would get 02.
    EXPECT_EQ(current(g, u"EJFLBH"_s), u"0101"_s);
    EXPECT_EQ(current(g, u"SJFLBH"_s), u"01"_s);
    typeCell(g, g.currentRow(), u"EJFLMC"_s, u"一次性注射器"_s);
    // Saving does not return this window to browsing as it does the supplier window; the last
    // check relies on that.
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkValue(u"select FLBH00 from VW_WZ_WZFL01 where FLMC00 = '一次性注射器'"_s),
              u"101010101"_s);
    // The grid stays open for more rows.
    EXPECT_TRUE(w.editing());
}

// Prints through the preview and reads the text back from the PDF: title, page number, operator
// and a supplier's name.
TEST_F(SmallDictionaryWindowTest, TheSupplierListPrintsToPdf)
{
    // Set before printing, because the operator line on the page is taken from the session.
    session().UserName = u"张仓管"_s;
    reopen<TfrmWZ_GHDWWH>(u"frmWZ_GHDWWH"_s);
    const QString path = programDir() + u"suppliers.pdf"_s;
    // The preview is modal, so the click on 打印 does not return until it closes. The handler must
    // be in place before the click, and path must outlive it because it is captured by reference.
    scripted().onModal([&path](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog)) {
            // The file name is queued before savePdf, which asks for it while it runs.
            scripted().chooseFiles({path});
            preview->savePdf();
        }
        // Closes the dialog so that the click can return; by then the PDF has been written and can
        // be read below.
        return int(QDialog::Rejected);
    });
    click(u"TBtnPrint"_s);
    const QString text = pdftest::pdfText(path);
    EXPECT_TRUE(text.contains(u"测试市第一人民医院药品供货单位"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"第: 1 页"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"操作员:张仓管"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"测试器械贸易有限公司"_s));
}

} // namespace
