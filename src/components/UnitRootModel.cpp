#include "components/UnitRootModel.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {
FormShowErrorTrap *g_trap = nullptr;
}

FormShowErrorTrap::FormShowErrorTrap() : m_previous(g_trap)
{
    g_trap = this;
}

FormShowErrorTrap::~FormShowErrorTrap()
{
    g_trap = m_previous;
}

FormShowErrorTrap *FormShowErrorTrap::active()
{
    return g_trap;
}

void ApplyFormFont(QWidget *form)
{
    // The hospital's forms are laid out for SimSun at 15 pixels; where it is missing
    // the CJK face of the system stands in at the same size.
    QFont f = form->font();
    f.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    f.setPixelSize(15);
    form->setFont(f);
}

bool KeyFromWithin(QObject *sender, const QWidget *control)
{
    const auto *widget = qobject_cast<QWidget *>(sender);
    return widget && control && (widget == control || control->isAncestorOf(widget));
}

bool IsPreviewedKeyTarget(const QWidget *form, QObject *watched)
{
    // A key that a control ignores travels on to its parents; only its first
    // delivery, to the control with the focus, is previewed.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || (target != form && !form->isAncestorOf(target)))
        return false;
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == form || form->isAncestorOf(focus));
    return focusInside ? target == focus : target == form;
}

void RunFormShow(const QWidget *form, const std::function<void()> &formShow)
{
    // An error must not unwind through the toolkit's event delivery: it is kept for
    // whoever is showing the window, or shown here.
    try {
        formShow();
    } catch (...) {
        if (FormShowErrorTrap *trap = FormShowErrorTrap::active()) {
            if (!trap->error)
                trap->error = std::current_exception();
        } else {
            ShowErrorDialog(u"错误"_s, form->windowTitle(), ErrorDetailText(std::current_exception()));
        }
    }
}

QString ErrorDetailText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        return e.fullText();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

TfrmRootModel::TfrmRootModel(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(u"frmRootModel"_s);
    ApplyFormFont(this);
    qApp->installEventFilter(this);
}

TfrmRootModel::~TfrmRootModel() = default;

QMdiSubWindow *TfrmRootModel::mdiSubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TfrmRootModel::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) { }

bool TfrmRootModel::previews(QObject *watched) const
{
    return IsPreviewedKeyTarget(this, watched);
}

QWidget *TfrmRootModel::acceleratorTarget(const QKeyEvent *key) const
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisibleTo(this) || !w->isEnabled())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (QKeySequence::mnemonic(button->text()) == pressed)
                return button;
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->buddy() && QKeySequence::mnemonic(label->text()) == pressed)
                return label;
        }
    }
    return nullptr;
}

bool TfrmRootModel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The accelerators of the window the user works in win over the main menu's
        // and over those of the other open windows, which all share one top-level
        // window and would otherwise cancel each other out: the key is taken as a key
        // press here instead of as a shortcut of the whole frame.
        if (previews(watched) && acceleratorTarget(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    if (!previews(watched))
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    FormKeyDown(watched, key, keyEvent->modifiers());
    if (key == 0)
        return true;
    if (QWidget *target = acceleratorTarget(keyEvent)) {
        if (auto *button = qobject_cast<QAbstractButton *>(target)) {
            button->click();
        } else if (QWidget *buddy = static_cast<QLabel *>(target)->buddy()) {
            buddy->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    return false;
}

bool TfrmRootModel::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchSubWindow();
    return QWidget::event(event);
}

void TfrmRootModel::watchSubWindow()
{
    QMdiSubWindow *sub = mdiSubWindow();
    if (sub == m_watchedSubWindow)
        return;
    if (m_watchedSubWindow)
        disconnect(m_watchedSubWindow, nullptr, this, nullptr);
    m_watchedSubWindow = sub;
    if (sub) {
        // Ctrl+W belongs to the main window's "关闭所有子窗口"; the frame's own close
        // entry keeps its place in the frame's menu without the key.
        if (QMenu *menu = sub->systemMenu()) {
            for (QAction *a : menu->actions()) {
                if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
                    a->setShortcuts(QList<QKeySequence>());
            }
        }
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                    if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive))
                        FormActivate();
                    else if ((oldState & Qt::WindowActive) && !(newState & Qt::WindowActive))
                        FormDeactivate();
                });
        connect(sub, &QObject::destroyed, this, [this] { m_watchedSubWindow = nullptr; });
    }
}

void TfrmRootModel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunFormShow(this, [this] { FormShow(); });
}

void TfrmRootModel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow()) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TfrmRootModel::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // Closing the window itself (its own exit button) takes its sub-window along;
    // when the sub-window is what is closing, this returns at once.
    if (QMdiSubWindow *sub = mdiSubWindow())
        sub->close();
}
