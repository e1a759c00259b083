#pragma once

// Reading back the PDF files a print wrote: its text (pdftotext) and its page count
// (pdfinfo), both from poppler-utils; and the check that a PDF reads as the pages were
// drawn.

#include "printing/PageReplay.h"
#include "printing/RecordedPages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
