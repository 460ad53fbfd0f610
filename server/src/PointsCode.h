#pragma once

#include <QString>
#include <QStringList>

// Points codes as clerks send them: typed or scanned, alone or as a list joined with ",".
namespace PointsCode {

// Codes are printed in capitals; a typed code may carry blanks or lower case.
QString normalize(const QString& text);
// The codes of a "procode" list, normalized, in order, empty pieces dropped; repeated codes
// stay (the second occurrence is reported as already used).
QStringList splitList(const QString& procode);
// The set a verification code approves: unique codes, sorted, joined with ",".
QString scopeOf(const QStringList& codes);
// True when every code of the request is among the approved ones.
bool covers(const QString& approvedScope, const QStringList& requested);

// A desk sends at most this many codes in one call.
inline constexpr int maximumPerCall = 200;

} // namespace PointsCode
