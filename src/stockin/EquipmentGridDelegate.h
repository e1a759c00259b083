#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

// Cell editing of the equipment grids: the characters a column takes (the others are
// dropped as they are typed), and the cell being edited finished on demand.
class EquipmentGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Whether a typed character goes into a cell of the field.
    using KeyFilter = std::function<bool(const QString &field, QChar c)>;

    explicit EquipmentGridDelegate(QObject *parent = nullptr);

    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }
    bool accepts(const QString &field, QChar c) const { return !m_filter || m_filter(field, c); }

    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter m_filter;
    mutable QPointer<QWidget> m_editor;
    mutable QString m_editorField;
};
