#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class SqlSession;

// The requisition numbers an out-document names (KSQLDH): one number, or numbers
// separated by commas with or without surrounding parentheses; empty and "0" name none.
// Nothing (nullopt) for any other text.
std::optional<QList<qint64>> ParseRequisitionNumbers(const QString &text);
// "单据的请领单号[…]无效！"
QString InvalidRequisitionNumbersMessage(const QString &text);

// The requisitions the document names record it as their issuing document, in the open
// transaction. Throws DbError (InvalidRequisitionNumbersMessage) for a text that names
// no numbers, before anything is written.
void LinkRequisitions(SqlSession &db, qint64 docId, const QString &requisitions);

// Every out-document of the storeroom still entered that was made in another month
// (year and month) than the server's, of any kind, becomes '4', in a transaction of
// its own. Returns how many.
int VoidOpenOutDocumentsOfOtherMonths(SqlSession &db, qint64 storeId);
