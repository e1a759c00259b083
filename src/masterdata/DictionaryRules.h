#pragma once

#include "masterdata/DictionaryRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbError;
class SqlSession;

// The rules the small-dictionary windows share, without widgets: proposed codes, the
// row check before saving, the blank row Enter leaves behind, saving and the owning
// department's condition.

// The messages and captions the windows share.
inline constexpr char16_t kSaveFailed[] = u"数据出错,可能是数据重复.*";
inline constexpr char16_t kDeleteFailed[] = u"删除出错.*";
inline constexpr char16_t kUnsavedQuestion[] = u"还未保存,您真的要退出吗？";

// A new row's code: first when the list is empty, otherwise the last row's code
// increased (IncNumberText), cut to the field's width (width 0: not cut). A code that is
// not a number is proposed again unchanged.
QString ProposeDictionaryCode(bool empty, const QString &lastCode, const QString &first,
                              int width);

// A field that must not be empty: the warning is message when given, otherwise the
// label (the field name without one) followed by "不能为空!". The cursor goes to
// cursorField when given, otherwise to the field.
struct RequiredField
{
    QString field;
    QString label;
    QString message;
    QString cursorField;

    QString warning() const;
};

// The row check of a dictionary: its required fields in grid order, and the field
// whose trimmed values must not repeat, warned as repeatCaption + the value in double
// quotes + "重复!".
struct DictionaryCheck
{
    QList<RequiredField> required;
    QString codeField;
    QString repeatCaption = QStringLiteral("编码");
};

// Where a check failed: the row of the model, the field to put the cursor on, the
// warning to show.
struct DictionaryRowFailure
{
    int row = -1;
    QString field;
    QString message;
};

// The index of the first text that occurs again later (what FindDuplicateText finds,
// in one pass over long lists); -1 when every text is unique.
qsizetype firstRepeatedText(const QStringList &texts);

// ValidateDictionaryRows: the rows given (the model's rows the grid shows, in its
// order), every one of them, unchanged rows too: the first empty required field, or
// else the first code that occurs twice (the cursor then goes to the first row with it).
std::optional<DictionaryRowFailure> ValidateDictionaryRows(const DictionaryRowModel &rows,
                                                           const QList<int> &shown,
                                                           const DictionaryCheck &check);

// Whether the row is the blank one Enter leaves behind: a new row whose field (the
// name, as a rule) is empty after trimming.
bool isBlankRow(const DictionaryRowModel &rows, int row, const QString &field);

// One save: the pending changes in one transaction, committed, then taken as stored.
// Throws DbError with everything rolled back and still pending.
void SaveDictionaryRows(SqlSession &db, DictionaryRowModel &rows,
                        const DictionaryStatements &statements);

// SaveDictionaryRows with its failure shown: the error dialog "错误" with message and the
// database's text as details (kept as the details of the next error dialog too).
// Returns whether the rows were stored.
bool SaveDictionaryRowsOrShow(SqlSession &db, DictionaryRowModel &rows,
                              const DictionaryStatements &statements,
                              const QString &message = QString::fromUtf16(kSaveFailed));
// A refused save or deletion: the error dialog "错误" with message, the error's text as
// details.
void ShowDictionaryError(const QString &message, const DbError &error);

// The owning department's condition of a dictionary list (WZ_WZLBSCQYBMXZ for the
// categories, WZ_WZSCCJGHDWSFBMXZ for suppliers and manufacturers): appended to sql
// and params when deptId is set. zeroIsNone counts an owner 0 as none.
void addOwnerCondition(QString &sql, QVariantList &params, std::optional<qint64> deptId,
                       const QString &column = QStringLiteral("BMBH00"), bool zeroIsNone = false);

// The login department when the parameter (read through GetCS, default "N") is "Y".
std::optional<qint64> restrictingDepartment(const QString &parameter);

// The text cut to the width (0: not cut).
QString cutToWidth(const QString &text, int width);

// Pinyin and wubi initials of a name (SP_WZ_GETPYWB), each cut to width. Throws DbError.
struct NameInitials
{
    QString py;
    QString wb;
};
NameInitials nameInitials(SqlSession &db, const QString &name, int width);
