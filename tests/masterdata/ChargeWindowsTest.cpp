// Charge-item links and the departments that charge a material themselves: the
// procedure's operations read back from a second connection, the link window and the
// department window as a clerk uses them.
#include "MasterDataWindowTest.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "masterdata/ChargeLinks.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/TfrmWZ_KSSFWZWH.h"
#include "masterdata/TfrmWZ_SFDYWH.h"

#include <QCheckBox>
#include <algorithm>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

class ChargeDepartmentsTest : public MasterDataWindowTest
{
protected:
    // The departments allowed to charge an item row, as another workstation sees them.
    QString allowed(int item)
    {
        return checkValue(u"select coalesce(string_agg(KSBMBH::text, ',' order by KSBMBH), '')"
                          " from WZ_KSSFWZ where WZID00 = ?"_s,
                          {item});
    }

    void run(const QString &operation, const QList<qint64> &departments, int item = 1)
    {
        applyChargeDepartments(his(), item, operation, departments, [this](const DbError &e) {
            m_errors << RaisedMessage(e.message());
        });
    }

    QStringList names(const QList<ChargeDepartment> &list)
    {
        QStringList n;
        for (const ChargeDepartment &d : list)
            n << d.name;
        return n;
    }

    QStringList m_errors;
};

TEST_F(ChargeDepartmentsTest, OperationsAreDurableWhenTheCallReturns)
{
    // A department out of use is no candidate.
    his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, CZBZ00) values"
               " (203, '停用病区', '9', '1', '2'), (204, '儿科病区', '9', '1', '0')"_s);
    his().commit();
    struct Case
    {
        QString operation;
        QList<qint64> departments;
        QString after;
    };
    const Case cases[] = {
        {u"A"_s, {201}, u"201"_s},
        // Allowing an allowed department again is no error: one row stays.
        {u"A"_s, {201, 202}, u"201,202"_s},
        {u"AA"_s, {}, u"101,102,201,202,204"_s},
        {u"D"_s, {102, 201}, u"101,202,204"_s},
        {u"D"_s, {201}, u"101,202,204"_s},
        {u"AD"_s, {}, u""_s},
    };
    for (const Case &c : cases) {
        run(c.operation, c.departments);
        EXPECT_EQ(allowed(1), c.after) << utf8(c.operation);
        EXPECT_FALSE(his().inTransaction());
    }
    EXPECT_TRUE(m_errors.isEmpty()) << utf8(m_errors.join(u'\n'));
    // Other item rows are not touched.
    run(u"A"_s, {201}, 2);
    run(u"AD"_s, {});
    EXPECT_EQ(allowed(2), u"201"_s);

    // A failing department is reported alone; the others are stored.
    run(u"A"_s, {201, 999, 202});
    EXPECT_EQ(allowed(1), u"201,202"_s);
    EXPECT_EQ(m_errors, QStringList {u"科室[999]不存在！"_s});
    m_errors.clear();
    run(u"X"_s, {});
    EXPECT_EQ(m_errors, QStringList {u"科室收费物资维护的操作[X]无效！"_s});

    // The lists: allowed by name, candidates not yet allowed by number.
    const ChargeDepartments lists = LoadChargeDepartments(his(), 1);
    EXPECT_EQ(names(lists.allowed), (QStringList {u"内科"_s, u"外科"_s}));
    EXPECT_EQ(names(lists.candidates), (QStringList {u"物资总库"_s, u"器械库"_s, u"儿科病区"_s}));
    EXPECT_EQ(lists.allowed.first(), (ChargeDepartment {u"内科"_s, 201, u"0201"_s}));
}

TEST_F(ChargeDepartmentsTest, DepartmentWindow)
{
    TfrmWZ_KSSFWZWH w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), u"科室收费物资维护"_s);
    ASSERT_EQ(w.grid()->gridModel()->rowCount(), 5);
    EXPECT_EQ(w.currentItem(), 1);
    EXPECT_EQ(w.candidateList()->count(), 4);
    EXPECT_FALSE(w.grid()->isGridColumnVisible(FindGridColumn(*w.grid(), u"WZDMBM"_s)));

    // Two candidates chosen and added, by the button and by a double click.
    w.candidateList()->item(2)->setSelected(true);
    w.BtnAddClick();
    EXPECT_EQ(allowed(1), u"201"_s);
    ASSERT_EQ(w.allowedList()->count(), 1);
    EXPECT_EQ(w.allowedList()->item(0)->text(), u"内科"_s);
    EXPECT_EQ(w.candidateList()->count(), 3);
    QListWidgetItem *surgery = w.candidateList()->findItems(u"外科"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(surgery, nullptr);
    surgery->setSelected(true);
    Q_EMIT w.candidateList()->itemDoubleClicked(surgery);
    EXPECT_EQ(allowed(1), u"201,202"_s);

    // Deleting asks first; No keeps them.
    w.allowedList()->item(0)->setSelected(true);
    scripted().answer({false});
    w.BtnDeleteClick();
    EXPECT_EQ(scripted().last().text, u"您确定要删除吗？"_s);
    EXPECT_EQ(scripted().last().caption, u"科室收费物资维护"_s);
    EXPECT_EQ(allowed(1), u"201,202"_s);
    // With "删除时不确认" there is no question.
    scripted().clear();
    w.noConfirmBox()->setChecked(true);
    w.allowedList()->item(0)->setSelected(true);
    w.BtnDeleteClick();
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    EXPECT_EQ(allowed(1), u"202"_s);

    // 全增 with every department allowed warns and calls nothing.
    w.BtnAddAllClick();
    EXPECT_EQ(allowed(1), u"101,102,201,202"_s);
    EXPECT_EQ(w.candidateList()->count(), 0);
    his().exec(u"delete from WZ_KSSFWZ where KSBMBH = 101"_s);
    his().commit();
    w.BtnAddAllClick();
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"没有待选临床科室，无法增加科室"_s});
    EXPECT_EQ(allowed(1), u"102,201,202"_s);

    // 全删 asks unless told not to; an empty list warns.
    w.noConfirmBox()->setChecked(false);
    scripted().answer({true});
    w.BtnDeleteAllClick();
    EXPECT_EQ(scripted().last().text, u"您确定要全部删除吗？"_s);
    EXPECT_EQ(allowed(1), QString());
    w.BtnDeleteAllClick();
    EXPECT_EQ(scripted().last().text, u"没有科室，无法删除"_s);

    // Another material: its own lists.
    w.grid()->setCurrentIndex(w.grid()->gridModel()->index(2, 0));
    QApplication::processEvents();
    EXPECT_EQ(w.currentItem(), 3);
    EXPECT_EQ(w.allowedList()->count(), 0);
    EXPECT_EQ(w.candidateList()->count(), 4);

    // Sorting by a title reads the list again in that order.
    const int name = w.grid()->logicalColumn(FindGridColumn(*w.grid(), u"WZMC00"_s));
    w.grid()->gridModel()->setSortMarker(name, SortMarker::Down, false);
    Q_EMIT w.grid()->sortMarkingChanged();
    QStringList sorted;
    for (int r = 0; r < w.grid()->gridModel()->rowCount(); ++r)
        sorted << w.grid()->gridModel()->index(r, name).data().toString();
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

TEST_F(ChargeDepartmentsTest, WithoutMaterialsNothingIsAdded)
{
    his().exec(u"update WZ_WZXX00 set SFYX00 = 'N'"_s);
    his().commit();
    TfrmWZ_KSSFWZWH w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.currentItem(), 0);
    w.BtnAddClick();
    w.BtnAddAllClick();
    EXPECT_EQ(scripted().texts(Kind::Warning),
              (QStringList {u"没有选择物资，无法增加科室"_s, u"没有选择物资，无法增加科室"_s}));
    EXPECT_EQ(checkCount(u"WZ_KSSFWZ"_s), 0);
}

TEST_F(ChargeDepartmentsTest, TheMainWindowShowsItModally)
{
    his().exec(u"insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values"
               " ('K', 'K0099', 'M_KSSFWZWH', '科室收费物资维护')"_s);
    his().commit();
    open<TfrmWZ_SFDYWH>(u"frmWZ_SFDYWH"_s);
    scripted().clear();
    bool hosted = false;
    scripted().onModal([&hosted](QDialog *dialog) {
        hosted = dialog->findChild<TfrmWZ_KSSFWZWH *>() != nullptr;
        return 0;
    });
    m_main->action(u"M_KSSFWZWH"_s)->trigger();
    EXPECT_TRUE(hosted);
}

class ChargeLinkWindowTest : public MasterDataWindowTest
{
protected:
    TfrmWZ_SFDYWH &openLinks() { return open<TfrmWZ_SFDYWH>(u"frmWZ_SFDYWH"_s); }

    QStringList items(const TfrmWZ_SFDYWH &w)
    {
        QStringList ids;
        for (int r = 0; r < w.rows()->rowCountOf(); ++r)
            ids << w.rows()->value(r, u"WZID00"_s);
        return ids;
    }

    // Types into the charge-item column of a row and picks the first item found.
    void link(TfrmWZ_SFDYWH &w, int row, const QString &typed)
    {
        goTo(*w.grid(), row, u"XMMC00"_s);
        type(typed);
        ASSERT_TRUE(w.lookup()->isVisible());
        enter();
    }
};

TEST_F(ChargeLinkWindowTest, TwoMaterialsLinkedToOneChargeItemAreBothStored)
{
    TfrmWZ_SFDYWH &w = openLinks();
    EXPECT_EQ(w.windowTitle(), u"收费对应项目维护"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbLB"_s)->currentText(), u"卫生材料"_s);
    EXPECT_EQ(items(w), (QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // Only the charge item is chosen here: nothing takes typed text.
    for (const QString &field : {u"BZBHSL"_s, u"JLDW00"_s, u"SFJE00"_s, u"XMMC00"_s}) {
        const int column = w.grid()->logicalColumn(FindGridColumn(*w.grid(), field));
        EXPECT_FALSE(w.grid()->gridModel()->index(0, column).flags() & Qt::ItemIsEditable);
    }
    goTo(*w.grid(), 0, u"BZBHSL"_s);
    type(u"5"_s);
    EXPECT_EQ(w.rows()->value(0, u"BZBHSL"_s), u"100"_s);
    EXPECT_FALSE(w.lookup()->isVisible());

    link(w, 0, u"ycx"_s);
    EXPECT_EQ(w.rows()->value(0, u"XMMC00"_s), u"一次性使用无菌注射器(5ml)"_s);
    EXPECT_EQ(w.rows()->value(0, u"SFJE00"_s), u"0.55"_s);
    EXPECT_EQ(currentField(*w.grid()), u"XMMC00"_s);
    link(w, 1, u"ycx"_s);
    EXPECT_EQ(w.rows()->value(1, u"SFXMID"_s), u"4"_s);
    EXPECT_FALSE(w.isSaved());
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"收费对应保存成功！"_s);
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || ':' || coalesce(SFXMID::text, '-'), ','"
                         " order by WZID00) from WZ_WZXX00 where WZID00 <= 4"_s),
              u"1:4,2:4,3:-,4:-"_s);
    // Saved: closing does not ask.
    scripted().clear();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(scripted().count(Kind::Question), 0);
}

TEST_F(ChargeLinkWindowTest, AFailedSaveKeepsTheEditsAndClosingAsks)
{
    // The database refuses every change of a link.
    his().exec(u"create function refuse_link() returns trigger language plpgsql as"
               " $$ begin raise exception '收费项目不能修改'; end $$"_s);
    his().exec(u"create trigger refuse_link before update of SFXMID on WZ_WZXX00"
               " for each row execute function refuse_link()"_s);
    his().commit();
    TfrmWZ_SFDYWH &w = openLinks();
    link(w, 2, u"ycx"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"数据出错,可能是数据重复."_s);
    EXPECT_TRUE(scripted().last().details.contains(u"收费项目不能修改"_s));
    EXPECT_EQ(w.rows()->value(2, u"SFXMID"_s), u"4"_s);
    EXPECT_FALSE(w.isSaved());
    EXPECT_EQ(checkValue(u"select coalesce(SFXMID::text, '-') from WZ_WZXX00 where WZID00 = 3"_s),
              u"-"_s);

    // Unsaved: closing asks, No keeps the window.
    scripted().answer({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scripted().last().text, u"还未保存,您真的要退出吗？"_s);
    EXPECT_EQ(scripted().last().caption, u"询问"_s);

    // Another try once the database takes it.
    his().exec(u"drop trigger refuse_link on WZ_WZXX00"_s);
    his().commit();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"收费对应保存成功！"_s);
    EXPECT_EQ(checkValue(u"select SFXMID from WZ_WZXX00 where WZID00 = 3"_s), u"4"_s);
}

TEST_F(ChargeLinkWindowTest, CategoriesStoreroomAndStoppedItems)
{
    addParam(u"WZ_SFKFGL"_s, u"Y"_s);
    his().exec(u"update BM_YYSFXM set TZRQ00 = '20240101' where SFXMID = 4"_s);
    his().commit();
    TfrmWZ_SFDYWH &w = openLinks();
    // Only the storeroom's products (product 4 belongs to 102 and is of category 2).
    auto *level1 = child<TExpandComboBox>(u"ECmbLB"_s);
    level1->setCurrentIndex(level1->findText(u"<全部>"_s));
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(items(w), (QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // A level-3 choice shows its materials.
    level1->setCurrentIndex(level1->findText(u"卫生材料"_s));
    auto *level2 = child<TExpandComboBox>(u"ECmbEJLB"_s);
    level2->setCurrentIndex(level2->findText(u"注射穿刺类"_s));
    auto *level3 = child<TExpandComboBox>(u"ECmbSJLB"_s);
    level3->setCurrentIndex(level3->findText(u"注射器"_s));
    QApplication::processEvents();
    EXPECT_EQ(items(w), (QStringList {u"1"_s, u"2"_s}));
    // A stopped item is not offered.
    goTo(*w.grid(), 0, u"XMMC00"_s);
    type(u"ycx"_s);
    ASSERT_TRUE(w.lookup()->isVisible());
    ASSERT_NE(w.lookup()->popup(), nullptr);
    EXPECT_EQ(w.lookup()->popup()->rowCount(), 0);
    EXPECT_EQ(w.rows()->value(0, u"SFXMID"_s), QString());
    EXPECT_TRUE(w.isSaved());
}

} // namespace
