/*
 * Keeps one process-wide camera in a function-local static: current() creates a QtCamera on first
 * use and drops it at shutdown, while setCurrent() and resetCurrent() replace or clear it.
 */
#include "platform/camera/Camera.h"

#include "platform/Platform.h"

#include "platform/camera/QtCamera.h"

namespace {

std::shared_ptr<Camera>& installed() {
    static std::shared_ptr<Camera> camera;
    return camera;
}

} // namespace

Camera::Camera(QObject* parent)
    : QObject(parent) {
    // Lets CameraFrame pass through queued signal connections.
    qRegisterMetaType<CameraFrame>();
}

Camera::~Camera() = default;

std::shared_ptr<Camera> Camera::current() {
    auto& camera = installed();
    if (!camera) {
        camera = std::make_shared<QtCamera>();
        // The capture session must not outlive the application object.
        Platform::atShutdown([] { resetCurrent(); });
    }
    return camera;
}

void Camera::setCurrent(std::shared_ptr<Camera> camera) {
    installed() = std::move(camera);
}

void Camera::resetCurrent() {
    installed().reset();
}
