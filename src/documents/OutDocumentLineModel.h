#pragma once

#include "components/LineListModel.h"
#include "documents/OutDocumentLine.h"

// The lines of the stock-out input's grid, kept in the window until 保存. The amount at
// the issue price and the retail amount are worked out from the line whenever they are
// shown. While editable, the quantity, the remark and
// the sterilisation date take typed values; the rest comes from the picked batch.
class OutDocumentLineModel : public LineListModel<OutDocumentLine>
{
    Q_OBJECT
public:
    explicit OutDocumentLineModel(QObject *parent = nullptr);

    static bool isTypedField(CkField field);
    // Decimals of the worked-out amounts.
    void setDecimals(int decimals);
    // Zero lines marked: lines whose quantity rounds to 0 are drawn in red.
    void setZeroLinesMarked(bool marked);
    bool zeroLinesMarked() const { return m_zeroMarked; }
    bool isZeroLine(int row) const;

    QString value(int row, CkField field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user typed into a line: the window has unsaved work.
    void lineEdited(int row);
    // A quantity that is not blank was typed: the last typed quantity.
    void quantityTyped(const QString &quantity);

protected:
    int fieldCount() const override { return kCkFieldCount; }
    QString fieldName(int column) const override { return ckFieldName(CkField(column)); }
    bool typedField(int column) const override { return isTypedField(CkField(column)); }
    bool numberField(int column) const override;

private:
    QString shown(int row, CkField field) const;

    bool m_zeroMarked = false;
    int m_decimals = 2;
};
