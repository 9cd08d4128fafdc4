// libFuzzer target: any script given to the query tool is split, read and run against a
// throwaway local instance, and answered with messages, never a crash.
#include "instancefixture.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One instance for the run: a fresh one per input would spend the time on creating files.
    static auto instance = std::make_unique<InstanceFixture>();
    instance->run(
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
