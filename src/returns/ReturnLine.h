#pragma once

#include <QString>

#include <array>
#include <optional>

// The fields of a return line as the input windows hold it: the grid's columns in
// design order (the name is 0, the package quantity 6, the unit quantity 7, the
// package price 8, the unit price 9, the manufacturer 13), then the values that travel
// with the line unseen.
enum class RtField {
    WZMC00, // name
    GGXH00, // size and model
    GG0000, // size
    WZXH00, // model
    BZDW00, // package unit
    WZDW00, // measuring unit
    BZSL00, // packages
    CRKSL0, // measuring units
    CGJBZ0, // package price
    CKPFJ0, // unit price
    LSJ000, // retail price
    PH0000, // batch number
    ZJE000, // amount
    CJMC00, // manufacturer
    YXQ000, // validity (months)
    BZ0000, // remark
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    FPH000, // invoice number (application)
    FPRQ00, // invoice date (application)
    PZWH00, // approval number (application)
    SXRQ00, // expiry date (application)
    GJMC00, // country
    ZBXH00, // tender serial number (application)
    ZBQNM0, // tender period (application)
    WZID00, // item row
    WZDMID, // product
    WZSXMC, // category name
    WZLBMC,
    CJID00,
    WZJCL0, // markup
    BZBHSL, // units per package
    KL0000, // discount rate
    KCID00,
    CGJ000, // purchase price per unit of the picked batch (supplier return)
    FPDWQK, // invoice arrived: '0' no, '1' yes (supplier return)
    Count
};
inline constexpr int kRtFieldCount = int(RtField::Count);

QString rtFieldName(RtField field);
std::optional<RtField> rtFieldByName(const QString &name);
// The free field XZZD01..XZZD04 of slot 0..3.
RtField rtExtField(int slot);

struct ReturnLine
{
    std::array<QString, kRtFieldCount> values;

    QString &operator[](RtField f) { return values[size_t(f)]; }
    const QString &operator[](RtField f) const { return values[size_t(f)]; }
    bool operator==(const ReturnLine &other) const = default;
};
