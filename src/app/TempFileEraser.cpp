/*
 * Clears matching files out of the program folder, but only when a certain library file lies
 * there. EraseTempFiles drives the given eraser through load, deletion and unload, in that order.
 */
#include "app/TempFileEraser.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

bool BuiltInTempFileEraser::load(const QString &libraryPath, QString *error)
{
    if (QFileInfo(libraryPath).isReadable())
        return true;
    if (error)
        *error = libraryPath;
    return false;
}

bool BuiltInTempFileEraser::delDirFromFileType(const QString &folder, const QString &patterns)
{
    QDir dir(folder);
    const QStringList filters = patterns.split(u';', Qt::SkipEmptyParts);
    bool ok = true;
    const QFileInfoList files = dir.entryInfoList(filters, QDir::Files | QDir::Hidden);
    // The removal stands to the left of "&& ok", so one failure makes the result false without
    // sparing the files after it.
    for (const QFileInfo &file : files)
        ok = QFile::remove(file.absoluteFilePath()) && ok;
    return ok;
}

bool EraseTempFiles(const QString &folder, const QString &patterns, TempFileEraser &eraser)
{
    // The name is simply appended, so folder must end in a separator: "app/" gives
    // "app/EraseTempFile.dll".
    const QString library = folder + u"EraseTempFile.dll"_s;
    if (!QFileInfo::exists(library))
        return false;
    QString error;
    if (!eraser.load(library, &error))
        throw std::runtime_error(
            u"不能加载EraseTempFile.dll，请拷贝该文件到应用程序目录下！"_s.toStdString());
    bool result = false;
    // A successful load is followed by one unload, also when the deletion throws.
    try {
        result = eraser.delDirFromFileType(folder, patterns);
    } catch (...) {
        eraser.unload();
        throw;
    }
    eraser.unload();
    return result;
}
