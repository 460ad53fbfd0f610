#pragma once

#include <QDate>
#include <QString>

class CallContext;

// The days a record query covers, from the "starttime" and "endtime" texts ("yyyy-MM-dd",
// both ends included). Empty texts mean the current month; only a start means up to today;
// only an end means from the first day of that month. A start after the end covers nothing.
struct DateRange {
    QDate first;
    QDate last;
    qint64 fromMs = 0;  // local midnight starting the first day
    qint64 untilMs = 0; // local midnight after the last day (exclusive)

    // Throws ClientError for a text that is not such a date.
    static DateRange fromParams(const CallContext& context, const QString& start,
                                const QString& end);
};
