// The material dictionary's two prints: the grid printer's preview and the grid-print
// window, both titled with the hospital's name.

#include "common/session/Session.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/TfrmWZ_WZZDWH.h"
#include "printing/TfrmPreview.h"
#include "printing/TfrmPrintGrid.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class MaterialPrintTest : public DbTest
{
};

TEST_F(MaterialPrintTest, BothPrintsCarryTheHospitalsTitle)
{
    session().DeptId = 101;
    session().HospitalName = u"示范医院"_s;
    session().UserName = u"张仓管"_s;
    TfrmWZ_WZZDWH w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_GT(w.grid()->gridModel()->rowCount(), 0);

    QStringList kinds;
    QStringList texts;
    const auto look = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog)) {
            kinds << u"preview"_s;
            texts << preview->document().texts();
        } else if (auto *print = qobject_cast<TfrmPrintGrid *>(dialog)) {
            kinds << u"sheet"_s;
            texts << print->sheet().text(1, 1);
        }
        return int(QDialog::Rejected);
    };
    scripted().onModal(look);
    scripted().onModal(look);
    QTest::mouseClick(w.findChild<QToolButton *>(u"TBtnPrint"_s), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QToolButton *>(u"TBtnPrintGrid"_s), Qt::LeftButton);
    EXPECT_EQ(kinds, (QStringList {u"preview"_s, u"sheet"_s}));
    // The dictionary is wider than the paper: its columns go on on a second page, which
    // shows the title row again.
    EXPECT_EQ(texts.count(u"示范医院库存物资信息一览表"_s), 3) << utf8(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(u"操作员:张仓管"_s));
}

} // namespace
