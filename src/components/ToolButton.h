#pragma once

#include <QString>
#include <QToolBar>
#include <QToolButton>

#include <cstddef>

class QFrame;
class QVBoxLayout;
class QWidget;

// A flat tool button of a window's tool bar showing its caption (with its Alt letter).
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption);

// The tool bar across the top of a window: a panel named "ToolBar1" whose buttons line
// up from the left.
QFrame *MakeToolBarFrame(QWidget *parent);
// A button at the end of the bar's buttons; it takes no focus, so that the control the
// user works in keeps it when the button is pressed.
QToolButton *AddToolBarButton(QFrame *bar, const QString &name, const QString &caption,
                              int minimumWidth = 60);

// The tool bar of a window built on QToolBar: named "ToolBar1", its buttons added in
// order with AddToolButton.
QToolBar *MakeWindowToolBar(QWidget *owner);
// The window's layout (no margins, spacing 2) in layout with that tool bar on top, its
// buttons showing their captions only.
QToolBar *MakeTopToolBar(QWidget *owner, QVBoxLayout *&layout);
// A button at the end of bar whose click runs slot of receiver.
template <class Receiver, class Owner>
QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &caption,
                           Receiver *receiver, void (Owner::*slot)())
{
    QToolButton *button = MakeToolButton(bar, name, caption);
    QObject::connect(button, &QToolButton::clicked, receiver, slot);
    bar->addWidget(button);
    return button;
}

// One button of a window's tool bar: its name, its caption and the window's handler.
template<class Window> struct ToolButtonSpec
{
    const char16_t *name;
    const char16_t *caption;
    void (Window::*handler)();
};
// The buttons at the end of bar in their order, each click running its handler of window.
template<class Window, std::size_t N>
void AddToolButtons(QToolBar *bar, Window *window, const ToolButtonSpec<Window> (&buttons)[N])
{
    for (const ToolButtonSpec<Window> &b : buttons)
        AddToolButton(bar, QString::fromUtf16(b.name), QString::fromUtf16(b.caption), window,
                      b.handler);
}
