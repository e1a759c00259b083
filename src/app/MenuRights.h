#pragma once

#include "app/MainMenuModel.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqlSession;

// What the rights tables grant a user in the subsystem, and the menu items that exist
// only in the database: template reports, integrated reports and the shared modules.

// A row of the module table XT_XTMK00: MKDM00, MKNBMC, MKWBMC.
struct ModuleRow
{
    QString code;
    QString name;
    QString caption;
};

// A template report item: MKDM00 ("K$" + template number), MKWBMC, F_TYPENAME.
struct TemplateReportRow
{
    QString code;
    QString caption;
    QString typeName;
};

struct MenuRights
{
    // Trimmed MKNBMC of the modules the user may use.
    QStringList allowed;
    // MKWBMC of the allowed rows named "REPORT": template reports the user may run.
    QStringList reports;
    // False when the template tables could not be read; the template menus are then
    // left as they are.
    bool templateReportsRead = false;
    QList<TemplateReportRow> templateReports;
    // Integrated reports the user may run.
    qint64 integratedReports = 0;
    // Items of the menu "公共模块", and those of them the user may use.
    QList<ModuleRow> sharedModules;
    QList<ModuleRow> allowedSharedModules;
};

// Reads the rights of user userId (0: every module, whatever its flag) in subsystem
// sysCode. Throws DbError, except for the template report query, whose failure only
// leaves templateReportsRead false.
MenuRights LoadMenuRights(SqlSession &db, const QString &sysCode, qint64 userId);

// The name under which the rights grant an action: the name cut before its first "("
// or, without one, before its first "&".
QString ActionRightName(const QString &actionName);

// The menus by the rights: actions enabled exactly when granted, the template and
// integrated report items, the help items "消息查询" and "系统换肤", the items of the
// shared modules, then the empty menus disabled and what is disabled hidden. Items
// that an earlier run added are found again by their captions and not added twice.
void BuildMenus(MainMenus &menus, const MenuRights &rights);

// The last touches after BuildMenus: the items of the second level and the tool
// buttons shown exactly when enabled, change of user (S_ZX) and the tool bar switch
// (S_XSGJL) enabled whatever the rights, and the caption "请领单审核" of the
// requisition processing at site variant "2".
void FinishMenus(MainMenus &menus, const QString &siteVariant);
