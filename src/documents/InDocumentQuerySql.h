#pragma once

#include "common/db/SqlHelpers.h"
#include "documents/DocumentQuerySql.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <utility>

// The statements of the stock-in query windows and of the transfer-in query, built from their filters without
// touching a widget. Every value the user chose or typed is a bound parameter; the
// statement text only ever changes by which fixed conditions it carries.

// A statement and the values for its "?" placeholders, in order.
struct QueryStatement
{
    QString sql;
    QVariantList params;
};

// The filters of the stock-in query (TfrmWZ_WZRKCX).
struct StockInQueryFilter
{
    QDate startDate;
    QDate endDate;
    qint64 deptId = 0;
    // The supplier box's text; blank: every supplier.
    QString supplier;
    // RCKLX0, or "-1" for every type.
    QString type = QString::fromUtf16(kAllTypesValue);
    // Leading characters of the material code; empty: every code.
    QString categoryPrefix;
    bool showReversed = true; // 显示被冲
    bool showZero = false; // 显示0
    bool tenderOnly = false; // 只显示中标
    // The invoice filter is offered (entry 10 of StockInColumnFlags is "Y") and its
    // state: "%" every line, "0" not arrived, "1" arrived.
    bool invoiceFilter = false;
    QString invoiceState = QString::fromUtf16(kAllEntryValue);
    // WZ_SFXSWZLB is "Y": the category column shows the category, else a blank.
    bool showCategory = true;
    // The transfers in ('35') alone, the transfer-in query's; otherwise every in-type but
    // them. The supplier is then the sending department (FHBMMC as well).
    bool transfersIn = false;
};

// The flat list of lines (QueryWZRKCX), newest document first.
QueryStatement stockInLineQuery(const StockInQueryFilter &filter);
// The documents having at least one line that the flat list would show (QueryWZRKD0).
QueryStatement stockInDocumentQuery(const StockInQueryFilter &filter);
// Every line of one document, in line order (the lower grid of the document view).
QueryStatement stockInDocumentLinesQuery(qint64 docId, bool showCategory, bool transfersIn = false);

// Which date of the document the journal selects by.
enum class JournalDateKind { Confirmation = 0, Audit = 1 };

// The filters of the stock-in journal (TfrmWZ_WZRKMX).
struct StockInJournalFilter
{
    QDate startDate;
    QDate endDate;
    qint64 deptId = 0;
    JournalDateKind dateKind = JournalDateKind::Confirmation;
    // Leading characters of the supplier name, matched literally; empty: every supplier.
    QString supplier;
    // Leading characters of the material code; empty: every code.
    QString categoryPrefix;
};

// The journal (QueryWZRKMX), in order of confirmation.
QueryStatement stockInJournalQuery(const StockInJournalFilter &filter);
