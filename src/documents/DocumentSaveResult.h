#pragma once

#include <QList>
#include <QString>

// What a save of an in- or out-document with its lines comes to.
struct DocumentSaveResult
{
    enum class Outcome {
        Saved,
        // The user chose to correct zero-quantity lines: nothing was written (the input
        // window then shows those lines).
        CorrectZeroLines,
        // Modify state: the document is no longer one the window may change; nothing was
        // written.
        ChangedElsewhere,
        // A database error; nothing of the document was written.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString docId;
    QString number;
    int linesSaved = 0;
    // No line was left to save: the header went too (in modify state the document).
    bool documentRemoved = false;
    QList<int> droppedRows; // zero-quantity lines left out, as rows of the input
    QString errorText; // Failed: what the database said
};
