#include "platform/camera/CodeReader.h"
#include "recognition_samples.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using RecognitionSamples::CodeKind;

class CodeReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&reader, &CodeReader::codeRecognized, &reader,
                         [this](const RecognizedCode& code) {
                             codes.push_back(code);
                             deliveredOn = QThread::currentThread();
                         });
        QObject::connect(&reader, &CodeReader::pictureWithoutCode, &reader,
                         [this] { ++picturesWithoutCode; });
    }

    // Waits until the reader has nothing in flight and its posted results are delivered.
    void settle() {
        ASSERT_TRUE(waitFor([this] { return !reader.isDecodingFrame(); }));
        QCoreApplication::processEvents();
    }

    CodeReader reader;
    std::vector<RecognizedCode> codes;
    QThread* deliveredOn = nullptr;
    int picturesWithoutCode = 0;
};

TEST_F(CodeReaderTest, ReportsAFrameCodeOnTheOwningThread) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    ASSERT_TRUE(reader.offerFrame(RecognitionSamples::frame(kind)));

    ASSERT_TRUE(waitFor([this] { return !codes.empty(); }));
    EXPECT_EQ(codes.front().text, kind.expect);
    EXPECT_EQ(codes.front().type, QStringLiteral("QRCode"));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

TEST_F(CodeReaderTest, DropsFramesWhileOneIsBeingDecoded) {
    const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    ASSERT_TRUE(reader.offerFrame(frame));
    // The worker cannot have finished a 1280x720 decode before these calls return.
    EXPECT_FALSE(reader.offerFrame(frame));
    EXPECT_FALSE(reader.offerFrame(frame));
    EXPECT_EQ(reader.framesTaken(), 1);
    EXPECT_EQ(reader.framesDropped(), 2);

    settle();
    EXPECT_EQ(codes.size(), 1u);
    // Once the worker is free, the next frame is taken again.
    EXPECT_TRUE(reader.offerFrame(frame));
    settle();
    EXPECT_EQ(codes.size(), 2u);
}

TEST_F(CodeReaderTest, UsesTheSelectedFamily) {
    const CodeKind ean = RecognitionSamples::kind("EAN-13");
    const QImage frame = RecognitionSamples::frame(ean);
    reader.setSymbology(ScanSymbology::QrCode);
    ASSERT_TRUE(reader.offerFrame(frame));
    settle();
    EXPECT_TRUE(codes.empty());

    reader.setSymbology(ScanSymbology::BarCode);
    ASSERT_TRUE(reader.offerFrame(frame));
    settle();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes.front().text, ean.expect);
    EXPECT_EQ(codes.front().type, QStringLiteral("EAN-13"));
}

// A stop of the capture or a change of button between taking a frame and reporting it
// must not bring back a code from before.
TEST_F(CodeReaderTest, DiscardedDecodesReportNothing) {
    const QImage qr = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    ASSERT_TRUE(reader.offerFrame(qr));
    reader.discardPending();
    settle();
    EXPECT_TRUE(codes.empty());

    reader.setSymbology(ScanSymbology::QrCode);
    ASSERT_TRUE(reader.offerFrame(qr));
    reader.setSymbology(ScanSymbology::BarCode); // switching forgets the QR decode in flight
    settle();
    EXPECT_TRUE(codes.empty());
}

TEST_F(CodeReaderTest, PicturesAreNeverDroppedAndReportWhenEmpty) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    const QImage frame = RecognitionSamples::frame(kind);
    ASSERT_TRUE(reader.offerFrame(frame));
    // A frame is in flight, yet the chosen picture is still read after it.
    reader.readPicture(RecognitionSamples::emptyFrame());
    reader.readPicture(frame);

    ASSERT_TRUE(waitFor([this] { return codes.size() == 2 && picturesWithoutCode == 1; }));
    EXPECT_EQ(codes.at(1).text, kind.expect);
}

TEST_F(CodeReaderTest, NullFramesAreRefused) {
    EXPECT_FALSE(reader.offerFrame(QImage()));
    EXPECT_EQ(reader.framesTaken(), 0);
}

// Destroying the reader with work queued neither blocks for long nor delivers to a dead
// object.
TEST(CodeReaderLifetime, DestroyedWithDecodesQueued) {
    const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    int reported = 0;
    {
        CodeReader reader;
        QObject::connect(&reader, &CodeReader::codeRecognized, [&reported] { ++reported; });
        reader.offerFrame(frame);
        for (int i = 0; i < 5; ++i)
            reader.readPicture(frame);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, 0);
}

} // namespace
