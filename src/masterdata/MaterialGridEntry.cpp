/*
 * Drives keyboard entry in the material grid: which cell Enter goes to, and when a unit list or a
 * lookup opens over a cell. Keys come in through keyDown and the event filter. A printable key on
 * a lookup column opens one of four shared lookup edits, whose field and row are remembered until
 * lookupLeft writes the pick to that row. Enter in an ordinary cell commits it and steps to the
 * next input column, or reports the row as completed. Nearly all of this works only while editing
 * is switched on.
 */
#include "masterdata/MaterialGridEntry.h"

#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/MaterialEditorRules.h"
#include "masterdata/MaterialGridDelegate.h"
#include "masterdata/MaterialRowModel.h"

#include <QComboBox>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

MaterialGridEntry::MaterialGridEntry(WzDataGrid *grid, MaterialRowModel *rows, QObject *parent)
    : QObject(parent), m_grid(grid), m_rows(rows)
{
    auto lookup = [this](TInputEditBDE *&edit, const QString &name, const TQueryOption &option) {
        // The edits are siblings of the grid, not children, so they can be laid over its cells.
        // One edit per lookup column serves all rows and stays hidden until needed.
        edit = new TInputEditBDE(m_grid->parentWidget());
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setQueryOption(option);
        edit->setDispWinWidth(560);
        edit->installEventFilter(this);
        edit->hide();
    };
    lookup(IEdtSCCJ, u"IEdtSCCJ"_s, ManufacturerLookup(std::nullopt));
    lookup(IEdtGHDW, u"IEdtGHDW"_s, SupplierLookup());
    lookup(IEdtSFLB, u"IEdtSFLB"_s, ChargeCategoryLookup());
    // The charge items depend on the row's category, so this edit starts with an empty option and
    // gets its real one each time it opens.
    lookup(IEdtSFXM, u"IEdtSFXM"_s, TQueryOption {});
    m_delegate = new MaterialGridDelegate(this);
    // A view does not take ownership of its delegate; this object owns it as its parent.
    m_grid->setItemDelegate(m_delegate);
    m_grid->installEventFilter(this);
}

MaterialGridEntry::~MaterialGridEntry() = default;

void MaterialGridEntry::setup(const WzParameters &params, const QStringList &units,
                              std::optional<qint64> manufacturerDept)
{
    IEdtSCCJ->setQueryOption(ManufacturerLookup(manufacturerDept));
    m_delegate->setUnits(units);
    // The parameters are captured by value, since the test is called long after the caller's
    // reference may have ended.
    m_delegate->setDigitsOnlyTest(
        [params](const QString &field) { return isDigitsOnlyField(field, params); });
}

void MaterialGridEntry::setEditing(bool on)
{
    m_editing = on;
    // An open lookup is discarded here without storing its pick. To keep it, finishEditing has to
    // be called before editing is switched off.
    if (!on && m_openLookup) {
        m_openLookup->hide();
        m_openLookup->clear();
        m_openLookup = nullptr;
    }
}

bool MaterialGridEntry::isCellLookup(QObject *object) const
{
    return object == IEdtSCCJ || object == IEdtGHDW || object == IEdtSFLB || object == IEdtSFXM;
}

TInputEditBDE *MaterialGridEntry::lookupOf(const QString &field) const
{
    if (field == MaterialField::SCCJZW)
        return IEdtSCCJ;
    if (field == MaterialField::GHDWMC)
        return IEdtGHDW;
    if (field == MaterialField::SFLBMC)
        return IEdtSFLB;
    if (field == MaterialField::XMMC00)
        return IEdtSFXM;
    return nullptr;
}

MaterialGridEntry::KeyUse MaterialGridEntry::keyDown(QObject *sender, int key,
                                                     Qt::KeyboardModifiers)
{
    if (!m_editing)
        return KeyUse::Ignored;
    if (isCellLookup(sender)) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        // While the lookup's popup is busy the key belongs to it, so neither Enter nor Escape may
        // end the lookup yet.
        if (lookup->popupBusy())
            return KeyUse::PassedOn;
        if (lookupEnterKey(key)) {
            lookupLeft(lookup, true);
            return KeyUse::PassedOn;
        }
        if (key == Qt::Key_Escape) {
            // The results and text are cleared first, so that lookupLeft finds nothing picked and
            // leaves the row as it was.
            lookup->clearResultList();
            lookup->clear();
            lookupLeft(lookup, false);
            m_grid->setFocus();
            return KeyUse::Consumed;
        }
        return KeyUse::Ignored;
    }
    auto *widget = qobject_cast<QWidget *>(sender);
    // An open cell editor is a descendant of the grid, so Enter typed inside it counts as well.
    const bool inGrid = widget && (widget == m_grid || m_grid->isAncestorOf(widget));
    if (!inGrid || !lookupEnterKey(key))
        return KeyUse::Ignored;
    // The typed value must be posted before the step, because enterStep moves the current cell and
    // may open another editor.
    m_delegate->commitPendingEdit();
    m_grid->setFocus();
    enterStep();
    return KeyUse::Consumed;
}

bool MaterialGridEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only a single printable character without Ctrl or Alt can open something; shortcuts and
        // navigation keys go on to the grid.
        if (text.size() != 1 || !text.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        return gridKeyPress(text.at(0));
    }
    if (event->type() == QEvent::FocusOut && isCellLookup(watched)) {
        auto *edit = static_cast<TInputEditBDE *>(watched);
        // The visibility test skips an edit that is already hidden. Focus loss takes the pick but
        // does not move on to another column.
        if (edit->focusLeaves(event) && edit->isVisible())
            lookupLeft(edit, false);
    }
    return false;
}

bool MaterialGridEntry::gridKeyPress(QChar key)
{
    if (!m_editing || m_rows->rowCountOf() == 0 || !m_grid->currentIndex().isValid())
        return false;
    const QString field = currentField();
    if (TInputEditBDE *lookup = lookupOf(field)) {
        if (opensCellLookup(key)) {
            // A blank only opens the lookup, while a letter or digit also becomes the first
            // character of its search text.
            openCellLookup(lookup, key == u' ' ? QString() : QString(key));
            return true;
        }
        return false;
    }
    if (key == u' ' && MaterialGridDelegate::isUnitField(field) && !m_delegate->units().isEmpty()) {
        openUnitList();
        return true;
    }
    return false;
}

bool MaterialGridEntry::takesInput(int position) const
{
    // Columns listed in m_passed are visible but skipped by Enter. The name is put in upper case
    // for the comparison, so the entries must be upper case too.
    return m_grid->isGridColumnVisible(position)
        && !m_passed.contains(m_grid->columnFieldName(position).toUpper());
}

int MaterialGridEntry::nextInputPosition(int from) const
{
    for (int position = from; position < m_grid->gridColumnCount(); ++position) {
        if (takesInput(position))
            return position;
    }
    return -1;
}

void MaterialGridEntry::enterStep()
{
    if (m_rows->rowCountOf() == 0 || !m_grid->currentIndex().isValid())
        return;
    // The search starts one past the current column and does not wrap. With input columns at
    // positions 2 and 5, Enter on 2 goes to 5, and Enter on 5 finds -1 and ends the row.
    const int next = nextInputPosition(m_grid->selectedGridColumn() + 1);
    if (next < 0) {
        Q_EMIT rowCompleted();
        return;
    }
    m_grid->setSelectedGridColumn(next);
    if (MaterialGridDelegate::isUnitField(currentField()) && !m_delegate->units().isEmpty())
        openUnitList();
}

void MaterialGridEntry::openUnitList()
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsEditable))
        return;
    m_grid->edit(index);
    // The editor exists only after edit() has run. The cast gives null when the delegate made a
    // text editor instead, and then no popup is shown.
    if (auto *list = qobject_cast<QComboBox *>(m_delegate->editor()))
        list->showPopup();
}

void MaterialGridEntry::toField(int row, const QString &field)
{
    // The row of the list as the grid shows it (a filter may hide rows).
    const int shown = m_grid->gridModel()->rowOfSourceRow(row);
    // A row outside the list or hidden by the filter leaves the current cell and the focus alone.
    if (row < 0 || row >= m_rows->rowCountOf() || shown < 0)
        return;
    const int position = FindGridColumn(*m_grid, field);
    // Grid positions and model columns can differ, so the position is translated. An unknown field
    // keeps the current column, or column 0 when there is no current cell.
    const int column = position >= 0 ? m_grid->logicalColumn(position)
                                     : std::max(0, m_grid->currentIndex().column());
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->gridModel()->index(shown, column));
}

void MaterialGridEntry::toFirstInputColumn(int row)
{
    const int position = nextInputPosition(0);
    toField(row, position >= 0 ? m_grid->columnFieldName(position) : MaterialField::WZMC00);
}

void MaterialGridEntry::finishEditing()
{
    // The cell editor is posted first, then an open lookup is left with its pick taken. Neither
    // step moves to another column.
    m_delegate->commitPendingEdit();
    if (m_openLookup)
        lookupLeft(m_openLookup, false);
}

QString MaterialGridEntry::currentField() const
{
    return m_grid->columnFieldName(m_grid->selectedGridColumn()).toUpper();
}

int MaterialGridEntry::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    // The grid may be filtered, so its row number is mapped back to the list's; -1 means no
    // current row.
    return index.isValid() ? m_grid->gridModel()->sourceRow(index.row()) : -1;
}

void MaterialGridEntry::openCellLookup(TInputEditBDE *edit, const QString &text)
{
    // This query can throw, so it runs before the lookup state is set and leaves that state
    // untouched on failure.
    if (edit == IEdtSFXM)
        edit->setQueryOption(ChargeItemLookup(hisDb(), m_rows->value(currentRow(), u"SFXMLB"_s)));
    m_openLookup = edit;
    // Field and row are remembered now because the current cell may have changed by the time the
    // lookup is left.
    m_lookupField = currentField();
    m_lookupRow = currentRow();
    // The edit is shared between rows, and a result left from an earlier row would otherwise be
    // taken as this row's pick.
    edit->clearResultList();
    edit->clear();
    edit->applyUserOptions();
    ShowEditorOverCell(edit, *m_grid, text);
    edit->raise();
    // The signal is sent when the lookup opens, whether or not a pick follows.
    Q_EMIT edited();
}

void MaterialGridEntry::lookupLeft(TInputEditBDE *edit, bool byEnter)
{
    // Moving the focus or dismissing the edit below can trigger its FocusOut, which calls this
    // method again. The flag keeps the pick from being applied twice.
    if (m_leavingLookup)
        return;
    m_leavingLookup = true;
    // The pick is read before dismiss() is called on the edit, and the row and field are copied
    // before anything can open another lookup.
    const QList<QPair<QString, QString>> picked
        = lookupPickValues(m_lookupField, edit->ResultList(), edit->text());
    const int row = m_lookupRow;
    const QString field = m_lookupField;
    m_openLookup = nullptr;
    bool take = !picked.isEmpty();
    // The second pair holds the charge item's ID and the first its name. When the callback is set
    // and returns false, the row keeps its old item.
    if (take && field == MaterialField::XMMC00 && acceptChargeItem)
        take = acceptChargeItem(picked.value(1).second, picked.value(0).second);
    if (take)
        m_rows->applyPick(row, picked);
    if (byEnter)
        m_grid->setFocus();
    edit->dismiss();
    m_leavingLookup = false;
    if (!byEnter)
        return;
    // After a manufacturer this aims at GHDWMC. If that column is hidden or passed over, or the
    // field has no follower, the ordinary Enter step decides instead.
    const int target = FindGridColumn(*m_grid, afterLookupField(field));
    if (target >= 0 && takesInput(target))
        m_grid->setSelectedGridColumn(target);
    else
        enterStep();
}
