#pragma once

#include "components/LineListModel.h"
#include "stockout/RequisitionLine.h"

// The lines of the requisition input's grid, kept in the window until 保存. While
// editable, the quantity, the price and the size-and-model text take typed values; the
// rest comes from the material lookup.
class RequisitionLineModel : public LineListModel<RequisitionLine>
{
    Q_OBJECT
public:
    explicit RequisitionLineModel(QObject *parent = nullptr);

    static bool isTypedField(ReqField field);
    // Fields that take numbers only.
    static bool isNumberField(ReqField field);

    QString value(int row, ReqField field) const;
    void setValue(int row, ReqField field, const QString &value);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user typed into a line: the window has unsaved work.
    void lineEdited(int row);

protected:
    int fieldCount() const override { return kReqFieldCount; }
    QString fieldName(int column) const override { return reqFieldName(ReqField(column)); }
    bool typedField(int column) const override { return isTypedField(ReqField(column)); }
    bool numberField(int column) const override { return isNumberField(ReqField(column)); }
};
