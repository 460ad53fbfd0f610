#pragma once

#include "platform/camera/Camera.h"

#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

class QCamera;
class QVideoFrame;

// The machine's default camera through Qt Multimedia. Frames are handed on unconverted;
// decoding them is the reader's business (CodeReader).
class QtCamera final : public Camera {
    Q_OBJECT
public:
    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;
    Q_DISABLE_COPY_MOVE(QtCamera)

    bool isAvailable() const override;
    Authorization authorizationStatus() const override;
    void start() override;
    void stop() override;
    bool isActive() const override;
    bool hasTorch() const override;
    void setTorchOn(bool on) override;
    bool isTorchOn() const override;
    bool openSystemSettings() override;

private:
    // Opens the default video input when there is one and none is open yet.
    bool ensureDevice();
    void handleFrame(const QVideoFrame& frame);

    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    Authorization m_authorization = Authorization::Authorized;
};
