/*
 * Points HOLLENBY_ROOT at a fresh temporary folder holding drives/c for as long as the object
 * lives, then restores the earlier value or unsets it.
 */
#include "temproot.h"

#include <QDir>

TempMachineRoot::TempMachineRoot()
    : m_previous(qgetenv("HOLLENBY_ROOT")),
      m_hadPrevious(qEnvironmentVariableIsSet("HOLLENBY_ROOT")) {
    QDir(m_dir.path()).mkpath(QStringLiteral("drives/c"));
    qputenv("HOLLENBY_ROOT", m_dir.path().toLocal8Bit());
}

TempMachineRoot::~TempMachineRoot() {
    if (m_hadPrevious)
        qputenv("HOLLENBY_ROOT", m_previous);
    else
        qunsetenv("HOLLENBY_ROOT");
}
