#pragma once

#include <QString>

#include <array>
#include <optional>

class QSqlRecord;

// The fields of a purchase-plan line as the plan windows hold it (VW_WZ_CGJHMX). The
// lines grid of every plan window finds its columns here by field name.
enum class PlanField {
    CGMXID, // line id; empty for a line not yet stored
    CGJHDH, // the plan
    WZID00, // item row
    WZMC00, // material name
    WZSXMC, // category name
    WZLBMC, // detailed category name
    WZGG00, // size
    WZXH00, // model
    GGXH00, // size and model together
    WZDW00, // package unit
    JHSL00, // planned quantity
    SGSL00, // quantity actually bought
    CGDJ00, // price of one package
    JHCGJE, // planned amount, quantity x price
    GYSMC0, // supplier name
    GHDWID, // supplier id
    SCCJZW, // manufacturer name
    SCCJID, // manufacturer id
    ZBXH00, // tender number
    ZBQNM0, // tender period
    KCZSL0, // stock in packages when the material was picked
    BZ0000, // remark
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    Count
};

inline constexpr int kPlanFieldCount = int(PlanField::Count);

// The column name of the field ("JHSL00").
QString planFieldName(PlanField field);
// The field of a column name, letter case ignored.
std::optional<PlanField> planFieldByName(const QString &name);
// Whether the field holds a number (quantities, prices, amounts, ids).
bool isNumericPlanField(PlanField field);

// One line. Every value is text as the grid shows it: numbers as decimal texts, ids as
// digits; an empty text is an empty cell.
struct PlanLine
{
    std::array<QString, kPlanFieldCount> values;

    QString &operator[](PlanField f) { return values[size_t(f)]; }
    const QString &operator[](PlanField f) const { return values[size_t(f)]; }
    bool operator==(const PlanLine &) const = default;

    // The line of a read of VW_WZ_CGJHMX (or any record with these column names);
    // fields the record lacks stay empty, NULL gives an empty text.
    static PlanLine fromRecord(const QSqlRecord &record);
};
