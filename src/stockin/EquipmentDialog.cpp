/*
 * Gives its derived dialogs a two-panel status bar, a first look at key presses and a single
 * FormShow call. Keys arrive through an application-wide event filter and are passed to
 * FormKeyDown.
 */
#include "stockin/EquipmentDialog.h"

#include "common/Messages.h"
#include "components/UnitRootModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

QStatusBar *MakeEquipmentStatusBar(QWidget *parent, QLabel *(&panels)[2])
{
    auto *bar = new QStatusBar(parent);
    bar->setObjectName(u"StatusBar1"_s);
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setObjectName(u"StatusPanel"_s + QString::number(i + 1));
        panels[i]->setMinimumWidth(i == 0 ? 80 : 260);
        bar->addWidget(panels[i]);
    }
    return bar;
}

EquipmentDialog::EquipmentDialog(QWidget *parent) : QDialog(parent)
{
    ApplyFormFont(this);
    m_statusBar = MakeEquipmentStatusBar(this, m_panels);
    // Key events go to the focused child, not to the dialog, so the filter sits on the
    // application.
    qApp->installEventFilter(this);
}

EquipmentDialog::~EquipmentDialog() = default;

QString EquipmentDialog::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

void EquipmentDialog::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 2)
        m_panels[panel]->setText(text);
}

void EquipmentDialog::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) { }

bool EquipmentDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !IsPreviewedKeyTarget(this, watched))
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // FormKeyDown gets a local copy: setting it to 0 stops the event, but any other change never
    // reaches the control.
    int key = keyEvent->key();
    FormKeyDown(watched, key, keyEvent->modifiers());
    return key == 0;
}

void EquipmentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before the call, so a FormShow that throws is not repeated when the dialog is shown
    // again.
    m_shown = true;
    // An error must not unwind through the toolkit's event delivery.
    try {
        FormShow();
    } catch (...) {
        ShowErrorDialog(u"错误"_s, windowTitle(), ErrorDetailText(std::current_exception()));
    }
}
