// The storeroom assignment and the initials maintenance in the main window.
#include "MasterDataWindowTest.h"

#include "components/ExpandComboBox.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/TfrmWZ_SMWH.h"
#include "masterdata/TfrmWZ_WZZDFP.h"

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

QStringList column(const MaterialRowModel &rows, const QString &field)
{
    QStringList values;
    for (int r = 0; r < rows.rowCountOf(); ++r)
        values << rows.value(r, field);
    return values;
}

class AssignmentWindowTest : public MasterDataWindowTest
{
protected:
    void SetUp() override
    {
        MasterDataWindowTest::SetUp();
        // Products 1 (three item rows) and 2 belong to no storeroom.
        his().exec(u"update BM_WZDM00 set KFBMBH = null where WZDMID in (1, 2)"_s);
        his().commit();
    }

    void current(WzDataGrid &grid, int row)
    {
        grid.setFocus();
        grid.setCurrentIndex(grid.gridModel()->index(row, 0));
        QApplication::processEvents();
    }
};

TEST_F(AssignmentWindowTest, AssigningAndTakingBackProducts)
{
    auto &w = open<TfrmWZ_WZZDFP>(u"frmWZ_WZZDFP"_s);
    EXPECT_EQ(w.windowTitle(), u"消耗品品名字典分配"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbLB"_s)->currentText(), u"卫生材料"_s);
    EXPECT_EQ(column(*w.freeRows(), u"WZID00"_s),
              (QStringList {u"1"_s, u"2"_s, u"6"_s, u"3"_s}));
    EXPECT_EQ(column(*w.ownRows(), u"WZID00"_s), QStringList {u"4"_s});

    // Adding one item row assigns its whole product; the product's other rows stay above
    // until a refresh.
    current(*w.freeGrid(), 0);
    click(u"TBtnAdd"_s);
    EXPECT_EQ(checkValue(u"select KFBMBH from BM_WZDM00 where WZDMID = 1"_s), u"101"_s);
    EXPECT_EQ(column(*w.freeRows(), u"WZID00"_s), (QStringList {u"2"_s, u"6"_s, u"3"_s}));
    EXPECT_EQ(column(*w.ownRows(), u"WZDMBM"_s), (QStringList {u"1010000001"_s, u"1010100001"_s}));
    // The moved row has no item row id; taking it back goes by the product.
    EXPECT_EQ(w.ownRows()->value(1, u"WZID00"_s), QString());
    current(*w.ownGrid(), 1);
    click(u"TBtnRemove"_s);
    EXPECT_EQ(checkValue(u"select coalesce(KFBMBH::text, 'null') from BM_WZDM00 where WZDMID = 1"_s),
              u"null"_s);
    EXPECT_EQ(column(*w.ownRows(), u"WZID00"_s), QStringList {u"4"_s});
    EXPECT_EQ(w.freeRows()->rowCountOf(), 4);

    // A product another storeroom took meanwhile is not taken from it.
    his().exec(u"update BM_WZDM00 set KFBMBH = 102 where WZDMID = 2"_s);
    his().commit();
    current(*w.freeGrid(), 2);
    ASSERT_EQ(w.freeRows()->value(2, u"WZDMID"_s), u"2"_s);
    click(u"TBtnAdd"_s);
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"物资已被其他用户修改，请刷新后重试！"_s});
    EXPECT_EQ(checkValue(u"select KFBMBH from BM_WZDM00 where WZDMID = 2"_s), u"102"_s);
    EXPECT_EQ(w.freeRows()->rowCountOf(), 4);

    // Choosing a category waits for 刷新(&R).
    auto *level2 = child<TExpandComboBox>(u"ECmbEJLB"_s);
    level2->setCurrentIndex(level2->findText(u"注射穿刺类"_s));
    QApplication::processEvents();
    EXPECT_EQ(w.freeRows()->rowCountOf(), 4);
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(column(*w.freeRows(), u"WZID00"_s), (QStringList {u"1"_s, u"2"_s, u"6"_s}));
    EXPECT_EQ(column(*w.ownRows(), u"WZID00"_s), QStringList {u"4"_s});
    // Closing never asks.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(scripted().count(Kind::Question), 0);
}

using InitialsWindowTest = MasterDataWindowTest;

TEST_F(InitialsWindowTest, InitialsAreEditedAndSaved)
{
    auto &w = open<TfrmWZ_SMWH>(u"frmWZ_SMWH"_s);
    EXPECT_EQ(w.windowTitle(), u"库存物资首码维护"_s);
    const MaterialRowModel &rows = *w.rows();
    EXPECT_EQ(column(rows, u"WZDMID"_s), (QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    const QString wubi = rows.value(0, u"WBSM00"_s);

    // The name is not typed over.
    goTo(*w.grid(), 0, u"WZMC00"_s);
    type(u"x"_s);
    EXPECT_EQ(rows.value(0, u"WZMC00"_s), u"一次性使用无菌注射器"_s);
    goTo(*w.grid(), 0, u"PYSM00"_s);
    type(u"zsq"_s);
    enter();
    EXPECT_EQ(rows.value(0, u"PYSM00"_s), u"zsq"_s);
    EXPECT_FALSE(w.isSaved());
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"消耗品首码保存成功！"_s);
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(checkValue(u"select concat_ws('/', PYSM00, WBSM00, WZMC00) from BM_WZDM00"
                         " where WZDMID = 1"_s),
              u"zsq/"_s + wubi + u"/一次性使用无菌注射器"_s);
    EXPECT_EQ(checkValue(u"select PYSM00 from BM_WZDM00 where WZDMID = 2"_s),
              u"yytzsbk"_s);

    // Closing with unsaved changes asks; No keeps the window, a refresh drops them.
    w.rows()->typeValue(1, u"WBSM00"_s, u"abc"_s);
    scripted().answer({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要退出吗？"_s);
    click(u"TBtnRefresh"_s);
    EXPECT_TRUE(w.isSaved());
    scripted().clear();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(scripted().count(Kind::Question), 0);
}

} // namespace
