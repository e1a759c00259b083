#pragma once

#include <QString>

#include <optional>

class SqlSession;

// The status of a document (WZ_RCK000) of any kind: its names, its reading and the
// refusal of a guarded status change.

// The status name of a document status code ("2" -> "已确认"); other codes unchanged.
QString documentStatusName(const QString &code);

// What a guarded status change says when the document is no longer in the status the
// window read it in: another workstation changed it meanwhile.
QString DocumentChangedMessage();

// An id held as text (documents and item rows have numeric ids); nothing for any other
// text, which names no row.
std::optional<qlonglong> numericId(const QString &text);

// The status of a document read at this moment; empty when there is no such document.
QString ReadDocumentStatus(SqlSession &db, const QString &docId);
// Whether the shown document may still be changed: there is one (else the user is told
// noDocument) and it is still entered, not yet confirmed (else the user is told
// confirmed).
bool ShownDocumentEntered(SqlSession &db, const QString &docId, const QString &noDocument,
                          const QString &confirmed);
