// libFuzzer target: any engine.cfg gives aliases and instances or a DatabaseError, and an alias
// the installer writes back reads as it was read. Nothing is connected over a network.
#include "engine/config.h"
#include "engine/localinstance.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace hb::engine;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool sameAlias(const AliasConfig& a, const AliasConfig& b) {
    return a.name == b.name && a.driver == b.driver && a.settings == b.settings;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir root;
    qputenv("HOLLENBY_ROOT", root.path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile config(engineConfigPath());
        require(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        // The instance's catalog is never there: opening must say so, whatever the folder.
        LocalInstance::open(QStringLiteral("(local)\\msde"));
        std::abort();
    } catch (const hb::DatabaseError&) {
    }
    try {
        const std::optional<AliasConfig> alias = findAlias(QStringLiteral("DocumentSQL"));
        if (!alias)
            return 0;
        writeAlias(*alias);
        const std::optional<AliasConfig> again = findAlias(QStringLiteral("documentsql"));
        require(again && sameAlias(*alias, *again));
    } catch (const hb::DatabaseError&) {
    }
    return 0;
}
