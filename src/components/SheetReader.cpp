#include "components/SheetReader.h"

#include "common/session/DeploymentSettings.h"
#include "components/MergedRanges.h"
#include "components/XlsDimensions.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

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
// One file is open at a time, read whole or a piece at a time.
class ZipArchive
{
public:
    ZipArchive(const QString &path, const SheetLimits &limits)
        : m_zip(unzOpen64(QFile::encodeName(path).constData())), m_limits(limits)
    {
    }
    ~ZipArchive()
    {
        close();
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
        if (!open(name))
            return false;
        char buffer[65536];
        qint64 n = 0;
        while ((n = readSome(buffer, sizeof buffer)) > 0)
            out->append(buffer, n);
        const bool ok = close() && n == 0;
        if (m_refusal) {
            out->clear();
            throw *m_refusal;
        }
        return ok;
    }

    // Opens the file to be read a piece at a time; false when the archive has no such
    // file. Throws Refused when the file says it holds more than the limits allow.
    bool open(const QString &name)
    {
        close();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
            if (std::optional<Refused> r = refusal(
                    name, qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(1) << 62))))
                throw *r;
        }
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        m_name = name;
        m_read = 0;
        m_fileOpen = true;
        return true;
    }

    // The next bytes of the open file, at most max: 0 at its end, -1 when it cannot be
    // read or would unpack to more than the limits allow (refusal() then says why).
    qint64 readSome(char *data, qint64 max)
    {
        if (!m_fileOpen || m_refusal)
            return -1;
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(max, 1 << 20)));
        if (n < 0)
            return -1;
        m_refusal = refusal(m_name, m_read + n);
        if (m_refusal)
            return -1;
        m_read += n;
        return n;
    }

    // Closes the open file; false when it did not read to a sound end. A file looked
    // through before it is read counts once against the limit of all files, when read.
    enum class Count { Read, LookedThrough };
    bool close(Count count = Count::Read)
    {
        if (!m_fileOpen)
            return true;
        m_fileOpen = false;
        if (count == Count::Read)
            m_total += m_read;
        return unzCloseCurrentFile(m_zip) == UNZ_OK;
    }

    const std::optional<Refused> &refusal() const { return m_refusal; }

private:
    std::optional<Refused> refusal(const QString &name, qint64 size) const
    {
        if (size > m_limits.maxEntryBytes)
            return Refused {u"工作簿中的“%1”解压后超过 %2 MB，文件过大，无法打开"_s.arg(
                name, megabytes(m_limits.maxEntryBytes))};
        if (m_total + size > m_limits.maxTotalBytes)
            return Refused {u"工作簿解压后超过 %1 MB，文件过大，无法打开"_s.arg(
                megabytes(m_limits.maxTotalBytes))};
        return std::nullopt;
    }

    unzFile m_zip;
    SheetLimits m_limits;
    qint64 m_total = 0;
    QString m_name;
    qint64 m_read = 0;
    bool m_fileOpen = false;
    std::optional<Refused> m_refusal;
};

// How many elements of the name (without a prefix) the file of the archive starts,
// counted on its bytes and only up to more than most: far quicker than the XML reader,
// which takes microseconds an element. Throws Refused when the file unpacks to more than
// the limits allow.
qint64 countElements(ZipArchive &zip, const QString &file, QByteArrayView name, qint64 most)
{
    if (!zip.open(file))
        return 0;
    qint64 count = 0;
    QByteArray carried; // the end of the piece before, for an element split between two
    char buffer[65536];
    qint64 n = 0;
    const QByteArray start = '<' + name.toByteArray();
    while (count <= most && (n = zip.readSome(buffer, sizeof buffer)) > 0) {
        const QByteArray piece = carried + QByteArrayView(buffer, n);
        const qsizetype tail = piece.size() - start.size(); // the next piece looks there
        qsizetype at = 0;
        while ((at = piece.indexOf(start, at)) >= 0 && at < tail) {
            const char after = piece.at(at + start.size());
            if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r'
                || after == '\n')
                ++count;
            at += start.size();
        }
        carried = piece.sliced(std::max<qsizetype>(0, tail));
    }
    zip.close(ZipArchive::Count::LookedThrough);
    if (zip.refusal())
        throw *zip.refusal();
    return count;
}

// One file of the archive as a device that the XML reader reads a piece at a time, so
// that a part is never held whole. A run of text longer than any cell may hold is
// refused before the reader gathers it: a character takes at most ten bytes
// ("&#x10FFFF;"), so more bytes than ten times a cell's characters without a tag between
// them (white space aside) are no cell's text.
class PartDevice : public QIODevice
{
public:
    static constexpr qint64 kMaxTextRunBytes = 10LL * SheetLimits::kMaxCellCharacters;

    PartDevice(ZipArchive &zip, const QString &name) : m_zip(zip), m_name(name) {}
    ~PartDevice() override { m_zip.close(); }

    // Opens the file; false when the archive has none of that name.
    bool openPart()
    {
        if (!m_zip.open(m_name))
            return false;
        return QIODevice::open(QIODevice::ReadOnly);
    }

    // Closes the file after its reading: false when it could not be read to its end;
    // throws Refused when the limits stopped the reading.
    bool finish()
    {
        QIODevice::close();
        const bool ok = m_zip.close() && !m_failed;
        if (m_refusal)
            throw *m_refusal;
        if (m_zip.refusal())
            throw *m_zip.refusal();
        return ok;
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_ended && QIODevice::atEnd(); }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (m_ended ? 0 : 1); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (m_ended)
            return m_failed ? -1 : 0;
        if (max <= 0)
            return 0;
        const qint64 n = m_zip.readSome(data, max);
        if (n <= 0) {
            m_ended = true;
            m_failed = n < 0;
            return n;
        }
        for (qint64 i = 0; i < n; ++i) {
            const char c = data[i];
            if (c == '<')
                m_run = 0;
            else if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                ++m_run;
        }
        if (m_run > kMaxTextRunBytes) {
            m_refusal = Refused {u"工作簿中的“%1”含有超过 %2 个字符的文字，无法打开"_s.arg(
                m_name, QString::number(SheetLimits::kMaxCellCharacters))};
            m_ended = true;
            m_failed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    ZipArchive &m_zip;
    QString m_name;
    qint64 m_run = 0;
    bool m_ended = false;
    bool m_failed = false;
    std::optional<Refused> m_refusal;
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
    const char16_t *const begin = ref.utf16();
    const char16_t *const end = begin + ref.size();
    const char16_t *c = begin;
    for (; c != end; ++c) {
        char16_t letter = *c;
        if (letter >= u'a' && letter <= u'z')
            letter = char16_t(letter - u'a' + u'A');
        if (letter < u'A' || letter > u'Z')
            break;
        if (at.column <= SheetLimits::kMaxColumns)
            at.column = at.column * 26 + (letter - u'A' + 1);
    }
    if (c == begin || c == end)
        return {};
    for (; c != end; ++c) {
        if (*c < u'0' || *c > u'9')
            return {};
        if (at.row <= SheetLimits::kMaxRows)
            at.row = at.row * 10 + (*c - u'0');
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

// The used range of a sheet as its cells and merged ranges arrive: the last row and
// column that either reaches, kept within the limit.
struct UsedRange
{
    qint64 rows = 0;
    qint64 columns = 0;

    void reach(const QString &sheet, qint64 row, qint64 column, const SheetLimits &limits)
    {
        rows = std::max(rows, row);
        columns = std::max(columns, column);
        if (rows * columns > limits.maxUsedCells)
            checkStatedSize(sheetLabel(sheet), rows, columns, limits);
    }
};

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

Refused tooManySharedStrings(const SheetLimits &limits)
{
    return {u"工作簿的共享字符串超过 %1 个，无法打开"_s.arg(QString::number(limits.maxUsedCells))};
}

Refused tooLongText(const QString &where)
{
    return {u"%1的文字超过 %2 个字符，无法打开"_s.arg(
        where, QString::number(SheetLimits::kMaxCellCharacters))};
}

// The shared strings: no more of them than a sheet may have cells, none longer than a
// cell may hold.
QStringList readSharedStrings(QIODevice *part, const SheetLimits &limits)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                if (strings.size() >= limits.maxUsedCells)
                    throw tooManySharedStrings(limits);
                inItem = true;
                current.clear();
            } else if (xml.name() == u"t" && inItem) {
                current += xml.readElementText();
                if (current.size() > SheetLimits::kMaxCellCharacters)
                    throw tooLongText(u"工作簿的第 %1 个共享字符串"_s.arg(strings.size() + 1));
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

void readWorksheet(QIODevice *part, const QStringList &shared, const SheetLimits &limits,
                   SheetData *sheet)
{
    // Column widths are given as ranges; well-formed files cover each column once.
    qint64 columnBudget = 4LL * SheetLimits::kMaxColumns;
    UsedRange used;
    MergedRanges merges;
    QXmlStreamReader xml(part);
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
                    if (raw.size() > SheetLimits::kMaxCellCharacters)
                        throw tooLongText(u"%1的单元格 %2 "_s.arg(sheetLabel(sheet->name),
                                                                   ref.left(32)));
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
            used.reach(sheet->name, at.row, at.column, limits);
            sheet->rowCount = std::max(sheet->rowCount, int(at.row));
            sheet->columnCount = std::max(sheet->columnCount, int(at.column));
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
            // A merged range belongs to the used range as much as the cells do, and
            // merged ranges never overlap (a range is looked up by its cells, not
            // compared with every other).
            const QRect range = QRect(QPoint(int(a.column), int(a.row)),
                                      QPoint(int(b.column), int(b.row))).normalized();
            used.reach(sheet->name, range.bottom(), range.right(), limits);
            if (!merges.overlapping(range).isNull())
                throw Refused {u"%1的合并区域 %2 与其他合并区域重叠，无法打开"_s.arg(
                    sheetLabel(sheet->name), ref.left(32))};
            merges.add(range);
            sheet->merges << range;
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
    QStringList shared;
    {
        // Counted first: a few bytes a string, millions of them would keep the reader
        // busy for seconds before it came to the limit.
        const QString sharedStrings = u"xl/sharedStrings.xml"_s;
        if (countElements(zip, sharedStrings, "si", limits.maxUsedCells) > limits.maxUsedCells)
            throw tooManySharedStrings(limits);
        PartDevice part(zip, sharedStrings);
        if (part.openPart()) {
            shared = readSharedStrings(&part, limits);
            part.finish();
        }
    }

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
        PartDevice part(zip, targets.value(id));
        if (!part.openPart()) {
            *error = u"无法读取工作表：%1"_s.arg(sheet.name);
            return false;
        }
        readWorksheet(&part, shared, limits, &sheet);
        if (!part.finish()) {
            *error = u"无法读取工作表：%1"_s.arg(sheet.name);
            return false;
        }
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
