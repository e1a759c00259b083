#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The window classes that the main window can open by name, and the handlers of its
// actions that belong to a business area. Each area library fills it through its own
// registration function (below), which the main window calls when it is first shown;
// nothing registers itself, since a static library drops objects that nobody names.
//
// Names are class names ("TfrmWZ_WZRK") and action names ("C_QLDTQ"); both are looked
// up without regard to letter case.
class WindowRegistry
{
public:
    // Creates a new window, parentless and not yet shown; the main window makes it an
    // MDI child and shows it. May throw: the main window reports the error.
    using Factory = std::function<QWidget *()>;
    using ActionHandler = std::function<void()>;

    void registerWindow(const QString &className, Factory factory);
    template<class Window> void registerWindow(const QString &className)
    {
        registerWindow(className, [] { return new Window; });
    }
    // An empty factory when nothing is registered under the name.
    Factory findWindow(const QString &className) const;
    bool hasWindow(const QString &className) const;
    // The name as it was registered ("TfrmWZ_WZTK" for "tfrmwz_wztk"); empty when
    // nothing is registered under it.
    QString registeredName(const QString &className) const;
    // The registered class names as they were registered.
    QStringList windowClasses() const;

    void registerActionHandler(const QString &actionName, ActionHandler handler);
    ActionHandler findActionHandler(const QString &actionName) const;

    void clear();

private:
    struct WindowEntry
    {
        QString className;
        Factory factory;
    };
    QHash<QString, WindowEntry> m_windows;
    QHash<QString, ActionHandler> m_actions;
};

// One registration function per business area library, each defined in its own
// library. The program calls those of the areas it is built with (see
// app/WindowRegistration.cpp).
void registerStockInWindows(WindowRegistry &registry);
void registerStockOutWindows(WindowRegistry &registry);
void registerPurchasingWindows(WindowRegistry &registry);
void registerReturnWindows(WindowRegistry &registry);
void registerTransferWindows(WindowRegistry &registry);
void registerLossWindows(WindowRegistry &registry);
void registerPricingWindows(WindowRegistry &registry);
void registerPrintingWindows(WindowRegistry &registry);
void registerMasterDataWindows(WindowRegistry &registry);
void registerStocktakeWindows(WindowRegistry &registry);
void registerReportWindows(WindowRegistry &registry);
