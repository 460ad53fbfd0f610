#pragma once

#include "Database.h"
#include "KoviraService.h"
#include "SmsOutbox.h"

#include <QRegularExpression>

// What the member would read on the phone: the verification code of the latest text message
// the service sent to phone (the digits it starts with), read from the service's outbox;
// empty when none was sent.
inline QString lastSmsCodeTo(KoviraService& service, const QString& phone) {
    const QList<SmsMessage> messages =
        SmsOutbox::messagesTo(service.database().connection(), phone);
    if (messages.isEmpty())
        return {};
    static const QRegularExpression leadingDigits(QStringLiteral("^\\d+"));
    return leadingDigits.match(messages.constLast().text).captured();
}
