/*
 * Supplies the shared parts of the equipment windows and the base that gives them form-style
 * events. The Make functions build widgets owned by the parent passed in and leave their placing
 * to the caller. EquipmentDialog watches the whole application's events, narrows them to its own
 * key presses and offers those to FormKeyDown before the control sees them; its first show event
 * leads to FormShow.
 */
#include "purchasing/EquipmentDialog.h"

#include "components/InputEditBDE.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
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

EquipmentFrame MakeEquipmentFrame(QWidget *window)
{
    // Becomes the window's own layout, so the window must not have one yet.
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(2);
    auto *bar = new QFrame(window);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    windowLayout->addWidget(bar);
    return {windowLayout, layout};
}

WzDataGrid *MakeEquipmentGrid(QWidget *parent, const QString &name, QAbstractItemModel *source,
                              const QList<WzGridColumn> &columns)
{
    auto *grid = new WzDataGrid(parent);
    grid->setObjectName(name);
    grid->setSourceModel(source);
    grid->setColumns(columns);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    return grid;
}

TInputEditBDE *MakeEquipmentLookup(QWidget *parent, const QString &name, const TQueryOption &option)
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(name);
    edit->setDataBaseName(u"HIS_DB"_s);
    edit->setQueryOption(option);
    return edit;
}

EquipmentDialog::EquipmentDialog(QWidget *parent) : QDialog(parent)
{
    ApplyFormFont(this);
    m_statusBar = MakeEquipmentStatusBar(this, m_panels);
    // A filter on the application sees events of every window, hence the target test in
    // eventFilter. Qt drops the filter when the dialog is destroyed.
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
    // FormKeyDown works on a copy: setting it to 0 swallows the event, while any other change has
    // no effect and the control receives the original key.
    int key = keyEvent->key();
    FormKeyDown(watched, key, keyEvent->modifiers());
    return key == 0;
}

void EquipmentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow runs, so a further show event arriving meanwhile, or a later hide and
    // show, does not start it again.
    m_shown = true;
    RunFormShow(this, [this] { FormShow(); });
}
