#pragma once

#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"

#include <QDate>
#include <QList>
#include <QString>

class SqlSession;

// A document of an out-document list (stock-out, transfer), as the status changes need
// it.
struct OutDocument
{
    qint64 id = 0;
    QString number; // RCKDH0, trimmed
    QString typeName; // RCKBMC, trimmed
    QString remark; // BZ0000
    QString requisitions; // KSQLDH
    QString receiver; // SHBMBH
    QString applicant; // CGYGBH
};

// The lists of the stock-out confirmation, audit and query windows: the out-documents
// they show (never losses '27', transfers out '36' or documents for the receiver
// 11111), the receivers that fill their receiver boxes, and the query's lines. Every
// statement binds its values and keeps its ORDER BY on its last line.

// The receiver box's value for every receiver.
inline constexpr char16_t kAllReceiversConfirm[] = u"999999999";
inline constexpr char16_t kAllReceiversAudit[] = u"-1";

// The receivers of the storeroom's out-documents in a status ('1' entered or '2'
// confirmed), by their code; after "全部" (confirmation) when there is any, or after
// "所有科室" (audit) always.
QList<ComboEntry> ConfirmReceiverEntries(SqlSession &db, qint64 storeroom);
QList<ComboEntry> AuditReceiverEntries(SqlSession &db, qint64 storeroom);

// The storeroom's entered out-documents made in the dates (as given, not reordered),
// for one receiver or all (kAllReceiversConfirm), newest number first.
DocumentListQuery StockOutConfirmList(qint64 storeroom, const QString &receiver, const QDate &start,
                                     const QDate &end);
// The storeroom's confirmed out-documents made in the dates, for one receiver or all
// (kAllReceiversAudit), optionally of one document number, newest number first.
DocumentListQuery StockOutAuditList(qint64 storeroom, const QString &receiver, const QDate &start,
                                   const QDate &end, const QString &number);
// The lines of a document in line order.
DocumentListQuery StockOutLines(qint64 docId);

// What the query window lists.
struct StockOutQueryFilter
{
    qint64 storeroom = 0;
    QDate start; // confirmation dates; swapped when the end is first
    QDate end;
    QString type = QStringLiteral("-1"); // RCKLX0, "-1" every type
    QString categoryPrefix; // the material code starts with it; empty: every material
    bool showReversed = false;
    bool showZero = false;
    bool transfers = false; // the transfers out ('36') alone, whatever the type says
};
// The lines of the storeroom's out-documents confirmed in the dates (whatever status
// they reached since), newest document first.
DocumentListQuery StockOutQueryLines(const StockOutQueryFilter &filter);
// The out-types the query offers: "全部" ("-1"), then the valid out-types but transfers
// out.
QList<ComboEntry> StockOutQueryTypes(SqlSession &db);
