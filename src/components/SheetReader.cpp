#include "components/SheetReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The files of a zip archive by name, read on demand.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // The file's bytes; false when the archive has no such file or it cannot be read.
    bool read(const QString &name, QByteArray *out)
    {
        out->clear();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            out->append(buffer, n);
        const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        return ok;
    }

private:
    unzFile m_zip;
};

// "B12" -> (12, 2); (0, 0) when it is no cell reference.
QPair<int, int> cellReference(QStringView ref)
{
    int column = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        column = column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (!ok || column == 0 || i == 0)
        return {0, 0};
    return {row, column};
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

QStringList readSharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (xml.name() == u"t" && inItem) {
                current += xml.readElementText();
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement(); // phonetic hints are not part of the text
            }
        } else if (xml.isEndElement() && xml.name() == u"si") {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

void readWorksheet(const QByteArray &bytes, const QStringList &shared, SheetData *sheet)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"col") {
            const int first = attribute(xml, "min"_L1).toInt();
            const int last = attribute(xml, "max"_L1).toInt();
            const double width = attribute(xml, "width"_L1).toDouble();
            const bool hidden = attribute(xml, "hidden"_L1) == u"1"_s
                || attribute(xml, "hidden"_L1) == u"true"_s;
            for (int c = first; c <= last && c > 0 && c <= 16384; ++c) {
                sheet->columnWidths[c] = hidden ? 0 : width;
                if (hidden || width == 0)
                    sheet->hiddenColumns << c;
            }
        } else if (name == u"row") {
            const int r = attribute(xml, "r"_L1).toInt();
            const QString ht = attribute(xml, "ht"_L1);
            if (r > 0 && !ht.isEmpty())
                sheet->rowHeights[r] = ht.toDouble();
        } else if (name == u"c") {
            const QPair<int, int> at = cellReference(attribute(xml, "r"_L1));
            const QString type = attribute(xml, "t"_L1);
            QString raw;
            bool hasValue = false;
            while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
                    raw += xml.readElementText();
                    hasValue = true;
                }
            }
            if (!hasValue || at.first == 0)
                continue;
            QVariant value;
            if (type == u"s"_s)
                value = shared.value(raw.toInt());
            else if (type == u"str"_s || type == u"inlineStr"_s || type == u"e"_s
                     || type == u"d"_s)
                value = raw;
            else if (type == u"b"_s)
                value = raw == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            else
                value = raw.toDouble();
            sheet->cells[at] = value;
            sheet->rowCount = std::max(sheet->rowCount, at.first);
            sheet->columnCount = std::max(sheet->columnCount, at.second);
        } else if (name == u"mergeCell") {
            const QString ref = attribute(xml, "ref"_L1);
            const qsizetype colon = ref.indexOf(u':');
            if (colon < 0)
                continue;
            const QPair<int, int> a = cellReference(QStringView(ref).left(colon));
            const QPair<int, int> b = cellReference(QStringView(ref).mid(colon + 1));
            if (a.first > 0 && b.first > 0)
                sheet->merges << QRect(QPoint(a.second, a.first), QPoint(b.second, b.first));
        }
    }
}

bool readXlsx(const QString &path, WorkbookData *out, QString *error)
{
    ZipArchive zip(path);
    if (!zip.isOpen()) {
        *error = u"文件不是有效的Excel工作簿"_s;
        return false;
    }
    QByteArray workbook;
    QByteArray rels;
    if (!zip.read(u"xl/workbook.xml"_s, &workbook)) {
        *error = u"文件不是有效的Excel工作簿"_s;
        return false;
    }
    zip.read(u"xl/_rels/workbook.xml.rels"_s, &rels);
    QMap<QString, QString> targets;
    QXmlStreamReader relXml(rels);
    while (!relXml.atEnd()) {
        relXml.readNext();
        if (relXml.isStartElement() && relXml.name() == u"Relationship") {
            QString target = attribute(relXml, "Target"_L1);
            target = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
            targets[attribute(relXml, "Id"_L1)] = target;
        }
    }
    QByteArray sharedBytes;
    QStringList shared;
    if (zip.read(u"xl/sharedStrings.xml"_s, &sharedBytes))
        shared = readSharedStrings(sharedBytes);

    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet")
            continue;
        SheetData sheet;
        sheet.name = attribute(xml, "name"_L1);
        QString id;
        for (const QXmlStreamAttribute &a : xml.attributes()) {
            if (a.name() == u"id")
                id = a.value().toString();
        }
        QByteArray bytes;
        if (!zip.read(targets.value(id), &bytes)) {
            *error = u"无法读取工作表：%1"_s.arg(sheet.name);
            return false;
        }
        readWorksheet(bytes, shared, &sheet);
        out->sheets << sheet;
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    return true;
}

bool readXls(const QString &path, WorkbookData *out, QString *error)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        *error = u"文件不是有效的Excel工作簿"_s;
        return false;
    }
    std::unique_ptr<const void, void (*)(const void *)> guard(handle, [](const void *h) {
        freexl_close(h);
    });
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = u"文件不是有效的Excel工作簿"_s;
        return false;
    }
    for (unsigned short i = 0; i < count; ++i) {
        SheetData sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            *error = u"无法读取工作表：%1"_s.arg(sheet.name);
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = double(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                default:
                    continue;
                }
                const int row = int(r) + 1;
                const int column = int(c) + 1;
                sheet.cells[{row, column}] = value;
                sheet.rowCount = std::max(sheet.rowCount, row);
                sheet.columnCount = std::max(sheet.columnCount, column);
            }
        }
        out->sheets << sheet;
    }
    return true;
}

} // namespace

QString sheetNumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString SheetData::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::Double)
        return sheetNumberText(v.toDouble());
    return v.toString();
}

double SheetData::columnWidth(int column) const
{
    if (hiddenColumns.contains(column))
        return 0;
    return columnWidths.value(column, -1);
}

const SheetData *WorkbookData::sheet(const QString &name) const
{
    for (const SheetData &s : sheets) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool ReadWorkbookFile(const QString &path, WorkbookData *out, QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    *out = WorkbookData();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const QByteArray magic = file.read(8);
    file.close();
    // A zip archive starts "PK"; the older format is a compound document.
    if (magic.startsWith("PK"))
        return readXlsx(path, out, &reason);
    if (magic.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return readXls(path, out, &reason);
    reason = u"文件不是Excel工作簿"_s;
    return false;
}
