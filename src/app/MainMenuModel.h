#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The main window's menus and tool bar as plain data: the rules of rights and of the
// items added at run time (MenuRights.h) work on this, and the window shows it.

// What choosing an item does when it is not bound to an action of the action list.
enum class MenuCommand {
    None, // no behaviour ("帮助" of the tool bar)
    CloseAllWindows, // "关闭所有子窗口"
    ChangePassword, // tool button "改密(&P)"
    LockScreen, // "暂时销定系统"
    Exit, // tool button "退出(&X)"
    SysNotices, // "消息查询"
    SkinSetup, // "系统换肤"
    DbSwitch, // "正式库与查询库相互切换"
    ReportCenter, // "集成报表"
    TemplateReport, // a template report item (its tag is the template number)
    PublicModule, // an item of the menu "公共模块"
};

struct MenuEntry
{
    int id = 0; // unique within its MainMenus, stable across runs
    bool separator = false;
    QString caption;
    QString name; // object name; items of the shared modules carry their MKNBMC
    QString action; // bound action of the action list; empty for plain items
    MenuCommand command = MenuCommand::None;
    int tag = 0;
    QString shortcut; // "Ctrl+P"
    QString hint; // "short|long": the tool tip, then the status-bar hint
    bool checkable = false;
    bool checked = false;
    // Granted by the rights and the menu rules; decides visibility too.
    bool enabled = true;
    bool visible = true;
    // Whether its window or routine exists in this program; an item without one
    // stays where the rules put it but cannot be chosen.
    bool available = true;
    QList<MenuEntry> items; // a sub-menu when not empty

    bool hasSubMenu() const { return !items.isEmpty(); }
    bool usable() const { return enabled && available; }
};

struct MainMenus
{
    QList<MenuEntry> topMenus;
    QList<MenuEntry> toolButtons;
    // Enabled state of every action of the action list, by name.
    QMap<QString, bool> actionEnabled;
    int nextId = 1;

    MenuEntry separator();
    MenuEntry actionItem(const QString &action, const QString &caption = {});
    MenuEntry plainItem(const QString &caption, MenuCommand command);
    MenuEntry subMenu(const QString &caption, QList<MenuEntry> items);

    // Lookups for tests and for the window; null when missing.
    MenuEntry *topMenu(const QString &caption);
    MenuEntry *findById(int id);
    // The first item (any level) bound to action.
    MenuEntry *findByAction(const QString &action);
    // The first item (any level) of that caption.
    MenuEntry *findByCaption(const QString &caption);
};

// The menus and tool bar as the window is built, every action enabled but
// M_SCCJGHDWWH (kept disabled and hidden until the rights say otherwise).
MainMenus DefaultMainMenus();

// Sets `available` on every item and tool button: actions as actionAvailable says,
// plain items as commandAvailable says.
void ApplyAvailability(MainMenus &menus,
                       const std::function<bool(const QString &action)> &actionAvailable,
                       const std::function<bool(MenuCommand)> &commandAvailable);

// Calls f on every entry (top menus, their items at every level, tool buttons).
void ForEachEntry(MainMenus &menus, const std::function<void(MenuEntry &)> &f);
