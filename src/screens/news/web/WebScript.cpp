#include "screens/news/web/WebScript.h"

QString WebScript::stringLiteral(const QString& text) {
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            literal += QLatin1String("\\\"");
            break;
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        case '\t':
            literal += QLatin1String("\\t");
            break;
        // Markup and line separators are written as escapes, so the literal means the same
        // inside a page's <script> element as in a script run on its own.
        case '<':
        case '>':
        case '&':
        case 0x2028:
        case 0x2029:
            literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                literal += c;
        }
    }
    literal += u'"';
    return literal;
}

QString WebScript::getCodeCall(const QString& text) {
    return QStringLiteral("getCode(%1);").arg(stringLiteral(text));
}
