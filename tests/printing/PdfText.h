#pragma once

// Reading back the PDF files a print wrote: its text (pdftotext) and its page count
// (pdfinfo), both from poppler-utils.

#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdftest {

// The PDF writer names each glyph by the first character of the font that uses it, and
// the CJK faces draw a radical and its ideograph ("⻚" and "页") with one glyph: the
// text read back may name the radical. This finds the ideograph of each such radical.
inline QString foldRadicals(const QString &text)
{
    static const QHash<QChar, QChar> ideographs = [] {
        QHash<QChar, QChar> map;
        for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            const QRawFont font = QRawFont::fromFont(QFont(QString::fromLatin1(family)));
            QHash<quint32, QChar> byGlyph;
            for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
                const QList<quint32> g = font.glyphIndexesForString(QString(QChar(c)));
                if (!g.isEmpty() && g.first() && !byGlyph.contains(g.first()))
                    byGlyph.insert(g.first(), QChar(c));
            }
            for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) {
                const QList<quint32> g = font.glyphIndexesForString(QString(QChar(c)));
                if (!g.isEmpty() && byGlyph.contains(g.first()) && !map.contains(QChar(c)))
                    map.insert(QChar(c), byGlyph.value(g.first()));
            }
        }
        return map;
    }();
    QString out = text;
    for (QChar &c : out)
        c = ideographs.value(c, c);
    return out;
}

// The text of the pages first .. last (all pages when both are 0).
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
    return foldRadicals(QString::fromUtf8(p.readAllStandardOutput()));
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

} // namespace pdftest
