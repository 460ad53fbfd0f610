#include "platform/camera/CodeReader.h"
#include "DecodeGate.h"
#include "VideoFrames.h"
#include "recognition_samples.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using RecognitionSamples::CodeKind;

// A reader whose background work passes a gate: open unless a case shuts it to hold the
// worker inside a decode while it calls the reader.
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

    // Waits until the reader has no frame in flight and its posted results are delivered.
    void settle() {
        ASSERT_TRUE(waitFor([this] { return !reader.isDecodingFrame(); }));
        QCoreApplication::processEvents();
    }

    DecodeGate gate;
    CodeReader reader{gate.decoder()};
    std::vector<RecognizedCode> codes;
    QThread* deliveredOn = nullptr;
    int picturesWithoutCode = 0;
};

TEST_F(CodeReaderTest, DecodesInTheBackgroundAndReportsOnTheOwningThread) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    ASSERT_TRUE(reader.offerFrame(RecognitionSamples::frame(kind)));

    ASSERT_TRUE(waitFor([this] { return !codes.empty(); }));
    EXPECT_EQ(codes.front().text, kind.expect);
    EXPECT_EQ(codes.front().type, QStringLiteral("QRCode"));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    ASSERT_EQ(gate.threads().size(), 1u);
    EXPECT_NE(gate.threads().front(), QThread::currentThread());
}

// The camera's own frames reach the background unconverted and are read there.
TEST_F(CodeReaderTest, ReadsVideoFramesAsTheCameraDeliversThem) {
    const CodeKind kind = RecognitionSamples::kind("EAN-13");
    reader.setSymbology(ScanSymbology::BarCode);
    const QVideoFrame video =
        videoFrameOf(RecognitionSamples::frame(kind), QVideoFrameFormat::Format_NV12);
    ASSERT_TRUE(video.isValid());
    ASSERT_TRUE(reader.offerFrame(CameraFrame(video)));

    ASSERT_TRUE(waitFor([this] { return !codes.empty(); }));
    EXPECT_EQ(codes.front().text, kind.expect);
    ASSERT_EQ(gate.threads().size(), 1u);
    EXPECT_NE(gate.threads().front(), QThread::currentThread());
}

TEST_F(CodeReaderTest, DropsFramesWhileOneIsBeingDecoded) {
    const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    gate.close();
    ASSERT_TRUE(reader.offerFrame(frame));
    ASSERT_TRUE(gate.waitUntilEntered(1));
    // The worker is inside the first decode until the gate opens.
    EXPECT_FALSE(reader.offerFrame(frame));
    EXPECT_FALSE(reader.offerFrame(frame));
    EXPECT_EQ(reader.framesTaken(), 1);
    EXPECT_EQ(reader.framesDropped(), 2);

    gate.open();
    settle();
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_EQ(gate.entered(), 1) << "a dropped frame must never be converted or decoded";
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

// A stop of the capture or a change of button while a frame is being decoded must not bring
// back a code from before, and work queued behind it is not done at all.
TEST_F(CodeReaderTest, DiscardedDecodesReportNothing) {
    const QImage qr = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    gate.close();
    ASSERT_TRUE(reader.offerFrame(qr));
    ASSERT_TRUE(gate.waitUntilEntered(1));
    reader.readPicture(qr);
    reader.discardPending();
    gate.open();
    settle();
    ASSERT_TRUE(gate.waitUntilFinished(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(picturesWithoutCode, 0);

    gate.close();
    ASSERT_TRUE(reader.offerFrame(qr));
    ASSERT_TRUE(gate.waitUntilEntered(2));
    reader.setSymbology(ScanSymbology::BarCode); // switching forgets the QR decode in flight
    gate.open();
    settle();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(gate.entered(), 2) << "the discarded picture was decoded anyway";
}

TEST_F(CodeReaderTest, PicturesAreNeverDroppedAndReportWhenEmpty) {
    const CodeKind kind = RecognitionSamples::kind("QRCode");
    const QImage frame = RecognitionSamples::frame(kind);
    gate.close();
    ASSERT_TRUE(reader.offerFrame(frame));
    ASSERT_TRUE(gate.waitUntilEntered(1));
    // A frame is being decoded, yet the chosen pictures are still read after it, in order.
    reader.readPicture(RecognitionSamples::emptyFrame());
    reader.readPicture(frame);
    gate.open();

    ASSERT_TRUE(waitFor([this] { return codes.size() == 2 && picturesWithoutCode == 1; }));
    EXPECT_EQ(codes.at(1).text, kind.expect);
}

TEST_F(CodeReaderTest, NullFramesAreRefused) {
    EXPECT_FALSE(reader.offerFrame(QImage()));
    EXPECT_FALSE(reader.offerFrame(CameraFrame(QVideoFrame())));
    EXPECT_EQ(reader.framesTaken(), 0);
}

// Leaving the scanner destroys its reader: that must not wait for a decode in progress, and
// nothing may be delivered to the dead reader afterwards.
TEST(CodeReaderLifetime, DestroyedWhileDecodingReturnsAtOnce) {
    const QImage frame = RecognitionSamples::frame(RecognitionSamples::kind("QRCode"));
    DecodeGate gate;
    gate.close();
    int reported = 0;
    {
        CodeReader reader(gate.decoder());
        QObject::connect(&reader, &CodeReader::codeRecognized, [&reported] { ++reported; });
        ASSERT_TRUE(reader.offerFrame(frame));
        for (int i = 0; i < 5; ++i)
            reader.readPicture(frame);
        ASSERT_TRUE(gate.waitUntilEntered(1));
    }
    EXPECT_FALSE(gate.timedOut()) << "destroying the reader waited for its decode";
    gate.open();
    ASSERT_TRUE(gate.waitUntilFinished(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(gate.entered(), 1) << "pictures queued behind the decode were read anyway";
}

} // namespace
