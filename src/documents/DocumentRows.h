#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

class SqlSession;

// The rows of an in- or out-document (WZ_RCK000 and its lines WZ_RCKMX0) as every store
// of one writes and reads them.

// A new in- or out-document's id from its sequence (SQ_WZ_RCK000_RCKID0).
qlonglong NewDocumentId(SqlSession &db);
// A shown document saved again in modify state, once its header is updated: its old lines
// removed, its id and trimmed shown number what the save comes to.
void ReuseShownDocument(SqlSession &db, qlonglong id, const QString &shownNumber, QString &docId,
                        QString &number);
// The stored lines of an in- or out-document as VW_WZ_RCKMX0 reads them, in line order;
// none for a text that is no id.
QList<QSqlRecord> ReadDocumentLineRows(SqlSession &db, const QString &docId);
