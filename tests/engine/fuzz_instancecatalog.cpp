// libFuzzer target: a damaged catalog of the local instance gives its answers or a
// DatabaseError, never a crash.
#include "engine/config.h"
#include "engine/localinstance.h"
#include "platform/errors.h"
#include "platform/machine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace hb::engine;

namespace {

// The instance is created and opened under this name; DataFolder is in Windows form and is made
// native by catalogPath.
const QString Server = QStringLiteral("(local)\\msde");
const QString DataFolder =
    QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data");

QString catalogPath() {
    return hb::platform::nativePath(DataFolder + QStringLiteral("\\master.mdf"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir root;
    qputenv("HOLLENBY_ROOT", root.path().toUtf8());
    // qputenv comes first, so create runs after HOLLENBY_ROOT names the temporary folder, once per
    // process.
    LocalInstance::create(Server, DataFolder); // its engine.cfg section and folder
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files left beside the catalog by the previous input are removed, so each run reads the fuzz
    // bytes alone.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(catalogPath() + QLatin1String(suffix));
    {
        // The file is closed at the end of this block, before the instance opens it.
        QFile catalog(catalogPath());
        if (!catalog.open(QIODevice::WriteOnly))
            std::abort();
        catalog.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        // Every query runs on the damaged catalog and its result is dropped; any failure other
        // than DatabaseError ends the run.
        LocalInstance instance = LocalInstance::open(Server);
        instance.databases();
        instance.logins();
        instance.languages();
        instance.users(QStringLiteral("Document"));
        instance.databaseOption(QStringLiteral("Document"), QStringLiteral("read only"));
        const Login login = instance.authenticate(QStringLiteral("quorlen"), QString());
        instance.checkAccess(login, QStringLiteral("Document"));
    } catch (const hb::DatabaseError&) {
    }
    return 0;
}
