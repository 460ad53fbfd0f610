#pragma once

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

// A video frame in the given pixel layout showing a grey picture, as a camera would deliver it
// (the chroma of a grey picture is neutral). Only the layouts the tests use are written.
inline QVideoFrame videoFrameOf(const QImage& picture, QVideoFrameFormat::PixelFormat format) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QVideoFrame frame(QVideoFrameFormat(grey.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = grey.width();
    const int h = grey.height();
    // Chroma planes and bytes: neutral.
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
    for (int y = 0; y < h; ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
        switch (format) {
        case QVideoFrameFormat::Format_Y8:
        case QVideoFrameFormat::Format_NV12:
        case QVideoFrameFormat::Format_NV21:
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YV12:
            std::memcpy(out, in, size_t(w));
            break;
        case QVideoFrameFormat::Format_YUYV:
            for (int x = 0; x < w; ++x)
                out[2 * x] = in[x];
            break;
        case QVideoFrameFormat::Format_UYVY:
            for (int x = 0; x < w; ++x)
                out[2 * x + 1] = in[x];
            break;
        case QVideoFrameFormat::Format_P016:
            for (int x = 0; x < w; ++x) {
                out[2 * x] = 0;
                out[2 * x + 1] = in[x]; // little-endian: the value's high byte second
            }
            break;
        default: // 8-bit RGB layouts: the grey value in every colour byte, opaque
            for (int x = 0; x < w; ++x)
                std::memset(out + 4 * x, in[x], 4);
            break;
        }
    }
    frame.unmap();
    return frame;
}
