/*
 * Turns the pending rows of a dictionary into a checked, stored list. The check looks at the model
 * through the row indexes the caller hands in and reports one failure as a row, a field and a
 * warning. Saving doesn't run the check, so a caller has to do that first. SaveDictionaryRows lets
 * a DbError out to callers with their own recovery, while SaveDictionaryRowsOrShow turns it into a
 * dialog and false. The last error text is shared through handOff().
 */
#include "masterdata/DictionaryRules.h"

#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString cutToWidth(const QString &text, int width)
{
    return width > 0 && text.size() > width ? text.left(width) : text;
}

QString ProposeDictionaryCode(bool empty, const QString &lastCode, const QString &first,
                              int width)
{
    // lastCode isn't used when empty is true, so the caller may pass whatever it read for a
    // missing row.
    return cutToWidth(empty ? first : IncNumberText(lastCode), width);
}

QString RequiredField::warning() const
{
    if (!message.isEmpty())
        return message;
    return (label.isEmpty() ? field : label) + u"不能为空!"_s;
}

qsizetype firstRepeatedText(const QStringList &texts)
{
    // From the end: the smallest index whose text comes again later, in one pass.
    QSet<QString> later;
    later.reserve(texts.size());
    qsizetype first = -1;
    // For A, B, A, B the pass notes the last B and A, then sets first to 1 and finally to 0.
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        if (later.contains(texts[i]))
            first = i;
        else
            later.insert(texts[i]);
    }
    return first;
}

std::optional<DictionaryRowFailure> ValidateDictionaryRows(const DictionaryRowModel &rows,
                                                           const QList<int> &shown,
                                                           const DictionaryCheck &check)
{
    QStringList codes;
    codes.reserve(shown.size() + 1);
    for (int row : shown) {
        for (const RequiredField &r : check.required) {
            if (rows.value(row, r.field).trimmed().isEmpty())
                return DictionaryRowFailure {row, r.cursorField.isEmpty() ? r.field : r.cursorField,
                                             r.warning()};
        }
        // codes[i] belongs to shown[i]; the repeat found below is mapped back to its row that way.
        codes << rows.value(row, check.codeField).trimmed();
    }
    if (check.codeField.isEmpty())
        return std::nullopt;
    // Empty codes count as texts too: two of them are a repeat, unless codeField is also a
    // required field and has stopped the check above.
    const qsizetype repeated = firstRepeatedText(codes);
    if (repeated < 0)
        return std::nullopt;
    return DictionaryRowFailure {shown.value(int(repeated), -1), check.codeField,
                                 check.repeatCaption + u'"' + codes[repeated] + u"\"重复!"_s};
}

bool isBlankRow(const DictionaryRowModel &rows, int row, const QString &field)
{
    return row >= 0 && row < rows.rowCountOf()
        && rows.row(row).state == DictionaryRowModel::RowState::Inserted
        && rows.value(row, field).trimmed().isEmpty();
}

void SaveDictionaryRows(SqlSession &db, DictionaryRowModel &rows,
                        const DictionaryStatements &statements)
{
    Transaction transaction(db);
    // applyUpdates leaves the model's pending marks alone, so a throw here or in the commit skips
    // commitUpdates and the same changes can be tried again.
    rows.applyUpdates(db, statements);
    transaction.commit();
    rows.commitUpdates();
}

bool SaveDictionaryRowsOrShow(SqlSession &db, DictionaryRowModel &rows,
                              const DictionaryStatements &statements, const QString &message)
{
    try {
        SaveDictionaryRows(db, rows, statements);
        return true;
    } catch (const DbError &e) {
        ShowDictionaryError(message, e);
        return false;
    }
}

void ShowDictionaryError(const QString &message, const DbError &error)
{
    handOff().LastDbError = error.serverTextOrMessage();
    ShowErrorDialog(u"错误"_s, message, handOff().LastDbError);
}

void addOwnerCondition(QString &sql, QVariantList &params, std::optional<qint64> deptId,
                       const QString &column, bool zeroIsNone)
{
    if (!deptId)
        return;
    // The text starts with "and", so sql must already have its where clause, and params must hold
    // the values of just the placeholders before this one.
    sql += zeroIsNone ? u" and (%1 = ? or coalesce(%1, 0) = 0)"_s.arg(column)
                      : u" and (%1 = ? or %1 is null)"_s.arg(column);
    params << *deptId;
}

std::optional<qint64> restrictingDepartment(const QString &parameter)
{
    if (GetCS(parameter, u"N"_s) != u"Y"_s)
        return std::nullopt;
    return session().DeptId;
}

NameInitials nameInitials(SqlSession &db, const QString &name, int width)
{
    NameInitials result;
    QSqlQuery q = db.select(u"select py, wb from SP_WZ_GETPYWB(?)"_s, {name});
    // Without a result row both initials stay empty.
    if (q.next()) {
        result.py = cutToWidth(q.value(0).toString().trimmed(), width);
        result.wb = cutToWidth(q.value(1).toString().trimmed(), width);
    }
    return result;
}
