/*
 * Serves the service's plain web pages: an index, a public page for one points code, a staff
 * gateway page with its JSON lookup, and product pictures. answer() routes by path. The code page
 * and the JSON share codeInfo(), which normalizes the code and reads it with its product in a
 * short read transaction. Every HTML page goes through page(), which escapes the title but inserts
 * body and script as given. The gateway script calls /gw/code and reads the fields codeJson()
 * writes.
 */
#include "WebPages.h"

#include "Database.h"
#include "PictureLibrary.h"
#include "PointsCode.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray htmlType = QByteArrayLiteral("text/html; charset=utf-8");

// Any state other than 0 or 1 gets the third text.
QString stateText(int state) {
    switch (state) {
    case 0:
        return QStringLiteral("未使用，可积分");
    case 1:
        return QStringLiteral("已积分");
    default:
        return QStringLiteral("已兑换");
    }
}

// The multi-argument arg() fills the title into both %1 places in one pass, so a % marker inside
// the body is not replaced again. Callers must escape their own values in body.
QByteArray page(const QString& title, const QString& body, const QString& script = {}) {
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>%1</title><style>"
            "body{font-family:sans-serif;margin:0;background:#eef1f2;color:#333}"
            "header{background:#26b597;color:#fff;padding:14px 16px;font-size:18px}"
            "main{padding:16px}.card{background:#fff;border-radius:6px;padding:14px;"
            "margin-bottom:12px}.muted{color:#888}a.button,button{display:inline-block;"
            "background:#26b597;color:#fff;border:0;border-radius:4px;padding:10px 16px;"
            "font-size:16px;text-decoration:none}input{font-size:16px;padding:8px;width:60%}"
            "img{max-width:160px;border-radius:6px}"
            "</style></head><body><header>%1</header><main>%2</main>%3</body></html>\n")
            .arg(title.toHtmlEscaped(), body,
                 script.isEmpty() ? QString() : QStringLiteral("<script>%1</script>").arg(script));
    return html.toUtf8();
}

} // namespace

WebPages::WebPages(Database& database, PictureLibrary& pictures)
    : m_database(database)
    , m_pictures(pictures) {}

HttpAnswer WebPages::answer(const QString& path, const QUrlQuery& query, const QString& baseUrl) {
    try {
        if (path == QLatin1String("/"))
            return indexPage();
        // Example: "/images/tea.png" has size 15, so mid(8, 3) takes "tea", dropping the prefix
        // and ".png".
        if (path.startsWith(QLatin1String("/images/")) && path.endsWith(QLatin1String(".png"))) {
            const QString name = path.mid(8, path.size() - 12);
            // Only names that PictureLibrary::contains() accepts are read; a missing or empty
            // picture gets the same default answer as an unknown path.
            const QByteArray png =
                PictureLibrary::contains(name) ? m_pictures.png(name) : QByteArray();
            if (png.isEmpty())
                return {};
            return {200, QByteArrayLiteral("image/png"), png};
        }
        // Read once for both /p and /gw/code, with percent escapes decoded.
        const QString code = query.queryItemValue(QStringLiteral("b"), QUrl::FullyDecoded);
        if (path == QLatin1String("/p"))
            return codePage(code, baseUrl);
        // This path alone is matched without regard to case.
        if (path.compare(QLatin1String("/gw/index.aspx"), Qt::CaseInsensitive) == 0)
            return gatewayPage(
                query.queryItemValue(QStringLiteral("userphone"), QUrl::FullyDecoded));
        if (path == QLatin1String("/gw/code"))
            return codeJson(code);
    } catch (const DatabaseError&) {
        // Only database errors become a 500 here; any other exception leaves answer().
        return HttpAnswer::text(500, QByteArrayLiteral("The service could not read its data.\n"));
    }
    return {};
}

std::optional<WebPages::CodeInfo> WebPages::codeInfo(const QString& code) {
    QSqlDatabase& db = m_database.connection();
    // The inner join makes a code whose product row is gone read as not found.
    Transaction transaction(db, Transaction::Mode::Read);
    const auto row = Sql::one(db,
                              QStringLiteral("SELECT c.code, p.name, p.picture, c.points, c.state "
                                             "FROM points_codes c "
                                             "JOIN products p ON p.id = c.product_id "
                                             "WHERE c.code = ?"),
                              {PointsCode::normalize(code)});
    transaction.commit();
    if (!row)
        return std::nullopt;
    return CodeInfo{row->text(0), row->text(1), row->text(2), row->number(3), int(row->number(4))};
}

std::optional<WebPages::StaffInfo> WebPages::staffInfo(const QString& phone) {
    QSqlDatabase& db = m_database.connection();
    Transaction transaction(db, Transaction::Mode::Read);
    // Only rows with is_use = 1 count, and the phone is trimmed before the lookup.
    const auto row = Sql::one(db,
                              QStringLiteral("SELECT s.name, h.name FROM staff s "
                                             "JOIN shops h ON h.id = s.shop_id "
                                             "WHERE s.phone = ? AND s.is_use = 1"),
                              {phone.trimmed()});
    transaction.commit();
    if (!row)
        return std::nullopt;
    return StaffInfo{row->text(0), row->text(1)};
}

HttpAnswer WebPages::indexPage() {
    return {200, htmlType,
            page(QStringLiteral("禾悦妈妈会员积分服务"),
                 QStringLiteral("<div class=\"card\">门店积分、兑换与会员服务。App 通过 "
                                "<code>POST /Service.asmx</code> 调用本服务。</div>"))};
}

HttpAnswer WebPages::codePage(const QString& code, const QString& baseUrl) {
    const auto info = codeInfo(code);
    QString body;
    // The unknown code is echoed as typed, escaped but not normalized.
    if (!info) {
        body = QStringLiteral("<div class=\"card\">积分码 <b>%1</b> 不存在，请核对后再试。</div>")
                   .arg(code.toHtmlEscaped());
    } else {
        // Picture paths that start with "/" are made absolute by prefixing baseUrl, the address
        // the client used.
        const QString picture =
            info->picture.startsWith(u'/') ? baseUrl + info->picture : info->picture;
        // Each chained arg() fills the lowest markers still left: the first call fills %1 to %3,
        // then the points fill %4 and the state text %5.
        body = QStringLiteral("<div class=\"card\"><img src=\"%1\" alt=\"\"><h3>%2</h3>"
                              "<p>积分码：%3</p><p>积分：%4分</p><p>状态：%5</p></div>"
                              "<p class=\"muted\">请在禾悦妈妈合作门店扫码积分。</p>")
                   .arg(picture.toHtmlEscaped(), info->product.toHtmlEscaped(),
                        info->code.toHtmlEscaped())
                   .arg(info->points)
                   .arg(stateText(info->state));
    }
    return {200, htmlType, page(QStringLiteral("禾悦妈妈积分码"), body)};
}

HttpAnswer WebPages::gatewayPage(const QString& phone) {
    const auto staff = staffInfo(phone);
    // The phone is shown even when no staff row matches, escaped like every other value.
    const QString account =
        staff
            ? QStringLiteral("<p>门店：%1</p><p>账号：%2（%3）</p>")
                  .arg(staff->shop.toHtmlEscaped(), staff->name.toHtmlEscaped(),
                       phone.toHtmlEscaped())
            : QStringLiteral("<p class=\"muted\">未找到门店账号 %1</p>").arg(phone.toHtmlEscaped());
    const QString body =
        QStringLiteral("<div class=\"card\">%1</div>"
                       "<div class=\"card\"><p>积分码查询</p>"
                       "<p><a class=\"button\" href=\"/scan\">扫码查询</a></p>"
                       "<p><input id=\"code\" placeholder=\"输入积分码\"> "
                       "<button onclick=\"getCode(document.getElementById('code').value)\">"
                       "查询</button></p><div id=\"result\" class=\"muted\"></div></div>")
            .arg(account);
    const QString script = gatewayScript();
    return {200, htmlType, page(QStringLiteral("禾悦妈妈应急通道"), body, script)};
}

QString WebPages::gatewayScript() {
    return QStringLiteral(
        "function codeOf(scanned){var text=String(scanned).trim();var at=text.indexOf('b=');"
        "if(/^https?:\\/\\//i.test(text)&&at>=0){text=text.substring(at+2);}return text;}"
        "function show(info){var out=document.getElementById('result');"
        "if(!info.found){out.textContent='积分码 '+info.code+' 不存在';return;}"
        "out.textContent=info.product+'，'+info.points+'分，'+info.stateText+'（'+info.code+'）';}"
        "function getCode(scanned){var code=codeOf(scanned);"
        "var out=document.getElementById('result');"
        "document.getElementById('code').value=code;"
        "if(code===''){out.textContent='未识别到积分码';return;}"
        "out.textContent='正在查询 '+code;"
        "fetch('/gw/code?b='+encodeURIComponent(code)).then(function(r){return r.json();})"
        ".then(show).catch(function(){out.textContent='查询失败';});}");
}

HttpAnswer WebPages::codeJson(const QString& code) {
    const auto info = codeInfo(code);
    // The code field carries the stored code when found and the normalized input otherwise, so the
    // page can echo it either way; both cases answer 200.
    QJsonObject json{{QStringLiteral("code"), info ? info->code : PointsCode::normalize(code)},
                     {QStringLiteral("found"), info.has_value()}};
    if (info) {
        json.insert(QStringLiteral("product"), info->product);
        json.insert(QStringLiteral("points"), info->points);
        json.insert(QStringLiteral("state"), info->state);
        json.insert(QStringLiteral("stateText"), stateText(info->state));
    }
    return {200, QByteArrayLiteral("application/json; charset=utf-8"),
            QJsonDocument(json).toJson(QJsonDocument::Compact)};
}
