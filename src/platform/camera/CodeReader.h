#pragma once

#include "platform/camera/CameraFrame.h"
#include "platform/camera/CodeRecognizer.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Decodes camera frames in the background and reports codes on the thread that owns the
// reader (the main thread). While one frame is being decoded, further frames are dropped:
// a live camera sends them faster than they can be decoded, and only the newest matters.
// A frame is turned into pixels only once it is taken, and then in the background, so the
// frames that are dropped cost nothing.
class CodeReader final : public QObject {
    Q_OBJECT
public:
    // The background work on one frame or picture. The default (decode()) converts the frame
    // and runs the recognizer; tests pass their own to hold the work or watch it.
    using Decoder = std::function<std::optional<RecognizedCode>(
        const CameraFrame& frame, ScanSymbology symbology, CodeRecognizer::Effort effort)>;
    static std::optional<RecognizedCode> decode(const CameraFrame& frame, ScanSymbology symbology,
                                                CodeRecognizer::Effort effort);

    explicit CodeReader(QObject* parent = nullptr);
    explicit CodeReader(Decoder decoder, QObject* parent = nullptr);
    // Returns at once, also while a decode runs: that decode finishes in the background and
    // reports nothing, and the work queued behind it is dropped.
    ~CodeReader() override;
    Q_DISABLE_COPY_MOVE(CodeReader)

    // Changing the family forgets decodes in flight for the old one.
    void setSymbology(ScanSymbology symbology);
    ScanSymbology symbology() const { return m_symbology; }

    // Takes the frame for decoding unless a frame is being decoded already; returns whether
    // it was taken.
    bool offerFrame(const CameraFrame& frame);
    // A still picture chosen by the user (a photo or screenshot of a code): never dropped,
    // and answered with pictureWithoutCode() when nothing of the family is found; the
    // background work then also looks for the other family, so the user can be told which one
    // to choose.
    void readPicture(const QImage& picture);
    // Forgets every decode in flight: their results are not reported, and queued work that
    // has not started is skipped.
    void discardPending();

    // True from taking a frame until its outcome has been posted to this reader.
    bool isDecodingFrame() const;
    // Frames handed to the background and frames dropped, for diagnostics and tests.
    int framesTaken() const { return m_framesTaken; }
    int framesDropped() const { return m_framesDropped; }

signals:
    void codeRecognized(const RecognizedCode& code);
    // holdsOtherFamily: the picture holds a code of the family not selected.
    void pictureWithoutCode(bool holdsOtherFamily);

private:
    struct Job;
    struct Queue;
    void enqueue(Job job);
    static void drain(const std::shared_ptr<Queue>& queue);
    void deliver(const std::optional<RecognizedCode>& code, quint64 generation, bool picture,
                 bool holdsOtherFamily);

    // Shared with the background work, which may outlive the reader.
    std::shared_ptr<Queue> m_queue;
    ScanSymbology m_symbology = ScanSymbology::QrCode;
    int m_framesTaken = 0;
    int m_framesDropped = 0;
};

Q_DECLARE_METATYPE(RecognizedCode)
