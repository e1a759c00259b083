#pragma once

#include <QString>

// The program folder's leftover temporary database files are removed at start by a
// platform library, "EraseTempFile.dll", when the installation ships it. On this
// platform the library's work is done by our own code; the file's presence still
// switches it on, and a library that cannot be loaded still stops the start.
class TempFileEraser
{
public:
    virtual ~TempFileEraser() = default;
    // Prepares the eraser found at libraryPath; false with an error text when it cannot.
    virtual bool load(const QString &libraryPath, QString *error) = 0;
    // DelDirFromFileType: deletes the files of folder that match the ";"-separated patterns.
    virtual bool delDirFromFileType(const QString &folder, const QString &patterns) = 0;
    virtual void unload() = 0;
};

// Deletes matching files of the folder itself (no sub-folders).
class BuiltInTempFileEraser final : public TempFileEraser
{
public:
    bool load(const QString &libraryPath, QString *error) override;
    bool delDirFromFileType(const QString &folder, const QString &patterns) override;
    void unload() override {}
};

// Returns false and does nothing when folder + "EraseTempFile.dll" does not exist.
// Throws std::runtime_error with "不能加载EraseTempFile.dll，请拷贝该文件到应用程序目录下！"
// when the eraser cannot be loaded.
bool EraseTempFiles(const QString &folder, const QString &patterns, TempFileEraser &eraser);
