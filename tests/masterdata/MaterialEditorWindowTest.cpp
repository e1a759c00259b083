// The material dictionary editor in the main window: filters and the list, adding rows
// in batch and row style, the row checks, voiding and restoring, the category tree, the
// charge-item lookup and closing with unsaved rows.
#include "MasterDataWindowTest.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "masterdata/MaterialGridEntry.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/TfrmWZ_WZZDWH.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Drives the editor as a user would and judges it in three ways: by the row model behind the grid,
// by the dialogs the scripted presenter recorded, and by queries on BM_WZDM00, which holds the
// product, and WZ_WZXX00, which holds its item rows. Tests that need site parameters set them
// before openEditor(), which also sets the pointer that grid() and rows() follow. Answers to
// questions are queued before the action that asks. What Enter in the last column does depends on
// the mode and on WZ_PMSFYCXBC, which decides whether new rows are collected until the save or
// stored one by one.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

class MaterialEditorWindowTest : public MasterDataWindowTest
{
protected:
    // Must come before grid(), rows() and the helpers built on them, since these follow m_editor
    // without checking it for null.
    TfrmWZ_WZZDWH &openEditor()
    {
        TfrmWZ_WZZDWH &w = open<TfrmWZ_WZZDWH>(u"frmWZ_WZZDWH"_s);
        m_editor = &w;
        return w;
    }

    WzDataGrid &grid() const { return *m_editor->grid(); }
    MaterialRowModel &rows() const { return *m_editor->rows(); }

    // Reads the row model and not the painted cells, so the values come without display formats.
    // With the default field the result identifies the item rows and shows their order at the same
    // time.
    QStringList listed(const QString &field = u"WZID00"_s) const
    {
        QStringList values;
        for (int r = 0; r < rows().rowCountOf(); ++r)
            values << rows().value(r, field);
        return values;
    }

    // Chooses the entry of a category combo as the user would.
    void choose(const QString &combo, const QString &text)
    {
        auto *box = child<TExpandComboBox>(combo);
        const int i = box->findText(text);
        // A failed ASSERT in a helper leaves the helper and not the test, so a missing entry is
        // reported here and the test runs on with the old choice.
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // Lets events queued by the new choice run, so that the list and the lower combos are up
        // to date before the next check.
        QApplication::processEvents();
    }

    // The category 注射器 (code 10101), whose greatest code is made to end in 099.
    void syringeCategory()
    {
        // The codes are ten digits: the category 10101 and a five-digit serial. With 1010100099 as
        // the greatest, the next one must be 1010100100, which also proves the carry from 099 to
        // 100.
        his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, WZSX00, KFBMBH)"
                   " values (70, '1010100099', '旧注射器', '1', 101)"_s);
        his().commit();
        // Level 2 goes before level 3, because the lower combo offers entries that belong to the
        // choice above it.
        choose(u"ECmbEJLB"_s, u"注射穿刺类"_s);
        choose(u"ECmbSJLB"_s, u"注射器"_s);
    }

    // A complete new row, as typed into its cells.
    void fill(int row, const QString &name, const QString &units = u"10"_s,
              const QString &price = u"12.345"_s)
    {
        // Covers the six fields the row checks look at or the prices need, so calling it again on
        // the same row also repairs whatever an earlier case broke. typeValue answers with an
        // empty string when it takes the input.
        for (const auto &[field, value] :
             QList<QPair<QString, QString>> {{u"WZMC00"_s, name},
                                             {u"WZGG00"_s, u"2支装"_s},
                                             {u"BZDW00"_s, u"包"_s},
                                             {u"JLDW00"_s, u"支"_s},
                                             {u"BZBHSL"_s, units},
                                             {u"RKDJ00"_s, price}})
            EXPECT_EQ(rows().typeValue(row, field, value), QString()) << field.toStdString();
    }

    // Enter in the last column that takes input.
    void enterPastLastColumn(int row)
    {
        // In batch style this appends the next blank row; in row style and in edit mode it runs
        // the checks and stores the row.
        goTo(grid(), row, u"WBSM00"_s);
        enter();
    }

    TfrmWZ_WZZDWH *m_editor = nullptr;
};

TEST_F(MaterialEditorWindowTest, OpensWithTheToolBarFiltersAndList)
{
    TfrmWZ_WZZDWH &w = openEditor();
    EXPECT_EQ(w.windowTitle(), u"消耗品品名字典维护"_s);
    QStringList captions;
    // The comparison covers order as well as text, so a button added, renamed or created in
    // another place breaks it.
    for (QToolButton *b : w.findChild<QWidget *>(u"ToolBar1"_s)->findChildren<QToolButton *>())
        captions << b->text();
    EXPECT_EQ(captions, (QStringList {u"增加(&A)"_s, u"修改(&E)"_s, u"保存(&S)"_s, u"作废(&D)"_s,
                                      u"启用(&Q)"_s, u"取消(&C)"_s, u"查找(&L)"_s, u"刷新(&R)"_s,
                                      u"选项(&O)"_s, u"打印(&P)"_s, u"打印(&O)"_s,
                                      u"excel导入"_s, u"分配(&F)"_s, u"退出(&X)"_s}));
    // Assignment only with storeroom management; both prints in browse mode.
    EXPECT_FALSE(child(u"TBtnFP"_s)->isVisible());
    EXPECT_TRUE(child(u"TBtnPrint"_s)->isEnabled());
    EXPECT_TRUE(child(u"TBtnPrintGrid"_s)->isEnabled());
    EXPECT_FALSE(child(u"TBtnSave"_s)->isEnabled());
    EXPECT_FALSE(w.tree()->isVisible());
    EXPECT_EQ(w.mode(), MaterialMode::Browse);

    // The first category is chosen: its valid rows, by product.
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbLB"_s)->currentText(), u"卫生材料"_s);
    EXPECT_EQ(listed(), (QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // The footer under this column counts the listed rows: four here, as in the list just checked.
    EXPECT_EQ(grid().gridModel()->footerText(FindGridColumn(grid(), u"WZGG00"_s)), u"4"_s);
    EXPECT_TRUE(child(u"TBtnDelete"_s)->isEnabled());
    EXPECT_FALSE(child(u"TBtnQY"_s)->isEnabled());
    // Prices in the price format; markup, retail price and charge columns hidden.
    const int price = FindGridColumn(grid(), u"RKDJ00"_s);
    // logicalColumn translates the grid's column number into the model's. The display role gives
    // the formatted text, whereas value() on the row model would give the bare number.
    EXPECT_EQ(grid().gridModel()->index(0, grid().logicalColumn(price)).data().toString(),
              u"50.00"_s);
    for (const QString &f : {u"WZJCL0"_s, u"LSJ000"_s, u"SFLBMC"_s, u"XMMC00"_s, u"BH0000"_s})
        EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), f))) << f.toStdString();

    choose(u"ECmbEJLB"_s, u"敷料类"_s);
    EXPECT_EQ(listed(), QStringList {u"3"_s});
    choose(u"ECmbLB"_s, u"<全部>"_s);
    // With no level-1 category chosen, the level-2 combo keeps a single entry and so cannot narrow
    // the list.
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbEJLB"_s)->count(), 1);
    EXPECT_EQ(listed().size(), 5);
    // Index 0 lists valid rows, 1 voided ones and 2 both: 5 and 1 make the 6 expected below.
    // Voiding is offered for the first, restoring for the second and neither for the mixed list.
    child<QComboBox>(u"CmbSFYX"_s)->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(listed(), QStringList {u"6"_s});
    EXPECT_FALSE(child(u"TBtnDelete"_s)->isEnabled());
    EXPECT_TRUE(child(u"TBtnQY"_s)->isEnabled());
    child<QComboBox>(u"CmbSFYX"_s)->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(listed().size(), 6);
    EXPECT_FALSE(child(u"TBtnDelete"_s)->isEnabled());
    EXPECT_FALSE(child(u"TBtnQY"_s)->isEnabled());
}

TEST_F(MaterialEditorWindowTest, BatchStyleAddsThreeRowsWithConsecutiveCodes)
{
    addParam(u"WZ_PMSFYCXBC"_s, u"Y"_s);
    TfrmWZ_WZZDWH &w = openEditor();
    syringeCategory();
    click(u"TBtnAdd"_s);
    ASSERT_EQ(w.mode(), MaterialMode::Add);
    EXPECT_TRUE(child(u"TBtnSave"_s)->isEnabled());
    EXPECT_FALSE(child(u"TBtnAdd"_s)->isEnabled());
    EXPECT_EQ(currentStatusText(), u"增加"_s);
    // The row just added is the last one. Its index is kept because the later rows are addressed
    // from it as first + 1 to first + 3.
    int first = rows().rowCountOf() - 1;
    EXPECT_EQ(rows().value(first, u"WZDMBM"_s), u"1010100100"_s);
    EXPECT_EQ(rows().value(first, u"GJMC00"_s), u"中国"_s);
    EXPECT_EQ(currentField(grid()), u"WZMC00"_s);

    fill(first, u"一次性棉签"_s);
    enterPastLastColumn(first);
    fill(first + 1, u"一次性口罩"_s, u"5"_s, u"10"_s);
    enterPastLastColumn(first + 1);
    // The third gets a name too long for the dictionary: the database refuses it.
    fill(first + 2, QString(60, u'长'));
    enterPastLastColumn(first + 2);
    // No row has reached the database yet, so this code must be counted on from the rows in the
    // grid: 100, 101 and 102 are taken there, and 103 is next.
    EXPECT_EQ(rows().value(first + 3, u"WZDMBM"_s), u"1010100103"_s);
    // The price per measuring unit is the package price divided by the units in it: 10 / 5 = 2.
    EXPECT_EQ(rows().value(first + 1, u"CKDJ00"_s), u"2"_s);
    click(u"TBtnSave"_s);
    // The blank last row went; the first two are stored, the third is not.
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().caption, u"保存错误！*"_s);
    // The window stays in add mode after a partial save, which keeps the refused row at hand for
    // mending.
    EXPECT_EQ(w.mode(), MaterialMode::Add);
    // The codes have equal length, so comparing them as text orders them like numbers. The lower
    // bound leaves out the old product 1010100099.
    EXPECT_EQ(checkValue(u"select string_agg(WZDMBM, ',' order by WZDMBM) from BM_WZDM00"
                         " where WZDMBM > '1010100099' and WZDMBM like '10101%'"_s),
              u"1010100100,1010100101"_s);

    // Mended, the save stores the third and skips the two stored before.
    EXPECT_EQ(rows().typeValue(first + 2, u"WZMC00"_s, u"一次性纱布"_s), QString());
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"保存成功！"_s);
    EXPECT_EQ(w.mode(), MaterialMode::Browse);
    // For the typed price 12.345 and 10 units, RKDJ00 is rounded to 12.35, CKDJ00 is 12.35 / 10 =
    // 1.235, and LSJ000 is that rounded to 1.24. concat_ws skips nulls, so a column left unfilled
    // would shorten its part of the string and fail the comparison.
    EXPECT_EQ(checkValue(u"select string_agg(concat_ws('/', d.WZDMBM, d.PYSM00, d.KFBMBH, x.RKDJ00,"
                         " x.CKDJ00, x.LSJ000, x.SXDM00), ',' order by d.WZDMBM)"
                         " from BM_WZDM00 d join WZ_WZXX00 x on x.WZDMID = d.WZDMID"
                         " where d.WZDMBM > '1010100099' and d.WZDMBM like '10101%'"_s),
              u"1010100100/ycxmq/101/12.35/1.235/1.24/1,"
              "1010100101/ycxkz/101/10/2/2/1,"
              "1010100102/ycxsb/101/12.35/1.235/1.24/1"_s);
    // The list shows them, with their initials.
    EXPECT_TRUE(listed(u"WZDMBM"_s).contains(u"1010100102"_s));
}

TEST_F(MaterialEditorWindowTest, RowChecksStopTheWalkAtTheFieldInQuestion)
{
    TfrmWZ_WZZDWH &w = openEditor();
    syringeCategory();
    // WZ_PMSFYCXBC is not set here, so the window adds in row style, where Enter past the last
    // column checks and stores at once.
    click(u"TBtnAdd"_s);
    const int row = rows().rowCountOf() - 1;
    // The focus is kept apart from the field that is spoiled, because a check over two fields may
    // send the user to the other one.
    struct Case
    {
        QString field;
        QString value;
        QString message;
        QString focus;
    };
    // The last case sets the measuring unit to 包, the same as the package unit, while the quantity
    // stays 10. A package cannot hold ten of itself, so the message and the cursor go to the
    // quantity, not to the unit that was changed.
    const QList<Case> cases {
        {u"WZMC00"_s, {}, u"库存物资名称不能为空!"_s, u"WZMC00"_s},
        {u"BZDW00"_s, {}, u"包装单位不能为空!"_s, u"BZDW00"_s},
        {u"JLDW00"_s, {}, u"计量单位不能为空!"_s, u"JLDW00"_s},
        {u"BZBHSL"_s, {}, u"包装包含数量不能为空!"_s, u"BZBHSL"_s},
        {u"BZBHSL"_s, u"0"_s, u"包装包含数量不能小于1!"_s, u"BZBHSL"_s},
        {u"JLDW00"_s, u"包"_s, u"包装包含数量有误!"_s, u"BZBHSL"_s},
    };
    for (const Case &c : cases) {
        fill(row, u"一次性棉签"_s);
        // Spoils one field of a row that is otherwise complete, so that the warning can come from
        // that field's check alone.
        rows().setValue(row, c.field, c.value);
        // Forgets the dialogs of the case before; the comparison below expects exactly one
        // warning.
        scripted().clear();
        enterPastLastColumn(row);
        EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {c.message});
        EXPECT_EQ(grid().currentIndex().row(), row);
        EXPECT_EQ(currentField(grid()), c.focus) << c.message.toStdString();
        // A refused row must leave no trace: nothing in the product table, and no further row in
        // the grid.
        EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM = '1010100100'"_s), 0);
        EXPECT_EQ(rows().rowCountOf(), row + 1);
    }

    // An older row of the list without its measuring unit stops the walk there.
    fill(row, u"一次性棉签"_s);
    rows().setValue(1, u"JLDW00"_s, QString());
    scripted().clear();
    // Enter is pressed in the new, complete row, yet the cursor must land in row 1: the walk
    // covers the listed rows and not just the one being typed.
    enterPastLastColumn(row);
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"计量单位不能为空!"_s});
    EXPECT_EQ(grid().currentIndex().row(), 1);
    // Without a unit in this row again, the walk would stop here once more and the new row could
    // not be stored.
    rows().setValue(1, u"JLDW00"_s, u"支"_s);

    // Complete, the row is stored at once and the next one follows.
    enterPastLastColumn(row);
    EXPECT_EQ(checkValue(u"select WZMC00 from BM_WZDM00 where WZDMBM = '1010100100'"_s),
              u"一次性棉签"_s);
    EXPECT_EQ(rows().value(row + 1, u"WZDMBM"_s), u"1010100101"_s);
    EXPECT_EQ(grid().currentIndex().row(), row + 1);
    // Closing right after, with the newest row still blank, stores nothing more.
    EXPECT_TRUE(w.close());
    QApplication::processEvents();
    // The pattern covers the codes 1010100100 to 1010100109, so a stored blank row with the code
    // 1010100101 would raise the count to 2.
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM like '101010010%'"_s), 1);
}

TEST_F(MaterialEditorWindowTest, EditingARowStoresItWhenEnterPassesTheLastColumn)
{
    TfrmWZ_WZZDWH &w = openEditor();
    // The cursor is placed before the edit mode starts, because the mode must begin in the cell
    // the user was on.
    goTo(grid(), 2, u"WZGG00"_s);
    click(u"TBtnModify"_s);
    ASSERT_EQ(w.mode(), MaterialMode::Edit);
    EXPECT_EQ(currentField(grid()), u"WZGG00"_s);
    // Typed into the cell by keys.
    type(u"12cm"_s);
    enter();
    EXPECT_EQ(currentField(grid()), u"WZXH00"_s);
    EXPECT_EQ(rows().value(2, u"WZGG00"_s), u"12cm"_s);
    EXPECT_EQ(rows().typeValue(2, u"WZMC00"_s, u"医用纱布块"_s), QString());
    enterPastLastColumn(2);
    // Row 2 of the list is the item with WZID00 3. The initials yysbk belong to the new name, so
    // they must have been worked out again, and the specification typed by keys must have been
    // stored with it.
    EXPECT_EQ(checkValue(u"select concat_ws('/', d.WZMC00, d.PYSM00, x.WZGG00) from BM_WZDM00 d"
                         " join WZ_WZXX00 x on x.WZDMID = d.WZDMID where x.WZID00 = 3"_s),
              u"医用纱布块/yysbk/12cm"_s);
    EXPECT_EQ(grid().currentIndex().row(), 2);
    // A row the database refuses names the failure under the caption of a row store.
    EXPECT_EQ(rows().typeValue(2, u"WZMC00"_s, QString(60, u'长')), QString());
    // Sixty characters are too many for the name column, the same way of provoking a refusal as in
    // the batch test. There the caption is the one of the save button, here that of a single row.
    enterPastLastColumn(2);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().caption, u"保存错误出错！"_s);
    EXPECT_EQ(w.mode(), MaterialMode::Edit);
    // Puts a name the database accepts back into the row before the window is asked to close.
    EXPECT_EQ(rows().typeValue(2, u"WZMC00"_s, u"医用纱布块"_s), QString());
    // Closing in edit mode asks; No keeps the window.
    scripted().answer({false});
    // Refusing to close is the window's reply to the queued No; it must still be in edit mode for
    // the cancel button that follows.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要退出吗？"_s);
    click(u"TBtnCancel"_s);
    EXPECT_EQ(w.mode(), MaterialMode::Browse);
}

TEST_F(MaterialEditorWindowTest, VoidingAndRestoringARow)
{
    openEditor();
    goTo(grid(), 0, u"WZMC00"_s);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      grid().visualRect(grid().currentIndex()).center());
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().texts(Kind::Question),
              QStringList {u"真的要作废 [一次性使用无菌注射器] 吗?"_s});
    EXPECT_TRUE(scripted().shown(u"作废保存成功！"_s));
    EXPECT_EQ(checkValue(u"select SFYX00 from BM_WZDM00 where WZDMID = 1"_s), u"N"_s);
    // Product 1 has three item rows. Voiding touches item 1 and the product itself; item 2 stays
    // Y, and item 6 was N before.
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || SFYX00, ',' order by WZID00)"
                         " from WZ_WZXX00 where WZDMID = 1"_s),
              u"1N,2Y,6N"_s);
    // The other item row of the product is still listed as valid.
    EXPECT_EQ(listed(), (QStringList {u"2"_s, u"3"_s, u"4"_s}));

    child<QComboBox>(u"CmbSFYX"_s)->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(listed(), (QStringList {u"1"_s, u"6"_s}));
    // The question about voiding is still on record, and the comparison below allows for the
    // question about restoring only.
    scripted().clear();
    scripted().answer({true});
    goTo(grid(), 0, u"WZMC00"_s);
    click(u"TBtnQY"_s);
    EXPECT_EQ(scripted().texts(Kind::Question),
              QStringList {u"真的要恢复 [一次性使用无菌注射器] 吗?"_s});
    EXPECT_TRUE(scripted().shown(u"启用保存成功！"_s));
    EXPECT_EQ(checkValue(u"select SFYX00 from BM_WZDM00 where WZDMID = 1"_s), u"Y"_s);
    EXPECT_EQ(checkValue(u"select SFYX00 from WZ_WZXX00 where WZID00 = 1"_s), u"Y"_s);
    // Item 1 has left the list of voided rows while item 6 remains, so restoring reaches the
    // chosen item row and the product, not the product's other items.
    EXPECT_EQ(listed(), QStringList {u"6"_s});
}

TEST_F(MaterialEditorWindowTest, CategoryTreeOfSiteVariantOneChoosesTheCombos)
{
    addParam(u"WZ_YYGXH"_s, u"1"_s);
    TfrmWZ_WZZDWH &w = openEditor();
    ASSERT_TRUE(w.tree()->isVisible());
    // The parameter that shows the tree also hides this label, whose text serves here to find it.
    for (QLabel *l : w.findChildren<QLabel *>())
        EXPECT_FALSE(l->text() == u"(&1)"_s && l->isVisible());
    // The codes come parent first, then its children: 101 and 10101 before 102, because a child's
    // code extends that of its parent.
    EXPECT_EQ(w.treeCodes(),
              (QStringList {u"1"_s, u"101"_s, u"10101"_s, u"102"_s, u"10201"_s, u"2"_s, u"201"_s}));
    QTreeWidgetItem *top = w.tree()->topLevelItem(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0), u"卫生材料"_s);
    ASSERT_EQ(top->childCount(), 2);
    QTreeWidgetItem *syringes = top->child(0)->child(0);
    EXPECT_EQ(syringes->text(0), u"注射器"_s);

    // Choosing a node sets the combos, and the list then follows from them. The events must run
    // before either can be checked.
    w.tree()->setCurrentItem(syringes);
    QApplication::processEvents();
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbEJLB"_s)->currentText(), u"注射穿刺类"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbSJLB"_s)->currentText(), u"注射器"_s);
    EXPECT_EQ(listed(), (QStringList {u"1"_s, u"2"_s}));
    // A level-2 node: the whole level-2 category.
    w.tree()->setCurrentItem(top->child(0));
    QApplication::processEvents();
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbSJLB"_s)->currentText(), u"<全部>"_s);
    // Item 4 is in category 101 but not in 10101, which is why it was missing a step earlier and
    // appears now.
    EXPECT_EQ(listed(), (QStringList {u"1"_s, u"2"_s, u"4"_s}));
}

TEST_F(MaterialEditorWindowTest, ChargeItemLinkedElsewhereIsRefusedByTheLookup)
{
    his().exec(u"update WZ_WZXX00 set SFXMID = 4 where WZID00 = 1"_s);
    his().commit();
    TfrmWZ_WZZDWH &w = openEditor();
    const int column = FindGridColumn(grid(), u"XMMC00"_s);
    // The column is hidden by default, and it has to be visible to take the cursor.
    grid().setGridColumnVisible(column, true);
    goTo(grid(), 1, u"XMMC00"_s);
    click(u"TBtnModify"_s);
    goTo(grid(), 1, u"XMMC00"_s);
    // These are the initials of 一次性. Typing them in this column opens the lookup, and Enter then
    // takes the entry found.
    type(u"ycx"_s);
    ASSERT_TRUE(w.entry()->IEdtSFXM->isVisible());
    enter();
    EXPECT_EQ(scripted().texts(Kind::Warning),
              QStringList {u"收费项目:一次性使用无菌注射器(5ml),不能重复"_s});
    // After the refusal the cell is empty and the lookup closed, so no half-made link stays in the
    // row.
    EXPECT_EQ(rows().value(1, u"XMMC00"_s), QString());
    EXPECT_FALSE(w.entry()->IEdtSFXM->isVisible());
    // A free category and its item are taken.
    his().exec(u"update WZ_WZXX00 set SFXMID = null where WZID00 = 1"_s);
    his().commit();
    goTo(grid(), 1, u"XMMC00"_s);
    type(u"ycx"_s);
    enter();
    EXPECT_EQ(rows().value(1, u"XMMC00"_s), u"一次性使用无菌注射器(5ml)"_s);
    // Name and key are set together: the name is what the user sees, the key is what links the
    // row.
    EXPECT_EQ(rows().value(1, u"SFXMID"_s), u"4"_s);
}

TEST_F(MaterialEditorWindowTest, SiteSwitchesOfTheColumns)
{
    // Each place in the list belongs to one extra column. The first gives XZZD01 its caption and
    // shows it; the N in the second keeps XZZD02 hidden. The next parameter is read by place in
    // the same way, its Y making XZZD01 digits-only.
    addParam(u"WZ_XZZDMCSZ"_s, u"批号;N;N;N"_s);
    addParam(u"WZ_XZDDSFNUMBER"_s, u"Y;N;N;N"_s);
    addParam(u"WZ_WZZDZBDWZBDJQX"_s, u"5,7"_s);
    addParam(u"WZ_SFXSJCL"_s, u"Y"_s);
    addParam(u"WZ_SFKFGL"_s, u"A"_s);
    addParam(u"WZ_SFQYEJKF"_s, u"Y"_s);
    his().exec(u"update WZ_WZXX00 set SFXMID = 4 where WZID00 = 1"_s);
    his().commit();
    TfrmWZ_WZZDWH &w = openEditor();
    // Storeroom management "A" shows 分配(&F) without limiting the list to the storeroom.
    EXPECT_TRUE(child(u"TBtnFP"_s)->isVisible());
    EXPECT_EQ(listed().size(), 4);
    EXPECT_TRUE(grid().isGridColumnVisible(FindGridColumn(grid(), u"WZJCL0"_s)));
    const int extra = FindGridColumn(grid(), u"XZZD01"_s);
    EXPECT_TRUE(grid().isGridColumnVisible(extra));
    EXPECT_EQ(grid().columnCaption(extra), u"批号"_s);
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"XZZD02"_s)));
    // Rows with a charge item in one colour, the others in another.
    const QModelIndex linked = grid().gridModel()->index(0, 2);
    // Item 1 was linked to a charge item above and is the first row; the second row has none. The
    // model column 2 is merely a sample of the row's colour.
    EXPECT_EQ(linked.data(Qt::BackgroundRole).value<QColor>(), QColor(0xC4, 0xC4, 0xFF));
    EXPECT_EQ(grid().gridModel()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0x44, 0xEF, 0xFF));

    goTo(grid(), 2, u"XZZD01"_s);
    click(u"TBtnModify"_s);
    // The tender fields are not the user's to edit (staff 0 is not in the list).
    const int tender = FindGridColumn(grid(), u"ZBDW00"_s);
    // Both checks are made on the same row in edit mode, so the difference between them comes from
    // the column and not from the mode.
    EXPECT_FALSE(grid().gridModel()->index(2, grid().logicalColumn(tender)).flags()
                 & Qt::ItemIsEditable);
    EXPECT_TRUE(grid().gridModel()->index(2, grid().logicalColumn(extra)).flags()
                & Qt::ItemIsEditable);
    // The digits-only attribute drops letters and blanks and says so.
    goTo(grid(), 2, u"XZZD01"_s);
    type(u"1a2"_s);
    enter();
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"只能输入数字"_s});
    // The letter is dropped and the digits kept, so 1a2 becomes 12; the warning does not discard
    // the input or end the editing.
    EXPECT_EQ(rows().value(2, u"XZZD01"_s), u"12"_s);
    EXPECT_EQ(w.mode(), MaterialMode::Edit);
}

TEST_F(MaterialEditorWindowTest, ClosingInBatchAddModeAsksBeforeDroppingRows)
{
    addParam(u"WZ_PMSFYCXBC"_s, u"Y"_s);
    TfrmWZ_WZZDWH &w = openEditor();
    syringeCategory();
    click(u"TBtnAdd"_s);
    // Typed but never saved: in batch style the row exists in the grid alone, which is what makes
    // the question necessary.
    fill(rows().rowCountOf() - 1, u"一次性棉签"_s);
    scripted().answer({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要退出吗？"_s);
    EXPECT_EQ(w.mode(), MaterialMode::Add);
    scripted().answer({true});
    EXPECT_TRUE(w.close());
    QApplication::processEvents();
    // Yes means the rows are dropped, not stored on the way out.
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM = '1010100100'"_s), 0);
}

} // namespace
