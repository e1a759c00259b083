#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

// Posts the value of the editor to the model and closes it, as leaving the cell would;
// false when there is no editor.
bool CommitOpenEditor(QAbstractItemDelegate &delegate, QWidget *editor);

// A grid's cell delegate that knows the editor it has open, so that the window can post
// a cell being edited before it saves or removes lines.
class PendingEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    // Lets the edit take digits and one decimal point only (no sign, no exponent).
    static void acceptDecimalsOnly(QLineEdit *edit);
    // The editor of the cell, made by the plain delegate; createEditor keeps it as the
    // open one.
    virtual void prepareEditor(QWidget *editor, const QModelIndex &index) const;
    // The editor of the cell being edited; null when none is.
    QWidget *openEditor() const { return m_editor.data(); }

private:
    mutable QPointer<QWidget> m_editor;
};
