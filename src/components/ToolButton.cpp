/*
 * Builds text-only tool buttons and the two kinds of window tool bar: a QToolBar, and a plain
 * frame with its own horizontal layout. AddToolBarButton belongs to the frame kind and relies on
 * the trailing stretch that MakeToolBarFrame puts there.
 */
#include "components/ToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QToolBar *MakeWindowToolBar(QWidget *owner)
{
    auto *bar = new QToolBar(owner);
    bar->setObjectName(u"ToolBar1"_s);
    return bar;
}

// Creates the owner's layout and returns it through the reference, so the caller can add the
// window's content below the bar.
QToolBar *MakeTopToolBar(QWidget *owner, QVBoxLayout *&layout)
{
    layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *bar = MakeWindowToolBar(owner);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    return bar;
}

QFrame *MakeToolBarFrame(QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addStretch(1);
    return bar;
}

QToolButton *AddToolBarButton(QFrame *bar, const QString &name, const QString &caption,
                              int minimumWidth)
{
    QToolButton *button = MakeToolButton(bar, name, caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(minimumWidth);
    // The cast holds for bars from MakeToolBarFrame. With two buttons and the stretch the count is
    // 3, so the new button goes in at index 2.
    auto *layout = static_cast<QHBoxLayout *>(bar->layout());
    // Before the stretch that keeps the buttons on the left.
    layout->insertWidget(layout->count() - 1, button);
    return button;
}
