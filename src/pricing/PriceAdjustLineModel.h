#pragma once

#include "components/LineListModel.h"
#include "pricing/PriceAdjustStore.h"

#include <QStringList>

// The lines of the adjustment input's grid, kept in the window until 保存. While
// editable, the new package purchase price, the new retail price and the remark take
// typed values; a typed price sets the markup, or is refused (refused() says why) and
// the line keeps its previous value. Differences and totals are calculated on every read.
class PriceAdjustLineModel : public LineListModel<PriceAdjustLine>
{
    Q_OBJECT
public:
    explicit PriceAdjustLineModel(QObject *parent = nullptr);

    // The fields in the grid's designed order, then the hidden ones.
    static const QStringList &fields();
    void setDecimals(int decimals);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);

protected:
    int fieldCount() const override;
    QString fieldName(int column) const override;
    bool typedField(int column) const override;
    bool numberField(int column) const override;

private:
    int m_decimals = 2;
};

// The value of a field of a line as the grid shows it (calculated fields included).
QString PriceAdjustFieldValue(const PriceAdjustLine &line, const QString &field, int decimals);
