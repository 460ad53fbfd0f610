#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QBoxLayout;

// A titled alert drawn over the whole window: a title, a message and one or more buttons,
// each with its own handler. It is an overlay, not a modal loop: show() returns at once and
// the chosen button's handler runs later from the event loop. Tapping a button closes the
// alert first, then runs the handler.
class AlertView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertView)

public:
    enum class ButtonStyle { Cancel, Default };
    using Handler = std::function<void()>;

    // The alert closes without running any handler when context is destroyed, so a handler
    // that touches its screen never outlives it.
    AlertView(const QString& title, const QString& message, QWidget* window,
              QObject* context = nullptr);
    ~AlertView() override;

    void addButton(const QString& title, ButtonStyle style, Handler handler = {});
    void show();
    // Closes the alert without running a handler.
    void dismiss();

    QString title() const;
    QString message() const;
    QStringList buttonTitles() const;
    QList<QPushButton*> buttons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buttonTapped(int index);
    void layoutBox();

    struct Button {
        QPushButton* widget;
        ButtonStyle style;
        Handler handler;
    };
    QWidget* m_box;
    QLabel* m_titleLabel;
    QLabel* m_messageLabel;
    QWidget* m_buttonRow;
    QBoxLayout* m_buttonLayout;
    std::vector<Button> m_buttons;
    bool m_closed = false;
};
