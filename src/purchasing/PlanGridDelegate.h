#pragma once

#include "components/PendingEditDelegate.h"
#include "purchasing/PlanLine.h"

#include <functional>
#include <optional>

// Cell editing of the plan grids: a plain line edit per cell whose characters the
// window's key rule may refuse, and a way to post the cell being edited before a save.
class PlanGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    // Whether a character typed into a cell of the field is refused.
    using KeyRule = std::function<bool(PlanField field, QChar key)>;

    explicit PlanGridDelegate(QObject *parent = nullptr);

    void setKeyRule(KeyRule rule) { m_keyRule = std::move(rule); }

    // The plan field a cell of a grid shows.
    static std::optional<PlanField> fieldOf(const QModelIndex &index);

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRule m_keyRule;
    // The field of the open editor.
    mutable std::optional<PlanField> m_editorField;
};
