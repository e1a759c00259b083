/*
 * Keeps window factories and action handlers in two hashes keyed by the lower-cased name.
 * Registering a name again, in any letter case, replaces the earlier entry. A window entry also
 * stores the name as given, for listings and registeredName.
 */
#include "components/WindowRegistry.h"

void WindowRegistry::registerWindow(const QString &className, Factory factory)
{
    m_windows.insert(className.toLower(), WindowEntry {className, std::move(factory)});
}

WindowRegistry::Factory WindowRegistry::findWindow(const QString &className) const
{
    const auto it = m_windows.constFind(className.toLower());
    return it == m_windows.cend() ? Factory {} : it->factory;
}

bool WindowRegistry::hasWindow(const QString &className) const
{
    // A name registered with an empty factory counts as not registered.
    return static_cast<bool>(findWindow(className));
}

QString WindowRegistry::registeredName(const QString &className) const
{
    const auto it = m_windows.constFind(className.toLower());
    return it == m_windows.cend() ? QString() : it->className;
}

QStringList WindowRegistry::windowClasses() const
{
    QStringList names;
    for (const WindowEntry &e : m_windows)
        names << e.className;
    // A hash has no fixed order, so sorting keeps the list the same from run to run.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void WindowRegistry::registerActionHandler(const QString &actionName, ActionHandler handler)
{
    m_actions.insert(actionName.toLower(), std::move(handler));
}

WindowRegistry::ActionHandler WindowRegistry::findActionHandler(const QString &actionName) const
{
    return m_actions.value(actionName.toLower());
}

void WindowRegistry::clear()
{
    m_windows.clear();
    m_actions.clear();
}
