/*
 * Counts down on a repeating one-second task, writing the remaining seconds onto the button and
 * enabling it again at zero; stop() ends early and leaves the title as it is.
 */
#include "widgets/SmsCodeCountdown.h"

#include <QAbstractButton>

const QString SmsCodeCountdown::kAgainTitle = QStringLiteral("重新获取");

SmsCodeCountdown::SmsCodeCountdown(QAbstractButton* button)
    : m_button(button) {}

SmsCodeCountdown::~SmsCodeCountdown() = default;

QString SmsCodeCountdown::tickTitle(int seconds) {
    return QStringLiteral("%1秒").arg(seconds);
}

void SmsCodeCountdown::start() {
    m_counter = kSeconds;
    if (m_button)
        m_button->setEnabled(false);
    m_timer.startRepeating(1000, [this] { tick(); });
}

void SmsCodeCountdown::stop() {
    m_timer.cancel();
    m_counter = 0;
    if (m_button)
        m_button->setEnabled(true);
}

void SmsCodeCountdown::tick() {
    --m_counter;
    // The button is held through a QPointer, so once it is destroyed the task cancels itself.
    if (!m_button) {
        m_timer.cancel();
        return;
    }
    if (m_counter > 0) {
        m_button->setText(tickTitle(m_counter));
        return;
    }
    m_button->setEnabled(true);
    m_button->setText(kAgainTitle);
    m_timer.cancel();
}
