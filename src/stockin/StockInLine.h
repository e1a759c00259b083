#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QSqlRecord;

// The fields of a stock-in line as the input grid holds them: the package view of a
// line (VW_WZ_RCKMX0). The grid's columns come first, in their design order; the
// fields after them travel with the line without a column of their own.
enum class LineField {
    FPH000, // invoice number
    PZWH00, // approval or registration number
    WZMC00, // material name
    GGXH00, // size and model together
    GG0000, // size
    WZXH00, // model
    BZDW00, // package unit
    BZSL00, // quantity in packages
    CGJBZ0, // purchase price per package
    WZJCL0, // markup
    LSJ000, // retail price per measuring unit
    ZJE000, // amount
    FPDWQK, // invoice arrival: '1' arrived, '0' not arrived, '2' not stated
    FPRQ00, // invoice date
    CJMC00, // manufacturer
    PH0000, // batch
    SCRQ00, // production date
    YXQ000, // validity in months
    SXRQ00, // expiry date
    GJMC00, // country of origin
    ZBXH00, // tender serial number
    ZBQNM0, // tender period
    QGKSMC, // requesting department
    BZ0000, // remark
    XZZD01,
    XZZD02,
    XZZD03,
    XZZD04,
    MJPH00, // sterilisation batch
    TXM000, // barcode
    ZBDW00, // tender company
    ZBDJ00, // tender price
    // without a column
    RCKMXH, // line id of a loaded line
    WZID00, // item row
    WZDMID, // product
    WZSXMC, // category name
    WZDW00, // measuring unit
    CJID00, // manufacturer id
    QGKSBH, // requesting department id
    KL0000, // discount factor
    BZBHSL, // measuring units per package
    Count
};

inline constexpr int kLineFieldCount = int(LineField::Count);
// Fields that are grid columns: everything before RCKMXH.
inline constexpr int kLineColumnCount = int(LineField::RCKMXH);

// The column name of the field ("BZSL00").
QString lineFieldName(LineField field);
// The field of a column name, letter case ignored.
std::optional<LineField> lineFieldByName(const QString &name);
// The caption the grid gives the field's column by design ("数量"); the window renames
// some of them by its parameters.
QString lineFieldCaption(LineField field);
// Columns the user never types into: they are picked or derived.
bool isDerivedLineField(LineField field);
// The three date columns, typed as digits and stored as 'YYYYMMDD'.
bool isDateLineField(LineField field);

// One line of the grid. Every value is text as the grid shows it: numbers as decimal
// texts, dates as 'YYYYMMDD', ids as digits; an empty text is an empty cell.
struct StockInLine
{
    std::array<QString, kLineFieldCount> values;

    QString &operator[](LineField f) { return values[size_t(f)]; }
    const QString &operator[](LineField f) const { return values[size_t(f)]; }
    bool operator==(const StockInLine &) const = default;

    // The line of a read of VW_WZ_RCKMX0 (or any record with these column names);
    // fields the record lacks stay empty, NULL gives an empty text.
    static StockInLine fromRecord(const QSqlRecord &record);
};

// A grid column as the window shows it: its field and its caption at that moment.
struct ColumnCaption
{
    LineField field;
    QString caption;
};
// The grid's columns with their design captions, in design order.
QList<ColumnCaption> designColumnCaptions();
