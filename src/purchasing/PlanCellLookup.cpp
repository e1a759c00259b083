#include "purchasing/PlanCellLookup.h"

#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"

#include <QEvent>

using namespace Qt::StringLiterals;

PlanCellLookup::PlanCellLookup(const QString &name, const TQueryOption &option, TSRMValue field,
                               WzDataGrid *grid, QObject *parent)
    : QObject(parent), m_grid(grid)
{
    m_edit = new TInputEditBDE(grid->parentWidget());
    m_edit->setObjectName(name);
    m_edit->setDataBaseName(u"HIS_DB"_s);
    m_edit->setQueryOption(option);
    m_edit->setInputFieldIndex(field);
    m_edit->setUserOptionsOnEnter(false);
    m_edit->installEventFilter(this);
    m_edit->hide();
}

void PlanCellLookup::open(const QString &text)
{
    m_row = m_grid->currentIndex().row();
    m_edit->clearResultList();
    m_edit->clear();
    m_edit->applyUserOptions();
    ShowEditorOverCell(m_edit, *m_grid, text);
    m_edit->raise();
}

bool PlanCellLookup::keyDown(int key)
{
    if (!isOpen() || m_edit->popupBusy())
        return false;
    if (lookupEnterKey(key)) {
        leave(true, true);
        return false;
    }
    if (key == Qt::Key_Escape) {
        leave(false, false);
        m_grid->setFocus();
        return true;
    }
    return false;
}

void PlanCellLookup::close()
{
    if (isOpen())
        leave(false, true);
}

void PlanCellLookup::leave(bool byEnter, bool withPick)
{
    const int row = m_row;
    m_row = -1;
    const QStringList values = withPick ? m_edit->ResultList() : QStringList();
    const QString text = m_edit->text().trimmed();
    // The grid takes the focus before the edit goes, so that the focus does not wander.
    if (byEnter)
        m_grid->setFocus();
    m_edit->dismiss();
    Q_EMIT left(row, values, text, byEnter);
}

bool PlanCellLookup::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving by mouse or by the focus moving on takes the pick as Enter does; the focus
    // going to the edit's own pop-up is not leaving it.
    if (watched == m_edit && event->type() == QEvent::FocusOut && isOpen()
        && m_edit->focusLeaves(event) && m_edit->isVisible())
        leave(false, true);
    return false;
}
