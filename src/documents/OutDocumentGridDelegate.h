#pragma once

#include "components/PendingEditDelegate.h"

class OutDocumentLineModel;

// Cell editing of the stock-out input's grid: the quantity takes digits and one
// decimal point only (no sign, no exponent), the sterilisation date is typed into a
// date mask; lines marked as zero lines are drawn in red.
class OutDocumentGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    OutDocumentGridDelegate(const OutDocumentLineModel *lines, QObject *parent);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const OutDocumentLineModel *m_lines;
};
