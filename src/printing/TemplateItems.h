#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

// The items of a print template as the template tables hold them; lengths in tenths of
// a millimetre from the paper's top-left corner, font sizes in points, colours with red
// in the low byte.

struct TemplateFont
{
    QString name;
    int size = 9;
    bool bold = false;
    bool italic = false;
    int color = 0;
};

// The style text of the tables: first character "1" bold, second "1" italic.
void readFontStyle(const QString &style, TemplateFont *font);

struct TxxLabel
{
    QString Name; // F_NameEG + "Design"
    QString Caption;
    QString Field;
    bool Printed = false;
    TemplateFont Font;
    int HAlign = 0; // 0 left, 1 right, 2 centre
    int VAlign = 2; // 0 top, 1 bottom, else centred
    bool Disperse = false;
    bool MulLine = false;
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    bool Visible = false;
};

struct TxxEdit
{
    QString Name;
    int Sequence = 0;
    QString Text; // left empty
    QString Field;
    bool Printed = false;
    TemplateFont Font;
    int HAlign = 0;
    int VAlign = 2;
    bool Disperse = false;
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    bool Visible = false;
};

struct TxxDate
{
    QString Name;
    int Sequence = 0;
    QString Text;
    QString Field;
    bool Printed = false;
    TemplateFont Font;
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    bool Visible = false;
};

struct TxxLine
{
    QString Name;
    int Color = 0;
    bool Printed = false;
    int Left = 0;
    int Top = 0;
    int Length = 0;
    int Direction = 0; // 1 to the right, else downwards
    int Thickness = 0;
    bool Visible = false;
};

struct TGridHead
{
    QString Caption;
    bool Merged = false;
};

// One totals row of a column: the text of F_ColDataName for it, the count, the sum.
struct TotalsCell
{
    QString Text;
    qint64 Count = 0;
    double Sum = 0;
    // The most decimals of the cells summed: the sum is printed with as many.
    int Decimals = 0;
};

struct TxxGridCol
{
    QList<TGridHead> Heads;
    QString Field;
    int Align = 0;
    int PageType = 0; // 0 page totals, 1 grand total, 2 both
    int DataType = 0; // 0 text or total expression, 1 count, 2 sum
    TotalsCell Totals[2]; // 0 page totals, 1 grand total
    int Width = 0;
    bool Visible = false;
    bool Printed = false;
    bool Fixed = false;
    bool Loaded = false; // a row of the table stood at this position
};

struct TSqlParam
{
    QString Name;
    int EditType = 0;
    int ValueType = 0;
    QString ComboStr;
    QString DisplayText;
    QVariant Value;
};

struct TSqlParamList
{
    int Sequence = 0;
    int ParamId = 0;
    TSqlParam Param;
};

struct TxxGrid
{
    int Sequence = 0;
    QString Name;
    QString Sql;
    QList<TSqlParam> Params;
    int Pack = 0;
    QString MasterField;
    int FixRows = 0;
    int Rows = 0;
    int FixColor = 0xFFFFFF;
    int DetailColor = 0xFFFFFF;
    int LineColor = 0;
    bool Visible = false;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int FixHeight = 0;
    int DetailHeight = 0;
    TemplateFont Font1; // captions
    TemplateFont Font2; // detail rows
    bool PrintHeader = false;
    bool PrintDetail = false;
    bool PrintColor = false;
    bool PrintVLine = false;
    bool PrintHLine = false;
    int Interval = 0;
    int BorderWidth = 0; // F_BorderStyle x 3
    int BorderColor = 0;
    bool FillAll = false;
    QList<TxxGridCol> Columns;
    int FirstColumn = 0; // the current column window
    int LastColumn = 0;
    bool HasPageTotals = false;
    bool HasGrandTotal = false;
    int ReservedRows = 0;

    // The caption levels every column has after padding.
    int levels() const;
    // The column that marks groups: not visible, first caption level containing
    // "打印横线"; the last such column; -1 when there is none.
    int groupMarkerColumn() const;
};

// The colours of the tables (red in the low byte) as a colour.
QColor templateColor(int value);
// The horizontal alignment codes of the tables: 1 right, 2 centre, anything else left.
Qt::Alignment templateHAlign(int align);
