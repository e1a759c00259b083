#pragma once

#include "common/db/SqlSession.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// A read-only list of a long statement (a year of document lines), shown as soon as its
// first page arrives: the statement runs as a cursor on a reading connection of the
// model's own, the first page is read at once and the rest a page at a time, as the grid
// scrolls (canFetchMore / fetchMore) and, while the program waits for input, in the
// background, so that the cursor's transaction ends within seconds and the totals that
// need every row come soon. The rows and their order are those of the statement; the
// values are read as QSqlQueryModel reads them (numbers as text).
//
// A statement read while the main session is inside a transaction runs on the main
// session and is read whole, so that it sees the transaction's own work as before.
class PagedQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kFirstPageRows = 500;
    static constexpr int kPageRows = 2000;

    explicit PagedQueryModel(QObject *parent = nullptr);
    ~PagedQueryModel() override;

    // Rows of the first page and of every later one (tests use small pages).
    void setPageRows(int first, int later);
    // Whether the rest is read in the background once the first page is shown (on).
    void setReadAhead(bool on) { m_readAhead = on; }

    // Runs the statement (values bound as the session binds them, planned for them) and
    // reads its first page. Throws DbError, leaving the list empty.
    void read(SqlSession &main, const QString &sql, const QVariantList &params = {});
    // The same statement in another order (the grid's sort markers): sql is the
    // statement's text with the new ORDER BY. Throws DbError.
    void reread(const QString &sql);
    void clear();

    // Whether a statement was read and the list not cleared since.
    bool isActive() const { return !m_sql.isEmpty(); }
    const QString &statement() const { return m_sql; }
    const QVariantList &params() const { return m_params; }
    // Whether every row of the statement has been read (also before any read).
    bool allRead() const { return m_done; }
    // Reads the rows not read yet, at once. Throws DbError.
    void readAll();
    // The statement's fields, and a row's values under them.
    QSqlRecord record() const { return m_record; }
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // The next page; a failure is shown to the user and ends the reading.
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // Every row has been read.
    void allRowsRead();

private:
    struct Page
    {
        int first = 0;
        int rows = 0;
        QSqlQuery query;
    };

    SqlSession &reader(SqlSession &main);
    // Reads a page; true when it was the last.
    bool readPage(int rows);
    // Ends the cursor and drops the rows and the statement.
    void forget();
    void endCursor();
    void scheduleReadAhead();
    // The page holding a row, positioned on it; nullptr outside the rows.
    const Page *pageOf(int row) const;

    std::unique_ptr<SqlSession> m_reader;
    SqlSession *m_main = nullptr;
    QString m_sql;
    QVariantList m_params;
    QSqlRecord m_record;
    mutable std::vector<Page> m_pages;
    int m_rows = 0;
    int m_firstPageRows = kFirstPageRows;
    int m_pageRows = kPageRows;
    bool m_readAhead = true;
    bool m_done = true;
    bool m_cursorOpen = false;
    bool m_readAheadQueued = false;
    quint64 m_generation = 0;
};
