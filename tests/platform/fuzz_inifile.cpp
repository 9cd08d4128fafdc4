// libFuzzer target: any file given to the INI reader loads, answers every lookup, takes an
// edit, and saves a text that reads back to the same entries.
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using hb::platform::IniFile;

namespace {

QString scratchFile(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Every entry as a lookup sees it.
QStringList entries(const IniFile& ini) {
    QStringList out;
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            out << section + QLatin1Char('|') + key + QLatin1Char('=') + ini.value(section, key);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = scratchFile(QStringLiteral("input.ini"));
    {
        QFile file(input);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    IniFile ini;
    require(ini.load(input));
    const QStringList before = entries(ini);

    // What is saved reads back as it was loaded.
    const QString output = scratchFile(QStringLiteral("output.ini"));
    require(ini.save(output));
    require(entries(IniFile(output)) == before);

    // An edit lands where a lookup finds it, and removing it takes it away again.
    const QString section = ini.sections().value(0, QStringLiteral("Fuzz"));
    ini.setValue(section, QStringLiteral("FuzzKey"), QStringLiteral("value"));
    require(ini.value(section, QStringLiteral("fuzzkey")) == QLatin1String("value"));
    ini.removeKey(section, QStringLiteral("FUZZKEY"));
    require(!ini.contains(section, QStringLiteral("FuzzKey")));
    return 0;
}
