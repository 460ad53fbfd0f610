#pragma once

#include "platform/camera/CameraFrame.h"

#include <QImage>
#include <QObject>

#include <memory>

// The device camera as the scanner needs it: a stream of frames while started, the user's
// permission, and the torch. One camera serves the whole app; screens take it from
// Camera::current() when they load, tests install theirs with setCurrent().
class Camera : public QObject {
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };
    Q_ENUM(Authorization)

    explicit Camera(QObject* parent = nullptr);
    ~Camera() override;
    Q_DISABLE_COPY_MOVE(Camera)

    // False when the machine has no camera at all (a desktop without a webcam).
    virtual bool isAvailable() const = 0;
    virtual Authorization authorizationStatus() const = 0;

    // Frames arrive through frameArrived() between start() and stop().
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    virtual bool hasTorch() const = 0;
    virtual void setTorchOn(bool on) = 0;
    virtual bool isTorchOn() const = 0;

    // Shows the system's page where the user grants this app the camera; false when the
    // platform has none.
    virtual bool openSystemSettings() = 0;

    // The installed camera, or the machine's own one (created on first use).
    static std::shared_ptr<Camera> current();
    static void setCurrent(std::shared_ptr<Camera> camera);
    // Drops the installed camera; the next current() creates the machine's own again.
    static void resetCurrent();

signals:
    // Every frame between start() and stop(), as the camera delivered it: converting it is up
    // to whoever needs its pixels (the code reader does so in the background).
    void frameArrived(const CameraFrame& frame);
    void activeChanged(bool active);
};
