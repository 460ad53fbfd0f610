#pragma once

#include <QString>

// Limits on what clerks type, checked before anything is stored.
namespace TextRules {

inline constexpr int maximumNameLength = 32;
inline constexpr int maximumAddressLength = 120;
inline constexpr int maximumPasswordLength = 64;
inline constexpr int maximumAccountLength = 40;

inline bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A name or address: not blank and not longer than the limit.
inline bool isFilled(const QString& text, int maximumLength) {
    return !isBlank(text) && text.size() <= maximumLength;
}

// Passwords are taken exactly as typed, blanks included, but a password of only blanks is
// no password.
inline bool isAcceptablePassword(const QString& password) {
    return isFilled(password, maximumPasswordLength);
}

} // namespace TextRules
