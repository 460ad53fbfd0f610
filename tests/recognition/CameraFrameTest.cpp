#include "platform/camera/CameraFrame.h"
#include "VideoFrames.h"
#include "platform/camera/CodeRecognizer.h"
#include "recognition_samples.h"

#include <gtest/gtest.h>

namespace {

using RecognitionSamples::CodeKind;

struct Layout {
    const char* name;
    QVideoFrameFormat::PixelFormat format;
};

// The layouts cameras deliver: planar and semi-planar YUV (phones, most webcams), packed YUV
// (USB webcams), 16-bit luminance, and RGB (desktop capture).
const Layout kLayouts[] = {
    {"NV12", QVideoFrameFormat::Format_NV12},
    {"NV21", QVideoFrameFormat::Format_NV21},
    {"YUV420P", QVideoFrameFormat::Format_YUV420P},
    {"YV12", QVideoFrameFormat::Format_YV12},
    {"Y8", QVideoFrameFormat::Format_Y8},
    {"YUYV", QVideoFrameFormat::Format_YUYV},
    {"UYVY", QVideoFrameFormat::Format_UYVY},
    {"P016", QVideoFrameFormat::Format_P016},
    {"XRGB8888", QVideoFrameFormat::Format_XRGB8888},
    {"BGRX8888", QVideoFrameFormat::Format_BGRX8888},
    {"RGBX8888", QVideoFrameFormat::Format_RGBX8888},
};

class EveryLayout : public ::testing::TestWithParam<Layout> {};

// Odd-sized frames have padded rows in most layouts: the geometry must survive that.
TEST_P(EveryLayout, GivesTheRecognizerTheFramesPixels) {
    const CodeKind kind = RecognitionSamples::kind("EAN-13");
    const QImage grey = RecognitionSamples::frame(kind, {0.6, 8, 6, false}, QSize(1282, 722));
    const QVideoFrame video = videoFrameOf(grey, GetParam().format);
    ASSERT_TRUE(video.isValid());
    const CameraFrame frame(video);
    EXPECT_EQ(frame.size(), grey.size());

    const QImage pixels = frame.imageForDecoding();
    ASSERT_EQ(pixels.size(), grey.size());
    EXPECT_EQ(pixels.convertToFormat(QImage::Format_Grayscale8), grey)
        << "the luminance differs from the picture the camera saw";
    const auto code = CodeRecognizer::recognize(pixels, kind.symbology);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->text, kind.expect);
}

INSTANTIATE_TEST_SUITE_P(CameraFrame, EveryLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name);
                         });

TEST(CameraFrame, AnImageIsItsOwnPixels) {
    const QImage image = RecognitionSamples::emptyFrame(QSize(64, 48));
    const CameraFrame frame(image);
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(64, 48));
    EXPECT_EQ(frame.imageForDecoding(), image);
    EXPECT_EQ(frame.toImage(), image);
    EXPECT_TRUE(CameraFrame().isNull());
    EXPECT_TRUE(CameraFrame(QVideoFrame()).isNull());
    EXPECT_TRUE(CameraFrame(QVideoFrame()).imageForDecoding().isNull());
}

// Showing a frame needs its colours: a YUV frame converts to a picture of the same scene.
TEST(CameraFrame, ConvertsToAnImageForShowing) {
    const QImage grey = RecognitionSamples::emptyFrame(QSize(320, 240), 0);
    const QImage shown = CameraFrame(videoFrameOf(grey, QVideoFrameFormat::Format_NV12)).toImage();
    ASSERT_EQ(shown.size(), grey.size());
    const QImage back = shown.convertToFormat(QImage::Format_Grayscale8);
    // Colour conversion rounds (and may use the video range); the scene stays the same.
    int worst = 0;
    for (int y = 0; y < grey.height(); y += 7)
        for (int x = 0; x < grey.width(); x += 7)
            worst = std::max(worst, std::abs(qGray(back.pixel(x, y)) - qGray(grey.pixel(x, y))));
    EXPECT_LT(worst, 40);
}

} // namespace
