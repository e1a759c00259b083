#pragma once

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class SqlSession;

// The rows of a template's master or grid statement, read at once, with a current row
// that the renderer moves, and a filter (the grid's rows of one master row).
class TemplateQuery
{
public:
    QString sql; // as run, with "?" for the bound values
    QVariantList values;
    QStringList fields;
    QList<QMetaType> types;
    QList<QVariantList> rows;

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // Rows passing the filter; the current row counts among them.
    int rowCount() const { return int(m_visible.size()); }
    bool eof() const { return m_pos >= m_visible.size(); }
    void first() { m_pos = 0; }
    void next();
    // Whether a row follows the current one.
    bool hasNext() const { return m_pos + 1 < m_visible.size(); }
    int position() const { return int(m_pos); }
    void setPosition(int position) { m_pos = position; }

    // Field names compare without regard to letter case; -1 when there is none.
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    QMetaType fieldType(const QString &field) const;
    QVariant value(const QString &field) const; // of the current row; null at the end
    QVariant value(int field) const;

    // Keeps the rows whose field equals the value (texts, dates and numbers only; any
    // other kind of field keeps every row); the first of them becomes current.
    void filterTo(const QString &field, const QVariant &value);
    void clearFilter();

private:
    bool m_open = false;
    QList<int> m_visible;
    qsizetype m_pos = 0;
};

// Runs a statement with its bound values and reads every row; throws DbError.
using TemplateRunner = std::function<TemplateQuery(const QString &sql, const QVariantList &values)>;

// Statements of the program's own (document prints) run on the main session: inside
// the caller's transaction when one is open, never ending it.
TemplateRunner sessionRunner(SqlSession &session);

// Statements stored in the template tables run apart from the caller's session and
// transaction: as the report role, which may only read (the data module's report
// session when mainSession is its main one, else a connection of this runner's own),
// each in a read-only transaction of its own that is rolled back, cut off after a time
// limit, and refused unless it is exactly one query, which the server gets as one
// statement of the extended protocol (SqlSession::selectStored).
class ReadOnlyRunner
{
public:
    explicit ReadOnlyRunner(SqlSession &mainSession, int timeoutMs = 60000);
    ~ReadOnlyRunner();
    TemplateQuery run(const QString &sql, const QVariantList &values);
    TemplateRunner runner();
    // The session the statements run on; opened when needed. Throws DbError.
    SqlSession &session();

private:
    SqlSession &m_main;
    int m_timeoutMs;
    std::unique_ptr<SqlSession> m_own;
};

// The value as the template prints it: numbers in their shortest form, dates as
// YYYY.MM.DD, texts as they are.
QString templateValueText(const QVariant &value);
