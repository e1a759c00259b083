/*
 * Turns a page selection, typed or given as numbers, into a range inside the document and prints
 * that range on the current printer. Pages count from 1 until printDocumentRange hands them to
 * printPages, which gets them counted from 0.
 */
#include "printing/PrintRange.h"

#include "common/widgets/Printers.h"
#include "printing/PageReplay.h"

#include <QPrinter>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

PageRange clampPageRange(int first, int last, int pageCount)
{
    // std::clamp needs a lower bound that is not above the upper one, so a document without pages
    // leaves here with an empty range.
    if (pageCount <= 0)
        return {1, 0};
    auto clamp = [pageCount](int n) { return std::clamp(n, 1, pageCount); };
    return {clamp(first), clamp(last)};
}

PageRange pageRangeFromText(const QString &text, int pageCount)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return clampPageRange(1, pageCount, pageCount);
    auto number = [](const QString &part) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        return ok ? n : 1;
    };
    // The first dash splits the text, and an empty side counts as 1: in a document of 10 pages
    // "-5" gives 1 to 5.
    const qsizetype dash = typed.indexOf(u'-');
    if (dash < 0) {
        const int n = number(typed);
        return clampPageRange(n, n, pageCount);
    }
    return clampPageRange(number(typed.left(dash)), number(typed.mid(dash + 1)), pageCount);
}

bool printerAvailable()
{
    return currentPrinterAvailable();
}

int printDocumentRange(const RecordedDocument &doc, const PageRange &range,
                       const std::function<void(int pageNumber)> &progress)
{
    if (!printerAvailable() || doc.isEmpty() || range.isEmpty())
        return 0;
    const PageRange r = clampPageRange(range.first, range.last, doc.pageCount());
    if (r.isEmpty())
        return 0;
    // Pages 5 to 12 go out as indexes 4 to 11, and success returns 8.
    if (!printPages(currentPrinter(), doc, r.first - 1, r.last - 1, progress))
        return 0;
    return r.last - r.first + 1;
}
