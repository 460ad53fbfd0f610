#pragma once

#include <QLineEdit>

#include <memory>

class QPushButton;
class SmsCodeCountdown;

// The verification-code field of a form: the get-code button sits inside its right end, and
// after a code was sent the button counts down before it can ask again.
class SmsCodeField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmsCodeField)

public:
    // The field is named fieldName, its button "getCodeButton".
    SmsCodeField(const QString& fieldName, const QString& placeholder, int buttonWidth = 110,
                 QWidget* parent = nullptr);
    ~SmsCodeField() override;

    QPushButton* getCodeButton() const { return m_button; }
    SmsCodeCountdown& countdown() const { return *m_countdown; }
    // A new code may be asked for: no countdown is running.
    bool canAskForCode() const;

signals:
    // The get-code button was tapped while it could ask for a code.
    void codeRequested();

private:
    QPushButton* m_button;
    std::unique_ptr<SmsCodeCountdown> m_countdown;
};
