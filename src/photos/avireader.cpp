/*
 * Decodes the first video frame of an AVI held in memory into a 32-bit RGB image. libavformat
 * reads the bytes through readMemory and seekMemory over a shared Memory cursor, and a decoder is
 * opened on the best video stream. Packets of that stream are fed to it until a frame comes out,
 * which toImage converts with swscale. Session owns every libav object, so a return and every
 * throw release them.
 */
#include "photos/avireader.h"

#include "photos/picturedecoding.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace hb::photos {
namespace {

// How many packets are read looking for the first picture before the file is given up on.
constexpr int MaxPackets = 2000;

struct Memory {
    const QByteArray* bytes;
    qint64 pos = 0;
};

// Copies at most size bytes from pos: with 100 bytes, pos 90 and size 64 it copies 10, and the
// next call returns AVERROR_EOF.
int readMemory(void* opaque, uint8_t* buffer, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const qint64 n = std::min<qint64>(size, m->bytes->size() - m->pos);
    if (n <= 0)
        return AVERROR_EOF;
    std::memcpy(buffer, m->bytes->constData() + m->pos, size_t(n));
    m->pos += n;
    return int(n);
}

// AVSEEK_SIZE only reports the total length; SEEK_SET falls to the default with to = offset. A
// target outside 0..size returns -1 and leaves pos alone, while SEEK_END with -10 on 100 bytes
// moves to 90.
int64_t seekMemory(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    if (whence & AVSEEK_SIZE)
        return m->bytes->size();
    qint64 to = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_CUR:
        to = m->pos + offset;
        break;
    case SEEK_END:
        to = m->bytes->size() + offset;
        break;
    default:
        break;
    }
    if (to < 0 || to > m->bytes->size())
        return -1;
    m->pos = to;
    return to;
}

// Everything libav hands out, released on every way out.
struct Session {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // io is released last, after the format that reads through it, and io->buffer is freed rather
    // than the first pointer because libavformat may replace the buffer.
    ~Session() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// The size goes through checkPictureSize before the image is allocated. swscale writes BGRA into
// the single plane, which is Format_RGB32's byte order on little-endian machines, and the scaler
// is kept in s so it is freed on every exit.
QImage toImage(Session& s) {
    const AVFrame& f = *s.frame;
    checkPictureSize(f.width, f.height);
    if (f.format < 0)
        throw UnreadablePicture("the video frame has no pixel format");
    QImage image = allocatePicture(f.width, f.height, QImage::Format_RGB32);
    s.scaler = sws_getContext(f.width, f.height, AVPixelFormat(f.format), f.width, f.height,
                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler)
        throw UnreadablePicture("the video's pixel format is not supported");
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(s.scaler, f.data, f.linesize, 0, f.height, planes, strides);
    return image;
}

} // namespace

QImage readAviFirstFrame(const QByteArray& bytes) {
    Session s;
    Memory memory{&bytes};
    constexpr int BufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    s.io = avio_alloc_context(buffer, BufferSize, 0, &memory, readMemory, nullptr, seekMemory);
    s.format = avformat_alloc_context();
    if (!s.packet || !s.frame || !s.io || !s.format)
        throw std::bad_alloc();
    s.format->pb = s.io;
    // With this flag, closing the format leaves io for Session to release.
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* avi = av_find_input_format("avi");
    if (avformat_open_input(&s.format, nullptr, avi, nullptr) < 0) {
        s.format = nullptr; // freed by the failed open
        throw UnreadablePicture("the data are not an AVI file");
    }
    // Sizes are checked from the header before any frame is decoded, also while probing.
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        const AVCodecParameters* p = s.format->streams[i]->codecpar;
        if (p->width > 0 || p->height > 0)
            checkPictureSize(p->width, p->height);
    }
    if (avformat_find_stream_info(s.format, nullptr) < 0)
        throw UnreadablePicture("the AVI file is damaged");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        throw UnreadablePicture("the AVI file has no video that can be decoded");
    const AVCodecParameters* parameters = s.format->streams[stream]->codecpar;
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, parameters) < 0)
        throw UnreadablePicture("the AVI file's video cannot be decoded");
    // The decoder refuses frames with more pixels than MaxPicturePixels.
    s.codec->max_pixels = MaxPicturePixels;
    if (avcodec_open2(s.codec, decoder, nullptr) < 0)
        throw UnreadablePicture("the AVI file's video cannot be decoded");

    bool draining = false;
    // Each pass receives before it reads: EAGAIN means the decoder wants input. Once the file
    // ends, the null packet flushes the decoder, and the next receive either gives a held frame or
    // ends the loop. Only packets of the chosen stream count toward MaxPackets.
    for (int packets = 0; packets < MaxPackets;) {
        const int received = avcodec_receive_frame(s.codec, s.frame);
        if (received == 0)
            return toImage(s);
        if (received != AVERROR(EAGAIN) || draining)
            break;
        if (av_read_frame(s.format, s.packet) < 0) {
            avcodec_send_packet(s.codec, nullptr); // the end: let the decoder give what it holds
            draining = true;
            continue;
        }
        if (s.packet->stream_index == stream) {
            ++packets;
            avcodec_send_packet(s.codec, s.packet);
        }
        // Unreferencing lets the next read reuse the same packet.
        av_packet_unref(s.packet);
    }
    throw UnreadablePicture("the AVI file holds no picture");
}

} // namespace hb::photos
