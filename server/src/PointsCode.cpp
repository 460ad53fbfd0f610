/*
 * Normalizes points codes to trimmed capitals, splits a comma-joined "procode" list into codes,
 * and builds or checks the comma-joined scope a verification code approves. scopeOf and covers
 * must split and join on the same comma to agree.
 */
#include "PointsCode.h"

#include <QSet>

#include <algorithm>

QString PointsCode::normalize(const QString& text) {
    return text.trimmed().toUpper();
}

QStringList PointsCode::splitList(const QString& procode) {
    QStringList codes;
    // Each piece is trimmed and upper-cased before the emptiness test, so " a1, ,B2,a1" gives
    // ["A1","B2","A1"]: the blank piece is dropped and the repeated A1 stays.
    for (const QString& piece : procode.split(u',')) {
        const QString code = normalize(piece);
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

QString PointsCode::scopeOf(const QStringList& codes) {
    // Passing through QSet drops repeats, and sorting makes the scope independent of scan order:
    // ["B2","A1","B2"] becomes "A1,B2".
    QStringList unique = QSet<QString>(codes.cbegin(), codes.cend()).values();
    std::sort(unique.begin(), unique.end());
    return unique.join(u',');
}

bool PointsCode::covers(const QString& approvedScope, const QStringList& requested) {
    // No normalizing happens here, so requested codes must already be normalized. An empty request
    // is covered, since all_of on an empty range is true; an empty scope covers no code.
    const QStringList approved = approvedScope.split(u',', Qt::SkipEmptyParts);
    const QSet<QString> approvedSet(approved.cbegin(), approved.cend());
    return std::all_of(requested.cbegin(), requested.cend(),
                       [&](const QString& code) { return approvedSet.contains(code); });
}
