#include "components/SheetReader.h"

#include "common/session/DeploymentSettings.h"
#include "components/XlsDimensions.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Why a file is refused: thrown while it is read, turned into the reader's answer.
struct Refused
{
    QString reason;
    bool tooLarge = true;
};

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// The files of a zip archive by name, read on demand, each no larger once unpacked than
// the limits allow: reading stops at the limit, however much the entry says it holds.
class ZipArchive
{
public:
    ZipArchive(const QString &path, const SheetLimits &limits)
        : m_zip(unzOpen64(QFile::encodeName(path).constData())), m_limits(limits)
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
    // Throws Refused when it unpacks to more than the limits allow.
    bool read(const QString &name, QByteArray *out)
    {
        out->clear();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            checkSize(name, qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(1) << 62)));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            const qint64 size = out->size() + n;
            if (size > m_limits.maxEntryBytes || m_total + size > m_limits.maxTotalBytes) {
                unzCloseCurrentFile(m_zip);
                out->clear();
                checkSize(name, size);
            }
            out->append(buffer, n);
        }
        const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        m_total += out->size();
        return ok;
    }

private:
    void checkSize(const QString &name, qint64 size) const
    {
        if (size > m_limits.maxEntryBytes)
            throw Refused {u"工作簿中的“%1”解压后超过 %2 MB，文件过大，无法打开"_s.arg(
                name, megabytes(m_limits.maxEntryBytes))};
        if (m_total + size > m_limits.maxTotalBytes)
            throw Refused {u"工作簿解压后超过 %1 MB，文件过大，无法打开"_s.arg(
                megabytes(m_limits.maxTotalBytes))};
    }

    unzFile m_zip;
    SheetLimits m_limits;
    qint64 m_total = 0;
};

// A cell reference such as "B12": row 12, column 2.
struct CellRef
{
    qint64 row = 0;
    qint64 column = 0;
    bool valid() const { return row > 0 && column > 0; }
    bool beyondLimits() const
    {
        return row > SheetLimits::kMaxRows || column > SheetLimits::kMaxColumns;
    }
};

// (0, 0) when it is no cell reference. Rows and columns past the sheet format's limits
// are read only so far as to tell that they are.
CellRef cellReference(QStringView ref)
{
    CellRef at;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        if (at.column <= SheetLimits::kMaxColumns)
            at.column = at.column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return {};
    for (qsizetype j = i; j < ref.size(); ++j) {
        if (!ref[j].isDigit() || ref[j].unicode() >= 128)
            return {};
        if (at.row <= SheetLimits::kMaxRows)
            at.row = at.row * 10 + (ref[j].unicode() - u'0');
    }
    if (!at.valid())
        return {};
    return at;
}

// How a message names a sheet.
QString sheetLabel(const QString &name)
{
    return u"工作表“%1”"_s.arg(name);
}

Refused beyondLimits(const QString &sheet, const QString &ref)
{
    return {u"%1的单元格 %2 超出表格的范围（最多 %3 行、%4 列），无法打开"_s.arg(
        sheetLabel(sheet), ref.left(32), QString::number(SheetLimits::kMaxRows),
        QString::number(SheetLimits::kMaxColumns))};
}

// The size an .xls states for a sheet: within the format's limits and the used range's.
void checkStatedSize(const QString &label, qint64 rows, qint64 columns, const SheetLimits &limits)
{
    if (rows > SheetLimits::kMaxRows || columns > SheetLimits::kMaxColumns)
        throw Refused {u"%1有 %2 行、%3 列，超出表格的范围（最多 %4 行、%5 列），无法打开"_s.arg(
            label, QString::number(rows), QString::number(columns),
            QString::number(SheetLimits::kMaxRows), QString::number(SheetLimits::kMaxColumns))};
    if (rows * columns > limits.maxUsedCells)
        throw Refused {u"%1的数据区域过大（%2 行 × %3 列，超过 %4 个单元格），无法打开"_s.arg(
            label, QString::number(rows), QString::number(columns),
            QString::number(limits.maxUsedCells))};
}

// Keeps the used range of a sheet within the limit as its cells arrive.
void checkUsedRange(const SheetData &sheet, const SheetLimits &limits)
{
    if (qint64(sheet.rowCount) * qint64(sheet.columnCount) > limits.maxUsedCells)
        checkStatedSize(sheetLabel(sheet.name), sheet.rowCount, sheet.columnCount, limits);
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

void readWorksheet(const QByteArray &bytes, const QStringList &shared, const SheetLimits &limits,
                   SheetData *sheet)
{
    // Column widths are given as ranges; well-formed files cover each column once.
    qint64 columnBudget = 4LL * SheetLimits::kMaxColumns;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"col") {
            const int first = std::max(1, attribute(xml, "min"_L1).toInt());
            const int last = std::min(SheetLimits::kMaxColumns, attribute(xml, "max"_L1).toInt());
            const double width = attribute(xml, "width"_L1).toDouble();
            const bool hidden = attribute(xml, "hidden"_L1) == u"1"_s
                || attribute(xml, "hidden"_L1) == u"true"_s;
            if (last >= first)
                columnBudget -= last - first + 1;
            if (columnBudget < 0)
                continue;
            for (int c = first; c <= last; ++c) {
                sheet->columnWidths[c] = hidden ? 0 : width;
                if (hidden || width == 0)
                    sheet->hiddenColumns << c;
            }
        } else if (name == u"row") {
            const QString r = attribute(xml, "r"_L1);
            const qint64 row = r.toLongLong();
            if (row > SheetLimits::kMaxRows || r.size() > 12)
                throw beyondLimits(sheet->name, u"A"_s + r);
            const QString ht = attribute(xml, "ht"_L1);
            if (row > 0 && !ht.isEmpty())
                sheet->rowHeights[int(row)] = ht.toDouble();
        } else if (name == u"c") {
            const QString ref = attribute(xml, "r"_L1);
            const CellRef at = cellReference(ref);
            if (at.beyondLimits())
                throw beyondLimits(sheet->name, ref);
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
            if (!hasValue || !at.valid())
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
            sheet->rowCount = std::max(sheet->rowCount, int(at.row));
            sheet->columnCount = std::max(sheet->columnCount, int(at.column));
            checkUsedRange(*sheet, limits);
            sheet->cells[{int(at.row), int(at.column)}] = value;
        } else if (name == u"mergeCell") {
            const QString ref = attribute(xml, "ref"_L1);
            const qsizetype colon = ref.indexOf(u':');
            if (colon < 0)
                continue;
            const CellRef a = cellReference(QStringView(ref).left(colon));
            const CellRef b = cellReference(QStringView(ref).mid(colon + 1));
            if (a.beyondLimits() || b.beyondLimits())
                throw beyondLimits(sheet->name, ref);
            if (!a.valid() || !b.valid())
                continue;
            if (sheet->merges.size() >= limits.maxUsedCells)
                throw Refused {u"工作表“%1”的合并区域过多，无法打开"_s.arg(sheet->name)};
            sheet->merges << QRect(QPoint(int(a.column), int(a.row)), QPoint(int(b.column), int(b.row)));
        }
    }
}

bool readXlsx(const QString &path, WorkbookData *out, QString *error, const SheetLimits &limits)
{
    ZipArchive zip(path, limits);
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
        readWorksheet(bytes, shared, limits, &sheet);
        out->sheets << sheet;
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    return true;
}

// The sheets' sizes as the file states them, looked at before the cells are loaded:
// loading them sets aside room for every cell of that size at once.
void checkXlsDimensions(const QString &path, const SheetLimits &limits)
{
    const std::optional<QList<XlsSheetSize>> sizes = ReadXlsSheetSizes(path);
    if (!sizes)
        throw Refused {u"文件不是有效的Excel工作簿"_s, false};
    for (qsizetype i = 0; i < sizes->size(); ++i)
        checkStatedSize(u"第%1张工作表"_s.arg(i + 1), sizes->at(i).rows, sizes->at(i).columns,
                        limits);
}

bool readXls(const QString &path, WorkbookData *out, QString *error, const SheetLimits &limits)
{
    checkXlsDimensions(path, limits);
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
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
        checkStatedSize(sheetLabel(sheet.name), rows, columns, limits);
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

SheetLimits SheetLimits::standard()
{
    SheetLimits limits;
    const DeploymentSettings &d = deployment();
    limits.maxEntryBytes = d.SheetMaxEntryMB * 1024 * 1024;
    limits.maxTotalBytes = 4 * limits.maxEntryBytes;
    limits.maxUsedCells = d.SheetMaxCells;
    return limits;
}

bool ReadWorkbookFile(const QString &path, WorkbookData *out, QString *error, bool *tooLarge,
                      const SheetLimits &limits)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    if (tooLarge)
        *tooLarge = false;
    *out = WorkbookData();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const QByteArray magic = file.read(8);
    const qint64 size = file.size();
    file.close();
    if (size > limits.maxTotalBytes) {
        reason = u"文件超过 %1 MB，文件过大，无法打开"_s.arg(megabytes(limits.maxTotalBytes));
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    try {
        // A zip archive starts "PK"; the older format is a compound document.
        if (magic.startsWith("PK"))
            return readXlsx(path, out, &reason, limits);
        if (magic.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            return readXls(path, out, &reason, limits);
    } catch (const Refused &refused) {
        *out = WorkbookData();
        reason = refused.reason;
        if (tooLarge)
            *tooLarge = refused.tooLarge;
        return false;
    }
    reason = u"文件不是Excel工作簿"_s;
    return false;
}
