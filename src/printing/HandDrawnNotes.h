#pragma once

#include "printing/DocumentPrintSettings.h"
#include "printing/NoteCanvas.h"

#include <QString>
#include <QtGlobal>

// The six hand-drawn notes as rows for the note frame (NoteCanvas.h), read from the
// database for one document or plan. hospital is the title's prefix (the hospital's
// short name), printDate the date of the signature row ("YYYY.MM.DD"). Throw DbError.

struct NoteTexts
{
    QString hospital;
    QString deptName; // the plan note's department
    QString printDate;

    // The session's hospital and department and the server's date.
    static NoteTexts current();
};

NoteContent StockInNote(qint64 docId, int reversal, const DocumentPrintSettings &s,
                        const NoteTexts &t);
NoteContent StockOutNote(qint64 docId, int reversal, const DocumentPrintSettings &s,
                         const NoteTexts &t);
NoteContent StockInCorrectionNote(qint64 docId, const DocumentPrintSettings &s,
                                  const NoteTexts &t);
NoteContent StockOutCorrectionNote(qint64 docId, const DocumentPrintSettings &s,
                                   const NoteTexts &t);
NoteContent PurchasePlanNote(qint64 planNo, const DocumentPrintSettings &s, const NoteTexts &t);
NoteContent LossNote(qint64 docId, const DocumentPrintSettings &s, const NoteTexts &t);
