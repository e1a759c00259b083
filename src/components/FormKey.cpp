/*
 * Watches key presses through an application-wide event filter and moves the focus within one
 * window. The filter only observes: it lets each event continue, so the control still receives its
 * key. Moving walks Qt's circular focus chain until a control fits or the walk is back at its
 * start.
 */
#include "components/FormKey.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <stdexcept>

TFormKey::TFormKey(QWidget *form)
    : m_form(form)
{
    if (form) {
        // Checked before setParent, as this object would otherwise find itself among the children.
        // Without a window there is no parent, and the filter ignores every key.
        for (QObject *o : form->children())
            if (qobject_cast<TFormKey *>(o))
                throw std::logic_error("TFormKey can have only one instance per form");
        setParent(form);
    }
    // The window's key preview: every key of its controls passes here first.
    qApp->installEventFilter(this);
}

TFormKey::~TFormKey()
{
    // The application object may already be gone when this is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TFormKey::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !Active || !m_form)
        return false;
    // A key that the control leaves travels up to its parents; act on its first delivery only.
    QWidget *focused = QApplication::focusWidget();
    if (watched != focused || !focused || focused->window() != m_form)
        return false;
    // Recorded before the focus moves, so it describes the control that received the key.
    m_focusWasEdit = qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
                     || qobject_cast<QPlainTextEdit *>(focused)
                     || qobject_cast<QAbstractSpinBox *>(focused->parentWidget());
    const int key = static_cast<QKeyEvent *>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((key == Qt::Key_Down && Options.testFlag(moUpDn)) || (enter && Options.testFlag(moEnter)))
        moveFocusInTabOrder(m_form, true);
    else if (key == Qt::Key_Up && Options.testFlag(moUpDn))
        moveFocusInTabOrder(m_form, false);
    // The key still goes to the control that had the focus when it was pressed, even if the focus
    // has just moved.
    return false;
}

bool moveFocusInTabOrder(QWidget *form, bool forward)
{
    QWidget *current = QApplication::focusWidget();
    if (!form || !current || current->window() != form)
        return false;
    QWidget *w = current;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            return false;
        // Disabled, hidden or non-tab controls are passed over, as are those that hand their focus
        // to a proxy.
        if (w->window() == form && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            // The tab reasons make controls react as to a real Tab; a line edit, for example,
            // selects its text.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}
