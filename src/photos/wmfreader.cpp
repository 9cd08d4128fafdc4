#include "photos/wmfreader.h"

#include "photos/picturedecoding.h"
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

} // namespace

QImage readWmf(const QByteArray& bytes) {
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
