#pragma once

#include <QLineEdit>

// A form field filled only by a picker: it never takes the keyboard, and a tap on it asks
// for the picker (tapped). The owner puts the picked value in with setText().
class TapToPickField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TapToPickField)

public:
    TapToPickField(const QString& objectName, const QString& placeholder,
                   QWidget* parent = nullptr);
    ~TapToPickField() override;

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
