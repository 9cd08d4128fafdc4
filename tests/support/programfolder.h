#pragma once

#include "platform/scopedhook.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A throwaway program folder: the program looks for its own files (the language files) there
// while it lives.
class TempProgramFolder {
public:
    TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The names of the files in the folder, sorted.
    QStringList files() const;
    // A file's bytes; empty when it is missing.
    QByteArray read(const QString& name) const;
    // A file's text as UTF-8, line ends made "\n".
    QString text(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    hb::platform::ScopedHook<QString> m_installed;
};

// While it lives, nothing can be written into `folder`: its permissions forbid writing, and a
// process running as root (which writes regardless) runs as the user "nobody" meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_folder;
    uid_t m_uid;
};
