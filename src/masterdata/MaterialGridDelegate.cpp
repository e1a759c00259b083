/*
 * Creates the editor for a grid cell, fills it and writes its text back to the model. createEditor
 * remembers the open editor and its field, which commitPendingEdit, editingUnitList and the key
 * filter then rely on until destroyEditor forgets them. The unit list and the digits-only test are
 * set from outside, and without them cells fall back to plain text entry.
 */
#include "masterdata/MaterialGridDelegate.h"

#include "common/messages/Messages.h"
#include "components/GridColumn.h"
#include "components/PendingEditDelegate.h"
#include "masterdata/MaterialEditorRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

MaterialGridDelegate::MaterialGridDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

QString MaterialGridDelegate::fieldOf(const QModelIndex &index)
{
    // An invalid index has no model to ask, so it gives an empty name. Otherwise the model's
    // header supplies the field, which keeps the result right when columns are moved on screen.
    if (!index.isValid())
        return {};
    return index.model()
        ->headerData(index.column(), Qt::Horizontal, GridRole::FieldName)
        .toString()
        .toUpper();
}

bool MaterialGridDelegate::isUnitField(const QString &field)
{
    return field == MaterialField::BZDW00 || field == MaterialField::JLDW00;
}

bool MaterialGridDelegate::commitPendingEdit()
{
    return CommitOpenEditor(*this, m_editor.data());
}

bool MaterialGridDelegate::editingUnitList() const
{
    return qobject_cast<QComboBox *>(m_editor.data()) != nullptr;
}

QWidget *MaterialGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const QString field = fieldOf(index);
    QWidget *editor = nullptr;
    if (isUnitField(field) && !m_units.isEmpty()) {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(m_units);
        // Typed text is accepted as the cell's value but is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(MaterialFieldWidth(field));
        // The list is wider than the narrow unit columns, so that every name shows.
        box->view()->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"计量单位"_s) + 40);
        // A unit chosen from the list goes into the cell at once, and the grid has
        // the focus again.
        connect(box, &QComboBox::activated, this, [this, box] {
            // The value is committed before the editor is closed, because closing leads to its
            // destruction. The casts are needed because createEditor is const while the signals
            // are not.
            Q_EMIT const_cast<MaterialGridDelegate *>(this)->commitData(box);
            Q_EMIT const_cast<MaterialGridDelegate *>(this)->closeEditor(box, NoHint);
        });
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && MaterialFieldWidth(field) > 0)
            edit->setMaxLength(MaterialFieldWidth(field));
    }
    if (auto *box = qobject_cast<QComboBox *>(editor))
        box->lineEdit()->installEventFilter(const_cast<MaterialGridDelegate *>(this));
    // Both members are mutable so that this const override can record them. The QPointer becomes
    // null by itself if the widget is deleted by another route.
    m_editor = editor;
    m_editorField = field;
    return editor;
}

void MaterialGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the remembered editor is forgotten; the late destruction of an earlier one must not
    // drop the state of its successor.
    if (m_editor == editor) {
        m_editor.clear();
        m_editorField.clear();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void MaterialGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // The cell's unit is chosen in the list; an empty cell chooses none.
        box->setCurrentIndex(box->findText(value.trimmed()));
        // This must follow setCurrentIndex, which replaces the text. It keeps a stored unit that
        // is missing from the list, for which findText gives -1.
        box->setEditText(value);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void MaterialGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    QString text;
    // The combo's current text is read, not its index, so a unit typed by hand is stored too.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        text = box->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    // An unchanged cell is not typed again: its rules ran when it was typed.
    if (text == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

bool MaterialGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The test is checked for being set before it is called, as calling an empty std::function
    // throws.
    if (event->type() == QEvent::KeyPress && m_editor && m_digitsOnly
        && m_digitsOnly(m_editorField)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && digitsOnlyRefuses(text.at(0))) {
            ShowWarning(QString::fromUtf16(kDigitsOnlyMessage));
            // Returning true swallows the key, so the character never reaches the editor.
            // Everything else goes to the base class, which handles keys such as Tab and Escape.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
