#pragma once

#include <QList>
#include <QString>

// The main window's action list: one action per function of its menus and tool bar.
// An action's name is also the module name that the rights tables grant, so a
// renamed action changes who may use it.
struct MainActionDef
{
    QString name;
    // The caption its menu item shows.
    QString caption;
    // The window it opens by name; empty when a handler does the work.
    QString formName;

    // "入库管理", "出库管理", ... by the name's letter (the second set of return
    // actions, "_C", belongs to the stock-out menu).
    QString category() const;
    // The action's own caption: two actions carry their names and show only through
    // their menu items' captions.
    QString actionCaption() const;
    // Actions of the shell itself (exit, options, windows, help).
    bool isSystemAction() const;
};

// Every action, business actions first, then the shell's.
const QList<MainActionDef> &MainActionDefs();
// The action of that name (exact letter case), or null.
const MainActionDef *FindMainAction(const QString &name);

// The window a business action opens as the settings stand (some sites open a variant
// of it); empty for an action whose handler does the work. Reads nothing else.
QString BusinessActionForm(const QString &actionName);

// What choosing a business action does before its window opens: the checks and the
// values handed to the window. Returns the form name to open, or an empty text when a
// check failed (and was reported) and nothing opens. Throws DbError.
QString PrepareBusinessAction(const QString &actionName);

// The check of "退库单申请": a valid movement type "退库" of the direction that
// WZ_TKSQ_FCKJL chooses must exist; without one the message is shown and the result
// is false.
bool CheckReturnApplicationType();
