#pragma once

#include "components/LineListModel.h"
#include "stocktake/CountSheets.h"

// The lines of a count sheet in the count windows' grids, kept in the window until they
// are saved. While editable, the counted quantity and the reason take typed values (and,
// on a new sheet, the batch number and the extra fields); a typed count recomputes the
// line's differences and amounts (EnterCount). A text that is not a number is refused
// with the message for the clerk (countRefused) and changes nothing.
class CountLineModel : public LineListModel<CountLine>
{
    Q_OBJECT
public:
    explicit CountLineModel(QObject *parent = nullptr);

    // The fields in column order, named as the grid's columns name them.
    static const QStringList &fieldNames();

    void setAmountDecimals(int d) { m_decimals = d; }
    // Whether the batch number and the extra fields take typed values.
    void setDetailsTyped(bool typed) { m_detailsTyped = typed; }
    // The lines start with 0 counted before anything is counted (a total stocktake): a 0
    // typed over it is a count of nothing and is taken.
    void setUncountedShownAsZero(bool zero) { m_uncountedShownAsZero = zero; }

    QList<CountLine> countLines() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void countRefused(const QString &message);

protected:
    int fieldCount() const override;
    QString fieldName(int column) const override;
    bool typedField(int column) const override;
    bool numberField(int column) const override;

private:
    int m_decimals = 2;
    bool m_detailsTyped = true;
    bool m_uncountedShownAsZero = false;
};
