#pragma once

#include <QDebug>
#include <QVariant>

#include <ostream>

// The value with the type of every part ("QVariant(qlonglong, 42)"): QVariant's own == takes
// the text "42" for the number 42.
inline QString typedText(const QVariant& value) {
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// Readable failure messages for QVariant values (lists and dictionaries of the property
// lists) in GoogleTest assertions.
inline void PrintTo(const QVariant& value, std::ostream* os) {
    *os << typedText(value).toStdString();
}
