#pragma once

#include <QDebug>
#include <QVariant>

#include <ostream>

// Readable failure messages for QVariant values (lists and dictionaries of the property
// lists) in GoogleTest assertions.
inline void PrintTo(const QVariant& value, std::ostream* os) {
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}
