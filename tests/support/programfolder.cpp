/*
 * Gives tests throwaway folders. TempProgramFolder points the program-folder hook at a fresh
 * temporary directory for its lifetime and reads and writes files there. ReadOnlyFolder takes
 * write permission off a folder and, for root, drops the effective user to "nobody", undoing both
 * when it is destroyed.
 */
#include "programfolder.h"

#include "platform/machine.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <unistd.h>

TempProgramFolder::TempProgramFolder()
    : m_installed(hb::platform::setProgramFolder, m_dir.path()) {}

QStringList TempProgramFolder::files() const {
    // Hidden files are listed too, sorted by name.
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray TempProgramFolder::read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TempProgramFolder::text(const QString& name) const {
    // Turning "\r\n" into "\n" lets tests compare text no matter which line ends were written.
    return QString::fromUtf8(read(name)).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void TempProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : m_folder(folder), m_uid(geteuid()) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (m_uid != 0)
        return;
    const passwd* nobody = getpwnam("nobody");
    // Only the effective user changes, so the destructor can take root back with seteuid(0).
    if (!nobody || seteuid(nobody->pw_uid) != 0)
        qFatal("cannot give up root's rights for a read-only folder");
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Root's rights come back before the permissions are reset, since as "nobody" the mode of
    // root's folder could not be changed; the reset mode lets only the owner write.
    if (m_uid == 0 && seteuid(0) != 0)
        qFatal("cannot take root's rights back");
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
}
