#pragma once

#include "documents/DocumentFlow.h"

#include <QDate>
#include <QHash>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

// The document lists of the confirmation and audit windows of every kind and the lines
// under them. Every statement keeps its ORDER BY on its last line, which the grid's
// sort markers replace.

// The dates of a list as the query takes them ('YYYYMMDD'): an end before the start is
// swapped, so both orders list the same documents (the pickers keep what they show).
struct DocumentListDates
{
    QString start;
    QString end;
};
DocumentListDates ListQueryDates(const QDate &start, const QDate &end);

struct DocumentListQuery
{
    QString sql;
    QVariantList params;
};

// The statement marked to be planned for its values every run (SqlSession::customPlans):
// for the lists over a range of dates, a "like ?" or an optional filter, whose best plan
// for a day is not that for years.
DocumentListQuery CustomPlanned(DocumentListQuery query);

// A read-only document list whose stock-in date (RKRQ00) the confirmer may change for
// the next confirmation in site variant "3". The chosen date lives in the list only,
// kept per document so that re-sorting keeps it; reading the list anew forgets it.
class DocumentListModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit DocumentListModel(QObject *parent = nullptr);

    // Runs the list on the main session and forgets the chosen dates. Throws DbError,
    // leaving the list as it was.
    void read(const DocumentListQuery &query);
    void clear() override;

    // The document of a row (of this model); an empty one (id 0) outside the rows.
    FlowDocument document(int row) const;
    qint64 documentId(int row) const;
    // The row showing a document; -1 when none does.
    int rowOfDocument(qint64 docId) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Rows of reversed documents (CXBZ00 other than 'Z') in red, as the correction windows
    // show them.
    void setMarkReversed(bool on) { m_markReversed = on; }
    // Only the stock-in date takes a value, and only on a row with a document number.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString text(int row, const QString &field) const;

    QHash<qint64, QString> m_chosenDates;
    bool m_markReversed = false;
};

// Document lines read only, a reversed line (CXBZ00 other than 'Z') in red.
class ReversedLinesModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// Red for a row of a query whose CXBZ00 is not 'Z'; nothing for other rows and roles.
QVariant ReversedRowForeground(const QSqlQueryModel &model, const QModelIndex &index, int role);
