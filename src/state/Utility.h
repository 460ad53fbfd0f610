#pragma once

#include <QString>

// Input validators shared by the forms.
class Utility {
public:
    Utility() = delete;

    // 11 digits, the first "1", the second 3 to 9; nothing is trimmed.
    static bool isMobileNumber(const QString& text);
    // 15 or 18 characters, digits except that the last may be "x" or "X".
    static bool validateIdentityCard(const QString& text);
    // Non-empty and not only blanks (see trimWhitespace).
    static bool isLegalText(const QString& text);
    // Blanks trimmed from both ends, then every remaining plain space removed.
    static QString trimWhitespace(const QString& text);
    static bool isNetworkReachable();
};
