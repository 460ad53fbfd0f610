#pragma once

#include <QDate>

#include <ostream>

// Readable dates in test failures.
inline void PrintTo(const QDate& date, std::ostream* os) {
    *os << date.toString(Qt::ISODate).toStdString();
}
