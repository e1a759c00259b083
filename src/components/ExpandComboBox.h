#pragma once

#include <QComboBox>
#include <QStringList>

// A combo box with a second list of texts parallel to its items: entry i of Values
// belongs to item i, so a window shows names and works with codes.
class TExpandComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    QStringList &Values() { return m_values; }
    const QStringList &Values() const { return m_values; }
    void setValues(const QStringList &values) { m_values = values; }
    // The entry of Values at the chosen item ("" when there is none).
    QString currentValue() const { return m_values.value(currentIndex()); }

private:
    QStringList m_values;
};
