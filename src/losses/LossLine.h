#pragma once

#include <QString>

#include <array>
#include <optional>

// The fields of a loss line as the input window holds it: the grid's columns in design
// order, then the values that travel with the line unseen.
enum class LossField {
    WZMC00, // name
    GGXH00, // size and model
    GG0000, // size
    WZXH00, // model
    CKPFJ0, // unit price
    PH0000, // batch number
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    WZDW00, // measuring unit
    JCS000, // the stock of the picked row
    CRKSL0, // quantity lost
    ZJE000, // amount: quantity x unit price
    BZ0000, // reason
    CJMC00, // manufacturer
    SXRQ00, // expiry date
    QRRQBS,
    WZID00, // item row
    KCID00, // the batch (storerooms only)
    WZSXMC,
    GJMC00,
    CJID00,
    YXQ000,
    CGJ000,
    CGJBZ0,
    BZDW00,
    BZBHSL,
    LSJ000,
    Count
};
inline constexpr int kLossFieldCount = int(LossField::Count);

QString lossFieldName(LossField field);
std::optional<LossField> lossFieldByName(const QString &name);
// The free field XZZD01..XZZD04 of slot 0..3.
LossField lossExtField(int slot);

struct LossLine
{
    std::array<QString, kLossFieldCount> values;

    QString &operator[](LossField f) { return values[size_t(f)]; }
    const QString &operator[](LossField f) const { return values[size_t(f)]; }
    bool operator==(const LossLine &other) const = default;
};
