#pragma once

#include <QWidget>

#include <exception>
#include <functional>

class QKeyEvent;
class QMdiSubWindow;

// The root of every business window and of the modal windows of the shell: the form
// font, a form-level key preview and the hooks that the descendants fill in.
//
// FormShow runs once, when the window is first shown. FormActivate runs when the
// window becomes the active one: the active child of the main window's MDI area, or
// the active top-level window; FormDeactivate runs when it stops being it. Closing asks
// FormCloseQuery and, when it agrees, runs FormClose; a window inside an MDI sub-window
// closes that sub-window with it.
class TfrmRootModel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget *parent = nullptr);
    ~TfrmRootModel() override;

    // Whether the main window opens it maximised.
    bool startMaximized() const { return m_startMaximized; }
    void setStartMaximized(bool on) { m_startMaximized = on; }

    // The MDI sub-window holding the window; null outside an MDI area.
    QMdiSubWindow *mdiSubWindow() const;

protected:
    // Every key pressed in the window reaches this before the control that has the
    // focus. Descendants call it first, then apply their own keys; setting key to 0
    // keeps the key from the control.
    virtual void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void FormShow() { }
    virtual void FormActivate() { }
    virtual void FormDeactivate() { }
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() { }

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void watchSubWindow();
    // The button or the buddy of the label of this window whose accelerator ("&C") is
    // the key; null when none, or when the key is no Alt+key.
    QWidget *acceleratorTarget(const QKeyEvent *key) const;
    // The control a key goes to first, when the window previews it.
    bool previews(QObject *watched) const;

    bool m_startMaximized = false;
    bool m_shown = false;
    QMdiSubWindow *m_watchedSubWindow = nullptr;
};

// The font of the hospital's forms.
void ApplyFormFont(QWidget *form);
// Whether a key event delivered to watched is the one a form previews: its first
// delivery, to the control of the form that has the focus (or to the form itself when
// the focus is elsewhere), not the same key travelling on to the parents.
bool IsPreviewedKeyTarget(const QWidget *form, QObject *watched);
// Whether a previewed key's sender is the control or lies inside it (the line edit of a
// combo box or a date picker, the cell editor of a grid).
bool KeyFromWithin(QObject *sender, const QWidget *control);

// While one lives, an error raised by a window's FormShow is kept here for the code
// that is showing the window (the main window's OpenChildForm); without one the
// window shows the error itself.
class FormShowErrorTrap
{
public:
    FormShowErrorTrap();
    ~FormShowErrorTrap();
    FormShowErrorTrap(const FormShowErrorTrap &) = delete;
    FormShowErrorTrap &operator=(const FormShowErrorTrap &) = delete;

    std::exception_ptr error;
    static FormShowErrorTrap *active();

private:
    FormShowErrorTrap *m_previous;
};

// Runs a window's FormShow so that an error it raises goes to the active
// FormShowErrorTrap, or else to the error dialog, never through the toolkit.
void RunFormShow(const QWidget *form, const std::function<void()> &formShow);

// The text of an error for the details of the error dialog.
QString ErrorDetailText(const std::exception_ptr &error);
