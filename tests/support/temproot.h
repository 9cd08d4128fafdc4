#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway machine root for one test: HOLLENBY_ROOT points at it while it lives.
class TempMachineRoot {
public:
    TempMachineRoot();
    ~TempMachineRoot();
    TempMachineRoot(const TempMachineRoot&) = delete;
    TempMachineRoot& operator=(const TempMachineRoot&) = delete;

    QString path() const { return m_dir.path(); }
    // A native path below the root ("drives/c/temp.sql").
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
