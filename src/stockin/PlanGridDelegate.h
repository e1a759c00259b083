#pragma once

#include "stockin/PlanLine.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Cell editing of the plan grids: a plain line edit per cell whose characters the
// window's key rule may refuse, and a way to post the cell being edited before a save.
class PlanGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Whether a character typed into a cell of the field is refused.
    using KeyRule = std::function<bool(PlanField field, QChar key)>;

    explicit PlanGridDelegate(QObject *parent = nullptr);

    void setKeyRule(KeyRule rule) { m_keyRule = std::move(rule); }
    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();
    bool isEditing() const { return !m_editor.isNull(); }

    // The plan field a cell of a grid shows.
    static std::optional<PlanField> fieldOf(const QModelIndex &index);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRule m_keyRule;
    mutable QPointer<QWidget> m_editor;
    mutable std::optional<PlanField> m_editorField;
};
