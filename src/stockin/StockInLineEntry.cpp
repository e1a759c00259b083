/*
 * Turns keys in the stock-in grid into cursor moves, new or deleted lines and lookups laid over a
 * cell. Keys arrive by two ways: keyDown takes Enter, Ins, Ctrl+Del and Down as the window
 * previews them, and eventFilter takes characters typed into the grid itself. A lookup is opened
 * by openCellLookup and ends in lookupLeft, which copies its pick into the line model. setup
 * creates the delegate, so it must run before editing is switched on.
 */
#include "stockin/StockInLineEntry.h"

#include "common/messages/Messages.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "stockin/StockInGridDelegate.h"
#include "stockin/StockInLineModel.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInValidation.h"

#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

StockInLineEntry::StockInLineEntry(WzDataGrid *grid, StockInLineModel *lines, QObject *parent)
    : QObject(parent), m_grid(grid), m_lines(lines)
{
    // The edits are children of the grid's parent widget, which therefore deletes them. They stay
    // hidden until openCellLookup, and the event filter is what reports their loss of focus.
    auto lookup = [this](TInputEditBDE *&edit, const QString &name, const TQueryOption &option) {
        edit = new TInputEditBDE(m_grid->parentWidget());
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setQueryOption(option);
        edit->installEventFilter(this);
        edit->hide();
    };
    lookup(IEdtWZMC, u"IEdtWZMC"_s, MaterialLookupLayout::design().option);
    lookup(IEdtCJ, u"IEdtCJ"_s, ManufacturerLookupOption());
    lookup(IEdtQGKS, u"IEdtQGKS"_s, DepartmentLookupOption());
    lookup(IedtPZWH, u"IedtPZWH"_s, ApprovalNumberLookupOption());
    m_grid->installEventFilter(this);
}

StockInLineEntry::~StockInLineEntry() = default;

void StockInLineEntry::setup(const StockInSettings &settings, const StockInWindowSettings &window,
                             const QList<QPair<QString, QString>> &tenderPeriods,
                             const MaterialLookupLayout &materialLookup)
{
    m_settings = settings;
    m_window = window;
    IEdtWZMC->setQueryOption(materialLookup.option);
    IEdtWZMC->setDispWinWidth(materialLookup.popupWidth);
    IEdtWZMC->setDispWinAutoFitColWidth(materialLookup.autoFit);

    // A view does not own its item delegate, so this object is made its parent.
    m_delegate = new StockInGridDelegate(settings, this);
    m_delegate->setTenderPeriods(tenderPeriods);
    m_delegate->setInvoiceArrivalDefault(window.invoiceArrivalDefault);
    // The test runs later, whenever the delegate asks, and reads the settings and lines as they
    // are then. The row is checked against the line count before the line is read.
    m_delegate->setZeroRowTest([this](int row) {
        return stockInMemory().zeroQuantityHighlight == u"Y"_s && row >= 0
            && row < m_lines->lineCount()
            && QuantityRoundsToZero(m_lines->line(row), m_settings.decimals);
    });
    m_grid->setItemDelegate(m_delegate);
}

void StockInLineEntry::setEditing(bool on)
{
    m_editing = on;
    // Forgetting the lookup as well as hiding it keeps a later finishEditing from treating it as
    // still open.
    if (!on && m_openLookup) {
        m_openLookup->hide();
        m_openLookup = nullptr;
    }
}

// keyDown and eventFilter cast the object to TInputEditBDE on the strength of this answer, so it
// must hold for lookups of that class only.
bool StockInLineEntry::isCellLookup(QObject *object) const
{
    return object == IEdtWZMC || object == IEdtCJ || object == IEdtQGKS || object == IedtPZWH;
}

StockInLineEntry::KeyUse StockInLineEntry::keyDown(QObject *sender, int key,
                                                   Qt::KeyboardModifiers modifiers)
{
    if (!m_editing)
        return KeyUse::Ignored;
    if (isCellLookup(sender)) {
        // Leaving a lookup without a pick (Escape) changes nothing; every other key of
        // the lookup stays its own.
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (CellLookupKeyDown(lookup, m_grid, key,
                              [this, lookup](bool byEnter) { lookupLeft(lookup, byEnter); }))
            return KeyUse::Consumed;
        return KeyUse::PassedOn;
    }

    if (!KeyFromWithin(sender, m_grid))
        return KeyUse::Ignored;
    if (lookupEnterKey(key)) {
        // The text still in the cell editor has to reach the line first, because enterStep may
        // build the next line from this one.
        m_delegate->commitPendingEdit();
        m_grid->setFocus();
        enterStep();
        return KeyUse::Consumed;
    }
    // From here on the key must come from the grid itself. In a cell's editor, Ctrl+Del, Ins and
    // Down keep their own meaning.
    if (sender != m_grid)
        return KeyUse::Ignored;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        insertLine();
        return KeyUse::Consumed;
    }
    if (key == Qt::Key_Delete && modifiers.testFlag(Qt::ControlModifier)) {
        deleteLine();
        return KeyUse::Consumed;
    }
    // On an empty grid currentRow is -1 and so is lineCount() - 1, so Down also adds the first
    // line.
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier
        && currentRow() == m_lines->lineCount() - 1) {
        appendLineOnDown();
        return KeyUse::Consumed;
    }
    return KeyUse::Ignored;
}

bool StockInLineEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        const std::optional<QChar> c = TypedCharacter(static_cast<QKeyEvent *>(event));
        // True swallows the character. Keys that type nothing give no character and go on to the
        // grid.
        return c && DBGridEh1KeyPress(*c);
    }
    if (event->type() == QEvent::FocusOut && isCellLookup(watched)) {
        // Leaving a lookup by mouse or by the focus moving on copies its pick as Enter
        // does; the focus going to the lookup's own pop-up is not leaving it.
        auto *edit = static_cast<TInputEditBDE *>(watched);
        // A lookup that is already hidden has been dealt with, so its late focus event must not
        // copy the pick again.
        if (edit->focusLeaves(event) && edit->isVisible())
            lookupLeft(edit, false);
    }
    return false;
}

bool StockInLineEntry::DBGridEh1KeyPress(QChar key)
{
    if (!m_editing || m_lines->lineCount() == 0 || !m_grid->currentIndex().isValid())
        return false;
    Q_EMIT edited();
    const LineField field = currentField();
    if (field == LineField::PZWH00 && key == u' '
        && m_window.registrationNumbers.trimmed() == u"Y"_s) {
        openCellLookup(IedtPZWH, {});
        return true;
    }
    // The typed character becomes the start of the search: "a" opens the material lookup with "a"
    // in it. The other lookups open on a blank only and start with an empty text.
    if (field == LineField::WZMC00 && (key == u' ' || key.isDigit() || isAsciiLetter(key))) {
        openCellLookup(IEdtWZMC, QString(key));
        return true;
    }
    if ((field == LineField::CJMC00 || field == LineField::QGKSMC) && key == u' ') {
        openCellLookup(field == LineField::CJMC00 ? IEdtCJ : IEdtQGKS, {});
        return true;
    }
    // What opens no lookup is judged by the delegate for this column; true means the character is
    // refused and goes no further.
    return StockInGridDelegate::refuseTypedKey(field, key, m_settings);
}

void StockInLineEntry::enterStep()
{
    if (m_lines->lineCount() == 0) {
        toEnterStart();
        return;
    }
    // Zero means the cursor found a further column in this line; anything else means the line is
    // finished and the code below starts the next one.
    if (NextEnterColumn(*m_grid, 1) == 0) {
        // The pick list of the invoice arrival opens as the cursor reaches it.
        if (currentField() == LineField::FPDWQK
            && m_grid->currentIndex().flags().testFlag(Qt::ItemIsEditable)) {
            m_grid->edit(m_grid->currentIndex());
            if (auto *list = qobject_cast<QComboBox *>(m_delegate->editor()))
                list->showPopup();
        }
        return;
    }
    // An empty question means there is nothing to ask. Yes asks the window to save and adds no
    // line; No carries on with a new line.
    const QString question = LineCapQuestion(m_lines->lineCount(), m_settings.lineLimit);
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s)) {
        Q_EMIT saveRequested();
        return;
    }
    // The new line is derived from the line the cursor is on, which need not be the last one.
    // Without a current cell the first line serves, and it exists because the empty grid was
    // handled above.
    const int row
        = m_lines->appendLine(StockInLineRules::nextLine(m_lines->line(std::max(0, currentRow()))));
    toRow(row);
    NextEnterColumn(*m_grid, 0);
}

void StockInLineEntry::toEnterStart()
{
    if (m_lines->lineCount() == 0)
        m_lines->appendLine();
    m_grid->setFocus();
    NextEnterColumn(*m_grid, 0);
}

void StockInLineEntry::toColumn(LineField field)
{
    if (m_lines->lineCount() == 0)
        m_lines->appendLine();
    // If the grid has no such column, the selection stays where it is and the grid still takes the
    // focus.
    const int position = FindGridColumn(*m_grid, lineFieldName(field));
    if (position >= 0)
        m_grid->setSelectedGridColumn(position);
    m_grid->setFocus();
}

void StockInLineEntry::toFirstColumn()
{
    if (m_lines->lineCount() == 0)
        m_lines->appendLine();
    for (int position = 0; position < m_grid->gridColumnCount(); ++position) {
        if (m_grid->isGridColumnVisible(position)) {
            m_grid->setSelectedGridColumn(position);
            break;
        }
    }
    m_grid->setFocus();
}

void StockInLineEntry::toRow(int row)
{
    if (row < 0 || row >= m_lines->lineCount())
        return;
    // Without a current cell the column is -1, which would make an invalid index, so the first
    // column is used instead.
    m_grid->setCurrentIndex(
        m_grid->gridModel()->index(row, std::max(0, m_grid->currentIndex().column())));
}

void StockInLineEntry::toCell(int row, LineField field)
{
    // A row outside the lines is ignored by toRow, and then only the column changes.
    toRow(row);
    toColumn(field);
}

void StockInLineEntry::finishEditing()
{
    // The delegate is null until setup has run. The open lookup is then left as by mouse, so its
    // pick is kept but the cursor takes no Enter step.
    if (m_delegate)
        m_delegate->commitPendingEdit();
    if (m_openLookup)
        lookupLeft(m_openLookup, false);
}

LineField StockInLineEntry::currentField() const
{
    // LineField::Count stands for a column that is not a line field; it equals none of the fields
    // the key handling compares with.
    return lineFieldByName(m_grid->columnFieldName(m_grid->selectedGridColumn()))
        .value_or(LineField::Count);
}

int StockInLineEntry::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void StockInLineEntry::insertLine()
{
    const int row = m_lines->insertLine(std::max(0, currentRow()));
    toRow(row);
    Q_EMIT edited();
}

void StockInLineEntry::deleteLine()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_lines->removeLine(row);
    // Keeps the cursor on the same row number, or on the new last line: deleting row 2 of three
    // lines gives min(2, 1) = 1. After the only line is deleted the result is -1, which toRow
    // ignores.
    toRow(std::min(row, m_lines->lineCount() - 1));
    Q_EMIT edited();
}

void StockInLineEntry::appendLineOnDown()
{
    // A blank last line is not followed by another.
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->line(last) == StockInLine {})
        return;
    toRow(m_lines->appendLine());
}

void StockInLineEntry::openCellLookup(TInputEditBDE *edit, const QString &text)
{
    m_openLookup = edit;
    // Remembered because a mouse click may move the grid's cursor before the lookup is left; the
    // pick must go to the line it was opened for.
    m_lookupRow = currentRow();
    // lookupLeft judges a pick by the result list and the text, so leftovers of an earlier cell
    // must be gone before the lookup shows.
    edit->clearResultList();
    edit->clear();
    if (edit == IEdtWZMC) {
        PrepareMaterialLookupOnOpen(IEdtWZMC->QueryOption(), m_window);
        BeginNameLookupEdit(edit, *m_grid, text);
    } else if (edit == IedtPZWH) {
        BeginApprovalNoLookupEdit(edit, *m_grid, text);
    } else {
        edit->applyUserOptions();
        ShowEditorOverCell(edit, *m_grid, text);
    }
    edit->raise();
    Q_EMIT edited();
}

void StockInLineEntry::lookupLeft(TInputEditBDE *edit, bool byEnter)
{
    // Moving the focus to the grid below makes the lookup lose it, which leads back here through
    // eventFilter. The flag stops that second pass from applying the pick twice.
    if (m_leavingLookup)
        return;
    m_leavingLookup = true;
    const QStringList values = edit->ResultList();
    const QString text = edit->text().trimmed();
    const int row = m_lookupRow;
    m_openLookup = nullptr;
    if (edit == IEdtWZMC) {
        // Both a result row and a text are needed; a lookup left empty keeps the line's material.
        if (values.size() >= 7 && !text.isEmpty())
            m_lines->pickMaterial(row, values);
    } else if (edit == IEdtCJ || edit == IEdtQGKS) {
        // Name and id are written together, so the line never gets a new name with the old id.
        // Without an id both stay as they were.
        const QString id = LookupPickValue(values, text, 5, 4);
        if (!id.isEmpty()) {
            if (edit == IEdtCJ)
                m_lines->applyPick(row, {{LineField::CJMC00, text}, {LineField::CJID00, id}});
            else
                m_lines->applyPick(row, {{LineField::QGKSMC, text}, {LineField::QGKSBH, id}});
        }
    } else if (edit == IedtPZWH) {
        if (values.size() >= 2 && !text.isEmpty())
            m_lines->applyPick(row, {{LineField::PZWH00, text}});
    }
    // The grid takes the focus before the lookup goes, so that the focus does not
    // wander to the header meanwhile.
    if (byEnter)
        m_grid->setFocus();
    edit->dismiss();
    m_leavingLookup = false;
    // Comes last, when the pick is in the line and the flag is down, since the step may append a
    // line derived from this one.
    if (byEnter)
        enterStep();
}
