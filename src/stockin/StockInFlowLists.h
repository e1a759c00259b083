#pragma once

#include "documents/DocumentLists.h"

#include <QString>
#include <QtGlobal>

// The document lists of the confirmation and audit windows and the lines under them.
// Every statement keeps its ORDER BY on its last line, which the grid's sort markers
// replace.

// The storeroom's entered stock-ins made in the dates (not the returns to stock, '07'),
// newest number first. RKRQ00 is the stock-in date a confirmation stores in site
// variant "3": the one chosen when the document was saved, else the server's date.
DocumentListQuery ConfirmListQuery(qint64 deptId, const DocumentListDates &dates);
// The storeroom's confirmed stock-ins made in the dates, newest number first; a
// document number (trimmed, compared as a whole) narrows them to that document.
DocumentListQuery AuditListQuery(qint64 deptId, const DocumentListDates &dates,
                                const QString &number);
// The lines of a document in the order they were saved: every column of the line view
// for the confirmation window, the audit window's own selection of them.
DocumentListQuery ConfirmLinesQuery(qint64 docId);
DocumentListQuery AuditLinesQuery(qint64 docId);
