#pragma once

#include <functional>

class WindowRegistry;

// The windows and routines that the main window's items call and that other parts of
// the program supply. An item whose hook is empty is shown disabled.
struct MainWindowHooks
{
    // Change of user ("系统注销"): the switch-user dialog with mode 1; returns the
    // mode. The main window then closes its children and reloads the session.
    std::function<int(int mode)> showLogout;
    std::function<void()> changePassword; // "修改用户口令", "改密(&P)"
    std::function<void()> lockScreen; // "暂时销定系统"
    std::function<void()> showOptions; // "系统参数设置"
    std::function<void()> showAbout; // "关于(&A)..."
    std::function<void()> showSysNotices; // "消息查询"
    std::function<void()> showSkinSetup; // "系统换肤"
    std::function<void()> showDbSwitch; // "正式库与查询库相互切换"
    // A template report of the print-template engine, by its number (> 0).
    std::function<void(int templateNo)> showTemplateReport;
    // Fills the window registry when the main window is first shown; the program's
    // own list of areas (registerAllWindows) when empty.
    std::function<void(WindowRegistry &)> registerWindows;
};
