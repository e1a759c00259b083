#pragma once

#include <QByteArray>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <vector>

// A Windows INI file as the workstations keep them: GBK text, sections and keys
// compared without regard to letter case, and every line (comments and blank
// lines too) kept in file order when the file is written back. A line that nothing
// changed is written back byte for byte as it was read, so bytes that are no GBK text
// (a stray byte, a lead byte cut off at the end) are never lost by a rewrite.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path);

    // Reads the file; a missing file gives an empty one. Returns false only when
    // an existing file cannot be read.
    bool load(const QString &path);
    // Writes the file back in GBK with CR LF line ends. A file that exists but could
    // not be read is never written over: save() refuses and returns false.
    bool save() const;
    bool saveAs(const QString &path) const;
    // Files that hold credentials (Login.INI, FirstLogin.INI) are written readable and
    // writable by their owner only, whatever mode the file had before.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    const QString &path() const { return m_path; }
    bool exists() const { return m_exists; }
    // False when the file exists but could not be read; what was read is then empty.
    bool readable() const { return m_readable; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The stored value, or the default when the section or key is missing.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // Changes the value in place, appends the key to its section or appends a new
    // section at the end of the file.
    void writeString(const QString &section, const QString &key, const QString &value);
    void eraseSection(const QString &section);
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // The section's key lines in file order, each key with its value as stored (a key
    // that occurs twice is listed twice).
    QList<QPair<QString, QString>> entries(const QString &section) const;

private:
    struct Line
    {
        QString text;    // the raw line, for comments, blanks and section headers
        QString section; // section the line belongs to (header lines: their own name)
        QString key;     // empty for anything but key lines
        QString value;
        bool isHeader = false;
        // The line's bytes as read (without its line end); empty for a line that was
        // added or changed, which is written from its text.
        QByteArray raw;
        bool asRead = false;
    };

    int findKey(const QString &section, const QString &key) const;
    int findHeader(const QString &section) const;
    int lastLineOfSection(const QString &section) const;

    QString m_path;
    bool m_exists = false;
    bool m_readable = true;
    bool m_ownerOnly = false;
    std::vector<Line> m_lines;
};
