#pragma once

#include "app/MainMenuModel.h"
#include "app/MainWindowHooks.h"
#include "components/WindowRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

// The program's main window: an MDI frame whose children are the business windows,
// with the menus, the tool bar and the action list that the user's rights allow
// (app/MenuRights.h), the status bar and the registry of the windows it opens by name.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowHooks hooks = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Shows the open child window of that name (letter case aside) or creates the
    // window registered as "T" + name; reports a name that nothing answers to.
    void OpenChildForm(const QString &name);
    // Closes every child window, the last first, and shows the tool bar.
    void W_CloseAllWinsExecute();
    // The session, parameters and options loaded anew, then status bar and menus.
    bool LoadSessionAndParams();
    // Menus and actions by the rights of the session's user.
    void BuildMenus();

    // Handlers of the shell's own items.
    void S_ExitExecute();
    void S_ZXExecute();
    void S_XSGJLExecute();
    void M_KSSFWZWHExecute();
    void ShowReportCenter();
    // A template report item of the menu "报表": the report of the item's template
    // number, when it has one.
    void RunTemplateReport(int tag);

    QMdiArea *mdiArea() const { return m_mdi; }
    WindowRegistry &windowRegistry() { return m_registry; }
    const MainMenus &menus() const { return m_menus; }
    QToolBar *toolBar() const { return m_toolBar; }
    // An action of the action list by name; null for none.
    QAction *action(const QString &name) const;
    // The open child window of that name (letter case aside); null for none.
    QWidget *childForm(const QString &name) const;
    QString panelText(int panel) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    void createActions();
    void createStatusBar();
    void setupWindow();
    void renderMenus();
    void fillMenu(QMenu *menu, const QList<MenuEntry> &items);
    QMenu *menuFor(const MenuEntry &entry);
    QAction *actionFor(const MenuEntry &entry);
    void fillWindowList();
    void runEntry(int id);
    void runCommand(const MenuEntry &entry);
    void executeAction(const QString &name);
    bool actionAvailable(const QString &name) const;
    bool commandAvailable(MenuCommand command) const;
    void closeChildren();
    QMdiSubWindow *findChildWindow(const QString &name) const;
    int openChildCount() const;
    // Shows the program's background picture, where there is one.
    void showBackground();
    void updateClock();

    MainWindowHooks m_hooks;
    WindowRegistry m_registry;
    MainMenus m_menus;
    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_panels[5] = {};
    QTimer *m_clock = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<int, QAction *> m_entryActions;
    QHash<int, QMenu *> m_entryMenus;
    QMenu *m_windowMenu = nullptr;
    QList<QPointer<QAction>> m_windowListActions;
    bool m_shown = false;
};
