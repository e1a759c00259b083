#pragma once

// Workbook files written by a test: an .xlsx through libxlsxwriter and the same sheet as
// an .xls through python3-xlwt (the Debian package; the system's own python3 runs it).
// A cell is a text (QString) or a number (double); an invalid QVariant leaves it empty.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>

#include <xlsxwriter.h>

using SheetCells = QList<QList<QVariant>>;

// Returns false when the file could not be written.
inline bool writeXlsxFile(const QString &path, const QString &sheetName, const SheetCells &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (v.isValid())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

inline bool writeXlsFile(const QString &path, const QString &sheetName, const SheetCells &rows)
{
    QJsonArray table;
    for (const QList<QVariant> &row : rows) {
        QJsonArray cells;
        for (const QVariant &v : row) {
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                cells.append(v.toDouble());
            else if (v.isValid())
                cells.append(v.toString());
            else
                cells.append(QJsonValue::Null);
        }
        table.append(cells);
    }
    QTemporaryFile json;
    if (!json.open())
        return false;
    json.write(QJsonDocument(table).toJson());
    json.flush();
    const QString script = QStringLiteral(
        "import json, sys, xlwt\n"
        "rows = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "book = xlwt.Workbook(encoding='utf-8')\n"
        "sheet = book.add_sheet(sys.argv[3])\n"
        "for r, row in enumerate(rows):\n"
        "    for c, v in enumerate(row):\n"
        "        if v is not None:\n"
        "            sheet.write(r, c, v)\n"
        "book.save(sys.argv[2])\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, json.fileName(), path, sheetName});
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
        && python.exitCode() == 0;
}
