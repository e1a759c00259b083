/*
 * Edits grid cells through a drop-down where the column has a pick list, and through Qt's standard
 * editor elsewhere. createEditor makes the choice; the two data overrides recognise it by casting
 * the editor to QComboBox and so need not look up the column again. CommitCellEdit ends an open
 * edit from outside the delegate, and DocumentTypeChoices reads pairs in the form a pick list
 * takes.
 */
#include "documents/PickListDelegate.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const auto *model = qobject_cast<const WzGridModel *>(index.model());
    // A model of another class, a proxy for instance, also gets the standard editor, because the
    // pick list is known only to WzGridModel.
    if (!model || model->column(index.column()).pickList.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    for (const auto &[stored, shown] : model->column(index.column()).pickList)
        box->addItem(shown, stored);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A stored value that is not in the list gives -1 from findData, which leaves the box with
        // nothing selected instead of on its first entry.
        box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().trimmed()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, box->currentData(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void CommitCellEdit(QAbstractItemView *view)
{
    QWidget *editor = QApplication::focusWidget();
    // Cell editors are children of the viewport, so focus anywhere else, or on the view itself,
    // means there is no edit to commit.
    if (!editor || editor == view || !view->viewport()->isAncestorOf(editor))
        return;
    // Both slots are protected in QAbstractItemView, hence the calls by name. The commit has to
    // come first, since closing gives up the editor that holds the value.
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(
        view, "closeEditor", Q_ARG(QWidget *, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

WzGridColumn EditableColumn(WzGridColumn column)
{
    column.readOnly = false;
    return column;
}

QList<QPair<QString, QString>> DocumentTypeChoices(const QString &direction)
{
    QList<QPair<QString, QString>> types;
    try {
        QSqlQuery q = hisDb().select(u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0 "
                                     "WHERE RCKBZ0 = ? AND SFYX00 = 'Y' order by RCKBBH"_s,
                                     {direction});
        // The codes are trimmed because setEditorData looks them up by the trimmed cell value.
        while (q.next())
            types.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    return types;
}
