#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

class SqlSession;

// The Excel import of the material dictionary: a sheet's rows are read, staged in
// WZ_DRGDB0 for review, checked, and saved as one product and one item row each.
// Staged rows belong to the user and workstation that imported them (ImportOwner):
// every statement here reads, changes and clears only the owner's rows. Statements
// run in the session's current transaction (opening one when none is open); the
// caller commits or rolls back. Database errors reach the caller as DbError.

// The ten columns of a staged row, in the order the sheet gives them.
enum class ImportField {
    YJFLBH, // level-2 category code
    EJFLBH, // level-3 category code
    WZMC00, // name
    WZGG00, // size
    WZDM00, // model
    DW0000, // package unit
    JLDW00, // measuring unit
    BZBHSL, // measuring units per package
    DJ0000, // price per package
    XH0000, // row number: the order of the list
};
inline constexpr int kImportFieldCount = 10;

struct ImportColumn
{
    QString field;
    QString caption;
    // Characters a text column holds; 0 for a number column.
    int width = 0;
    bool number() const { return width == 0; }
};
// The columns in their order (field names, grid captions, widths).
const QList<ImportColumn> &importColumns();
const ImportColumn &importColumn(ImportField field);

struct ImportRow
{
    // The staged row's id (DRID00); 0 for a row not staged yet.
    qint64 id = 0;
    std::array<QString, kImportFieldCount> values;

    const QString &value(ImportField f) const { return values[size_t(f)]; }
    QString &value(ImportField f) { return values[size_t(f)]; }
    bool operator==(const ImportRow &) const = default;
};

// Whose staged rows a window works on: the login user and the workstation.
struct ImportOwner
{
    qint64 userId = 0;
    QString workstation;
};
// The owner of the session: its user, and the workstation's name (its address when it
// has no name).
ImportOwner sessionImportOwner();

// The folder the file dialog opens in: "OperRecord" in the program's folder, made when
// it is missing.
QString importFolder();
// The sheet a file's rows are read from: the file's name without folder and extension
// ("D:/x/材料.xls" -> "材料").
QString importSheetName(const QString &path);

// Reads the rows of a workbook (.xlsx or .xls) from the sheet named after the file:
// the first row holds titles and is skipped, the first ten columns are taken by
// position as their texts (a text "01" stays "01", a number 101 reads "101"), later
// columns are ignored and rows without any value skipped. On failure *error says why
// (the file cannot be read, it has no such sheet, a number column holds something
// else, a text is longer than its column holds) and nothing is returned.
QList<ImportRow> readImportSheet(const QString &path, QString *error);

// Replaces the owner's staged rows with these, in their order.
void stageImportRows(SqlSession &db, const ImportOwner &owner, const QList<ImportRow> &rows);
// The owner's staged rows, by row number (then as staged).
QList<ImportRow> loadStagingRows(SqlSession &db, const ImportOwner &owner);
// Writes a staged row's values back (by its id, only the owner's row).
void updateStagingRow(SqlSession &db, const ImportOwner &owner, const ImportRow &row);
// Removes the owner's staged rows.
void clearStagingRows(SqlSession &db, const ImportOwner &owner);

// A row the checks refuse: its position in the list, the column in question and the
// message.
struct ImportCheckFailure
{
    int row = -1;
    ImportField field = ImportField::YJFLBH;
    QString message;
};
// ValidateImportRows: the rows in list order, each through the checks in turn (values
// trimmed): level-2 code, level-3 code, name, size and package unit filled, and a
// level-2 category whose code begins with the row's level-2 code. The first failure
// is returned.
std::optional<ImportCheckFailure> ValidateImportRows(SqlSession &db, const QList<ImportRow> &rows);

// The prices an import stores for a sheet price and units per package: the package
// price RKDJ00 is the sheet's price, the unit price CKDJ00 that price divided by the
// units per package (unrounded), or the price itself when the units are empty or
// below 1.
struct ImportPrices
{
    QString RKDJ00;
    QString CKDJ00;
};
ImportPrices importPrices(const QString &price, const QString &unitsPerPackage);

// Stores every row as a product of the storeroom deptId and its item row, in list
// order, with codes numbered on within each category, then removes the rows from the
// owner's staging. Returns the codes given, in list order.
QStringList saveImportRows(SqlSession &db, const ImportOwner &owner, const QList<ImportRow> &rows,
                           qint64 deptId);
