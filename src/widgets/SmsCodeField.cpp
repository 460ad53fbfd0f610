/*
 * Joins a digits-only line edit with an embedded get-code button and a countdown bound to that
 * button. A click emits codeRequested() only while no countdown runs; this class never starts the
 * countdown itself.
 */
#include "widgets/SmsCodeField.h"

#include "widgets/FormKit.h"
#include "widgets/SmsCodeCountdown.h"

#include <QPushButton>

SmsCodeField::SmsCodeField(const QString& fieldName, const QString& placeholder, int buttonWidth,
                           QWidget* parent)
    : QLineEdit(parent)
    , m_button(FormKit::fieldButton(QStringLiteral("getCodeButton"), QStringLiteral("获取验证码")))
    , m_countdown(std::make_unique<SmsCodeCountdown>(m_button)) {
    setObjectName(fieldName);
    setPlaceholderText(placeholder);
    FormKit::styleField(this);
    setInputMethodHints(Qt::ImhDigitsOnly);
    FormKit::embedButton(this, m_button, buttonWidth);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (canAskForCode())
            emit codeRequested();
    });
}

SmsCodeField::~SmsCodeField() = default;

bool SmsCodeField::canAskForCode() const {
    return !m_countdown->isRunning();
}
