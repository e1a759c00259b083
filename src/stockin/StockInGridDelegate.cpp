/*
 * Creates, fills and reads back the cell editors of the stock-in grid, choosing the behaviour by
 * the line field of the column. createEditor remembers the open editor and its field; eventFilter
 * uses both to refuse keys, commitPendingEdit closes that editor, and destroyEditor forgets it.
 * Values travel in the edit role: setEditorData turns the stored value into what the editor shows,
 * and setModelData hands changed text or the picked entry to the model.
 */
#include "stockin/StockInGridDelegate.h"

#include "common/messages/Messages.h"
#include "common/text/TextRoutines.h"
#include "components/GridColumn.h"
#include "components/PendingEditDelegate.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLineRules.h"

#include <QBrush>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The pick list offers these in this order, and setEditorData finds the current entry by its
// caption, so the texts must match what InvoiceArrivalCaption returns.
const QStringList kArrivalCaptions = {QString(), u"未到"_s, u"已到"_s};

} // namespace

StockInGridDelegate::StockInGridDelegate(const StockInSettings &settings, QObject *parent)
    : QStyledItemDelegate(parent), m_settings(settings)
{
}

std::optional<LineField> StockInGridDelegate::fieldOf(const QModelIndex &index)
{
    // An invalid index has no model, so it must be turned away before the header is read.
    if (!index.isValid())
        return std::nullopt;
    // The field comes from the column's header data rather than its number, so callers need not
    // know the column order.
    return lineFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

bool StockInGridDelegate::refuseTypedKey(LineField field, QChar key,
                                         const StockInSettings &settings)
{
    switch (StockInKeyFilter(field, key, settings)) {
    case KeyVerdict::Accept:
        return false;
    case KeyVerdict::Drop:
        return true;
    // Refused like Drop, but the user is also told why.
    case KeyVerdict::DropNotANumber:
        ShowMsg(DigitsOnlyMessage(), 3);
        return true;
    }
    return false;
}

bool StockInGridDelegate::commitPendingEdit()
{
    return CommitOpenEditor(*this, m_editor.data());
}

QWidget *StockInGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    // May be empty for a column without a line field; an empty optional equals no field, so such a
    // cell falls through to the standard editor.
    const auto field = fieldOf(index);
    QWidget *editor = nullptr;
    if (field == LineField::FPDWQK) {
        auto *box = new QComboBox(parent);
        box->addItems(kArrivalCaptions);
        editor = box;
    } else if (field == LineField::ZBQNM0) {
        auto *box = new QComboBox(parent);
        // The empty entry lets the user clear the period, and it is also where setEditorData lands
        // for a code that is not in the list.
        box->addItem(QString(), QString());
        for (const auto &[code, name] : m_periods)
            box->addItem(name, code);
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor);
            edit && field && isDateLineField(*field))
            edit->setInputMask(u"0000.00.00; "_s);
    }
    // Kept in mutable members because Qt calls this method as const. The guarded pointer turns
    // null by itself if the editor is deleted some other way.
    m_editor = editor;
    m_editorField = field;
    return editor;
}

void StockInGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the remembered editor clears the state; destroying another one must not make an editor
    // that is still open look closed.
    if (m_editor == editor) {
        m_editor.clear();
        m_editorField.reset();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void StockInGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto field = fieldOf(index);
    const QString value = index.data(Qt::EditRole).toString();
    if (field == LineField::FPDWQK) {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(
            int(kArrivalCaptions.indexOf(InvoiceArrivalCaption(value, m_arrivalDefault))));
        return;
    }
    if (field == LineField::ZBQNM0) {
        auto *box = static_cast<QComboBox *>(editor);
        // findData gives -1 for an unknown code, and max raises that to 0, the empty entry.
        box->setCurrentIndex(std::max(0, box->findData(value.trimmed())));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(field && isDateLineField(*field) ? FormatDate8(value) : value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void StockInGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    const auto field = fieldOf(index);
    if (field == LineField::FPDWQK) {
        // The arrival cell passes its caption to the model, whereas the tender period below passes
        // the code held as item data, not the name shown.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
        return;
    }
    if (field == LineField::ZBQNM0) {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // An unchanged cell is not typed again: its rules (a price's rounding, the
        // database's expiry conversion) ran when it was typed.
        const QString stored = index.data(Qt::EditRole).toString();
        if (edit->text() == stored)
            return;
        // The mask adds dots that the stored value may lack, so dates are compared by digits:
        // 2024.03.15 against a stored 20240315 counts as unchanged.
        if (field && isDateLineField(*field) && DigitsOf(edit->text()) == DigitsOf(stored))
            return;
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void StockInGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    // The base class fills in the text and brush first; the lines below then replace them, so this
    // call has to stay ahead.
    QStyledItemDelegate::initStyleOption(option, index);
    if (fieldOf(index) == LineField::FPDWQK)
        option->text = InvoiceArrivalCaption(index.data(Qt::EditRole).toString(), m_arrivalDefault);
    // The test is optional, and calling an empty std::function would throw.
    if (m_zeroRow && m_zeroRow(index.row()))
        option->backgroundBrush = QColor(Qt::red);
}

bool StockInGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_editor && m_editorField) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only single printable characters are judged, so Enter, Tab and control combinations
        // reach the base class. Returning true swallows the key before the editor sees it.
        if (text.size() == 1 && text.at(0).isPrint()
            && refuseTypedKey(*m_editorField, text.at(0), m_settings))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
