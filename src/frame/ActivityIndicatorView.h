/*
 * Declares a spinner whose style sets its colour and square size; startAnimating shows it,
 * stopAnimating hides it, and the spin runs only while it is shown.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A spinning activity indicator of twelve spokes; hidden while stopped.
class ActivityIndicatorView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityIndicatorView)

public:
    // White and Gray are 20 px square, and WhiteLarge is 37 px.
    enum class Style { White, WhiteLarge, Gray };

    explicit ActivityIndicatorView(Style style, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_extent;
    // The index, from 0 to 11, of the brightest spoke.
    int m_step = 0;
    bool m_animating = false;
    QVariantAnimation* m_rotation;
};
