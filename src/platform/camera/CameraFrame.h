#pragma once

#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QVideoFrame>

// One picture from the camera, kept as the camera delivered it. Turning a video frame into
// pixels costs milliseconds (mapping the buffer, converting colours), and a live camera sends
// more frames than anyone looks at, so a frame stays as it came until someone needs its
// pixels, and is converted on the thread that needs them.
class CameraFrame {
public:
    CameraFrame() = default;
    // A still image fed as a frame (tests, pictures of codes).
    CameraFrame(const QImage& image); // NOLINT(google-explicit-constructor): an image is a frame
    explicit CameraFrame(const QVideoFrame& frame);

    bool isNull() const;
    QSize size() const;

    // The frame in colour, for showing it. Converts on the calling thread.
    QImage toImage() const;
    // Pixels the code recognizer reads without converting them again: the luminance plane of
    // a YUV frame (no colour conversion at all), an RGB frame's pixels, or the image the frame
    // was made from. Converts on the calling thread; null when the frame cannot be read.
    QImage imageForDecoding() const;

private:
    QImage m_image;
    QVideoFrame m_video;
};

Q_DECLARE_METATYPE(CameraFrame)
