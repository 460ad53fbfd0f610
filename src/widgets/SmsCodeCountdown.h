#pragma once

#include "platform/Scheduler.h"

#include <QPointer>
#include <QString>

class QAbstractButton;

// The wait after an SMS verification code was sent, shown on the get-code button: the
// button stops reacting, counts "119秒" down to "1秒" once a second, then reads "重新获取"
// and reacts again. Runs on the Scheduler, so tests move through it in virtual time.
class SmsCodeCountdown final {
public:
    static constexpr int kSeconds = 120;

    explicit SmsCodeCountdown(QAbstractButton* button);
    ~SmsCodeCountdown();
    Q_DISABLE_COPY_MOVE(SmsCodeCountdown)

    // (Re)starts from 120; the title changes with the first tick.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    int counter() const { return m_counter; }

    static QString tickTitle(int seconds); // "%ld秒"
    static const QString kAgainTitle;      // "重新获取"

private:
    void tick();

    QPointer<QAbstractButton> m_button;
    ScheduledTask m_timer;
    int m_counter = 0;
};
