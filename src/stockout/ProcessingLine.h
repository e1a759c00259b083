#pragma once

#include "components/LineListModel.h"

#include <QString>

#include <array>
#include <optional>

// The fields of a requisition line as the processing window holds it: the grid's columns
// in design order, then the values that travel with the line unseen.
enum class PrField {
    WZMC00, // material name
    GGXH00, // size and model
    WZGG00, // size
    WZXH00, // model
    WZSXMC, // category
    WZDW00, // measuring unit
    WZDJ00, // the price asked at
    WZSL00, // quantity asked
    MRSFSL, // quantity to issue: what the clerk issues, the asked quantity at first
    KCSL00, // what the storeroom holds of it
    PH0000, // batch asked for
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    QLMXID, // the line's id
    WZID00, // material item row
    Count
};
inline constexpr int kPrFieldCount = int(PrField::Count);

QString prFieldName(PrField field);
std::optional<PrField> prFieldByName(const QString &name);
// The extra field XZZD01..XZZD04 of slot 0..3.
PrField prExtField(int slot);

struct ProcessingLine
{
    std::array<QString, kPrFieldCount> values;

    QString &operator[](PrField f) { return values[size_t(f)]; }
    const QString &operator[](PrField f) const { return values[size_t(f)]; }
    bool operator==(const ProcessingLine &other) const = default;
};

// The lines of the requisition in the processing window. The quantity to issue, the
// batch number and the extra fields take what the clerk types; processing uses them,
// nothing of them is stored in the requisition. The quantity takes a plain decimal that
// is not negative (or nothing), the other typed fields any text.
class ProcessingLineModel : public LineListModel<ProcessingLine>
{
    Q_OBJECT
public:
    explicit ProcessingLineModel(QObject *parent = nullptr);

    static bool isTypedField(PrField field);
    static bool isNumberField(PrField field);

    QString value(int row, PrField field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    int fieldCount() const override { return kPrFieldCount; }
    QString fieldName(int column) const override { return prFieldName(PrField(column)); }
    bool typedField(int column) const override { return isTypedField(PrField(column)); }
    bool numberField(int column) const override { return isNumberField(PrField(column)); }
};
