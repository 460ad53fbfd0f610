#pragma once

#include <QString>

class QLabel;

// How the performance lists show an account's rank and name.
namespace RankBadge {

// Ranks "1" to "3" show their medal, "0" (no points in the range) its own mark; any other
// rank shows as text in the round label. Both labels are set every time, so a reused row
// never keeps the previous account's badge.
void show(QLabel* imageLabel, QLabel* rankLabel, const QString& order);
// The medal or mark of order, or an empty name when the rank shows as text.
QString imageNameFor(const QString& order);
// "0" the clerk's name alone, "1" "<name>(店长)"; any other role the name alone.
QString nameLine(const QString& userName, const QString& userType);
// The badge's two labels, each a circle of the given radius: the medal's picture centred, and
// the round rank label (green outline, text centred).
void styleBadgeLabels(QLabel* imageLabel, QLabel* rankLabel, int radius);

} // namespace RankBadge
