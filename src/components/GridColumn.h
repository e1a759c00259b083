#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

// Header roles of the grid models. A source model that is not a query model names its
// fields and their types through FieldName and FieldType (a QMetaType id) in its
// horizontal header; without them the header text is the field name and the first
// value found gives the type.
namespace GridRole {
enum : int {
    FieldName = Qt::UserRole + 0x100,
    FieldType,
    Footer, // the footer text of a grid column
    SortMarker, // the column's SortMarker as an int
};
}

// What a grid column shows at its foot.
enum class FooterKind {
    None,
    Text, // a fixed text ("合计："), or one the window sets at run time
    Count, // the number of rows shown
    Sum, // the sum of the column's field over the rows shown
};

// One column of a data grid as the window designs it. The caption may carry an upper
// caption shared by neighbouring columns, written "upper|lower" ("数量|入库").
struct WzGridColumn
{
    QString fieldName;
    QString caption;
    int width = 80;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A number format as the windows write it: "0.00", "0.0000", "#,##0.00" (decimals
    // after the point, "#" ones dropped when zero, "," for thousands). Empty: as stored.
    QString displayFormat;
    // The field holds a 'YYYYMMDD' date, shown as "YYYY.MM.DD".
    bool ymdDate = false;
    // Stored values shown as texts ("1" -> "已开单"); values without an entry show as they are.
    QList<QPair<QString, QString>> pickList;
    bool readOnly = false;
    FooterKind footerKind = FooterKind::None;
    QString footerText;
};

// Read-only columns as the list and query windows design them.
WzGridColumn ReadOnlyColumn(const QString &field, const QString &caption, int width = 80);
// Right-aligned, written in the number format (empty: as stored).
WzGridColumn NumberColumn(const QString &field, const QString &caption, int width = 70,
                          const QString &format = {});
// The display format of stored quantities: the value's decimals without its trailing
// zeros ("10.0000000000000000" shows "10", "2.50" "2.5", "0.125" "0.125"), as the
// department holdings show them; a quantity of a long scale (a division's) shows its
// decimals up to the twentieth.
QString QuantityDisplayFormat();
// A stored quantity: right-aligned, in QuantityDisplayFormat.
WzGridColumn QuantityColumn(const QString &field, const QString &caption, int width = 70);
// A 'YYYYMMDD' date shown as "YYYY.MM.DD".
WzGridColumn YmdColumn(const QString &field, const QString &caption, int width = 80);
WzGridColumn WithFooter(WzGridColumn column, FooterKind kind, const QString &text = {});
WzGridColumn HiddenColumn(WzGridColumn column, bool hide = true);
// The four free fields XZZD01 to XZZD04, hidden and read-only, titled with their names
// until a window shows the ones in use under their captions.
QList<WzGridColumn> ExtFieldColumns();

// A grid column as it stands in the grid: what layouts save and restore. id tells the
// grid's columns apart (the design position).
struct GridColumnState
{
    int id = -1;
    QString fieldName;
    QString caption;
    int width = 0;
    bool visible = true;
};

// The caption's parts: the upper caption (empty for a plain caption) and the lower one.
struct CaptionParts
{
    QString upper;
    QString lower;
};
CaptionParts splitCaption(const QString &caption);

// The stored value as the column shows it: pick-list text, "YYYY.MM.DD" for a
// 'YYYYMMDD' date, the number format, dates in the program's own separators.
QString columnDisplayText(const WzGridColumn &column, const QVariant &value);

// A decimal text ("-1234.5") written in a number format ("#,##0.00" -> "-1,234.50"),
// rounded half away from zero on its digits, never through a binary floating number.
// A text that is not a decimal number comes back unchanged.
QString formatDecimalText(const QString &number, const QString &format);
// The number of decimals a format asks for, and how many of them may be dropped.
int formatDecimals(const QString &format);

// Whether a field type holds whole numbers, or numbers at all.
bool isIntegerType(QMetaType type);
bool isNumberType(QMetaType type);
