#pragma once

#include "installer.h"
#include "temproot.h"

// A throwaway machine root laid out by the installer: the local instance with "Document"
// attached (or a PostgreSQL database), the settings table, the alias and the five tables.
class InstalledOffice : public TempMachineRoot {
public:
    explicit InstalledOffice(const hb::setup::InstallOptions& options = {}) {
        hb::setup::installMachine(options);
    }
};
