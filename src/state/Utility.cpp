/*
 * Checks form input: mobile and identity-card numbers by whole-text regular expressions over
 * ASCII-only text, and blank-only text through trimWhitespace(). The reachability query is passed
 * on to the platform.
 */
#include "state/Utility.h"

#include "platform/Platform.h"
#include "platform/Reachability.h"

#include <QRegularExpression>

namespace {

bool matchesWhole(const QString& pattern, const QString& text) {
    // anchoredPattern() makes the pattern match the whole text, so "13800000000\n" is refused even
    // though "$" alone would allow a final newline.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

// Horizontal blanks only: line breaks are not trimmed.
bool isHorizontalBlank(QChar c) {
    // Separator_Space covers the plain space and other Unicode spaces such as U+3000; "\n" and
    // "\r" are in other categories and are kept.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

bool Utility::isMobileNumber(const QString& text) {
    // Tried in order; every earlier pattern is contained in the last, general one.
    static const QString patterns[] = {
        QStringLiteral(R"(^1(3[0-9]|4[0-9]|7[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
        QStringLiteral(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
        QStringLiteral(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
        QStringLiteral(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
        QStringLiteral(R"(^1[3-9]\d{9}$)"),
    };
    // \d would also take other scripts' digits: only ASCII digits make a phone number.
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const QString& pattern) { return matchesWhole(pattern, text); });
}

bool Utility::validateIdentityCard(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    // 14 or 17 digits followed by a digit, "x" or "X": 15 or 18 characters in all.
    return matchesWhole(QStringLiteral(R"(^(\d{14}|\d{17})(\d|[xX])$)"), text);
}

QString Utility::trimWhitespace(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // Both ends are scanned by index; for a text of only blanks start reaches end and the result
    // is empty.
    while (start < end && isHorizontalBlank(text.at(start)))
        ++start;
    while (end > start && isHorizontalBlank(text.at(end - 1)))
        --end;
    QString trimmed = text.mid(start, end - start);
    // Inner plain spaces are removed as well: " a b " becomes "ab". Inner tabs and other blanks
    // stay.
    trimmed.remove(u' ');
    return trimmed;
}

bool Utility::isLegalText(const QString& text) {
    // A text of only spaces and tabs trims to empty and is refused; one holding a line break is
    // accepted, since breaks are not trimmed.
    return !text.isEmpty() && !trimWhitespace(text).isEmpty();
}

bool Utility::isNetworkReachable() {
    return Platform::reachability().isNetworkReachable();
}
