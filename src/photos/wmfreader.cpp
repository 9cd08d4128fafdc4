#include "photos/wmfreader.h"

#include "photos/bytereader.h"
#include "photos/pngreader.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace hb::photos {
namespace {

struct Api {
    wmfAPI* api = nullptr;
    ~Api() {
        if (api)
            wmf_api_destroy(api);
    }
};

int appendPng(void* context, char* buffer, int length) {
    if (length > 0)
        static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

// libwmf trusts the header's sizes (it allocates what they claim) and the record lengths:
// the records must fit the header and the file before it sees them.
void checkStructure(const QByteArray& bytes) {
    ByteReader in(bytes);
    if (in.u32() == 0x9AC6CDD7)
        in.seek(22); // the placeable header before the metafile's own
    else
        in.seek(0);
    const qsizetype start = in.pos();
    const int type = in.u16();
    const int headerWords = in.u16();
    const int version = in.u16();
    const qint64 fileWords = in.u32();
    in.skip(2); // objects
    const qint64 maxRecord = in.u32();
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        throw UnreadablePicture("the data are not a Windows metafile");
    const qint64 available = (bytes.size() - start) / 2;
    if (fileWords > available || maxRecord > fileWords || fileWords < 12)
        throw UnreadablePicture("the metafile header does not fit the file");
    in.seek(start + 18);
    for (;;) {
        const qint64 words = in.u32();
        const int function = in.u16();
        if (words < 3 || words > maxRecord || (in.pos() - 6 - start) / 2 + words > fileWords)
            throw UnreadablePicture("a metafile record is damaged");
        if (function == 0)
            return;
        in.skip(qsizetype(words) * 2 - 6);
    }
}

} // namespace

QImage readWmf(const QByteArray& bytes) {
    checkStructure(bytes);
    Api w;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&w.api, flags, &options) != wmf_E_None)
        throw UnreadablePicture("the metafile drawer cannot start");
    // libwmf reads from the buffer and never writes it.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    // Scanning reads the header first.
    wmfD_Rect bounds;
    if (wmf_mem_open(w.api, data, long(bytes.size())) != wmf_E_None ||
        wmf_scan(w.api, 0, &bounds) != wmf_E_None)
        throw UnreadablePicture("the data are not a readable Windows metafile");
    unsigned int width = 0, height = 0;
    if (wmf_display_size(w.api, &width, &height, 96, 96) != wmf_E_None)
        throw UnreadablePicture("the metafile has no size");
    checkPictureSize(width, height);

    // The drawing comes back as PNG bytes through our sink, which keeps them.
    QByteArray png;
    wmf_gd_t* device = WMF_GD_GetData(w.api);
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = appendPng;
    device->width = width;
    device->height = height;
    device->bbox = bounds;
    if (wmf_play(w.api, 0, &bounds) != wmf_E_None || png.isEmpty())
        throw UnreadablePicture("the metafile is damaged");
    return readPng(png);
}

} // namespace hb::photos
