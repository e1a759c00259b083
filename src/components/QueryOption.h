#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The lookup configuration a window gives its lookup edit: which table or view, which
// columns to list (with captions and widths), which columns are searched as code,
// name and initials, an extra condition, the row limit. A plain value: assigning one
// option to another copies every setting.
//
// The names are the program's own (set in code, never typed by a user); the SQL
// builder takes only plain identifiers for them. Values of the extra condition go in
// FilterParams, one per "?" of FilterStr, and are bound.
struct TQueryOption
{
    int RecordNumber = 30;
    QString TableName;
    // How many columns of FieldList are used.
    int FieldNumber = 0;
    // Four entries per column: name as written in the select list (may carry a table
    // alias, "a.WZMC00"), caption, width in pixels as decimal text, "是" for visible.
    QStringList FieldList;
    QString FilterStr;
    QVariantList FilterParams;
    QString InputFieldBM;
    QString InputFieldMC;
    QString InputFieldPYM;
    QString InputFieldWBM;
    QString MemoFieldName;
    QString ColorFieldName;
    bool DisplayMemo = false;
    bool ShowAllFields = false;
    // Typed "%" and "_" match themselves rather than standing for any text.
    bool LiteralText = false;

    // Appends one column and counts it in FieldNumber.
    void addField(const QString &name, const QString &caption, int width, bool visible = true);
    // The columns searched as code and name; the initials are searched in PYSM00 and
    // WBSM00.
    void searchIn(const QString &code, const QString &name);

    // Entries of column i (from 0) of FieldList; empty or 0 past its end.
    QString fieldName(int i) const;
    QString fieldCaption(int i) const;
    int fieldWidth(int i) const;
    bool fieldVisible(int i) const;
    // The column's name without a table alias: what follows the first ".".
    QString fieldBareName(int i) const;
    // Columns actually described: FieldNumber, but never more than FieldList holds.
    int usedFieldCount() const;
    // Whether the memo column is read and shown: DisplayMemo with a memo column named.
    bool memoShown() const;
};
