#pragma once

#include "platform/camera/Camera.h"

#include <QImage>

// The test camera: frames are the images the test feeds while the camera is started; the
// test sets availability, permission and torch as the case needs.
class FeedCamera final : public Camera {
public:
    bool isAvailable() const override { return available; }
    Authorization authorizationStatus() const override { return authorization; }
    void start() override {
        ++startCount;
        if (available && !m_active) {
            m_active = true;
            emit activeChanged(true);
        }
    }
    void stop() override {
        if (m_active) {
            m_active = false;
            emit activeChanged(false);
        }
    }
    bool isActive() const override { return m_active; }
    bool hasTorch() const override { return torch; }
    void setTorchOn(bool on) override { m_torchOn = torch && on; }
    bool isTorchOn() const override { return m_torchOn; }
    bool openSystemSettings() override {
        ++settingsOpened;
        return true;
    }

    // Delivers a frame as the camera would; nothing happens while stopped.
    bool feed(const QImage& frame) {
        if (!m_active)
            return false;
        emit frameArrived(CameraFrame(frame));
        return true;
    }

    bool available = true;
    bool torch = true;
    Authorization authorization = Authorization::Authorized;
    int settingsOpened = 0;
    int startCount = 0;

private:
    bool m_active = false;
    bool m_torchOn = false;
};
