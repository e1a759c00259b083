#pragma once

#include "components/PendingEditDelegate.h"

#include <functional>

// Cell editing of the equipment grids: the characters a column takes (the others are
// dropped as they are typed), and the cell being edited finished on demand.
class EquipmentGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    // Whether a typed character goes into a cell of the field.
    using KeyFilter = std::function<bool(const QString &field, QChar c)>;

    explicit EquipmentGridDelegate(QObject *parent = nullptr);

    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }
    bool accepts(const QString &field, QChar c) const { return !m_filter || m_filter(field, c); }

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter m_filter;
    // The field of the open editor.
    mutable QString m_editorField;
};
