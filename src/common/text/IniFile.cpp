#include "common/text/IniFile.h"

#include "common/text/Gbk.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString &path)
{
    load(path);
}

bool IniFile::load(const QString &path)
{
    m_path = path;
    m_lines.clear();
    m_readable = true;
    QFile file(path);
    m_exists = file.exists();
    if (!m_exists)
        return true;
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    if (!file.isOpen() || file.error() != QFile::NoError) {
        m_readable = false;
        return false;
    }
    QString section;
    // Lines are split on the bytes: neither CR nor LF is ever the second byte of a
    // GBK character. Each line is decoded on its own and keeps its bytes.
    const QList<QByteArray> rawLines = data.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray bytes = rawLines.at(i);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (i == rawLines.size() - 1 && bytes.isEmpty())
            break; // the line end of the last line
        const QString raw = fromGbk(bytes);
        Line line;
        line.text = raw;
        line.raw = bytes;
        line.asRead = true;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            section = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
            line.isHeader = true;
        } else if (!trimmed.isEmpty() && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')
                   && trimmed.contains(u'=')) {
            const qsizetype eq = raw.indexOf(u'=');
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1);
        }
        line.section = section;
        m_lines.push_back(line);
    }
    return true;
}

bool IniFile::save() const
{
    return saveAs(m_path);
}

bool IniFile::saveAs(const QString &path) const
{
    // What could not be read would be lost by writing over it.
    if (!m_readable && path == m_path)
        return false;
    QByteArray bytes;
    for (const Line &line : m_lines) {
        bytes += line.asRead ? line.raw : toGbk(line.text);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the new file before it takes the old one's place, so that it is never
    // readable by others, not even for a moment.
    if (m_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(bytes);
    return file.commit();
}

bool IniFile::hasSection(const QString &section) const
{
    return findHeader(section) >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    // Exactly as stored: readers that want the blanks gone trim for themselves.
    return m_lines[i].value;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        Line &line = m_lines[i];
        line.value = value;
        line.text = line.key + u'=' + value;
        line.asRead = false;
        line.raw.clear();
        return;
    }
    Line line;
    line.section = section;
    line.key = key;
    line.value = value;
    line.text = key + u'=' + value;
    const int last = lastLineOfSection(section);
    if (last >= 0) {
        // After the section's last key and the comment lines that stick to it; blank
        // lines and the comments after them lead into the next section.
        int at = last;
        while (at > 0 && m_lines[at].key.isEmpty() && !m_lines[at].isHeader)
            --at;
        while (at + 1 <= last && m_lines[at + 1].key.isEmpty()
               && !m_lines[at + 1].text.trimmed().isEmpty())
            ++at;
        m_lines.insert(m_lines.begin() + at + 1, line);
        return;
    }
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) {
        Line blank;
        blank.section = m_lines.back().section;
        m_lines.push_back(blank);
    }
    Line header;
    header.text = u'[' + section + u']';
    header.section = section;
    header.isHeader = true;
    m_lines.push_back(header);
    m_lines.push_back(line);
}

void IniFile::eraseSection(const QString &section)
{
    std::erase_if(m_lines, [&](const Line &l) { return sameName(l.section, section); });
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &line : m_lines)
        if (line.isHeader)
            result << line.section;
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    for (const Line &line : m_lines)
        if (!line.key.isEmpty() && sameName(line.section, section))
            result << line.key;
    return result;
}

QList<QPair<QString, QString>> IniFile::entries(const QString &section) const
{
    QList<QPair<QString, QString>> result;
    for (const Line &line : m_lines)
        if (!line.key.isEmpty() && sameName(line.section, section))
            result.append({line.key, line.value});
    return result;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return int(i);
    }
    return -1;
}

int IniFile::findHeader(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isHeader && sameName(m_lines[i].section, section))
            return int(i);
    return -1;
}

int IniFile::lastLineOfSection(const QString &section) const
{
    int last = -1;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (sameName(m_lines[i].section, section))
            last = int(i);
    return last;
}
