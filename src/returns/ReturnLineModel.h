#pragma once

#include "components/LineListModel.h"
#include "returns/ReturnLine.h"

#include <array>
#include <initializer_list>

// The lines of the return input's grid, kept in the window until 保存. Quantities,
// prices, batch number, validity and remark are typed; a typed quantity or price
// recomputes the amount (TypeIntoLine).
class ReturnLineModel : public LineListModel<ReturnLine>
{
    Q_OBJECT
public:
    explicit ReturnLineModel(QObject *parent = nullptr);

    void setDecimals(int decimals) { m_decimals = decimals; }
    // The fields the user types into; the return input's by default.
    void setTypedFields(std::initializer_list<RtField> fields);
    bool isTypedField(RtField field) const { return m_typed[size_t(field)]; }
    QString value(int row, RtField field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A quantity or price was typed: the window has unsaved work.
    void amountEdited(int row);

protected:
    int fieldCount() const override { return kRtFieldCount; }
    QString fieldName(int column) const override { return rtFieldName(RtField(column)); }
    bool typedField(int column) const override { return isTypedField(RtField(column)); }
    bool numberField(int column) const override;

private:
    int m_decimals = 2;
    std::array<bool, kRtFieldCount> m_typed {};
};
