#pragma once

// Workbook files written by hand for the tests of the sheet reader: the few parts of an
// .xlsx that the reader needs, and an .xls whose stated size is changed in place.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <functional>

namespace crafted {

// Writes one part of the archive, its bytes handed over bit by bit by fill.
inline bool addPart(zipFile zip, const char *name,
                    const std::function<void(const std::function<void(const QByteArray &)> &)> &fill)
{
    zip_fileinfo info {};
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, 1)
        != ZIP_OK)
        return false;
    bool ok = true;
    fill([&](const QByteArray &bytes) {
        ok = ok && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
    });
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

using PartFill = std::function<void(const std::function<void(const QByteArray &)> &)>;

// An .xlsx of one sheet "S1" whose worksheet part fill writes, with the shared strings
// part that shared writes when it is given.
inline bool writeXlsx(const QString &path, const PartFill &sheet, const PartFill &shared = {})
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const auto text = [](const char *t) {
        return [t](const std::function<void(const QByteArray &)> &write) { write(QByteArray(t)); };
    };
    bool ok = addPart(zip, "xl/workbook.xml",
                      text("<workbook xmlns:r=\"r\"><sheets><sheet name=\"S1\" sheetId=\"1\""
                           " r:id=\"rId1\"/></sheets></workbook>"))
        && addPart(zip, "xl/_rels/workbook.xml.rels",
                   text("<Relationships><Relationship Id=\"rId1\""
                        " Target=\"worksheets/sheet1.xml\"/></Relationships>"))
        && addPart(zip, "xl/worksheets/sheet1.xml", sheet)
        && (!shared || addPart(zip, "xl/sharedStrings.xml", shared));
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The worksheet part holding the given cells ("<c r=..>...</c>" elements) in one row.
inline auto cells(const QByteArray &cellXml)
{
    return [cellXml](const std::function<void(const QByteArray &)> &write) {
        write("<worksheet><sheetData><row r=\"1\">" + cellXml + "</row></sheetData></worksheet>");
    };
}

// Copies the .xls at from to to with the sizes its first sheet states (the DIMENSIONS
// record) changed to rows and columns.
inline bool restateXlsDimensions(const QString &from, const QString &to, quint32 rows,
                                 quint16 columns)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    // Record 0x0200 of 14 bytes: first row, row after the last, first column, column after.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("00020e00"));
    if (at < 0)
        return false;
    auto put = [&](qsizetype offset, quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + 4 + offset + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(0, 0, 4);
    put(4, rows, 4);
    put(8, 0, 2);
    put(10, columns, 2);
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace crafted
