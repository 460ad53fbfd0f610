#pragma once

#include "platform/camera/CodeRecognizer.h"

#include <QImage>
#include <QObject>
#include <QThread>

#include <atomic>

// Decodes camera frames on a worker thread and reports codes on the thread that owns the
// reader (the main thread). While one frame is being decoded, further frames are dropped:
// a live camera sends them faster than they can be decoded, and only the newest matters.
class CodeReader final : public QObject {
    Q_OBJECT
public:
    explicit CodeReader(QObject* parent = nullptr);
    ~CodeReader() override;
    Q_DISABLE_COPY_MOVE(CodeReader)

    // Changing the family forgets decodes in flight for the old one.
    void setSymbology(ScanSymbology symbology);
    ScanSymbology symbology() const { return m_symbology; }

    // Takes the frame for decoding unless a frame is being decoded already; returns whether
    // it was taken.
    bool offerFrame(const QImage& frame);
    // A still picture chosen by the user (a photo or screenshot of a code): never dropped,
    // and answered with pictureWithoutCode() when nothing is found.
    void readPicture(const QImage& picture);
    // Forgets every decode in flight: their results are not reported.
    void discardPending();

    bool isDecodingFrame() const { return m_frameInFlight.load(); }
    // Frames handed to the worker and frames dropped, for diagnostics and tests.
    int framesTaken() const { return m_framesTaken; }
    int framesDropped() const { return m_framesDropped; }

signals:
    void codeRecognized(const RecognizedCode& code);
    void pictureWithoutCode();

private:
    QThread m_thread;
    QObject* m_worker = nullptr; // lives in m_thread
    ScanSymbology m_symbology = ScanSymbology::QrCode;
    quint64 m_generation = 0;
    std::atomic<bool> m_frameInFlight = false;
    int m_framesTaken = 0;
    int m_framesDropped = 0;
};

Q_DECLARE_METATYPE(RecognizedCode)
