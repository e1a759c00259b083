/*
 * Remembers the editor a cell has open so that its value can be committed on demand. createEditor
 * records the widget once prepareEditor has adjusted it, and destroyEditor forgets it.
 */
#include "components/PendingEditDelegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

bool CommitOpenEditor(QAbstractItemDelegate &delegate, QWidget *editor)
{
    if (!editor)
        return false;
    Q_EMIT delegate.commitData(editor);
    // Must follow commitData: the view reads the value from the editor, which closing gives up for
    // destruction.
    Q_EMIT delegate.closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool PendingEditDelegate::commitPendingEdit()
{
    return CommitOpenEditor(*this, m_editor.data());
}

QWidget *PendingEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    prepareEditor(editor, index);
    m_editor = editor;
    return editor;
}

void PendingEditDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Destroying some other editor leaves the recorded one in place.
    if (m_editor == editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void PendingEditDelegate::acceptDecimalsOnly(QLineEdit *edit)
{
    // Empty text and a lone "." also match.
    static const QRegularExpression number(u"[0-9]*\\.?[0-9]*"_s);
    edit->setValidator(new QRegularExpressionValidator(number, edit));
}

void PendingEditDelegate::prepareEditor(QWidget *, const QModelIndex &) const { }
