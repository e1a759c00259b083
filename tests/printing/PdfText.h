#pragma once

// Reading back the PDF files a print wrote: its text (pdftotext) and its page count
// (pdfinfo), both from poppler-utils; and the check that a PDF reads as the pages were
// drawn.

#include "printing/PageReplay.h"
#include "printing/RecordedPages.h"

#include <QProcess>
#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace pdftest {

inline QString withoutBlanks(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// The text of the pages first .. last (all pages when both are 0), laid out as on
// paper.
inline QString pdfText(const QString &path, int first = 0, int last = 0)
{
    QStringList args {QStringLiteral("-layout")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A word of a PDF page as pdftotext finds it, with its box in points.
struct PdfWord
{
    int page = 0; // from 1
    QString text;
    QRectF box;
};

// The words of every page (pdftotext -bbox), and the size of each page in points.
inline QList<PdfWord> pdfWords(const QString &path, QList<QSizeF> *pageSizes = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" "
        "yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pageSizes)
                *pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words << PdfWord {page, text,
                          QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                 QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))};
    }
    return words;
}

// Words of one page that stand on each other ("a @ b" for each pair): boxes sharing more
// than a sliver (a point across and a third of the lower one's height).
inline QStringList overlappingWords(const QList<PdfWord> &words)
{
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i];
            const PdfWord &b = words[j];
            if (a.page != b.page)
                continue;
            const QRectF both = a.box.intersected(b.box);
            if (both.width() > 1 && both.height() > std::min(a.box.height(), b.box.height()) / 3)
                out << a.text + QStringLiteral(" @ ") + b.text;
        }
    }
    return out;
}

// Each page's text in the order it was written into the file, blanks left out.
inline QStringList pdfPageTexts(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && withoutBlanks(pages.last()).isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = withoutBlanks(page);
    return pages;
}

// Each page's texts in the order they were drawn, blanks left out.
inline QStringList drawnPageTexts(const RecordedDocument &doc)
{
    QStringList pages;
    for (const RecordedPage &page : doc.pages)
        pages << withoutBlanks(page.texts().join(QString()));
    return pages;
}

// Writes the pages as a PDF and reads back the text of each page: the same as
// drawnPageTexts when the PDF keeps every character it shows.
inline QStringList writtenPageTexts(const RecordedDocument &doc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    if (!writePdf(path, doc))
        return {QStringLiteral("<not written>")};
    return pdfPageTexts(path);
}

} // namespace pdftest
