#include "components/UnitRootModel.h"

#include "common/DbError.h"
#include "common/Messages.h"

#include <QApplication>
#include <QCloseEvent>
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
    // The hospital's forms are laid out for SimSun at 15 pixels; where it is missing
    // the CJK face of the system stands in at the same size.
    QFont f = font();
    f.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    f.setPixelSize(15);
    setFont(f);
    qApp->installEventFilter(this);
}

TfrmRootModel::~TfrmRootModel() = default;

QMdiSubWindow *TfrmRootModel::mdiSubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TfrmRootModel::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) { }

bool TfrmRootModel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // A key that a control ignores travels on to its parents; only its first
    // delivery, to the control with the focus, is previewed.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == this || isAncestorOf(focus));
    if (focusInside ? target != focus : target != this)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    FormKeyDown(watched, key, keyEvent->modifiers());
    return key == 0;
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
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                    if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive))
                        FormActivate();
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
    // An error must not unwind through the toolkit's event delivery: it is kept for
    // whoever is showing the window, or shown here.
    try {
        FormShow();
    } catch (...) {
        if (FormShowErrorTrap *trap = FormShowErrorTrap::active()) {
            if (!trap->error)
                trap->error = std::current_exception();
        } else {
            ShowErrorDialog(u"错误"_s, windowTitle(), ErrorDetailText(std::current_exception()));
        }
    }
}

void TfrmRootModel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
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
