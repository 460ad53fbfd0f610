#include "DateRange.h"

#include "CallContext.h"

namespace {

QDate parseDay(const QString& text, const char* name) {
    const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw ClientError(QStringLiteral("%1 \"%2\" is not a date of the form yyyy-MM-dd")
                              .arg(QString::fromLatin1(name), text));
    return day;
}

} // namespace

DateRange DateRange::fromParams(const CallContext& context, const QString& start,
                                const QString& end) {
    const QDate today = context.today();
    const bool hasStart = !start.trimmed().isEmpty();
    const bool hasEnd = !end.trimmed().isEmpty();
    DateRange range;
    if (!hasStart && !hasEnd) {
        range.first = QDate(today.year(), today.month(), 1);
        range.last = range.first.addMonths(1).addDays(-1);
    } else if (hasStart && !hasEnd) {
        range.first = parseDay(start, "starttime");
        range.last = std::max(today, range.first);
    } else if (!hasStart) {
        range.last = parseDay(end, "endtime");
        range.first = QDate(range.last.year(), range.last.month(), 1);
    } else {
        range.first = parseDay(start, "starttime");
        range.last = parseDay(end, "endtime");
    }
    range.fromMs = context.startOfDayMs(range.first);
    range.untilMs =
        range.last < range.first ? range.fromMs : context.startOfDayMs(range.last.addDays(1));
    return range;
}
