#pragma once

#include <QComboBox>
#include <QStringList>

// The combo box of the print-template parameter dialog: ids parallel to its items,
// and the dictionary it was filled from, held for the dialog.
class TVXAdvComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    QStringList &ItemsId() { return m_itemsId; }
    const QStringList &ItemsId() const { return m_itemsId; }
    void setItemsId(const QStringList &ids) { m_itemsId = ids; }
    QString currentId() const { return m_itemsId.value(currentIndex()); }

    QString TableName;
    QString TableField;
    bool AutoSaveToDb = false;

private:
    QStringList m_itemsId;
};
