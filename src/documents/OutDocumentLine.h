#pragma once

#include <QString>

#include <array>
#include <optional>

// The fields of a stock-out line as the input window holds it: the grid's columns in
// design order (C_CKJE, the amount, is worked out and never held), then the values that
// travel with the line unseen.
enum class CkField {
    WZMC00, // material name
    WZLBMC, // category
    GJMC00, // country
    GGXH00, // size and model
    GG0000, // size
    WZXH00, // model
    WZDW00, // measuring unit
    CRKSL0, // quantity
    JCS000, // stock of the batch when it was picked
    CKPFJ0, // issue price
    C_CKJE, // amount at the issue price (worked out)
    LSJE00, // retail amount (worked out)
    WZJCL0, // markup
    LSJ000, // retail price
    CJMC00, // manufacturer
    PH0000, // batch number
    SXRQ00, // expiry date
    BZ0000, // remark
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    MJRQ00, // sterilisation date
    WZSXMC, // first-level category name
    WZID00, // item row
    KCID00, // the stock batch the line takes from
    CJID00, // manufacturer id
    BZDW00, // package unit
    CGJBZ0, // purchase price per package
    BZBHSL, // units per package
    CGJ000, // purchase price
    YXQ000, // validity months, as a loaded line had it
    Count
};
inline constexpr int kCkFieldCount = int(CkField::Count);

QString ckFieldName(CkField field);
std::optional<CkField> ckFieldByName(const QString &name);
// The extra field XZZD01..XZZD04 of slot 0..3.
CkField ckExtField(int slot);

struct OutDocumentLine
{
    std::array<QString, kCkFieldCount> values;

    QString &operator[](CkField f) { return values[size_t(f)]; }
    const QString &operator[](CkField f) const { return values[size_t(f)]; }
    bool operator==(const OutDocumentLine &other) const = default;
};
