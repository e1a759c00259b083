/*
 * Mirrors the main window's MDI children as a row of tabs and passes clicks on the tabs back to
 * the main window. A tab carries its window's object name plus a suffix as tab data, and that name
 * is the link between the two sides. The timer adds and removes tabs, a window's activation
 * selects its tab, and a tab selected by the user opens its window through OpenChildForm. Both
 * directions meet in currentChanged, so m_syncing marks the changes made by the code itself. The
 * main window's MDI area must exist before the bar is built.
 */
#include "app/WindowTaskBar.h"

#include "app/unitMAIN.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const QString kTabSuffix = u"_XTBST"_s;

} // namespace

QString WindowTaskBar::tabName(const QString &windowName)
{
    return windowName + kTabSuffix;
}

QString WindowTaskBar::windowNameOf(const QString &tabName)
{
    QString name = tabName;
    // The reverse of tabName: "frmA" is kept as "frmA_XTBST" and comes back as "frmA". A name
    // without the suffix is returned unchanged.
    return name.remove(kTabSuffix);
}

WindowTaskBar::WindowTaskBar(TfrmMain *main) : QObject(main), m_main(main)
{
    setObjectName(u"TaskBar"_s);
    m_panel = new QToolBar(main);
    m_panel->setObjectName(u"TaskBarPanel"_s);
    m_panel->setMovable(false);
    m_panel->setFloatable(false);
    // Hides the bar's entry in the main window's toolbar context menu, so the user cannot switch
    // the bar off there.
    m_panel->toggleViewAction()->setVisible(false);
    m_panel->setContentsMargins(0, 0, 0, 0);
    main->addToolBar(Qt::BottomToolBarArea, m_panel);

    m_tabs = new QTabBar(m_panel);
    m_tabs->setObjectName(u"TaskTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    QFont font(u"宋体"_s, 9);
    m_tabs->setFont(font);
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    m_panel->addWidget(m_tabs);

    // A picture for every tab where the program folder has one.
    const QString picture = session().ProgramDir + u"任务栏图标.bmp"_s;
    QPixmap icon;
    // Without a loadable picture the property stays unset, and addOrActivateTab then adds tabs
    // with text alone.
    if (QFileInfo::exists(picture) && icon.load(picture))
        m_tabs->setProperty("tabIcon", QIcon(icon));

    m_menu = new QMenu(m_tabs);
    m_menu->setObjectName(u"TaskBarMenu"_s);
    m_menu->addAction(u"关闭"_s, this, &WindowTaskBar::closeRemembered);

    connect(m_tabs, &QTabBar::currentChanged, this, &WindowTaskBar::tabChanged);
    connect(m_tabs, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (rememberTabAt(pos))
            m_menu->popup(m_tabs->mapToGlobal(pos));
    });
    connect(main->mdiArea(), &QMdiArea::subWindowActivated, this,
            &WindowTaskBar::showActiveWindowTab);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"TaskBarTimer"_s);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &WindowTaskBar::TimerTick);
    m_timer->start();
}

WindowTaskBar::~WindowTaskBar() = default;

int WindowTaskBar::tabOf(const QString &windowName) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        // Letter case is ignored, as in the main window's own search for a child, so both sides
        // agree on which tab belongs to which window.
        if (windowNameOf(m_tabs->tabData(i).toString())
                .compare(windowName, Qt::CaseInsensitive)
            == 0)
            return i;
    }
    return -1;
}

void WindowTaskBar::addOrActivateTab(const QString &windowName, const QString &caption,
                                     bool activateOnly)
{
    if (activateOnly) {
        const int at = tabOf(windowName);
        if (at >= 0)
            m_tabs->setCurrentIndex(at);
        return;
    }
    const QVariant icon = m_tabs->property("tabIcon");
    const int at = icon.isValid() ? m_tabs->addTab(icon.value<QIcon>(), caption)
                                  : m_tabs->addTab(caption);
    // addTab makes the first tab of an empty bar current before its data is set, so currentChanged
    // can come with an empty name. TimerTick holds m_syncing during the call, and tabChanged
    // ignores the signal.
    m_tabs->setTabData(at, tabName(windowName));
    m_tabs->setCurrentIndex(at);
}

void WindowTaskBar::TimerTick()
{
    // Removing or adding tabs moves the current tab; without the flag, tabChanged would bring some
    // other window to the front on a tick. The rollback restores the flag on any way out.
    const QScopedValueRollback syncing(m_syncing, true);
    // Runs from the end, so that removing a tab does not shift the ones still to be checked.
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        if (!m_main->childForm(windowNameOf(m_tabs->tabData(i).toString())))
            m_tabs->removeTab(i);
    }
    for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
        QWidget *form = sub->widget();
        if (sub->isHidden() || !form || tabOf(form->objectName()) >= 0)
            continue;
        addOrActivateTab(form->objectName(), sub->windowTitle(), false);
    }
}

void WindowTaskBar::tabChanged(int index)
{
    if (m_syncing || index < 0)
        return;
    if (QWidget *form = m_main->childForm(windowNameOf(m_tabs->tabData(index).toString())))
        m_main->OpenChildForm(form->objectName());
}

void WindowTaskBar::showActiveWindowTab()
{
    QMdiSubWindow *active = m_main->mdiArea()->activeSubWindow();
    if (!active || !active->widget())
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    addOrActivateTab(active->widget()->objectName(), QString(), true);
}

bool WindowTaskBar::rememberTabAt(const QPoint &pos)
{
    // Cleared first, so a click beside the tabs leaves no earlier window to be closed by the menu.
    m_remembered.clear();
    const int at = m_tabs->tabAt(pos);
    if (at < 0)
        return false;
    m_remembered = windowNameOf(m_tabs->tabData(at).toString());
    return true;
}

void WindowTaskBar::closeRemembered()
{
    if (QWidget *form = m_main->childForm(m_remembered)) {
        // Closes the MDI frame rather than the form inside it, so that no empty frame is left; the
        // form can still refuse the close.
        if (QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            sub->close();
        else
            form->close();
    }
}

WindowTaskBar *CreateTaskBar(TfrmMain *main)
{
    const LoginIniValues ini = readLoginIni(loginIniPath(), deployment().DefaultServerName);
    if (ini.SFXSGJL.toUpper() == u"N"_s)
        return nullptr;
    return new WindowTaskBar(main);
}
