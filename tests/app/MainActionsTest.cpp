// The action list against the menus, the tool bar and the window classes the main
// window registers.
#include "app/MainActions.h"
#include "app/MainMenuModel.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The window classes that the areas register under their names.
const QStringList kWindowClasses = {
    u"TfrmWZ_WZRK"_s,     u"TfrmWZ_WZRKQR"_s,     u"TfrmWZ_WZRKSH"_s,          u"TfrmWZ_WZRKTR"_s,
    u"TfrmWZ_WZRKCX"_s,   u"TfrmWZ_WZRKXG"_s,     u"TfrmWZ_WZRKHZ"_s,          u"TfrmWZ_RKHZDY"_s,
    u"TfrmWZ_FKTZDY"_s,   u"TfrmSB_RKDSR"_s,      u"TfrmWZ_WZTKSQ"_s,          u"TfrmWZ_WZTK"_s,
    u"TfrmWZ_WZTKQR"_s,   u"TfrmWZ_WZTKSH"_s,     u"TfrmWZ_WZTKTR"_s,          u"TfrmWZ_QLDSR"_s,
    u"TfrmWZ_QLDQR"_s,    u"TfrmWZ_QLDCX"_s,      u"TfrmWZ_QLDCL"_s,           u"TfrmWZ_WZCKSR"_s,
    u"TfrmWZ_WZCKQR"_s,   u"TfrmWZ_WZCKSH"_s,     u"TfrmWZ_WZCKCX"_s,          u"TfrmWZ_WZCKTC"_s,
    u"TfrmWZ_WZCKXG"_s,   u"TfrmWZ_TQXZ"_s,       u"TfrmWZ_XSQLDXX"_s,         u"TfrmWZ_TSQLSH"_s,
    u"TFrmWZ_BRGMHC"_s,   u"TfrmWZ_BRLSQR"_s,     u"TfrmWZ_CKDBDQR"_s,         u"TfrmWZ_CKDBDSR"_s,
    u"TfrmWZ_CKDBDSH"_s,  u"TfrmWZ_CKDBDTC"_s,    u"TfrmWZ_BSDSR"_s,           u"TfrmWZ_BSDSH"_s,
    u"TfrmWZ_BSDCX"_s,    u"TfrmWZ_DZYHFBZ"_s,    u"TfrmWZ_DZYHFLZ"_s,         u"TFrmWZ_FBZDY"_s,
    u"TfrmWZ_WZKCCX"_s,   u"TfrmWZ_WZKQYJ"_s,     u"TfrmWZ_WZXQGL"_s,          u"TfrmWZ_CGJHSR"_s,
    u"TfrmWZ_CGJHHB"_s,   u"TfrmWZ_CGJHSH"_s,     u"TfrmWZ_CGJHRK"_s,          u"TfrmWZ_CGJHCX"_s,
    u"TfrmWZ_TJDSH"_s,    u"TfrmWZ_TJDCX"_s,      u"TfrmWZ_PDDSR"_s,           u"TfrmWZ_PDDSH"_s,
    u"TfrmWZ_PDDCX"_s,    u"TfrmWZ_KSPDSR"_s,     u"TfrmWZ_KSPDSH"_s,          u"TfrmWZ_PDDDY"_s,
    u"TfrmWZ_PDHZDY"_s,   u"TFrmWZ_KSFBDY"_s,     u"TfrmWZ_WZKPDY"_s,          u"TfrmWZ_ZJYBB0"_s,
    u"TfrmWZ_PDSYDY"_s,   u"TfrmWZ_PDDXG"_s,      u"TfrmWZ_gwKCCX"_s,          u"TfrmWZ_WZRKMX"_s,
    u"TFrmWZ_WZPCTJ"_s,   u"TfrmWZ_PCTJQR"_s,     u"TfrmWZ_RKHZTJ"_s,          u"TfrmWZ_RKMXTJ"_s,
    u"TfrmWZ_DZLYTJ"_s,   u"TfrmWZ_QXHZTJ"_s,     u"TfrmWZ_QXMXTJ"_s,          u"TfrmWZ_DZQXTJ"_s,
    u"TfrmWZ_CRKMXZ"_s,   u"TfrmWZ_WZMXZ"_s,      u"TfrmWZ_WZMXZ_JV"_s,        u"TfrmWZ_KSMXZ"_s,
    u"TfrmWZ_WZZJHZ"_s,   u"TfrmWZ_KSLYMX"_s,     u"TfrmWZ_LYFBB"_s,           u"TfrmWZ_MXZDYN"_s,
    u"TfrmWZ_ZJHZB0"_s,   u"TfrmWZ_ZJHZDY"_s,     u"TfrmWZ_LYFBDY"_s,          u"TfrmWZ_ZJMXDY"_s,
    u"TfrmWZ_JSMXDY"_s,   u"TfrmWZ_SLMXZ"_s,      u"TfrmWZ_SLMXZ_JV"_s,        u"TFrmWZ_SLZDY"_s,
    u"TfrmWZ_DZYHKSFB"_s, u"TfrmWZ_WZZZ00"_s,     u"TfrmWZ_WZZZDY"_s,          u"TfrmWZ_LYMXDY"_s,
    u"TfrmWZ_LYHZDY"_s,   u"TfrmWZ_JSEJ_PRIV"_s,  u"TfrmWZ_ZJMXB"_s,           u"TfrmWZ_WZLSZ"_s,
    u"TfrmWZ_KSLYMXBB"_s, u"TfrmWZ_CKDBDCX"_s,    u"TfrmWZ_DBDRKCX"_s,         u"TfrmWZ_KSCLFYTJ"_s,
    u"TfrmWZ_PCTJCX"_s,   u"TfrmWZ_WZZDWH"_s,     u"TfrmWZ_GHDWWH"_s,          u"TfrmWZ_SCCJWH"_s,
    u"TfrmWZ_WZYJFL"_s,   u"TfrmWZ_WZEJFL"_s,     u"TfrmWZ_PZDEWH"_s,          u"TfrmWZ_KCKSWH"_s,
    u"TfrmWZ_SMWH"_s,     u"TfrmWZ_WZZDDR"_s,     u"TfrmWZ_WZZDFP"_s,          u"TfrmWZ_SFDYWH"_s,
    u"TfrmWZ_ZBQWH"_s,    u"TfrmWZ_WZZDDR_xls"_s, u"TfrmGDZC_CJ0000_ZD0000"_s, u"TfrmWZ_KSSFWZWH"_s,
    u"TfrmWZ_WZLBWH"_s,   u"TfrmWZ_YJFYTJ"_s,     u"TfrmWZ_CKEJFLTJ"_s,        u"TFrmWZ_PZWHWH"_s,
    u"TfrmWZ_WZTH"_s,     u"TFrmWZ_KSTHHZB"_s,    u"TFrmWZ_KSSLHZB"_s,         u"TFrmWZ_KSRKHZB"_s,
    u"TfrmWZ_ZLPDSH"_s,   u"TfrmWZ_WZZLPD"_s,
};

// Folds the names to lower case so that lookups ignore letter case, which the list above needs
// because it mixes the prefixes "Tfrm" and "TFrm". Two names that differ only in case would become
// one entry, so the size of the set is no count of the list.
QSet<QString> lowerSet(const QStringList &names)
{
    QSet<QString> s;
    for (const QString &n : names)
        s.insert(n.toLower());
    return s;
}

} // namespace

// Builds the class name that an action will ask for and looks it up among the names above. The
// check runs one way only: a listed class that no action opens passes unnoticed.
TEST(MainActionsTest, EveryWindowOpenedByAnActionIsOneThatTheAreasRegister)
{
    // Pins the length of the list, so a name added or dropped by accident stops the test before
    // the lookups. A deliberate change has to update this number too.
    ASSERT_EQ(kWindowClasses.size(), 126);
    const QSet<QString> classes = lowerSet(kWindowClasses);
    for (const MainActionDef &def : MainActionDefs()) {
        // An action without a form name opens no window by name, so there is no class to look up.
        if (def.formName.isEmpty())
            continue;
        // Form names are kept without the leading T: frmWZ_QLDSR becomes TfrmWZ_QLDSR and is
        // compared as tfrmwz_qldsr. Lowering both sides also lets a spelling such as frmwz_wzth
        // find TfrmWZ_WZTH.
        EXPECT_TRUE(classes.contains((u"T"_s + def.formName).toLower()))
            << def.name.toStdString() << " opens " << def.formName.toStdString();
    }
}

// Checks the menu entries and the action list against each other in both directions. The walk
// looks up the action of each entry and collects its name; the loop after it demands that each
// definition was collected, apart from the exceptions. The walk has to come first because the loop
// reads what it gathered.
TEST(MainActionsTest, EveryActionIsReachableAndEveryItemNamesAnAction)
{
    MainMenus m = DefaultMainMenus();
    QSet<QString> used;
    ForEachEntry(m, [&used](MenuEntry &e) {
        // Entries may carry no action. They are skipped so that only real names reach the lookup
        // and the set.
        if (e.action.isEmpty())
            return;
        // An EXPECT keeps the walk going, so a single run reports all entries with an unknown
        // action.
        EXPECT_NE(FindMainAction(e.action), nullptr) << e.action.toStdString();
        used.insert(e.action);
    });
    for (const MainActionDef &def : MainActionDefs()) {
        // Tile and cascade are standard actions that no item uses.
        if (def.name == u"W_PP"_s || def.name == u"W_CD"_s || def.name == u"W_CloseAllWins"_s)
            continue;
        // The set holds the names as the entries spell them and compares them exactly, so a
        // difference in letter case alone fails here.
        EXPECT_TRUE(used.contains(def.name)) << def.name.toStdString();
    }
}

// The prefix letter of an action does not settle its category: R_TKDSR_C belongs to 出库管理 although
// it starts with R, and S_XSGJL to 系统维护. Renaming or regrouping an action therefore needs its
// category looked at separately.
TEST(MainActionsTest, CategoriesAndCaptions)
{
    struct Case
    {
        QString action;
        QString category;
        // Text from the action's own definition, which can differ from what its menu item shows.
        // The lookups after the loop cover the item side.
        QString actionCaption;
    };
    const Case cases[] = {
        {u"R_RKDSR"_s, u"入库管理"_s, u"入库单输入"_s},
        {u"R_TKDSR_C"_s, u"出库管理"_s, u"退库单输入"_s},
        {u"C_QLDSR"_s, u"出库管理"_s, u"请领单输入"_s},
        {u"D_BSDSR"_s, u"低值易耗管理"_s, u"报损单输入"_s},
        {u"K_KCCX"_s, u"库存管理"_s, u"库存查询"_s},
        {u"T_WZMXZ"_s, u"统计查询"_s, u"库存物资明细账"_s},
        {u"M_PMZDWH"_s, u"系统维护"_s, u"品名字典维护"_s},
        {u"S_XSGJL"_s, u"系统维护"_s, u"显示工具栏"_s},
        {u"W_CloseAllWins"_s, u"窗口"_s, u"关闭所有子窗口"_s},
        {u"H_About"_s, u"帮助"_s, u"关于(&A)..."_s},
        // Two actions carry their own names; their menu items show the caption.
        {u"R_WZTKTR"_s, u"入库管理"_s, u"R_WZTKTR"_s},
        {u"T_KSLYMXBB"_s, u"统计查询"_s, u"T_KSLYMXBB"_s},
    };
    for (const Case &c : cases) {
        const MainActionDef *def = FindMainAction(c.action);
        // Ends the test on a missing action, because the next lines read through the pointer.
        ASSERT_NE(def, nullptr) << c.action.toStdString();
        EXPECT_EQ(def->category(), c.category) << c.action.toStdString();
        EXPECT_EQ(def->actionCaption(), c.actionCaption) << c.action.toStdString();
    }
    MainMenus m = DefaultMainMenus();
    EXPECT_EQ(m.findByAction(u"R_WZTKTR"_s)->caption, u"退库单更正"_s);
    EXPECT_EQ(m.findByAction(u"T_KSLYMXBB"_s)->caption, u"科室领用明细报表"_s);
}
