// The shortage list and the expiry query, in the database and in their windows.
#include "ReportData.h"

#include "reports/StockQueries.h"
#include "reports/TfrmWZ_WZKQYJ.h"
#include "reports/TfrmWZ_WZXQGL.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"

#include <QDateEdit>
#include <QRadioButton>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

class WarningListsTest : public ReportTest
{
protected:
    // The storeroom's products are those of item rows 1, 2, 3, 4 and the voided 6; it
    // also holds catheters (item row 5, of the other storeroom's product).
    void SetUp() override
    {
        ReportTest::SetUp();
        m_catheters = batch(5, u"20"_s, u"160.00"_s, u"C1"_s); // 20 under a lower limit of 50
        m_gauze = batch(3, u"50"_s, u"60.00"_s, u"G1"_s); // 5 packages, lower limit 0
        his().exec(u"update WZ_WZXX00 set KCXX00 = 50 where WZID00 = 5"_s);
        his().exec(u"update WZ_WZXX00 set KCXX00 = 0 where WZID00 in (3, 4)"_s);
        his().commit();
    }

    QStringList shortage(const QString &category, const QString &classCode)
    {
        const DocumentListQuery q = ShortageRows(kStore, category, classCode);
        return checkRows(u"select WZID00, KCSL00 from ("_s + q.sql + u") s"_s, q.params);
    }

    qlonglong m_catheters = 0;
    qlonglong m_gauze = 0;
};

TEST_F(WarningListsTest, ShortageRows)
{
    // Without stock (limit empty or 0): 1, 2, 4; under the limit: 5; the gauze (5
    // packages, limit 0) and the voided item row 6 are not listed.
    // In the order of their codes.
    EXPECT_EQ(shortage({}, {}), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s, u"5|20"_s}));
    EXPECT_EQ(shortage(u"卫生材料"_s, {}), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s}));
    EXPECT_EQ(shortage(u"卫生材料"_s, u"101"_s), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s}));
    EXPECT_EQ(shortage(u"卫生材料"_s, u"102"_s), QStringList {});
    EXPECT_EQ(shortage(u"医用耗材"_s, u"201"_s), QStringList {u"5|20"_s});
    // Typed pattern characters match themselves.
    EXPECT_EQ(shortage(u"%"_s, {}), QStringList {});
    EXPECT_EQ(shortage({}, u"_"_s), QStringList {});
    // A package count shown in packages: 50 units of gauze are 5.
    EXPECT_EQ(checkValue(u"select KCSL00 from VW_WZ_KQYJ00 where KCBMBH = 101 and WZID00 = 3"_s),
              u"5"_s);
}

TEST_F(WarningListsTest, ShortageClassesOfTheDepartment)
{
    his().exec(u"update BM_WZYJFL set BMBH00 = 102 where YJFLBH = '102'"_s);
    his().commit();
    const auto names = [](const QList<ComboEntry> &entries) {
        QStringList texts;
        for (const ComboEntry &e : entries)
            texts << e.text + u'=' + e.value;
        return texts;
    };
    EXPECT_EQ(names(ShortageClassEntries(his(), u"1"_s, false, kStore)),
              (QStringList {u"<全部>="_s, u"注射穿刺类=101"_s, u"敷料类=102"_s}));
    EXPECT_EQ(names(ShortageClassEntries(his(), u"1"_s, true, kStore)),
              (QStringList {u"<全部>="_s, u"注射穿刺类=101"_s}));
    EXPECT_EQ(names(ShortageClassEntries(his(), {}, false, kStore)), QStringList {u"<全部>="_s});
}

TEST_F(WarningListsTest, ShortageWindow)
{
    auto *w = open<TfrmWZ_WZKQYJ>(u"frmWZ_WZKQYJ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 4);
    auto *category = child<TExpandComboBox>(w, u"ECmb_WZSX"_s);
    auto *classes = child<TExpandComboBox>(w, u"ECmb_EJLB"_s);
    EXPECT_FALSE(classes->isEditable());

    category->setCurrentIndex(category->Values().indexOf(u"1"_s));
    QApplication::processEvents();
    ASSERT_EQ(classes->count(), 3);
    classes->setCurrentIndex(2); // 敷料类: nothing short
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 0);

    // A new category puts the class back to "<全部>" and reads the list once.
    const int before = w->refreshCount();
    category->setCurrentIndex(category->Values().indexOf(u"2"_s));
    QApplication::processEvents();
    EXPECT_EQ(w->refreshCount(), before + 1);
    EXPECT_EQ(classes->currentIndex(), 0);
    EXPECT_EQ(classes->currentText(), u"<全部>"_s);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->grid(), 0, u"KCSL00"_s), u"20"_s);
    EXPECT_EQ(shown(w->grid(), 0, u"KCXX00"_s), u"50"_s);
}

TEST_F(WarningListsTest, ExpiryQuery)
{
    // The catheters expire on 31 May, the gauze on 30 June; a used-up batch on 31 May.
    const qlonglong empty = batch(1, u"5"_s, u"2.50"_s, u"E1"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{empty, u"5"_s}});
    ASSERT_EQ(confirm(issue), QString());
    his().exec(u"update WZ_KC0000 set SXRQ00 = case KCID00 when ? then '20250531'"
               " when ? then '20250630' else '20250531' end"_s,
               {m_catheters, m_gauze});
    his().commit();
    const auto rows = [&](ExpiryBound bound, const QDate &start, const QDate &end) {
        const DocumentListQuery q = ExpiryRows(kStore, {}, bound, start, end);
        return checkRows(u"select PH0000 from ("_s + q.sql + u") s"_s, q.params);
    };
    const QDate may31(2025, 5, 31);
    EXPECT_EQ(rows(ExpiryBound::End, may31, may31), QStringList {u"C1"_s});
    EXPECT_EQ(rows(ExpiryBound::Both, may31, may31), QStringList {u"C1"_s});
    EXPECT_EQ(rows(ExpiryBound::Both, QDate(2025, 5, 1), QDate(2025, 6, 30)),
              (QStringList {u"C1"_s, u"G1"_s}));
    EXPECT_EQ(rows(ExpiryBound::Start, QDate(2025, 6, 1), may31), QStringList {u"G1"_s});
    EXPECT_EQ(rows(ExpiryBound::Both, QDate(2025, 6, 30), may31), QStringList {});
    EXPECT_EQ(rows(ExpiryBound::End, QDate(2025, 5, 30), QDate(2025, 5, 30)), QStringList {});

    auto *w = open<TfrmWZ_WZXQGL>(u"frmWZ_WZXQGL"_s);
    ASSERT_NE(w, nullptr);
    // Opening shows what expires up to today: both batches expired long ago.
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);
    EXPECT_FALSE(w->startEdit()->isEnabled());
    w->boundButton(ExpiryBound::Both)->click();
    EXPECT_TRUE(w->startEdit()->isEnabled());
    w->startEdit()->setDate(may31);
    w->endEdit()->setDate(may31);
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->grid(), 0, u"SXRQ00"_s), u"2025.05.31"_s);
    EXPECT_EQ(shown(w->grid(), 0, u"KCZJE0"_s), u"160.00"_s);
}

// Each storeroom's stock is summed apart: the other storeroom's catheters do not count
// here, a second batch here does.
TEST_F(WarningListsTest, ShortageSumsEachStoreroomApart)
{
    batch(5, u"100"_s, u"800.00"_s, u"C2"_s, kOtherStore);
    batch(5, u"10"_s, u"80.00"_s, u"C3"_s);
    EXPECT_EQ(shortage({}, {}), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s, u"5|30"_s}));
    EXPECT_EQ(checkRows(u"select KCBMBH, KCZJE0 from VW_WZ_KQYJ00 where WZID00 = 5 order by 1"_s),
              (QStringList {u"101|240.00"_s, u"102|800.00"_s}));
}

// Catheters (of the other storeroom's product) that came in here and were all issued:
// their batch is gone, and they stay on the list, used up, whatever their limit.
TEST_F(WarningListsTest, ShortageKeepsWhatCameInAndWasUsedUp)
{
    his().exec(u"update WZ_WZXX00 set KCXX00 = 0 where WZID00 = 5"_s);
    his().commit();
    EXPECT_EQ(shortage({}, {}), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s}));
    const qlonglong issue = outDoc(u"21"_s, kWard, {{m_catheters, u"20"_s}});
    ASSERT_EQ(confirm(issue), QString());
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KC0000 where KCID00 = ?"_s, {m_catheters}),
              u"0"_s);
    EXPECT_EQ(shortage({}, {}), (QStringList {u"4|0"_s, u"1|0"_s, u"2|0"_s, u"5|0"_s}));
    EXPECT_EQ(shortage(u"医用耗材"_s, u"201"_s), QStringList {u"5|0"_s});
    // Here, and in the storeroom whose product it is.
    EXPECT_EQ(checkRows(u"select KCBMBH from VW_WZ_KQYJ00 where WZID00 = 5 order by 1"_s),
              (QStringList {u"101"_s, u"102"_s}));
}

// Two workstations post the first batches of an item row into a storeroom at once: both
// post, and the storeroom holds the item row once.
TEST_F(WarningListsTest, FirstBatchesPostedAtOnceRecordTheItemRowOnce)
{
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    QStringList failures(2);
    std::vector<std::thread> posters;
    for (int w = 0; w < 2; ++w) {
        posters.emplace_back([&, w] {
            TfrmDB dm(u"_kcwz%1_"_s.arg(w) + name);
            if (!dm.dbHis().open(where)) {
                failures[w] = u"no connection"_s;
                return;
            }
            try {
                for (int i = 0; i < 3; ++i)
                    receiveStock(dm.dbHis(), {kOtherStore, 2, u"5"_s, u"3.25"_s,
                                              u"W%1B%2"_s.arg(w).arg(i)});
            } catch (const DbError &e) {
                failures[w] = e.message() + u' ' + e.databaseText();
            }
        });
    }
    for (std::thread &t : posters)
        t.join();
    EXPECT_EQ(failures, QStringList(2));
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KC0000 where KCBMBH = ? and WZID00 = 2"_s,
                         {kOtherStore}),
              u"6"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KCWZ00 where KCBMBH = ? and WZID00 = 2"_s,
                         {kOtherStore}),
              u"1"_s);
}

// The expiry list's columns are those the batch view VW_WZ_KC0000 gives each batch (the
// stock in packages of the batch's own units, the manufacturer's name).
TEST_F(WarningListsTest, ExpiryColumnsAsTheBatchView)
{
    his().exec(u"update WZ_KC0000 set SXRQ00 = '20250531' where KCID00 = ?"_s, {m_catheters});
    his().exec(u"update WZ_KC0000 set SXRQ00 = '20250630' where KCID00 = ?"_s, {m_gauze});
    his().commit();
    const QString columns = u"WZSXMC, WZMC00, GG0000, BZDW00, CKPFJ0, KCSL00, KCZJE0, CJMC00,"
                            " PH0000, SXRQ00, HGH000"_s;
    const DocumentListQuery q = ExpiryRows(kStore, {}, ExpiryBound::Both, QDate(2025, 1, 1),
                                           QDate(2025, 12, 31));
    const QStringList rows = checkRows(u"select "_s + columns + u" from ("_s + q.sql + u") s"_s,
                                       q.params);
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rows, checkRows(u"select "_s + columns + u" from VW_WZ_KC0000 where KCBMBH = ?"
                                 " and KCZSL0 > 0 order by WZSXMC, SXRQ00, KCID00"_s,
                              {kStore}));
}

} // namespace
