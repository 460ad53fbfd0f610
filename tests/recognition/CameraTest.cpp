#include "platform/camera/Camera.h"
#include "platform/camera/QtCamera.h"

#include <QCameraDevice> // before QMediaDevices, which lists them
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace {

// The machine's camera through Qt Multimedia; on a machine without one (the test machines)
// it must say so and stay harmless.
TEST(QtCamera, ReportsWhetherTheMachineHasACamera) {
    QtCamera camera;
    EXPECT_EQ(camera.isAvailable(), !QMediaDevices::videoInputs().isEmpty());
    EXPECT_EQ(camera.authorizationStatus(), Camera::Authorization::Authorized);
    if (camera.isAvailable())
        GTEST_SKIP() << "a camera is attached; not starting it from a test";
    camera.start();
    EXPECT_FALSE(camera.isActive());
    EXPECT_FALSE(camera.hasTorch());
    camera.setTorchOn(true);
    EXPECT_FALSE(camera.isTorchOn());
    camera.stop();
}

TEST(CameraSeam, InstalledCameraWinsUntilReset) {
    Camera::resetCurrent();
    const std::shared_ptr<Camera> real = Camera::current();
    EXPECT_NE(dynamic_cast<QtCamera*>(real.get()), nullptr);
    EXPECT_EQ(Camera::current(), real) << "one camera serves the whole app";

    auto installed = std::make_shared<QtCamera>();
    Camera::setCurrent(installed);
    EXPECT_EQ(Camera::current(), installed);
    Camera::resetCurrent();
    EXPECT_NE(Camera::current(), installed);
    Camera::resetCurrent();
}

} // namespace
