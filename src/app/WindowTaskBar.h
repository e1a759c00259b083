#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QPoint;
class QTabBar;
class QTimer;
class QToolBar;
class TfrmMain;

// The row of tabs under the main window's work area: one tab per open child window,
// a click brings its window to the front, the pop-up menu "关闭" closes it. A timer
// keeps the tabs in step with the windows.
class WindowTaskBar : public QObject
{
    Q_OBJECT
public:
    explicit WindowTaskBar(TfrmMain *main);
    ~WindowTaskBar() override;

    QTabBar *tabs() const { return m_tabs; }
    QTimer *timer() const { return m_timer; }
    QMenu *popupMenu() const { return m_menu; }
    // The window name of the tab last pressed; empty over the bar's empty part.
    const QString &rememberedName() const { return m_remembered; }

    // Removes the tabs of closed windows and adds one for each new window.
    void TimerTick();
    // Activates the tab of the window name, or (activateOnly false) adds a new tab for
    // it at the end and activates that.
    void addOrActivateTab(const QString &windowName, const QString &caption, bool activateOnly);
    // The window of the tab at pos is remembered; false over the empty part.
    bool rememberTabAt(const QPoint &pos);
    // "关闭": closes the remembered window.
    void closeRemembered();

    // A tab's name for a window name, and the window name of a tab's name.
    static QString tabName(const QString &windowName);
    static QString windowNameOf(const QString &tabName);

private:
    void tabChanged(int index);
    void showActiveWindowTab();
    int tabOf(const QString &windowName) const;

    TfrmMain *m_main;
    QToolBar *m_panel = nullptr;
    QTabBar *m_tabs = nullptr;
    QTimer *m_timer = nullptr;
    QMenu *m_menu = nullptr;
    QString m_remembered;
    bool m_syncing = false;
};

// Builds the task bar of main unless Login.INI [OTHER] SFXSGJL is "N" (any letter
// case); returns it, or null when there is none.
WindowTaskBar *CreateTaskBar(TfrmMain *main);
