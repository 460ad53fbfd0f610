#pragma once

#include <QProxyStyle>

// The app's look where Qt's desktop style shows through: lists scroll under a thin rounded
// indicator at their edge, as on a phone, instead of a desktop scroll bar with arrow buttons,
// and hidden passwords show small bullets.
class PhoneStyle final : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int kIndicatorWidth = 6;

    PhoneStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
