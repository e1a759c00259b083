/*
 * Reads what a user may use from the rights tables and shapes the main window's menus and tool bar
 * to match. LoadMenuRights does all the database work and returns plain data; BuildMenus and then
 * FinishMenus apply that data to a MainMenus without touching the database. BuildMenus runs in
 * stages that depend on each other: action states first, then the items known only from the
 * database, then the rights of the shared modules, then menus left empty, and visibility last
 * because it copies the enabled flags. The helpers look menus up by parts of their captions, so
 * changing a caption can change where items land.
 */
#include "app/MenuRights.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Reads columns by position: each select handed in must list MKDM00, MKNBMC and MKWBMC in that
// order. The query is used up afterwards.
QList<ModuleRow> moduleRows(QSqlQuery &q)
{
    QList<ModuleRow> rows;
    while (q.next())
        rows << ModuleRow {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return rows;
}

// Serves both as the text searched for in top menu captions and as the caption of the menu made
// when the search finds none.
const QString kReports = u"报表"_s;

// Index of the first top menu whose caption contains text, or -1.
qsizetype topMenuContaining(const MainMenus &menus, const QString &text)
{
    for (qsizetype i = 0; i < menus.topMenus.size(); ++i)
        if (menus.topMenus[i].caption.contains(text))
            return i;
    return -1;
}

// A new top menu goes before the last two ("窗口(&W)" and "帮助(&H)").
qsizetype insertTopMenu(MainMenus &menus, const QString &caption)
{
    // With five menus the new one lands at index 3. With fewer than two the difference is
    // negative, and the clamp puts it at the front.
    const qsizetype at = std::max<qsizetype>(0, menus.topMenus.size() - 2);
    // Inserting shifts the menus behind it and invalidates references into topMenus, so callers go
    // on with the returned index.
    menus.topMenus.insert(at, menus.subMenu(caption, {}));
    return at;
}

// A partial match is enough here, so an item with a longer caption also counts as present;
// itemCaptioned asks for the whole caption.
bool hasItemContaining(const MenuEntry &menu, const QString &text)
{
    for (const MenuEntry &e : menu.items)
        if (!e.separator && e.caption.contains(text))
            return true;
    return false;
}

// The item of the menu whose caption is exactly caption, or null.
MenuEntry *itemCaptioned(MenuEntry &menu, const QString &caption)
{
    for (MenuEntry &e : menu.items)
        if (!e.separator && e.caption == caption)
            return &e;
    return nullptr;
}

// A menu that gets items of this run is set off from its older items by one
// separator, added with the first new item only, so that runs after a change of user
// add nothing when they find their items.
struct PendingSeparator
{
    bool pending = false;
    // Clears pending even when no separator is needed, because the menu is empty or already ends
    // with one. Later calls in the same run therefore do nothing.
    void flush(MainMenus &menus, MenuEntry &menu)
    {
        if (pending && !menu.items.isEmpty() && !menu.items.last().separator)
            menu.items << menus.separator();
        pending = false;
    }
};

// An item whose action is missing from actionEnabled becomes disabled. Items without an action and
// items with a sub-menu are left alone; disableEmptyMenus settles the second-level sub-menus from
// their contents.
void syncActionItems(MainMenus &menus)
{
    ForEachEntry(menus, [&menus](MenuEntry &e) {
        if (!e.action.isEmpty() && !e.hasSubMenu())
            e.enabled = menus.actionEnabled.value(e.action, false);
    });
}

// Puts each report under the menu or item whose caption contains its type name, or under a new
// sub-menu of the reports menu. The rows come ordered by type, so the place is looked up once per
// run of equal type names.
void addTemplateReports(MainMenus &menus, const MenuRights &rights)
{
    if (!rights.templateReportsRead || rights.templateReports.isEmpty())
        return;
    PendingSeparator separator;
    qsizetype reportsMenu = topMenuContaining(menus, kReports);
    if (reportsMenu >= 0)
        separator.pending = true;
    else
        reportsMenu = insertTopMenu(menus, kReports);

    // The target of the current type: top is the index of a top menu, item an index within it. An
    // item of -1 means that reports go directly into the top menu.
    qsizetype top = -1;
    qsizetype item = -1;
    QString previousType;
    bool first = true;
    for (const TemplateReportRow &row : rights.templateReports) {
        // previousType starts empty, so without the flag a first row with an empty type name would
        // skip the lookup and leave top at -1, which is no valid index.
        if (first || row.typeName != previousType) {
            first = false;
            previousType = row.typeName;
            top = -1;
            item = -1;
            // A match on a top menu's caption ends the search and replaces an item match found in
            // an earlier menu. The inner break leaves only the item loop, so without such a match
            // the last menu holding a matching item is taken.
            for (qsizetype t = 0; t < menus.topMenus.size(); ++t) {
                const MenuEntry &menu = menus.topMenus[t];
                if (menu.caption.contains(row.typeName)) {
                    top = t;
                    item = -1;
                    break;
                }
                for (qsizetype i = 0; i < menu.items.size(); ++i) {
                    if (!menu.items[i].separator && menu.items[i].caption.contains(row.typeName)) {
                        top = t;
                        item = i;
                        break;
                    }
                }
            }
            if (top < 0) {
                MenuEntry &reports = menus.topMenus[reportsMenu];
                separator.flush(menus, reports);
                // The sub-menu is never left empty, because the current row finds no item in it
                // and is appended below.
                reports.items << menus.subMenu(row.typeName, {});
                top = reportsMenu;
                item = reports.items.size() - 1;
            }
        }
        // Fetched again for each row, since appending to a menu's items can move them in memory
        // and leave an older reference dangling.
        MenuEntry &typeMenu = item < 0 ? menus.topMenus[top] : menus.topMenus[top].items[item];
        const bool granted = rights.reports.contains(row.caption);
        if (MenuEntry *existing = itemCaptioned(typeMenu, row.caption)) {
            // An item from an earlier run only has its grant refreshed, which matters after a
            // change of user.
            existing->enabled = granted;
            continue;
        }
        // Only reports placed directly in the reports menu need the separator here; for a new
        // sub-menu it was flushed before the sub-menu was appended.
        if (top == reportsMenu && item < 0)
            separator.flush(menus, typeMenu);
        MenuEntry report = menus.plainItem(row.caption, MenuCommand::TemplateReport);
        const qsizetype dollar = row.code.indexOf(u'$');
        // The template number follows the first dollar sign: "K$15 " gives 15. A code without the
        // sign, or with something other than a number after it, gives 0.
        report.tag = dollar < 0 ? 0 : row.code.mid(dollar + 1).trimmed().toInt();
        report.enabled = granted;
        typeMenu.items << report;
    }
}

// The count serves only as a yes or no: however many reports are granted, one item opens them all.
void addIntegratedReports(MainMenus &menus, const MenuRights &rights)
{
    if (rights.integratedReports <= 0)
        return;
    const QString caption = u"集成报表"_s;
    const qsizetype reports = topMenuContaining(menus, kReports);
    if (reports < 0) {
        const qsizetype at = insertTopMenu(menus, kReports);
        menus.topMenus[at].items << menus.plainItem(caption, MenuCommand::ReportCenter);
        return;
    }
    MenuEntry &menu = menus.topMenus[reports];
    if (hasItemContaining(menu, caption))
        return;
    menu.items << menus.separator() << menus.plainItem(caption, MenuCommand::ReportCenter);
}

// The two items are checked separately, so a menu that has one of them still gets the other.
void addHelpItems(MainMenus &menus)
{
    for (MenuEntry &menu : menus.topMenus) {
        if (!menu.caption.contains(u"帮助"_s))
            continue;
        if (!hasItemContaining(menu, u"消息查询"_s))
            menu.items << menus.separator()
                       << menus.plainItem(u"消息查询"_s, MenuCommand::SysNotices);
        if (!hasItemContaining(menu, u"系统换肤"_s))
            menu.items << menus.separator()
                       << menus.plainItem(u"系统换肤"_s, MenuCommand::SkinSetup);
    }
}

// Adds every shared module, granted or not; applySharedModuleRights decides afterwards which can
// be chosen.
void addSharedModules(MainMenus &menus, const MenuRights &rights)
{
    if (rights.sharedModules.isEmpty())
        return;
    PendingSeparator separator;
    qsizetype index = topMenuContaining(menus, u"公共"_s);
    if (index >= 0)
        separator.pending = true;
    else
        index = insertTopMenu(menus, u"公共模块"_s);
    // Taken only after a possible insertTopMenu, which would have invalidated it.
    MenuEntry &menu = menus.topMenus[index];
    for (const ModuleRow &row : rights.sharedModules) {
        if (itemCaptioned(menu, row.caption))
            continue;
        separator.flush(menus, menu);
        const bool dbSwitch = row.caption.trimmed() == u"正式库与查询库相互切换"_s;
        MenuEntry item = menus.plainItem(
            row.caption, dbSwitch ? MenuCommand::DbSwitch : MenuCommand::PublicModule);
        // This is the key by which applySharedModuleRights finds the item, so it must stay exactly
        // as read, untrimmed like the names in allowedSharedModules.
        item.name = row.name;
        menu.items << item;
    }
}

void applySharedModuleRights(MainMenus &menus, const MenuRights &rights)
{
    for (MenuEntry &menu : menus.topMenus) {
        if (!menu.caption.contains(u"公共"_s))
            continue;
        // Everything is refused first, because items kept from an earlier run may still carry the
        // grants of the previous user.
        for (MenuEntry &e : menu.items)
            if (!e.separator)
                e.enabled = false;
        for (const ModuleRow &row : rights.allowedSharedModules) {
            for (MenuEntry &e : menu.items) {
                if (!e.separator && e.name == row.name) {
                    e.enabled = true;
                    menu.enabled = true;
                }
            }
        }
    }
}

// Sub-menus are settled before their parent, whose state depends on them. A menu without items, or
// with nothing but refused action items, ends up disabled; a single separator is enough to keep it
// enabled.
void disableEmptyMenus(MainMenus &menus)
{
    for (MenuEntry &menu : menus.topMenus) {
        bool any = false;
        for (MenuEntry &item : menu.items) {
            if (item.hasSubMenu()) {
                bool anySub = false;
                for (const MenuEntry &sub : item.items)
                    anySub = anySub || (!sub.separator && sub.enabled);
                item.enabled = anySub;
            }
            // Separators and items of no action keep a menu alive.
            any = any || item.separator || item.action.isEmpty() || item.enabled;
        }
        menu.enabled = any;
    }
}

// Covers the top menus, the third level and the tool buttons. The second level gets its visibility
// in FinishMenus.
void showWhatIsEnabled(MainMenus &menus)
{
    for (MenuEntry &menu : menus.topMenus) {
        menu.visible = menu.enabled;
        for (MenuEntry &item : menu.items)
            for (MenuEntry &sub : item.items)
                sub.visible = sub.separator || sub.enabled;
    }
    for (MenuEntry &b : menus.toolButtons)
        b.visible = b.separator || b.enabled;
}

} // namespace

QString ActionRightName(const QString &actionName)
{
    qsizetype cut = actionName.indexOf(u'(');
    // The ampersand counts only when there is no parenthesis: "Print(&P)" is cut at 5 to "Print",
    // and "A&B(C)" becomes "A&B".
    if (cut < 0)
        cut = actionName.indexOf(u'&');
    return cut < 0 ? actionName : actionName.left(cut);
}

MenuRights LoadMenuRights(SqlSession &db, const QString &sysCode, qint64 userId)
{
    MenuRights r;
    // The user number is bound twice, once for the test against 0 and once for the lookup in the
    // view, so the value list must follow the order of the placeholders.
    QSqlQuery q
        = db.select(u"select MKDM00,MKNBMC,MKWBMC from XT_XTMK00 A where XTDM00=?"
                    " and ((?::bigint = 0) or (BZ0000<>'0'"
                    " and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 and YGBH00=?"
                    " and XTDM00=?)))"
                    " order by MKDM00"_s,
                    {sysCode, userId, userId, sysCode});
    for (const ModuleRow &row : moduleRows(q)) {
        // Trimmed because BuildMenus compares whole names, and trailing blanks from the table
        // would make a granted action look refused.
        const QString name = row.name.trimmed();
        r.allowed << name;
        if (name == u"REPORT"_s)
            r.reports << row.caption;
    }

    // The template tables belong to the print-template engine and may be missing; the
    // template menus are then simply not built.
    try {
        // For sysCode "K" the pattern is "K$%", and template 15 joins the module whose trimmed
        // code is "K$15". No user is involved: this lists all active template reports, and
        // r.reports tells which are granted.
        q = db.select(u"select MKDM00,MKWBMC,C.F_TYPENAME from XT_XTMK00 A,T_CTLTEMP B,T_TEMPTYPE C"
                      " where A.MKDM00 like ? and A.XTDM00=?"
                      " and trim(A.MKDM00)=concat(?::text, trim(cast(B.F_TEMPID as text)))"
                      " AND TRIM(A.XTDM00)=TRIM(B.F_SYSID) AND B.F_TEMPTYPE=C.F_TYPEID"
                      " AND B.F_SYSID=C.F_SYSID AND BZ0000<>'0' ORDER BY B.F_TEMPTYPE,A.MKDM00"_s,
                      {QString(sysCode + u"$%"_s), sysCode, QString(sysCode + u"$"_s)});
        while (q.next())
            r.templateReports << TemplateReportRow {q.value(0).toString(), q.value(1).toString(),
                                                    q.value(2).toString()};
        // Set only after the last row, so that true means a complete list.
        r.templateReportsRead = true;
    } catch (const DbError &) {
        r.templateReports.clear();
    }

    r.integratedReports
        = db.scalar(u"select count(*) from XT_XTMK00 A,BB_FR3BB0 B,BB_MBLX00 C"
                    " where A.XTDM00='0' and trim(A.MKDM00)=concat('0@', B.BBID00)"
                    " AND B.ZT0000='0' AND B.MBLX00=C.MBLX00"
                    " AND ((?::bigint = 0) or (BZ0000<>'0' and exists(select 1 from VW_XT_YHMKQX"
                    " where MKDM00=A.MKDM00 and YGBH00=? and XTDM00='0 ')))"_s,
                    {QVariant(userId), QVariant(userId)})
              .toLongLong();

    // The full list, without regard to the user; the next query narrows it to the granted rows.
    q = db.select(u"select MKDM00,MKNBMC,MKWBMC from XT_XTMK00 where XTDM00='+'"
                  " order by MKDM00"_s);
    r.sharedModules = moduleRows(q);
    q = db.select(u"select MKDM00,MKNBMC,MKWBMC from XT_XTMK00 A where XTDM00='+'"
                  " and ((?::bigint = 0) or (BZ0000<>'0'"
                  " and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 and YGBH00=?"
                  " and XTDM00='+ ')))"
                  " order by MKDM00"_s,
                  {QVariant(userId), QVariant(userId)});
    r.allowedSharedModules = moduleRows(q);
    return r;
}

void BuildMenus(MainMenus &menus, const MenuRights &rights)
{
    // Each action is set anew, so nothing granted to a previous user survives. Upper and lower
    // case do not matter.
    for (auto it = menus.actionEnabled.begin(); it != menus.actionEnabled.end(); ++it)
        it.value() = rights.allowed.contains(ActionRightName(it.key()), Qt::CaseInsensitive);
    syncActionItems(menus);

    addTemplateReports(menus, rights);
    addIntegratedReports(menus, rights);
    addHelpItems(menus);
    addSharedModules(menus, rights);
    applySharedModuleRights(menus, rights);
    disableEmptyMenus(menus);
    showWhatIsEnabled(menus);
}

// Must follow BuildMenus, which would otherwise reset the two forced actions to what the rights
// say.
void FinishMenus(MainMenus &menus, const QString &siteVariant)
{
    // Changing the user and hiding the tool bar are never refused; the two are
    // enabled before the visibility is settled, so that their items show as well.
    menus.actionEnabled[u"S_ZX"_s] = true;
    menus.actionEnabled[u"S_XSGJL"_s] = true;
    syncActionItems(menus);

    for (MenuEntry &menu : menus.topMenus)
        for (MenuEntry &item : menu.items)
            item.visible = item.separator || item.enabled;
    // Repeated from BuildMenus because the two actions enabled above may have tool buttons too.
    for (MenuEntry &b : menus.toolButtons)
        b.visible = b.separator || b.enabled;

    if (MenuEntry *item = menus.findByAction(u"C_QLDCL"_s))
        item->caption = siteVariant == u"2"_s ? u"请领单审核"_s : u"请领单处理"_s;
}
