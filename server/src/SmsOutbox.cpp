/*
 * Records outgoing text messages in the sms_outbox table and reads them back. send() writes inside
 * the caller's transaction and hands the console line to the context's after-commit list. The
 * static readers take a bare connection and query by phone.
 */
#include "SmsOutbox.h"

#include "CallContext.h"
#include "Database.h"

#include <QRegularExpression>

SmsOutbox::SmsOutbox(Console console)
    : m_console(std::move(console)) {}

void SmsOutbox::send(CallContext& context, const QString& phone, const QString& text) {
    Sql::insert(context.db(),
                QStringLiteral("INSERT INTO sms_outbox (phone, text, sent_at) VALUES (?, ?, ?)"),
                {phone, text, context.nowMs()});
    if (!m_console)
        return;
    // Deferred so that a call which rolls back prints nothing; the line is formatted now, and the
    // lambda holds its own copy of the console.
    context.afterCommit(
        [console = m_console, line = QStringLiteral("SMS to %1: %2").arg(phone, text)] {
            console(line);
        });
}

QList<SmsMessage> SmsOutbox::messagesTo(QSqlDatabase& db, const QString& phone) {
    QList<SmsMessage> messages;
    const auto rows =
        Sql::rows(db,
                  QStringLiteral("SELECT id, phone, text, sent_at FROM sms_outbox WHERE phone = ? "
                                 "ORDER BY id"),
                  {phone});
    for (const Sql::Row& row : rows)
        messages.append({row.number(0), row.text(1), row.text(2),
                         QDateTime::fromMSecsSinceEpoch(row.number(3), QTimeZone::utc())});
    return messages;
}

QString SmsOutbox::lastCodeTo(QSqlDatabase& db, const QString& phone) {
    const QVariant text = Sql::scalar(db,
                                      QStringLiteral("SELECT text FROM sms_outbox WHERE phone = ? "
                                                     "ORDER BY id DESC LIMIT 1"),
                                      {phone});
    // Word boundaries stop a longer run of digits from matching. With no message the scalar is
    // null, its text is empty, and so is the capture.
    static const QRegularExpression sixDigits(QStringLiteral("\\b(\\d{6})\\b"));
    return sixDigits.match(text.toString()).captured(1);
}
