#pragma once

#include "printing/RecordedPages.h"

#include <QImage>
#include <QPageLayout>

#include <functional>

class QPainter;
class QPrinter;

// Replays recorded pages onto a painter whose device has the given resolution, the
// paper's top-left corner at the painter's origin.
void paintPage(QPainter &painter, const RecordedPage &page, qreal unitsPerInch, qreal dpiX,
               qreal dpiY);
// The page as a picture at the resolution, on white paper.
QImage renderPageImage(const RecordedDocument &doc, int index, qreal dpi);

// The paper of a recorded page: its size (a standard size when it is one) and its
// orientation, without margins.
QPageLayout pageLayoutOf(const RecordedPage &page, qreal unitsPerInch);

// Prints the pages first to last (0-based, both included) on the printer, each on its
// own paper. progress, when given, hears the number of each page after it went out;
// stop, when given and true after a page, abandons the print job. Returns false when
// the printer cannot be started or the job was abandoned.
bool printPages(QPrinter &printer, const RecordedDocument &doc, int first, int last,
                const std::function<void(int pageNumber)> &progress = {},
                const std::function<bool()> &stop = {});

// Writes every page into a PDF file. Returns false with the reason in *error.
bool writePdf(const QString &path, const RecordedDocument &doc, QString *error = nullptr);
