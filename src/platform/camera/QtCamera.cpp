/*
 * Drives the machine's default video input through Qt Multimedia: the capture session feeds a
 * video sink, whose frames are wrapped unconverted in CameraFrame and re-emitted. The QCamera is
 * created by ensureDevice() on the first start(), with the format nearest 1280x720, and until then
 * torch and activity queries answer false. A camera error while inactive marks authorization
 * Denied.
 */
#include "platform/camera/QtCamera.h"

#include "platform/Log.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDesktopServices>
#include <QMediaDevices>
#include <QUrl>
#include <QVideoFrame>

#include <cstdlib>

namespace {

// Close to the phone's high-quality preset without flooding the decoder: the format nearest
// 1280x720, preferring higher frame rates among equals.
QCameraFormat preferredFormat(const QCameraDevice& device) {
    QCameraFormat best;
    // A distance of -1 means no format has been seen yet; with an empty list the null format comes
    // back and the caller keeps the device default.
    qint64 bestDistance = -1;
    for (const QCameraFormat& format : device.videoFormats()) {
        const QSize size = format.resolution();
        // Compares pixel counts, not sides: 1920x1080 lies 1,152,000 pixels from the target's
        // 921,600 and 640x480 lies 614,400 away, so 640x480 wins.
        const qint64 distance = std::llabs(qint64(size.width()) * size.height() - 1280 * 720);
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && format.maxFrameRate() > best.maxFrameRate())) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QtCamera::QtCamera(QObject* parent)
    : Camera(parent) {
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &QtCamera::handleFrame);
}

QtCamera::~QtCamera() {
    // Stops capture before the members, session and sink included, are torn down.
    if (m_camera)
        m_camera->stop();
}

bool QtCamera::ensureDevice() {
    if (m_camera)
        return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    m_camera = std::make_unique<QCamera>(device);
    const QCameraFormat format = preferredFormat(device);
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_session.setCamera(m_camera.get());
    connect(m_camera.get(), &QCamera::activeChanged, this, &Camera::activeChanged);
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error error, const QString& text) {
                kLog() << "camera error: " << text;
                // The backends report a refused permission as a camera error on start.
                if (error == QCamera::CameraError && !m_camera->isActive())
                    m_authorization = Authorization::Denied;
            });
    return true;
}

bool QtCamera::isAvailable() const {
    // Once a camera is open it counts as available without asking the device list again.
    return m_camera != nullptr || !QMediaDevices::videoInputs().isEmpty();
}

Camera::Authorization QtCamera::authorizationStatus() const {
    // Starts as Authorized and turns Denied only through the error handler in ensureDevice();
    // nothing sets it back.
    return m_authorization;
}

void QtCamera::start() {
    if (ensureDevice())
        m_camera->start();
}

void QtCamera::stop() {
    if (m_camera)
        m_camera->stop();
}

bool QtCamera::isActive() const {
    return m_camera && m_camera->isActive();
}

bool QtCamera::hasTorch() const {
    return m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn);
}

void QtCamera::setTorchOn(bool on) {
    if (hasTorch())
        m_camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

bool QtCamera::isTorchOn() const {
    return m_camera && m_camera->torchMode() == QCamera::TorchOn;
}

bool QtCamera::openSystemSettings() {
#if defined(Q_OS_MACOS)
    return QDesktopServices::openUrl(QUrl(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Camera")));
#elif defined(Q_OS_WIN)
    return QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:privacy-webcam")));
#else
    // Desktop Linux has no per-application camera permission page.
    return false;
#endif
}

void QtCamera::handleFrame(const QVideoFrame& frame) {
    // Invalid frames are dropped, so listeners never receive a null CameraFrame.
    if (!frame.isValid())
        return;
    emit frameArrived(CameraFrame(frame));
}
