/*
 * Builds the main window's menus and tool bar as plain data and offers searches and walks over
 * that tree. The small builders make one entry at a time and draw ids from the shared nextId, so
 * menu entries and tool buttons can be told apart by id alone. DefaultMainMenus puts the entries
 * together from the action table, and ApplyAvailability later marks which of them can be used. An
 * entry works either through an action name or through a MenuCommand, and that choice decides
 * which callback is asked about it.
 */
#include "app/MainMenuModel.h"

#include "app/MainActions.h"

using namespace Qt::StringLiterals;

// A separator takes an id as well, so ids do not count the usable entries.
MenuEntry MainMenus::separator()
{
    MenuEntry e;
    e.id = nextId++;
    e.separator = true;
    return e;
}

// A given caption replaces the table's caption on the item but not in the hint: S_XSGJL is shown
// as "显示快捷方式" with the hint "显示工具栏". An action that is not in the table still gets an entry, with
// the caption as passed and an empty hint.
MenuEntry MainMenus::actionItem(const QString &action, const QString &caption)
{
    MenuEntry e;
    e.id = nextId++;
    e.action = action;
    const MainActionDef *def = FindMainAction(action);
    e.caption = caption.isEmpty() && def ? def->caption : caption;
    e.name = action;
    e.hint = def ? def->caption : QString();
    return e;
}

// The action stays unset, which is how ApplyAvailability knows to ask about the command instead.
MenuEntry MainMenus::plainItem(const QString &caption, MenuCommand command)
{
    MenuEntry e;
    e.id = nextId++;
    e.caption = caption;
    e.command = command;
    return e;
}

// The items were built before this call and have their ids already, so a sub menu's id is higher
// than those of its items.
MenuEntry MainMenus::subMenu(const QString &caption, QList<MenuEntry> items)
{
    MenuEntry e;
    e.id = nextId++;
    e.caption = caption;
    e.items = std::move(items);
    return e;
}

namespace {

// Depth first, with an entry tested before its own items, so the first match in menu order wins.
// The pointer leads into the list and is good only until the lists are changed or the menus go
// away.
MenuEntry *findIn(QList<MenuEntry> &entries, const std::function<bool(const MenuEntry &)> &match)
{
    for (MenuEntry &e : entries) {
        if (match(e))
            return &e;
        if (MenuEntry *found = findIn(e.items, match))
            return found;
    }
    return nullptr;
}

// The callback may change an entry but must not add or remove entries in the list being walked.
void forEachIn(QList<MenuEntry> &entries, const std::function<void(MenuEntry &)> &f)
{
    for (MenuEntry &e : entries) {
        f(e);
        forEachIn(e.items, f);
    }
}

} // namespace

// Only the top level is searched, and the caption must include its mnemonic: "入库(&R)" is found,
// "入库" is not.
MenuEntry *MainMenus::topMenu(const QString &caption)
{
    for (MenuEntry &m : topMenus)
        if (m.caption == caption)
            return &m;
    return nullptr;
}

MenuEntry *MainMenus::findById(int id)
{
    const auto match = [id](const MenuEntry &e) {
        return e.id == id;
    };
    if (MenuEntry *e = findIn(topMenus, match))
        return e;
    return findIn(toolButtons, match);
}

// Tool buttons are not searched, so in the default menus C_XSQLDXX, which is only a button, gives
// null. An empty action matches the first entry that has none, such as a top menu.
MenuEntry *MainMenus::findByAction(const QString &action)
{
    return findIn(topMenus, [&action](const MenuEntry &e) { return e.action == action; });
}

// Captions can repeat: "退库单输入" belongs to both R_TKDSR and R_TKDSR_C, and the one in the earlier
// stock-in menu is returned. Search by action where the difference matters.
MenuEntry *MainMenus::findByCaption(const QString &caption)
{
    return findIn(topMenus, [&caption](const MenuEntry &e) { return e.caption == caption; });
}

// Separators and sub menus are passed to the callback too, so it has to sort them out itself.
void ForEachEntry(MainMenus &menus, const std::function<void(MenuEntry &)> &f)
{
    forEachIn(menus.topMenus, f);
    forEachIn(menus.toolButtons, f);
}

MainMenus DefaultMainMenus()
{
    MainMenus m;
    for (const MainActionDef &def : MainActionDefs())
        m.actionEnabled.insert(def.name, true);
    // This action is switched off twice: here under its name, and below on its menu entry, which
    // is also hidden.
    m.actionEnabled[u"M_SCCJGHDWWH"_s] = false;

    // A "-" in the list becomes a separator; other names become action items with the table's
    // caption.
    const auto actions = [&m](std::initializer_list<const char16_t *> names) {
        QList<MenuEntry> items;
        for (const char16_t *n : names) {
            const QString name = QString::fromUtf16(n);
            items << (name == u"-"_s ? m.separator() : m.actionItem(name));
        }
        return items;
    };

    MenuEntry showToolBar = m.actionItem(u"S_XSGJL"_s, u"显示快捷方式"_s);
    showToolBar.checkable = true;
    showToolBar.checked = true;
    MenuEntry changePassword = m.actionItem(u"S_XGKL"_s, u"修改用户口令"_s);
    changePassword.shortcut = u"Ctrl+P"_s;
    MenuEntry setup
        = m.subMenu(u"初始化管理"_s,
                    actions({u"M_PMZDWH", u"M_WZLBWH", u"M_YJFLMWH", u"M_EJFLMWH", u"M_PZDEWH",
                             u"M_KCWZCKWH", u"M_KCWZSMWH", u"M_SFDYWH", u"M_ZBQWH", u"M_SCCJWH",
                             u"M_GHDWWH", u"M_SCCJGHDWWH", u"M_KSSFWZWH", u"M_PZWHWH"}));
    // This has to happen before setup is put into the system menu, because the menu takes a copy
    // and later changes to setup would not reach it.
    for (MenuEntry &e : setup.items) {
        if (e.action == u"M_SCCJGHDWWH"_s) {
            e.enabled = false;
            e.visible = false;
        }
    }
    m.topMenus << m.subMenu(u"系统(&U)"_s,
                            {showToolBar, m.separator(), setup, m.separator(),
                             m.actionItem(u"S_Options"_s, u"系统参数设置"_s), m.separator(),
                             changePassword,
                             m.plainItem(u"暂时销定系统"_s, MenuCommand::LockScreen), m.separator(),
                             m.actionItem(u"S_ZX"_s, u"系统注销"_s), m.separator(),
                             m.actionItem(u"S_Exit"_s, u"退出(&X)"_s)});
    m.topMenus << m.subMenu(u"计划(&J)"_s,
                            actions({u"K_JHDSR", u"K_JHDQR", u"K_JHDSH", u"-", u"K_JHDRK"}));
    m.topMenus << m.subMenu(u"入库(&R)"_s,
                            actions({u"R_TKDSQ", u"-", u"R_RKDSR", u"R_RKDQR", u"R_RKDXG", u"-",
                                     u"R_THDSR", u"-", u"R_RKDSH", u"R_RKDTR", u"-", u"R_TKDSR",
                                     u"R_TKDQR", u"R_TKDSH", u"R_WZTKTR", u"-", u"R_RKDHZ"}));
    m.topMenus << m.subMenu(
        u"出库(&C)"_s, actions({u"C_QLDTQ",    u"C_QLDSR", u"C_QLDQR",   u"-",         u"C_QLDCL",
                                u"C_TSQLSH",   u"C_CKDSR", u"C_CKDQR",   u"C_CKDXG",   u"C_CKDSH",
                                u"C_CKDTC",    u"-",       u"C_CKDBDSR", u"C_CKDBDQR", u"C_CKDBDSH",
                                u"C_CKDBDTR",  u"-",       u"R_TKDSR_C", u"R_TKDQR_C", u"R_TKDSH_C",
                                u"R_WZTKTR_C", u"-",       u"C_BRLSSR",  u"C_BRLSSH"}));
    m.topMenus << m.subMenu(u"库存管理(&K)"_s,
                            actions({u"K_KCCX", u"K_GWKCCX", u"K_WZRKMXCX", u"K_KQYJ", u"K_XQGL",
                                     u"-", u"K_WZPCTJ", u"K_PCTJQR", u"K_PDDSC", u"K_PDDXG",
                                     u"K_PDDSH", u"K_WZZLPD", u"K_ZLPDSH", u"K_WZQXPD"}));
    m.topMenus << m.subMenu(u"低值易耗(&D)"_s,
                            actions({u"D_BSDSR", u"D_BSDSH", u"-", u"K_KSPDSR", u"K_KSPDSH"}));
    m.topMenus << m.subMenu(u"账簿(&Z)"_s,
                            actions({u"K_WZYJZ", u"-", u"T_WZZZ00", u"T_WZMXZ", u"T_SLMXZ",
                                     u"T_KSMXZ", u"D_DZYHPMFB", u"D_DZYHKSFB", u"T_WZLSZ"}));
    m.topMenus << m.subMenu(
        u"报表(&B)"_s,
        actions({u"T_ZJHZB0", u"T_ZJMXB", u"T_KSLYMXB", u"T_LYFBB", u"T_KSLYMXBB", u"T_KSFLLYTJ",
                 u"T_YJFLTj", u"T_CKEJFLTJ", u"T_KSSLHZB", u"T_KSRKHZB", u"T_KSTHHZB"}));
    m.topMenus << m.subMenu(u"查询(&T)"_s,
                            actions({u"K_JHDCX", u"R_RKDCX", u"C_QLDCX", u"C_CKDCX", u"D_BSDCX",
                                     u"K_PDDCX", u"T_PCTJCX", u"T_DBDRKCX", u"T_CKDBDCX"}));
    // Built as a command, not as the action W_CloseAllWins, so it depends on commandAvailable, as
    // does the tool button with the same command.
    MenuEntry closeAll = m.plainItem(u"关闭所有子窗口"_s, MenuCommand::CloseAllWindows);
    closeAll.shortcut = u"Ctrl+W"_s;
    m.topMenus << m.subMenu(u"窗口(&W)"_s, {closeAll});
    MenuEntry help = m.actionItem(u"H_XTBZ"_s, u"帮助"_s);
    help.shortcut = u"F1"_s;
    m.topMenus << m.subMenu(u"帮助(&H)"_s, {help, m.actionItem(u"H_About"_s, u"关于(&A)..."_s)});
    // The two names are given by position, help last and window just before it. A menu added after
    // them would shift the names onto the wrong menus.
    m.topMenus.last().name = u"HelpMenu"_s;
    m.topMenus[m.topMenus.size() - 2].name = u"WindowMenu"_s;

    // actionItem has set the name to the action; the button's own name replaces it, while action,
    // caption and hint stay.
    const auto button = [&m](const QString &name, const QString &action) {
        MenuEntry b = m.actionItem(action);
        b.name = name;
        return b;
    };
    const auto plainButton = [&m](const QString &name, const QString &caption, const QString &hint,
                                  MenuCommand command) {
        MenuEntry b = m.plainItem(caption, command);
        b.name = name;
        b.hint = hint;
        return b;
    };
    MenuEntry board = button(u"ToolButton1"_s, u"C_XSQLDXX"_s);
    board.hint = u"显示请领单信息"_s;
    m.toolButtons = {
        button(u"TBtnRKDSR"_s, u"R_RKDSR"_s),
        button(u"TBtnRKDCX"_s, u"R_RKDCX"_s),
        m.separator(),
        button(u"TBtnQLDSR"_s, u"C_QLDSR"_s),
        button(u"TBtnCKDSR"_s, u"C_CKDSR"_s),
        button(u"TBtnCKCX"_s, u"C_CKDCX"_s),
        m.separator(),
        button(u"TBtnKCCX"_s, u"K_KCCX"_s),
        button(u"TBtnCGJH"_s, u"K_JHDSR"_s),
        button(u"TBtnPDDSC"_s, u"K_PDDSC"_s),
        board,
        m.separator(),
        button(u"TBtnZDWH"_s, u"M_PMZDWH"_s),
        plainButton(u"TbtnXGKL"_s, u"改密(&P)"_s, u"修改密码"_s, MenuCommand::ChangePassword),
        m.separator(),
        plainButton(u"TBtnCloseAllWindows"_s, u"关闭所有子窗口"_s, u"关闭所有子窗口|Ctrl+W"_s,
                    MenuCommand::CloseAllWindows),
        plainButton(u"TBtnHelp"_s, u"帮助(&H)"_s, u"帮助|F1"_s, MenuCommand::None),
        plainButton(u"TBtnEXIT"_s, u"退出(&X)"_s, u"退出系统"_s, MenuCommand::Exit),
    };
    return m;
}

// Only the available flag is written; enabled and visible keep their values. The same function can
// be asked about in two ways: S_Exit in the menu goes to actionAvailable, while the button
// TBtnEXIT goes to commandAvailable with MenuCommand::Exit. An action found in both menu and tool
// bar, such as R_RKDSR, is asked about once for each entry.
void ApplyAvailability(MainMenus &menus,
                       const std::function<bool(const QString &action)> &actionAvailable,
                       const std::function<bool(MenuCommand)> &commandAvailable)
{
    ForEachEntry(menus, [&](MenuEntry &e) {
        if (e.separator || e.hasSubMenu())
            e.available = true;
        else if (!e.action.isEmpty())
            e.available = actionAvailable(e.action);
        else
            e.available = commandAvailable(e.command);
    });
}
