#pragma once

#include "components/LineListModel.h"
#include "losses/LossLine.h"

// The lines of the loss input's grid, kept in the window until 保存. While editable,
// the quantity and the reason take typed values; the rest comes from the picked row. A
// typed quantity sets the amount to quantity x unit price, unrounded (the grid's
// format rounds what it shows).
class LossLineModel : public LineListModel<LossLine>
{
    Q_OBJECT
public:
    explicit LossLineModel(QObject *parent = nullptr);

    static bool isTypedField(LossField field);
    QString value(int row, LossField field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A key typed into the quantity changed a line: the window has unsaved work.
    void quantityEdited(int row);

protected:
    int fieldCount() const override { return kLossFieldCount; }
    QString fieldName(int column) const override { return lossFieldName(LossField(column)); }
    bool typedField(int column) const override { return isTypedField(LossField(column)); }
    bool numberField(int column) const override;
};

// The amount of a quantity at a unit price, unrounded ("" without a quantity).
QString LossLineAmount(const QString &quantity, const QString &price);
