#pragma once

#include "HttpAnswer.h"

#include <QString>
#include <QUrlQuery>

#include <optional>

class Database;
class PictureLibrary;

// What the service serves to browsers besides the SOAP endpoint:
//   /images/<name>.png  the pictures the replies link to;
//   /p?b=<code>         the page a points code's QR link opens in an ordinary browser;
//   /gw/index.aspx      the web gateway page the app opens with "userphone=<phone>"; its
//                       "/scan" link asks the app for a scan and getCode(code) shows the
//                       scanned code's product and state, read from /gw/code?b=<code>;
//   /                   a short description of the service.
class WebPages final {
public:
    WebPages(Database& database, PictureLibrary& pictures);

    // Status 0 when the path is none of these.
    HttpAnswer answer(const QString& path, const QUrlQuery& query, const QString& baseUrl);

    // The gateway page's script. The app calls getCode(text) with the scanned text as a
    // string: a number, a points-code link ("http://host/p?b=<code>": the code is what
    // follows the first "b="), or anything a label may carry; it is shown as text, never as
    // markup, and the code's product and state are fetched from /gw/code.
    static QString gatewayScript();

private:
    struct CodeInfo {
        QString code;
        QString product;
        QString picture;
        qint64 points = 0;
        int state = 0;
    };
    std::optional<CodeInfo> codeInfo(const QString& code);
    struct StaffInfo {
        QString name;
        QString shop;
    };
    std::optional<StaffInfo> staffInfo(const QString& phone);

    HttpAnswer indexPage();
    HttpAnswer codePage(const QString& code, const QString& baseUrl);
    HttpAnswer gatewayPage(const QString& phone);
    HttpAnswer codeJson(const QString& code);

    Database& m_database;
    PictureLibrary& m_pictures;
};
