#pragma once

#include <QDate>
#include <QString>

// The per-day request key: MD5 of the shared prefix and the local date ("yyyyMMdd"). The
// service accepts the keys of yesterday, today and tomorrow (its own local dates), so a
// phone whose clock or time zone puts it on the other side of midnight is not locked out.
namespace RequestKey {

bool accepts(const QString& key, const QString& prefix, const QDate& localToday);

} // namespace RequestKey
