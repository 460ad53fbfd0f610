#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling body of a form: rows stacked from the top with the form margins, the width
// of the screen, and out of the keyboard's way. While the on-screen keyboard is up the
// visible area ends above it and the focused field is scrolled into view; a tap on the form
// outside the fields, or the end of a drag, closes the keyboard.
class FormScrollView final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormScrollView)

public:
    explicit FormScrollView(QWidget* parent = nullptr);
    ~FormScrollView() override;

    // The form's rows: add widgets, spacing and stretch here.
    QVBoxLayout* formLayout() const { return m_layout; }
    QWidget* formContent() const { return m_content; }
    void addRow(QWidget* row);

    // The keyboard's height over this view (0: no keyboard); the platform reports it, tests
    // may set it.
    void setKeyboardHeight(int height);
    int keyboardHeight() const { return m_keyboardHeight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followInputMethod();
    void revealFocusedField();

    QWidget* m_content;
    QVBoxLayout* m_layout;
    int m_keyboardHeight = 0;
};
