#pragma once

#include <QString>

// Pieces of script the app runs in its web pages.
namespace WebScript {

// text as a JavaScript string literal in double quotes, whatever it holds: quotes,
// backslashes, line breaks, "</script>", control and non-ASCII characters all stay text.
QString stringLiteral(const QString& text);

// "getCode(<text as a string literal>);": hands a scanned code to the gateway page.
QString getCodeCall(const QString& text);

} // namespace WebScript
