#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "masterdata/MaterialStore.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class SqlSession;
struct WzParameters;

// The rules of the material dictionary editor that need no window: its columns, its
// lookups, the defaults of a new row and what its buttons may do in each mode.

inline constexpr char16_t kMaterialEditorCaption[] = u"消耗品品名字典维护";

// Field names of the editor's grid.
namespace MaterialField {
inline const QString ZTBZ00 = QStringLiteral("ZTBZ00");
inline const QString WZDMBM = QStringLiteral("WZDMBM");
inline const QString WZMC00 = QStringLiteral("WZMC00");
inline const QString BZDW00 = QStringLiteral("BZDW00");
inline const QString JLDW00 = QStringLiteral("JLDW00");
inline const QString BZBHSL = QStringLiteral("BZBHSL");
inline const QString RKDJ00 = QStringLiteral("RKDJ00");
inline const QString CKDJ00 = QStringLiteral("CKDJ00");
inline const QString LSJ000 = QStringLiteral("LSJ000");
inline const QString SCCJZW = QStringLiteral("SCCJZW");
inline const QString GHDWMC = QStringLiteral("GHDWMC");
inline const QString ZBXH00 = QStringLiteral("ZBXH00");
inline const QString SFLBMC = QStringLiteral("SFLBMC");
inline const QString AUTOSF = QStringLiteral("AUTOSF");
inline const QString XMMC00 = QStringLiteral("XMMC00");
inline const QString ZBDW00 = QStringLiteral("ZBDW00");
inline const QString ZBDJ00 = QStringLiteral("ZBDJ00");
inline const QString GZHC00 = QStringLiteral("GZHC00");
inline const QString TSFWN0 = QStringLiteral("TSFWN0");
} // namespace MaterialField

// The grid's columns in their design order, with the site's captions and visibility:
// markup by WZ_SFXSJCL, number by site variant "6", the free attributes by their
// captions; prices in the price format.
QList<WzGridColumn> MaterialEditorColumns(const WzParameters &params, const QString &priceFormat);

// The check-box fields and their checked and unchecked values.
struct CheckField
{
    QString field;
    QString checked;
    QString unchecked;
};
QList<CheckField> MaterialCheckFields();

// The most characters a typed field takes (the width of its column in the database);
// 0 for fields without a limit.
int MaterialFieldWidth(const QString &field);

// Whether the field is a free attribute (XZZD01 to XZZD04) that takes digits only.
bool isDigitsOnlyField(const QString &field, const WzParameters &params);
// A typed character that a digits-only attribute drops: a blank or a Latin letter.
bool digitsOnlyRefuses(QChar c);
inline constexpr char16_t kDigitsOnlyMessage[] = u"只能输入数字";

// The lookup columns, which open their lookup instead of taking typed text.
bool isLookupField(const QString &field);
// A character that opens a lookup column's lookup: a blank, a digit or a Latin letter.
bool opensCellLookup(QChar c);
// The column Enter goes to after a pick in a lookup column.
QString afterLookupField(const QString &field);

// The lookups over the grid's cells.
TQueryOption ManufacturerLookup(std::optional<qint64> deptId);
TQueryOption SupplierLookup();
TQueryOption ChargeCategoryLookup();
// The charge items of the row's charge category (by the category's number), or every
// charge item when the row has no category or it is not found. Throws DbError.
TQueryOption ChargeItemLookup(SqlSession &db, const QString &chargeCategoryId);
// What a pick of a lookup puts into the row: (field, value) pairs; empty when nothing
// was picked. values is the lookup's result row, text its edit's text.
QList<QPair<QString, QString>> lookupPickValues(const QString &field, const QStringList &values,
                                                const QString &text);

// The unit names of the unit pick list, by name. Throws DbError.
QStringList loadUnitNames(SqlSession &db);

// The values of a row appended by "增加(&A)" or by Enter past the last column.
MaterialValues newMaterialRow(const QString &level1Name, const QString &code);

// The editor's modes.
enum class MaterialMode { Browse, Add, Edit };
QString materialModeText(MaterialMode mode);

// Which of the void and restore buttons the validity filter allows in browse mode
// ("正常" void, "作废" restore, "全部" neither), and after a click on a row (a valid
// row void, a voided one restore).
struct VoidRestore
{
    bool voidEnabled = false;
    bool restoreEnabled = false;
};
VoidRestore voidRestoreForFilter(const QString &validity);
VoidRestore voidRestoreForRow(bool hasRows, const QString &rowValidity);

// The validity combo's entries and their values.
QStringList validityCaptions();
QString validityValue(int index);
