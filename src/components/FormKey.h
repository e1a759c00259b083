#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>

class QWidget;

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

// Makes Enter and the arrow keys move the focus through the controls of its window:
// Enter and Down to the next control in tab order, Up to the previous one. It sees the
// window's keys before the window's own handlers, which still get them afterwards.
// One per window: a second one cannot be created.
class TFormKey : public QObject
{
    Q_OBJECT
public:
    // Throws std::logic_error "TFormKey can have only one instance per form" when the
    // window has one already.
    explicit TFormKey(QWidget *form);
    ~TFormKey() override;

    bool Active = false;
    TMoveOptions Options = moEnter | moUpDn;
    // Held for the window: an edit here never beeps at an Enter, so there is nothing
    // to silence.
    bool EditNoBeep = true;

    // Whether the focused control was an edit at the last key-down.
    bool focusWasEdit() const { return m_focusWasEdit; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QPointer<QWidget> m_form;
    bool m_focusWasEdit = false;
};

// Moves the focus of form to its next (or previous) control in tab order that can
// take it; returns whether it moved.
bool moveFocusInTabOrder(QWidget *form, bool forward);
