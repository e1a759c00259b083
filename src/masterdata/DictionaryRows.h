#pragma once

#include "common/text/HisPublic.h"
#include "masterdata/MaterialStore.h"
#include "masterdata/TextRowTable.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class SqlSession;

// The rows of a small dictionary as its grid edits them: read once, then every change
// (a typed value, an appended or inserted row, a deleted row) waits in the model until
// the window saves. Saving runs the dictionary's three statements, one per changed
// row, in the caller's transaction; the model takes the changes as stored only when
// the caller has committed (commitUpdates), so a failed save leaves them all pending.
//
// Values are texts by upper-case field name, empty for NULL. The statements name their
// values as parameters: ":FIELD" is the row's current value, ":OLD_FIELD" the value the
// row had when it was read or last stored (a new row's current one).
//
//   insert into BM_WZGHDW (GHDWID, GHDWBH, ...) values
//       (coalesce(:GHDWID, nextval('SQ_BM_WZGHDW_GHDWID')), :GHDWBH, ...) returning GHDWID
//   update BM_WZGHDW set GHDWBH = :GHDWBH, ... where GHDWID = :OLD_GHDWID
//   delete from BM_WZGHDW where GHDWID = :OLD_GHDWID
//
// An insert that returns its key (keyField) gives the new row its id, so that the row
// can be changed again before the list is read anew.
struct DictionaryStatements
{
    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString keyField;
};

// What a statement that changes no row, or more than one, means: the row was changed
// or deleted by someone else since it was read.
inline constexpr char16_t kRowChangedMessage[] = u"数据已被其他用户修改或删除，请刷新后重试！";

// A statement text with ":NAME" parameters turned into "?" placeholders, and the names
// in their order. Quoted texts, quoted names and "::" casts are left alone.
struct NamedStatement
{
    QString sql;
    QStringList names;
};
NamedStatement parseNamedStatement(const QString &sql);

class DictionaryRowModel : public TextRowTable
{
    Q_OBJECT
public:
    enum class RowState { Stored, Modified, Inserted };
    struct Row
    {
        QHash<QString, QString> values;
        // The values as read or last stored; what ":OLD_" parameters take.
        QHash<QString, QString> stored;
        RowState state = RowState::Stored;
        // Appended by the grid's own keys and not touched since: dropped when the cursor
        // leaves it.
        bool pristine = false;
    };

    explicit DictionaryRowModel(QObject *parent = nullptr);

    // Reads the rows of a statement and drops every pending change; the fields are the
    // statement's columns. Throws DbError, leaving the rows as they were.
    void load(SqlSession &db, const Statement &statement);
    // Reads the last statement again.
    void reload(SqlSession &db);
    // Reads the last statement again, ordered by the sort markers (none: unordered).
    void resort(SqlSession &db, const QList<GridSortColumn> &columns);
    const Statement &statement() const { return m_statement; }
    // Drops the rows and forgets the statement (a closed list).
    void close();
    bool isOpen() const { return m_open; }

    int rowCountOf() const { return int(m_rows.size()); }
    const Row &row(int r) const { return m_rows.at(r); }
    QString value(int row, const QString &field) const;

    // A value set by the program (defaults of a new row, a lookup's pick).
    void setValue(int row, const QString &field, const QString &value);
    // A value typed by the user: the field's text hook (initials) runs first.
    void typeValue(int row, const QString &field, const QString &text);
    // What a typed value of the field becomes; the hook may also set other fields of
    // the row (the initials of a name).
    using TextHook = std::function<QString(int row, const QString &text)>;
    void setTextHook(const QString &field, TextHook hook);

    int appendRow(const QHash<QString, QString> &values, bool pristine = false);
    int insertRowAt(int row, const QHash<QString, QString> &values, bool pristine = false);
    // Removes a row: a stored row waits as a deletion until the next save, a new one
    // simply goes.
    void removeRowAt(int row);

    bool hasPendingChanges() const;
    int pendingDeletions() const { return int(m_deleted.size()); }
    // Every pending change undone: new rows go, changed rows take their stored values,
    // deleted rows come back.
    void cancelUpdates();
    // Runs the statement of every pending change in the session's transaction: the
    // deletions, then the changed rows, then the new ones in row order. A statement that
    // changes no row or more than one throws DbError(kRowChangedMessage). Throws
    // DbError; the model stays as it was either way.
    void applyUpdates(SqlSession &db, const DictionaryStatements &statements);
    // After the commit of applyUpdates: the changes count as stored, new rows keep the
    // keys their inserts returned.
    void commitUpdates();

    // The most characters a typed field takes (0: no limit).
    void setFieldWidth(const QString &field, int width) { m_widths.insert(field.toUpper(), width); }
    int fieldWidth(const QString &field) const { return m_widths.value(field.toUpper()); }

    int rowCount(const QModelIndex &parent = {}) const override;

Q_SIGNALS:
    // A row changed by typing, a pick or a default (not by reading or saving).
    void rowEdited(int row);

protected:
    QString textAt(int row, const QString &field) const override;
    // A typed value cut to the field's width; one that leaves the value as it was
    // changes nothing.
    bool typeText(int row, const QString &field, const QString &text) override;

private:
    // key: receives the first value the statement returns.
    void runStatement(SqlSession &db, const QString &sql, const Row &row, QString *key);
    void touch(int row);

    Statement m_statement;
    bool m_open = false;
    QList<Row> m_rows;
    // The rows as read or last stored, for cancelUpdates.
    QList<Row> m_storedRows;
    QList<Row> m_deleted;
    // Keys returned by the inserts of the last applyUpdates, by row.
    QHash<int, QString> m_newKeys;
    QString m_newKeyField;
    QHash<QString, int> m_widths;
    QHash<QString, TextHook> m_hooks;
};
