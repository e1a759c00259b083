#pragma once

#include <QString>

#include <array>
#include <optional>

// The fields of a requisition line as the input window holds it: the grid's columns in
// design order, then the values that travel with the line unseen.
enum class ReqField {
    WZMC00, // material name
    GGXH00, // size and model
    WZGG00, // size
    WZXH00, // model
    WZSXMC, // category
    WZSL00, // quantity asked
    WZDW00, // measuring unit
    WZDJ00, // unit price
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    WZID00, // material item row
    CKPFJ0, // issue price of the stock the line was picked from; empty when none is left
    PH0000, // batch asked for
    Count
};
inline constexpr int kReqFieldCount = int(ReqField::Count);

QString reqFieldName(ReqField field);
std::optional<ReqField> reqFieldByName(const QString &name);
// The extra field XZZD01..XZZD04 of slot 0..3.
ReqField reqExtField(int slot);

struct RequisitionLine
{
    std::array<QString, kReqFieldCount> values;

    QString &operator[](ReqField f) { return values[size_t(f)]; }
    const QString &operator[](ReqField f) const { return values[size_t(f)]; }
    bool operator==(const RequisitionLine &other) const = default;
    // No material picked and nothing typed.
    bool isBlank() const;
};
