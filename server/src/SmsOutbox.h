#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class CallContext;

struct SmsMessage {
    qint64 id = 0;
    QString phone;
    QString text;
    QDateTime sentAt;
};

// Text messages leave through the outbox table. There is no SMS gateway behind it: each
// message is also written to the service's console as one line ("SMS to <phone>: <text>"),
// so whoever runs the service can read the codes, and tests read the table.
class SmsOutbox final {
public:
    using Console = std::function<void(const QString& line)>;

    explicit SmsOutbox(Console console);

    // Recorded in the call's transaction; the console line follows once it is committed.
    void send(CallContext& context, const QString& phone, const QString& text);

    // Messages to one phone, oldest first.
    static QList<SmsMessage> messagesTo(QSqlDatabase& db, const QString& phone);
    // The six-digit verification code of the latest message to the phone; empty when none
    // was sent or the latest carries no code. What a person reads off the console, for
    // tests that play the member or the clerk.
    static QString lastCodeTo(QSqlDatabase& db, const QString& phone);

private:
    Console m_console;
};
