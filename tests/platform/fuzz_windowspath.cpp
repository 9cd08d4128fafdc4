// libFuzzer target: a Windows path from outside maps to a native path inside its drive's folder
// of the machine root, whatever dots, separators and letters it holds.
#include "platform/machine.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir root;
    qputenv("HOLLENBY_ROOT", root.path().toUtf8());
    QDir(root.path()).mkpath(QStringLiteral("drives/c/Program Files/Quorlen"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString windowsPath =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString native = hb::platform::nativePath(windowsPath);
    if (windowsPath.startsWith(QLatin1Char('/'))) {
        require(native == windowsPath);
        return 0;
    }
    const QString drives = hb::platform::machineRoot() + QStringLiteral("/drives/");
    require(native.startsWith(drives));
    const QStringList parts = native.mid(drives.size()).split(QLatin1Char('/'));
    require(parts.first().size() == 1); // the drive's folder
    for (const QString& part : parts)
        require(!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String(".."));
    return 0;
}
