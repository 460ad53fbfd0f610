/*
 * Renders every sample code kind under each of eight camera distortions and requires the static
 * recognizer to read it back, with the expected text, through the symbology its kind belongs to.
 * The remaining cases check that the bar-code and QR selections exclude each other's codes, and
 * that frames without a code and a null image give nothing. They also check that several QImage
 * pixel formats and padded rows decode alike, that a region limits where the search looks, and
 * that the Picture effort finds a small sideways bar code in a large still image.
 */
#include "platform/camera/CodeRecognizer.h"
#include "recognition_samples.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

using RecognitionSamples::CodeKind;
using RecognitionSamples::Distortion;

// The name is joined to the kind's name to form the generated test name, so it must stay unique
// among the variants.
struct Variant {
    const char* name;
    Distortion distortion;
};

// Ways a camera sees a code: upright and large, turned sideways or upside down, slightly
// tilted with sensor noise, small in the frame with noise, out of focus, and far away (bars
// under two pixels wide), also sideways and noisy.
const Variant kVariants[] = {
    {"upright", {1.0, 0, 0, false}},       {"sideways", {1.0, 90, 0, false}},
    {"upside_down", {0.8, 180, 8, false}}, {"tilted_noisy", {1.0, 6, 10, false}},
    {"small_noisy", {0.6, 0, 12, false}},  {"defocused", {1.0, 0, 8, true}},
    {"far", {0.35, 0, 0, false}},          {"far_sideways_noisy", {0.35, 90, 12, false}},
};

// Holds the kind by name only; the test body looks the full CodeKind up again through
// RecognitionSamples::kind.
struct Case {
    QString kind;
    Variant variant;
};

// Cross product with kinds outermost: each kind is paired with all eight variants, so the suite
// has eight cases per sample kind.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const CodeKind& kind : RecognitionSamples::codeKinds())
        for (const Variant& variant : kVariants)
            cases.push_back({kind.name, variant});
    return cases;
}

class EveryKind : public ::testing::TestWithParam<Case> {};

TEST_P(EveryKind, IsReadFromACameraFrameWithItsOwnButton) {
    const CodeKind kind = RecognitionSamples::kind(GetParam().kind);
    const QImage frame = RecognitionSamples::frame(kind, GetParam().variant.distortion);
    // The default frame size is fixed; the centre rectangle in RegionLimitsTheSearch is computed
    // from these 1280 by 720 pixels.
    ASSERT_EQ(frame.size(), QSize(1280, 720));

    const auto code = CodeRecognizer::recognize(frame, kind.symbology);

    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->text, kind.expect);
    // The reported type is checked against the selection's names, not the kind's own name, because
    // a kind may be reported under a sibling name (Code 39 mod 43 comes back as Code39).
    EXPECT_TRUE(CodeRecognizer::symbologyNames(kind.symbology).contains(code->type))
        << code->type.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Frames, EveryKind, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names allow only letters, digits and underscores, so hyphens
                             // become underscores: kind EAN-13 with variant far gives EAN_13_far.
                             QString name = info.param.kind + u'_' +
                                            QString::fromLatin1(info.param.variant.name);
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

TEST(CodeRecognizer, BarCodeButtonCoversTheNineKindsAndNothingElse) {
    const QStringList names = CodeRecognizer::symbologyNames(ScanSymbology::BarCode);
    // Eight names serve nine sample kinds, because one kind is reported under another's name.
    EXPECT_EQ(names.size(), 8) << "Code 39 mod 43 is read as Code 39";
    for (const char* expected :
         {"Code128", "EAN-8", "UPC-E", "Code39", "PDF417", "Aztec", "Code93", "EAN-13"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(names.contains(QStringLiteral("QRCode")));
    EXPECT_EQ(CodeRecognizer::symbologyNames(ScanSymbology::QrCode),
              QStringList{QStringLiteral("QRCode")});
}

TEST(CodeRecognizer, BarCodeIsNotReadWhileQrCodeIsSelected) {
    for (const QString& name : {QStringLiteral("EAN-13"), QStringLiteral("Code128"),
                                QStringLiteral("PDF417"), QStringLiteral("Aztec")}) {
        const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind(name));
        // Asserting first that the bar-code selection reads the frame ensures the QR refusal below
        // is due to the selection and not to an unreadable frame.
        ASSERT_TRUE(CodeRecognizer::recognize(frame, ScanSymbology::BarCode)) << name.toStdString();
        EXPECT_FALSE(CodeRecognizer::recognize(frame, ScanSymbology::QrCode)) << name.toStdString();
    }
}

TEST(CodeRecognizer, QrCodeIsNotReadWhileBarCodeIsSelected) {
    const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    ASSERT_TRUE(CodeRecognizer::recognize(frame, ScanSymbology::QrCode));
    EXPECT_FALSE(CodeRecognizer::recognize(frame, ScanSymbology::BarCode));
}

// Plain surfaces and labels of random bars: a false code would be credited like a real one.
TEST(CodeRecognizer, FrameWithoutCodeGivesNothing) {
    // The index is streamed into each failure so the offending frame can be told apart.
    int n = 0;
    for (const QImage& frame : RecognitionSamples::framesWithoutCode(6)) {
        EXPECT_FALSE(CodeRecognizer::recognize(frame, ScanSymbology::QrCode)) << n;
        EXPECT_FALSE(CodeRecognizer::recognize(frame, ScanSymbology::BarCode)) << n;
        ++n;
    }
    // A null image must give no code rather than fail.
    EXPECT_FALSE(CodeRecognizer::recognize(QImage(), ScanSymbology::QrCode));
}

// Camera frames come in several pixel layouts; each is read without losing the code.
TEST(CodeRecognizer, ReadsTheCameraPixelLayouts) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    const QImage grey = RecognitionSamples::frame(kind);
    // Grey, 32-bit with and without alpha, 24-bit, 16-bit and palette formats; int(format) in the
    // message names the one that failed.
    for (QImage::Format format :
         {QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGBX8888, QImage::Format_RGB888, QImage::Format_RGB16,
          QImage::Format_Indexed8}) {
        const QImage frame = grey.convertToFormat(format);
        const auto code = CodeRecognizer::recognize(frame, kind.symbology);
        ASSERT_TRUE(code.has_value()) << int(format);
        EXPECT_EQ(code->text, kind.expect) << int(format);
    }
}

// A frame whose rows are padded (a cropped view of a larger buffer) keeps its geometry.
TEST(CodeRecognizer, ReadsFramesWithPaddedRows) {
    const CodeKind kind = RecognitionSamples::kind("EAN-13");
    // An odd width with the default distortion; the assertion confirms the row stride differs from
    // the pixel width before the decode is trusted.
    const QImage frame = RecognitionSamples::frame(kind, {}, QSize(1283, 721));
    ASSERT_NE(frame.bytesPerLine(), frame.width());
    const auto code = CodeRecognizer::recognize(frame, kind.symbology);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->text, kind.expect);
}

TEST(CodeRecognizer, RegionLimitsTheSearch) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    const QImage frame = RecognitionSamples::frame(kind, {0.5, 0, 0, false});
    // At half scale the code sits mid-frame: a 400-pixel square at (440, 160) is centred in 1280
    // by 720, since (1280 - 400) / 2 = 440 and (720 - 400) / 2 = 160.
    const QRect centre(440, 160, 400, 400);
    EXPECT_TRUE(
        CodeRecognizer::recognize(frame, kind.symbology, CodeRecognizer::Effort::Frame, centre));
    const QRect corner(0, 0, 300, 200);
    EXPECT_FALSE(
        CodeRecognizer::recognize(frame, kind.symbology, CodeRecognizer::Effort::Frame, corner));
    // A region wholly outside the frame gives nothing instead of failing.
    EXPECT_FALSE(CodeRecognizer::recognize(frame, kind.symbology, CodeRecognizer::Effort::Frame,
                                           QRect(5000, 5000, 10, 10)));
}

// A photo or screenshot of a code chosen from a file: a still picture gets the thorough
// search, which also finds a small, sideways bar code in a large picture.
TEST(CodeRecognizer, PictureEffortReadsAScreenshot) {
    const CodeKind kind = RecognitionSamples::kind("Code128");
    QImage symbol = RecognitionSamples::renderSymbol(kind, 2);
    // Turned a quarter and pasted with its top-left at (400, 700) on a white portrait canvas, so
    // the bars run across a tall picture much larger than the symbol.
    symbol = symbol.transformed(QTransform().rotate(90));
    QImage screenshot(1080, 1920, QImage::Format_RGB32);
    screenshot.fill(Qt::white);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            screenshot.setPixel(400 + x, 700 + y, symbol.pixel(x, y));

    const auto code =
        CodeRecognizer::recognize(screenshot, kind.symbology, CodeRecognizer::Effort::Picture);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->text, kind.expect);
}

} // namespace
