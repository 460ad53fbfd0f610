/*
 * Accepts a 32-character key, ignoring surrounding blanks and case, when it equals
 * SoapRequest::requestKey for localToday or the day before or after.
 */
#include "RequestKey.h"

#include "service/SoapRequest.h"

bool RequestKey::accepts(const QString& key, const QString& prefix, const QDate& localToday) {
    const QString given = key.trimmed().toLower();
    if (given.size() != 32 || !localToday.isValid())
        return false;
    for (int offset = -1; offset <= 1; ++offset) {
        if (given == SoapRequest::requestKey(prefix, localToday.addDays(offset)))
            return true;
    }
    return false;
}
