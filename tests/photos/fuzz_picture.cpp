// libFuzzer target for one picture reader, chosen when it is built (PICTURE_READER): any bytes
// give a picture or UnreadablePicture, never a crash, a hang or a read outside the input.
#include "photos/avireader.h"
#include "photos/emfreader.h"
#include "photos/faxreader.h"
#include "photos/pcxreader.h"
#include "photos/picturedecoding.h"
#include "photos/pictureformats.h"
#include "photos/tgareader.h"
#include "photos/wmfreader.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <new>

using namespace hb::photos;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The metafile reader paints with Qt, which wants an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        PICTURE_READER(bytes);
    } catch (const UnreadablePicture&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
