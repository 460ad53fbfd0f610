#pragma once

#include <QWidget>

class QSvgRenderer;
class QVariantAnimation;

// The arrow of a refresh control ("arrow" of TovoRefresh.bundle), pointing down when
// upright, turned about its centre.
class RefreshArrowView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshArrowView)

public:
    explicit RefreshArrowView(QWidget* parent = nullptr);
    ~RefreshArrowView() override;

    // The angle the arrow turns to, in degrees (0 upright, 180 half a turn), over
    // durationMs; 0 ms turns it at once.
    void setRotation(qreal degrees, int durationMs);
    qreal rotation() const { return m_targetAngle; }

    QSize sizeHint() const override;
    // The arrow's resource, for whoever needs it outside a control.
    static QString resourcePath();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_renderer;
    QVariantAnimation* m_turn;
    qreal m_targetAngle = 0;
    qreal m_shownAngle = 0;
};
