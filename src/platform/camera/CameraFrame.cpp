#include "platform/camera/CameraFrame.h"

#include <QVideoFrameFormat>

#include <cstring>
#include <optional>

namespace {

// Where the luminance of a pixel lies in a frame's first plane: the byte offset of the first
// pixel's luminance and the distance between two pixels.
struct LumaLayout {
    int offset = 0;
    int pixelStride = 1;
};

std::optional<LumaLayout> lumaLayoutOf(QVideoFrameFormat::PixelFormat format) {
    using F = QVideoFrameFormat;
    constexpr bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (format) {
    // Planar and semi-planar: the first plane is the luminance, one byte a pixel.
    case F::Format_Y8:
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_YUV420P:
    case F::Format_YUV422P:
    case F::Format_YV12:
        return LumaLayout{0, 1};
    // Packed 4:2:2: Y U Y V and U Y V Y.
    case F::Format_YUYV:
        return LumaLayout{0, 2};
    case F::Format_UYVY:
        return LumaLayout{1, 2};
    // A Y U V, one byte each.
    case F::Format_AYUV:
    case F::Format_AYUV_Premultiplied:
        return LumaLayout{1, 4};
    // Sixteen bits a sample with the value in the high bits: its high byte is enough.
    case F::Format_Y16:
    case F::Format_P010:
    case F::Format_P016:
        return LumaLayout{little ? 1 : 0, 2};
    default:
        return std::nullopt;
    }
}

// The luminance plane of a mapped frame, copied into a grey image.
QImage copyLuma(const QVideoFrame& mapped, const LumaLayout& layout) {
    const int width = mapped.width();
    const int height = mapped.height();
    const int stride = mapped.bytesPerLine(0);
    const uchar* bits = mapped.bits(0);
    if (!bits || width <= 0 || height <= 0 ||
        qint64(stride) * (height - 1) + layout.offset + qint64(width - 1) * layout.pixelStride >=
            mapped.mappedBytes(0))
        return {};
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const uchar* in = bits + qint64(y) * stride + layout.offset;
        uchar* out = grey.scanLine(y);
        if (layout.pixelStride == 1) {
            std::memcpy(out, in, size_t(width));
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = in[x * layout.pixelStride];
        }
    }
    return grey;
}

// An RGB frame's pixels, copied out of the mapped buffer.
QImage copyRgb(const QVideoFrame& mapped, QImage::Format format) {
    const QImage view(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0),
                      format);
    return view.copy();
}

} // namespace

CameraFrame::CameraFrame(const QImage& image)
    : m_image(image) {}

CameraFrame::CameraFrame(const QVideoFrame& frame)
    : m_video(frame) {}

bool CameraFrame::isNull() const {
    return m_image.isNull() && !m_video.isValid();
}

QSize CameraFrame::size() const {
    return m_video.isValid() ? m_video.size() : m_image.size();
}

QImage CameraFrame::toImage() const {
    return m_video.isValid() ? m_video.toImage() : m_image;
}

QImage CameraFrame::imageForDecoding() const {
    if (!m_video.isValid())
        return m_image;
    const QVideoFrameFormat::PixelFormat format = m_video.pixelFormat();
    const std::optional<LumaLayout> luma = lumaLayoutOf(format);
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (!luma && rgb == QImage::Format_Invalid)
        return m_video.toImage(); // compressed or GPU-only frames: let Qt convert them

    // Read-only mappings of one frame are counted, so the preview may map it at the same time.
    QVideoFrame frame = m_video;
    if (!frame.map(QVideoFrame::ReadOnly))
        return m_video.toImage();
    const QImage image = luma ? copyLuma(frame, *luma) : copyRgb(frame, rgb);
    frame.unmap();
    return image;
}
