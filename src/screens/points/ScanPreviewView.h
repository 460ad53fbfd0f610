#pragma once

#include "platform/camera/CameraFrame.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

// The live camera picture, filling the view with its aspect kept (cropped, not letterboxed).
class ScanPreviewView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanPreviewView)

public:
    explicit ScanPreviewView(QWidget* parent = nullptr);
    ~ScanPreviewView() override;

    // Keeps the newest frame; it is converted for showing only when painted, so frames that
    // arrive between two paints cost nothing.
    void setFrame(const CameraFrame& frame);
    const CameraFrame& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CameraFrame m_frame;
};

// The dimmed layer over the camera picture. drawClarityInView() cuts the see-through scan
// window out of it, so the camera shows clearly only there.
class ScanDimView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanDimView)

public:
    explicit ScanDimView(QWidget* parent = nullptr);
    ~ScanDimView() override;

    // Masks view to its whole frame minus a rounded window (UIUtils::clarityPath); the
    // window lets both the picture and the touches through.
    static void drawClarityInView(QWidget* view, const QRectF& rect, qreal cornerRadius);

    QRectF clearWindow() const { return m_window; }
    void setClearWindow(const QRectF& window, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF m_window;
    qreal m_cornerRadius = 0;
};
