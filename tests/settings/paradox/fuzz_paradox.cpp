// libFuzzer target: any bytes given to the Paradox reader give a table or a DatabaseError,
// never a crash, a hang or a read outside the input.
#include "paradoxfixtures.h"
#include "platform/errors.h"
#include "settings/paradox/paradoxfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto file = hb::settings::ParadoxFile::fromBytes(bytes, QStringLiteral("fuzz.db"));
        // The seeds are protected with the settings password; pxlib decrypts with the key.
        file.readRecords(file.isEncrypted() ? fixtures::SettingsPassword : QString());
    } catch (const hb::DatabaseError&) {
    }
    return 0;
}
