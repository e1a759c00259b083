// The menu rules on the plain menu model: rights, items added at run time, empty
// menus and visibility.
#include "app/MainActions.h"
#include "app/MainMenuModel.h"
#include "app/MenuRights.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rights to exactly these actions. The report and shared module parts keep their defaults, so
// tests that need them fill them in afterwards.
MenuRights granted(const QStringList &names)
{
    MenuRights r;
    r.allowed = names;
    return r;
}

QStringList everyAction()
{
    QStringList names;
    for (const MainActionDef &def : MainActionDefs())
        names << def.name;
    return names;
}

// Runs the steps in the order they build on each other: the default menus, the rights, then the
// finishing step with the site value. The model is returned by value, so a pointer into it is good
// only while the caller keeps the result in a variable.
MainMenus built(const MenuRights &rights, const QString &site = u"0"_s)
{
    MainMenus m = DefaultMainMenus();
    BuildMenus(m, rights);
    FinishMenus(m, site);
    return m;
}

// Captions of the visible entries of a menu, separators as "-".
QStringList visibleItems(const MenuEntry &menu)
{
    QStringList out;
    for (const MenuEntry &e : menu.items)
        if (e.visible)
            out << (e.separator ? u"-"_s : e.caption);
    return out;
}

// Counts the direct items whether visible or not, so a duplicate that happens to be hidden is
// found as well.
int countCaption(const MenuEntry &menu, const QString &caption)
{
    int n = 0;
    for (const MenuEntry &e : menu.items)
        n += e.caption == caption ? 1 : 0;
    return n;
}

// Finds a button by its exact name and returns null when there is none. The pointer leads into the
// given model and must not be used after that model is gone or its buttons have changed.
const MenuEntry *toolButton(const MainMenus &m, const QString &name)
{
    for (const MenuEntry &b : m.toolButtons)
        if (b.name == name)
            return &b;
    return nullptr;
}

} // namespace

// The name is cut at the first parenthesis or ampersand, whichever comes earlier: A(B&C) gives A,
// and H_XTBZ&1 gives H_XTBZ.
TEST(MenuRulesTest, ActionsAreGrantedByTheirNameCutBeforeParenthesisOrAmpersand)
{
    struct Case
    {
        QString action;
        QString right;
    };
    const Case cases[] = {
        {u"R_RKDSR"_s, u"R_RKDSR"_s},
        {u"S_Exit(&X)"_s, u"S_Exit"_s},
        {u"H_XTBZ&1"_s, u"H_XTBZ"_s},
        {u"A(B&C)"_s, u"A"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActionRightName(c.action), c.right) << c.action.toStdString();

    // The rights table may spell a name in any letter case.
    MainMenus m = built(granted({u"r_rkdsr"_s, u" K_KCCX"_s}));
    // Matching ignores letter case but not blanks: r_rkdsr grants R_RKDSR, while " K_KCCX" with
    // its leading blank grants nothing. Whoever fills the list has to trim the names.
    EXPECT_TRUE(m.actionEnabled.value(u"R_RKDSR"_s));
    EXPECT_FALSE(m.actionEnabled.value(u"K_KCCX"_s)) << "names arrive trimmed";
}

TEST(MenuRulesTest, WithoutRightsOnlyTheShellAndMenusWithSeparatorsStay)
{
    MainMenus m = built({});

    for (const MainActionDef &def : MainActionDefs()) {
        // Logging out and switching the tool bar are enabled without any right. Every other action
        // has to be off when nothing is granted.
        const bool forced = def.name == u"S_ZX"_s || def.name == u"S_XSGJL"_s;
        EXPECT_EQ(m.actionEnabled.value(def.name), forced) << def.name.toStdString();
    }
    struct TopCase
    {
        QString caption;
        bool visible;
    };
    // A separator counts as something visible, so 入库 stays up with five of them and nothing else.
    // 报表 holds only actions by default and is hidden with them.
    const TopCase tops[] = {
        {u"系统(&U)"_s, true}, {u"计划(&J)"_s, true},     {u"入库(&R)"_s, true},
        {u"出库(&C)"_s, true}, {u"库存管理(&K)"_s, true}, {u"低值易耗(&D)"_s, true},
        {u"账簿(&Z)"_s, true}, {u"报表(&B)"_s, false},    {u"查询(&T)"_s, false},
        {u"窗口(&W)"_s, true}, {u"帮助(&H)"_s, true},
    };
    for (const TopCase &t : tops) {
        const MenuEntry *menu = m.topMenu(t.caption);
        ASSERT_NE(menu, nullptr) << t.caption.toStdString();
        EXPECT_EQ(menu->visible, t.visible) << t.caption.toStdString();
    }
    // A business menu shows only its separators.
    EXPECT_EQ(visibleItems(*m.topMenu(u"入库(&R)"_s)),
              QStringList({u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(visibleItems(*m.topMenu(u"系统(&U)"_s)),
              QStringList({u"显示快捷方式"_s, u"-"_s, u"-"_s, u"-"_s, u"暂时销定系统"_s, u"-"_s,
                           u"系统注销"_s, u"-"_s}));
    EXPECT_EQ(visibleItems(*m.topMenu(u"窗口(&W)"_s)), QStringList({u"关闭所有子窗口"_s}));
    EXPECT_EQ(visibleItems(*m.topMenu(u"帮助(&H)"_s)),
              QStringList({u"-"_s, u"消息查询"_s, u"-"_s, u"系统换肤"_s}));

    // Buttons of actions go, the shell's own stay.
    for (const QString &name : {u"TBtnRKDSR"_s, u"TBtnKCCX"_s, u"ToolButton1"_s, u"TBtnZDWH"_s})
        EXPECT_FALSE(toolButton(m, name)->visible) << name.toStdString();
    for (const QString &name : {u"TbtnXGKL"_s, u"TBtnCloseAllWindows"_s, u"TBtnEXIT"_s})
        EXPECT_TRUE(toolButton(m, name)->visible) << name.toStdString();
}

// The opposite extreme to the test without rights: with everything granted, no entry may be left
// hidden or disabled by the rules.
TEST(MenuRulesTest, EveryGrantedActionShowsWithItsItemsAndButtons)
{
    MainMenus m = built(granted(everyAction()));
    for (const MainActionDef &def : MainActionDefs())
        EXPECT_TRUE(m.actionEnabled.value(def.name)) << def.name.toStdString();
    ForEachEntry(m, [](MenuEntry &e) {
        EXPECT_TRUE(e.visible) << e.caption.toStdString();
        EXPECT_TRUE(e.enabled) << e.caption.toStdString();
    });
    // The item stored hidden shows once it is granted.
    EXPECT_TRUE(m.findByAction(u"M_SCCJGHDWWH"_s)->visible);
}

// Runs the rules three times on one model, with one item granted, then none, then another. The
// state of the sub-menu has to be worked out afresh each time, so that the hiding of the second
// run does not stick in the third.
TEST(MenuRulesTest, SubMenuFollowsItsItemsOnEveryRun)
{
    MainMenus m = DefaultMainMenus();
    const auto setup = [&m] {
        // Looks the sub-menu up at each call and returns a copy, so no pointer has to survive a
        // rebuild of the menus.
        return *m.findByCaption(u"初始化管理"_s);
    };

    BuildMenus(m, granted({u"M_WZLBWH"_s}));
    FinishMenus(m, u"0"_s);
    EXPECT_TRUE(setup().enabled);
    EXPECT_TRUE(setup().visible);
    QStringList shown;
    // The loop refers to a member of the returned copy, which keeps the whole copy alive until the
    // loop ends.
    for (const MenuEntry &e : setup().items)
        if (e.visible)
            shown << e.caption;
    EXPECT_EQ(shown, QStringList({u"物资类别维护"_s}));

    BuildMenus(m, {});
    FinishMenus(m, u"0"_s);
    EXPECT_FALSE(setup().enabled);
    EXPECT_FALSE(setup().visible);

    BuildMenus(m, granted({u"M_PMZDWH"_s}));
    FinishMenus(m, u"0"_s);
    EXPECT_TRUE(setup().visible);
}

// The caption is set in both directions: site "2" gives 请领单审核, and finishing again with "0"
// restores 请领单处理. The finishing step may therefore be repeated with another site value without
// keeping the old text.
TEST(MenuRulesTest, RequisitionProcessingReadsAuditAtSiteTwo)
{
    MainMenus m = DefaultMainMenus();
    BuildMenus(m, granted({u"C_QLDCL"_s}));
    FinishMenus(m, u"2"_s);
    EXPECT_EQ(m.findByAction(u"C_QLDCL"_s)->caption, u"请领单审核"_s);
    FinishMenus(m, u"0"_s);
    EXPECT_EQ(m.findByAction(u"C_QLDCL"_s)->caption, u"请领单处理"_s);
}

// The menus are built again when the user changes, so entries added at run time have to be
// recognised and not appended a second time. The rights below contain integrated reports, a
// template report and a shared module to cover these additions together.
TEST(MenuRulesTest, ASecondRunAddsNothingTwice)
{
    MenuRights r = granted({u"T_ZJHZB0"_s});
    r.integratedReports = 2;
    r.templateReportsRead = true;
    r.templateReports = {{u"K$7"_s, u"月报"_s, u"自定义报表"_s}};
    r.reports = {u"月报"_s};
    r.sharedModules = {{u"+$1"_s, u"HIS_GH"_s, u"挂号查询"_s}};

    MainMenus m = DefaultMainMenus();
    BuildMenus(m, r);
    FinishMenus(m, u"0"_s);
    const int topCount = static_cast<int>(m.topMenus.size());
    // These are copies, not pointers, because the second run works on the same lists and the sizes
    // from before it are needed for the comparison.
    const MenuEntry help = *m.topMenu(u"帮助(&H)"_s);
    const MenuEntry reports = *m.topMenu(u"报表(&B)"_s);
    const MenuEntry shared = *m.topMenu(u"公共模块"_s);

    BuildMenus(m, r);
    FinishMenus(m, u"0"_s);
    EXPECT_EQ(m.topMenus.size(), topCount);
    EXPECT_EQ(m.topMenu(u"帮助(&H)"_s)->items.size(), help.items.size());
    EXPECT_EQ(countCaption(*m.topMenu(u"帮助(&H)"_s), u"消息查询"_s), 1);
    EXPECT_EQ(countCaption(*m.topMenu(u"帮助(&H)"_s), u"系统换肤"_s), 1);
    EXPECT_EQ(m.topMenu(u"报表(&B)"_s)->items.size(), reports.items.size());
    EXPECT_EQ(countCaption(*m.topMenu(u"报表(&B)"_s), u"集成报表"_s), 1);
    EXPECT_EQ(m.topMenu(u"公共模块"_s)->items.size(), shared.items.size());
}

TEST(MenuRulesTest, IntegratedReportsJoinTheReportMenu)
{
    MenuRights r;
    r.integratedReports = 1;
    MainMenus m = built(r);
    const MenuEntry *reports = m.topMenu(u"报表(&B)"_s);
    ASSERT_EQ(reports->items.size(), 13); // eleven actions, separator, the report centre
    EXPECT_TRUE(reports->items[11].separator);
    EXPECT_EQ(reports->items[12].caption, u"集成报表"_s);
    EXPECT_EQ(reports->items[12].command, MenuCommand::ReportCenter);
    // An item of no action keeps the menu alive although no report action is granted.
    EXPECT_TRUE(reports->visible);
    EXPECT_EQ(visibleItems(*reports), QStringList({u"-"_s, u"集成报表"_s}));

    // Without integrated reports not even the separator is added. The temporary model lives until
    // the end of the statement, and only a count is taken from it.
    EXPECT_EQ(built(MenuRights {}).topMenu(u"报表(&B)"_s)->items.size(), 11);
}

// A report looks for its type in three steps: among the captions of the top menus, then among
// their items, and at last it gets a new item in the report menu. Its name decides separately
// whether it is enabled, by being in the list of reports the user may run.
TEST(MenuRulesTest, TemplateReportsGoWhereTheirTypeIsFound)
{
    MenuRights r;
    r.templateReportsRead = true;
    r.reports = {u"入库日报"_s, u"盘点差异"_s};
    r.templateReports = {
        // A top menu whose caption holds the type takes the item.
        {u"K$12"_s, u"入库日报"_s, u"入库"_s},
        // Items of several top menus hold "盘点": the last top menu's first one wins.
        {u"K$13"_s, u"盘点差异"_s, u"盘点"_s},
        // No menu holds the type: a new item of the report menu.
        {u"K$x"_s, u"自定义一"_s, u"自定义"_s},
    };
    MainMenus m = built(r);

    const MenuEntry &stockIn = m.topMenu(u"入库(&R)"_s)->items.last();
    EXPECT_EQ(stockIn.caption, u"入库日报"_s);
    EXPECT_EQ(stockIn.command, MenuCommand::TemplateReport);
    EXPECT_EQ(stockIn.tag, 12);
    EXPECT_TRUE(stockIn.enabled);

    // The chosen action becomes the parent of the report's item. Two other actions are checked
    // below to have received nothing, so the report is placed once and not under each match.
    const MenuEntry *countQuery = m.findByAction(u"K_PDDCX"_s);
    ASSERT_EQ(countQuery->items.size(), 1);
    EXPECT_EQ(countQuery->items[0].caption, u"盘点差异"_s);
    EXPECT_EQ(countQuery->items[0].tag, 13);
    EXPECT_TRUE(m.findByAction(u"K_PDDSC"_s)->items.isEmpty());
    EXPECT_TRUE(m.findByAction(u"K_KSPDSR"_s)->items.isEmpty());

    const MenuEntry *reports = m.topMenu(u"报表(&B)"_s);
    // The eleven actions, one separator and the new item named after the type make 13.
    ASSERT_EQ(reports->items.size(), 13);
    EXPECT_TRUE(reports->items[11].separator);
    const MenuEntry &own = reports->items[12];
    EXPECT_EQ(own.caption, u"自定义"_s);
    ASSERT_EQ(own.items.size(), 1);
    // The tag is the number behind the dollar sign: K$12 gives 12 and K$13 gives 13, while K$x has
    // no number there and gives 0.
    EXPECT_EQ(own.items[0].tag, 0);
    // Not among the reports the user may run: disabled, and so are the menu above it
    // and its visibility.
    EXPECT_FALSE(own.items[0].enabled);
    EXPECT_FALSE(own.items[0].visible);
    EXPECT_FALSE(own.enabled);

    // Granted later: the item found again is enabled, nothing is added.
    r.reports << u"自定义一"_s;
    // Runs on the same model with the report now granted. A count that stays at 13 shows that the
    // existing item was found by the rules and only changed its state.
    BuildMenus(m, r);
    FinishMenus(m, u"0"_s);
    EXPECT_EQ(m.topMenu(u"报表(&B)"_s)->items.size(), 13);
    EXPECT_TRUE(m.topMenu(u"报表(&B)"_s)->items[12].items[0].enabled);
}

// The list is filled but marked as not read, so the rules must ignore it. Otherwise 入库日报 would be
// appended to the 入库 menu and R_RKDHZ would no longer be its last item.
TEST(MenuRulesTest, UnreadTemplateTablesLeaveTheMenusAlone)
{
    MenuRights r;
    r.templateReportsRead = false;
    r.templateReports = {{u"K$1"_s, u"入库日报"_s, u"入库"_s}};
    MainMenus m = built(r);
    EXPECT_EQ(m.topMenu(u"入库(&R)"_s)->items.last().action, u"R_RKDHZ"_s);
}

// One list names the modules that exist, the other those the user may run. All of the first become
// items, and only those also found in the second are enabled and visible.
TEST(MenuRulesTest, SharedModulesFormTheirOwnMenuWithTheirRights)
{
    MenuRights r;
    r.sharedModules = {{u"+$1"_s, u"HIS_GH"_s, u"挂号查询"_s},
                       {u"+$2"_s, u"HIS_QH"_s, u" 正式库与查询库相互切换 "_s},
                       {u"+$3"_s, u"HIS_YP"_s, u"药品查询"_s}};
    r.allowedSharedModules
        = {{u"+$1"_s, u"HIS_GH"_s, u"挂号查询"_s}, {u"+$3"_s, u"his_yp"_s, u"药品查询"_s}};
    MainMenus m = built(r);

    // Before the last two menus.
    ASSERT_GE(m.topMenus.size(), 3);
    const MenuEntry &shared = m.topMenus[m.topMenus.size() - 3];
    EXPECT_EQ(shared.caption, u"公共模块"_s);
    ASSERT_EQ(shared.items.size(), 3);
    EXPECT_EQ(shared.items[0].name, u"HIS_GH"_s);
    EXPECT_EQ(shared.items[0].command, MenuCommand::PublicModule);
    // The blanks around this module's caption do not keep it from getting the command for
    // switching the database.
    EXPECT_EQ(shared.items[1].command, MenuCommand::DbSwitch);
    EXPECT_TRUE(shared.items[0].enabled);
    // Names are matched with their letter case.
    EXPECT_FALSE(shared.items[1].enabled);
    // The allowed list spells it his_yp, which does not match HIS_YP. Action rights differ in
    // this, as they ignore letter case.
    EXPECT_FALSE(shared.items[2].enabled);
    EXPECT_TRUE(shared.visible);
    EXPECT_EQ(visibleItems(shared), QStringList({u"挂号查询"_s}));
}

// Availability is applied after the rights, through one test by action name and one by command. An
// entry that fails its test stays visible and is merely not usable; 系统换肤 passes and keeps working.
TEST(MenuRulesTest, ItemsWithoutTheirWindowStayButCannotBeChosen)
{
    MainMenus m = built(granted(everyAction()));
    ApplyAvailability(
        m, [](const QString &a) { return a != u"S_ZX"_s; },
        [](MenuCommand c) { return c != MenuCommand::SysNotices; });
    const MenuEntry *logout = m.findByAction(u"S_ZX"_s);
    EXPECT_TRUE(logout->visible);
    EXPECT_FALSE(logout->usable());
    const MenuEntry *notices = m.findByCaption(u"消息查询"_s);
    EXPECT_TRUE(notices->visible);
    EXPECT_FALSE(notices->usable());
    EXPECT_TRUE(m.findByCaption(u"系统换肤"_s)->usable());
}
