#pragma once

#include <QString>

#include <functional>

struct RecordedDocument;

// Pages to print, counted from 1, both ends included; empty when the end lies before
// the start.
struct PageRange
{
    int first = 1;
    int last = 0;
    bool isEmpty() const { return last < first; }
};

// The range moved into 1 .. pageCount (each end to the nearest page); an end before
// the start stays empty.
PageRange clampPageRange(int first, int last, int pageCount);
// A typed range: "5-12" the pages 5 to 12, "3" page 3, an empty text every page; a
// number that cannot be read counts as 1. Clamped to the pages there are.
PageRange pageRangeFromText(const QString &text, int pageCount);

// Whether prints can go anywhere: a printer the program set (tests print into a PDF
// file) or one installed on the workstation.
bool printerAvailable();
// Prints the range of the document on the current printer. Nothing happens without a
// printer, without pages or for an empty range. Returns the number of pages sent.
// progress hears the number of each page printed.
int printDocumentRange(const RecordedDocument &doc, const PageRange &range,
                       const std::function<void(int pageNumber)> &progress = {});
