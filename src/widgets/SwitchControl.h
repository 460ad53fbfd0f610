#pragma once

#include <QAbstractButton>

// An on/off switch as on a phone: a rounded track, accent-coloured when on, with a white
// knob. A tap flips it (toggled is emitted); a disabled switch ignores taps and is drawn
// dimmed, at half opacity.
class SwitchControl final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitchControl)

public:
    explicit SwitchControl(QWidget* parent = nullptr);
    ~SwitchControl() override;

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
