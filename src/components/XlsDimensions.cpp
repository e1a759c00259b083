#include "components/XlsDimensions.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Sector numbers of the compound document that end a chain or mark a sector that is no
// part of any stream.
constexpr quint32 kLastSpecialSector = 0xFFFFFFFA;

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// A compound document (the container of an .xls) read from its bytes, so far as to
// take one stream out of it.
class CompoundDocument
{
public:
    explicit CompoundDocument(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool open()
    {
        if (!m_bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || m_bytes.size() < 512)
            return false;
        const quint16 shift = u16(m_bytes, 30);
        const quint16 miniShift = u16(m_bytes, 32);
        if (shift < 9 || shift > 16 || miniShift < 4 || miniShift >= shift)
            return false;
        m_sectorSize = qsizetype(1) << shift;
        m_miniSectorSize = qsizetype(1) << miniShift;
        m_version = u16(m_bytes, 26);
        m_miniCutoff = u32(m_bytes, 56);
        // The sectors of the allocation table: 109 named in the header, the rest in a
        // chain of sectors of their own.
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(u32(m_bytes, 76 + 4 * i));
        quint32 difat = u32(m_bytes, 68);
        const qsizetype perDifat = m_sectorSize / 4 - 1;
        for (qsizetype steps = 0; difat <= kLastSpecialSector && steps < sectorCount(); ++steps) {
            const qsizetype at = offsetOf(difat);
            for (qsizetype i = 0; i < perDifat; ++i)
                fatSectors.push_back(u32(m_bytes, at + 4 * i));
            difat = u32(m_bytes, at + 4 * perDifat);
        }
        for (const quint32 sector : fatSectors) {
            if (sector > kLastSpecialSector || qsizetype(sector) >= sectorCount())
                continue;
            const qsizetype at = offsetOf(sector);
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(m_bytes, at + 4 * i));
        }
        m_directory = chain(u32(m_bytes, 48), m_fat, -1);
        if (m_directory.size() < 128)
            return false;
        // The root entry holds the stream of small streams; the small ones have a table
        // of their own.
        m_miniStream = chain(startOf(0), m_fat, sizeOf(0));
        const QByteArray miniFat = chain(u32(m_bytes, 60), m_fat, -1);
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(u32(miniFat, i));
        return true;
    }

    // The stream of that name (letter case ignored); nothing when there is none.
    std::optional<QByteArray> stream(const QStringList &names) const
    {
        for (qsizetype entry = 0; (entry + 1) * 128 <= m_directory.size(); ++entry) {
            const qsizetype at = entry * 128;
            if (quint8(m_directory[at + 66]) != 2) // a stream
                continue;
            const qsizetype length = std::min<qsizetype>(u16(m_directory, at + 64), 64);
            QString name;
            for (qsizetype i = 0; i + 2 <= length; i += 2) {
                const QChar c(u16(m_directory, at + i));
                if (c.isNull())
                    break;
                name += c;
            }
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            const qint64 size = sizeOf(entry);
            if (size < m_miniCutoff)
                return miniChain(startOf(entry), size);
            return chain(startOf(entry), m_fat, size);
        }
        return std::nullopt;
    }

private:
    qsizetype sectorCount() const { return (m_bytes.size() - 1) / m_sectorSize; }
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * m_sectorSize; }
    quint32 startOf(qsizetype entry) const { return u32(m_directory, entry * 128 + 116); }
    qint64 sizeOf(qsizetype entry) const
    {
        const quint32 low = u32(m_directory, entry * 128 + 120);
        const quint32 high = m_version >= 4 ? u32(m_directory, entry * 128 + 124) : 0;
        return qint64((quint64(high) << 32) | low);
    }

    // The bytes of the chain of sectors from start, cut to size (-1: the whole chain). A
    // chain that loops or leaves the file ends there.
    QByteArray chain(quint32 start, const std::vector<quint32> &fat, qint64 size) const
    {
        QByteArray out;
        quint32 sector = start;
        for (qsizetype steps = 0; sector <= kLastSpecialSector && qsizetype(sector) < sectorCount()
             && steps <= qsizetype(fat.size());
             ++steps) {
            out += m_bytes.mid(offsetOf(sector), m_sectorSize);
            if (size >= 0 && out.size() >= size)
                break;
            sector = sector < fat.size() ? fat[sector] : 0xFFFFFFFE;
        }
        if (size >= 0 && out.size() > size)
            out.truncate(qsizetype(size));
        return out;
    }

    QByteArray miniChain(quint32 start, qint64 size) const
    {
        QByteArray out;
        quint32 sector = start;
        for (qsizetype steps = 0; sector <= kLastSpecialSector && steps <= qsizetype(m_miniFat.size());
             ++steps) {
            const qsizetype at = qsizetype(sector) * m_miniSectorSize;
            if (at >= m_miniStream.size())
                break;
            out += m_miniStream.mid(at, m_miniSectorSize);
            if (out.size() >= size)
                break;
            sector = sector < m_miniFat.size() ? m_miniFat[sector] : 0xFFFFFFFE;
        }
        if (out.size() > size)
            out.truncate(qsizetype(size));
        return out;
    }

    QByteArray m_bytes;
    qsizetype m_sectorSize = 512;
    qsizetype m_miniSectorSize = 64;
    quint16 m_version = 3;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

} // namespace

std::optional<QList<XlsSheetSize>> ReadXlsSheetSizes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CompoundDocument document(file.readAll());
    if (!document.open())
        return std::nullopt;
    const std::optional<QByteArray> workbook = document.stream({u"Workbook"_s, u"Book"_s});
    if (!workbook)
        return std::nullopt;
    // The records of the workbook stream: a sheet's DIMENSIONS (0x0200) states its size,
    // in the older layout of 10 bytes with 16-bit rows, in the newer of 14 with 32-bit.
    QList<XlsSheetSize> sizes;
    const QByteArray &b = *workbook;
    for (qsizetype at = 0; at + 4 <= b.size();) {
        const quint16 id = u16(b, at);
        const quint16 length = u16(b, at + 2);
        const qsizetype data = at + 4;
        if (id == 0x0200 && length >= 14 && data + 14 <= b.size())
            sizes << XlsSheetSize {u32(b, data + 4), u16(b, data + 10)};
        else if (id == 0x0200 && length >= 10 && data + 10 <= b.size())
            sizes << XlsSheetSize {u16(b, data + 2), u16(b, data + 6)};
        at = data + length;
    }
    return sizes;
}
