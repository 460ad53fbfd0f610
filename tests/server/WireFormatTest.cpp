// The HTTP and SOAP side of the service: request key window, faults for every malformed
// request, the reply shape the app reads, paths that are not methods, the size limit.
#include "ServiceFixture.h"

#include "MethodRegistry.h"
#include "SoapCodec.h"

#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "service/XMLParser.h"

#include <QImage>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace {

// The faultstring of a fault body; empty when the body is not a fault.
QString faultString(const QByteArray& body) {
    QString text;
    bool isFault = false;
    XMLParser parser;
    // Parses with a method name that no reply carries, so only the fault callback can fire.
    // isFault separates a fault with empty text from a body that is not a fault.
    parser.parseXMLWithData(body, QStringLiteral("noSuchMethod"), nullptr,
                            [&](const QString& fault) {
                                isFault = true;
                                text = fault;
                            });
    return isFault ? text : QString();
}

// Returns the text of the first faultcode element anywhere in the body. It returns an empty string
// when there is no such element or the XML ends before one is found.
QString faultCode(const QByteArray& body) {
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("faultcode"))
            return reader.readElementText();
    }
    return {};
}

} // namespace

class WireFormatTest : public ServiceTest {};
KOVIRA_ON_BOTH_BACKENDS(WireFormatTest);

// A key built for the service's local date, or for one day either side, is accepted, also in upper
// case. Any other key, an empty one included, gets HTTP 500 with a soap:Client fault and the same
// faultstring.
TEST_P(WireFormatTest, RequestKeyOfYesterdayTodayAndTomorrowIsAcceptedOtherDaysAreNot) {
    const QString prefix = ServiceConfig::fromBuild().keyPrefix;
    const QDate today = clock->localNow().date();
    const struct {
        const char* name;
        QString key;
        bool accepted;
    } cases[] = {
        {"today", SoapRequest::requestKey(prefix, today), true},
        {"yesterday", SoapRequest::requestKey(prefix, today.addDays(-1)), true},
        {"tomorrow", SoapRequest::requestKey(prefix, today.addDays(1)), true},
        {"today in capitals", SoapRequest::requestKey(prefix, today).toUpper(), true},
        {"two days ago", SoapRequest::requestKey(prefix, today.addDays(-2)), false},
        {"in two days", SoapRequest::requestKey(prefix, today.addDays(2)), false},
        {"another prefix", SoapRequest::requestKey(QStringLiteral("ABCD"), today), false},
        {"not a digest", QStringLiteral("key"), false},
        {"empty", QStringLiteral(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawReply reply =
            post(QStringLiteral("/Service.asmx?"),
                 envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}, c.key));
        if (c.accepted) {
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(faultString(reply.body).isEmpty());
        } else {
            EXPECT_EQ(reply.status, 500);
            EXPECT_EQ(faultString(reply.body), QStringLiteral("the request key is not valid"));
            EXPECT_EQ(faultCode(reply.body), QStringLiteral("soap:Client"));
        }
    }
}

// 8 * 3600 seconds is a fixed offset eight hours ahead of UTC. At 23:30 local time on day D, the
// keys for D-1 to D+1 pass and D+2 fails. At 00:30 on D+1 the window has moved by a day, so D-1
// fails.
TEST_P(WireFormatTest, KeyFollowsTheServicesLocalMidnightNotUtc) {
    // 23:30 on 20 May local time is still 15:30 UTC: the date in the key is the local one,
    // and a phone already on 21 May is accepted as well.
    const QTimeZone zone(8 * 3600);
    clock->setNow(QDateTime(QDate(2026, 5, 20), QTime(23, 30), zone));
    const QString prefix = ServiceConfig::fromBuild().keyPrefix;
    const auto status = [&](const QDate& day) {
        return post(QStringLiteral("/Service.asmx"),
                    envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}},
                             SoapRequest::requestKey(prefix, day)))
            .status;
    };
    EXPECT_EQ(status(QDate(2026, 5, 21)), 200);
    EXPECT_EQ(status(QDate(2026, 5, 19)), 200);
    EXPECT_EQ(status(QDate(2026, 5, 22)), 500);
    clock->setNow(QDateTime(QDate(2026, 5, 21), QTime(0, 30), zone));
    EXPECT_EQ(status(QDate(2026, 5, 19)), 500);
}

// Each malformed body must give status 500, an XML content type and a faultstring that begins with
// the listed text. Matching on the start lets the empty-body case accept whatever detail follows
// "the body".
TEST_P(WireFormatTest, MalformedRequestsGetAClientFaultAndTheServiceCarriesOn) {
    const QString key = todayKey();
    const struct {
        const char* name;
        QByteArray body;
        const char* fault; // start of the faultstring
    } cases[] = {
        {"missing key",
         QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<soap:Body><getNotice><phone>1</phone></getNotice></soap:Body>"
                        "</soap:Envelope>")
             .toUtf8(),
         "the request key is missing"},
        {"unknown method", envelope(QStringLiteral("getEverything"), {}),
         "the service has no method getEverything"},
        {"missing parameter",
         envelope(QStringLiteral("UserLogin"), {{QStringLiteral("phone"), owner}}),
         "parameter pwd of UserLogin is missing"},
        {"not well-formed", QByteArrayLiteral("<soap:Envelope><soap:Body><UserLogin>"),
         "the body is not well-formed XML"},
        {"unclosed parameter",
         envelope(QStringLiteral("getNotice"), {}).replace("</getNotice>", "<phone>1</getNotice>"),
         "the body is not well-formed XML"},
        {"not XML", QByteArrayLiteral("phone=13800000000&pwd=x"),
         "the body is not well-formed XML"},
        {"empty body", QByteArray(), "the body"},
        {"not an envelope", QByteArrayLiteral("<Envelope><Body/></Envelope>"),
         "the root element is not a SOAP 1.1 soap:Envelope"},
        {"no body",
         QByteArrayLiteral(
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
             "</soap:Envelope>"),
         "the envelope has no soap:Body"},
        {"empty body element",
         QByteArrayLiteral(
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
             "<soap:Body></soap:Body></soap:Envelope>"),
         "soap:Body holds no method element"},
        {"markup inside a parameter",
         envelope(QStringLiteral("getNotice"), {})
             .replace("</getNotice>", "<phone><b>1</b></phone></getNotice>"),
         "parameter <phone> holds markup instead of text"},
        {"parameter twice",
         envelope(QStringLiteral("getNotice"),
                  {{QStringLiteral("phone"), owner}, {QStringLiteral("phone"), clerk}}),
         "parameter <phone> appears twice"},
        {"document type declaration",
         QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]>"
                        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<soap:Body><getNotice><key>%1</key><phone>&a;</phone></getNotice>"
                        "</soap:Body></soap:Envelope>")
             .arg(key)
             .toUtf8(),
         "document type declarations are not accepted"},
    };
    // The cases post raw bytes, not through call, so the exact status and content type of each
    // fault can be checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawReply reply = post(QStringLiteral("/Service.asmx?"), c.body);
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.contentType, QByteArrayLiteral("text/xml; charset=utf-8"));
        EXPECT_TRUE(faultString(reply.body).startsWith(QString::fromUtf8(c.fault)))
            << faultString(reply.body).toStdString();
        EXPECT_EQ(faultCode(reply.body), QStringLiteral("soap:Client"));
    }
    // Still answering.
    EXPECT_EQ(call(QStringLiteral("UserLogin"),
                   {{QStringLiteral("phone"), owner}, {QStringLiteral("pwd"), ownerPassword}})
                  .msg(),
              QStringLiteral("1"));
}

// Through call, a fault comes back as Outcome::Fault with the faultstring in text, instead of as a
// reply.
TEST_P(WireFormatTest, FaultsReachTheAppsErrorHandler) {
    const CallResult result =
        call(QStringLiteral("noSuchMethod"), {{QStringLiteral("phone"), owner}});
    ASSERT_EQ(result.outcome, CallResult::Outcome::Fault);
    EXPECT_EQ(result.text, QStringLiteral("the service has no method noSuchMethod"));
}

// Reads the raw reply the way the app does: the text of the UserLoginResult element, with XML
// escaping undone, is a JSON object. The response element also has to carry the exact namespace
// the app matches.
TEST_P(WireFormatTest, ReplyIsTheResultElementTheAppMatchesHoldingEscapedJson) {
    const RawReply raw =
        post(QStringLiteral("/Service.asmx?"),
             envelope(QStringLiteral("UserLogin"),
                      {{QStringLiteral("phone"), owner}, {QStringLiteral("pwd"), ownerPassword}}));
    ASSERT_EQ(raw.status, 200);
    QString json;
    XMLParser parser;
    parser.parseXMLWithData(
        raw.body, QStringLiteral("UserLogin"), [&](const QString& text) { json = text; }, nullptr);
    const QVariantMap reply = QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap();
    EXPECT_EQ(reply.value(QStringLiteral("Msg")).toString(), QStringLiteral("1"));
    EXPECT_EQ(reply.value(QStringLiteral("ShopName")).toString(), shopName);
    EXPECT_TRUE(raw.body.contains(
        "<UserLoginResponse xmlns=\"http://127.0.0.1:8088/QVTRShop/\"><UserLoginResult>"));
}

TEST_P(WireFormatTest, MarkupAndLineSeparatorsInDataSurviveTheTripThroughTheApp) {
    // Stored texts with XML metacharacters and line separators come back unchanged after
    // the app's extraction and clean-up.
    const QString title = QStringLiteral("满600积分<兑换>奶粉 & \"好礼\" '加赠'\u2028第二行");
    // The notice is dated ten seconds before the fixture clock, so it already exists when
    // getNotice is called.
    admin().publishNotice(title, clock->now().addSecs(-10));
    const CallResult result = call(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    ASSERT_EQ(result.outcome, CallResult::Outcome::Reply);
    EXPECT_EQ(result.field(QStringLiteral("Title")), title);
}

// Each get and post runs while the array is built, so every reply is fetched before the loop,
// which only compares status codes. A GET of the endpoint gives 405, while a POST to any other
// path gives 404.
TEST_P(WireFormatTest, PathsThatAreNotMethodsAnswerPlainly) {
    const struct {
        const char* name;
        RawReply reply;
        int status;
    } cases[] = {
        {"GET of the endpoint", get(QStringLiteral("/Service.asmx")), 405},
        {"unknown path", get(QStringLiteral("/admin")), 404},
        {"POST elsewhere",
         post(QStringLiteral("/Other.asmx"),
              envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}})),
         404},
        {"unknown picture", get(QStringLiteral("/images/nothing.png")), 404},
        {"picture", get(QStringLiteral("/images/milk-powder.png")), 200},
        {"index", get(QStringLiteral("/")), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reply.status, c.status);
    }
    // The picture is fetched again to check its content type and that its bytes decode as a PNG
    // image.
    const RawReply picture = get(QStringLiteral("/images/milk-powder.png"));
    EXPECT_EQ(picture.contentType, QByteArrayLiteral("image/png"));
    EXPECT_FALSE(QImage::fromData(picture.body, "PNG").isNull());
}

TEST_P(WireFormatTest, BodiesOverOneMebibyteAreRefusedWithoutEndingTheService) {
    // A well-formed call padded past the limit.
    QByteArray body = envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    // The padding is an XML comment, so the body stays well-formed and only its size matters. 1024
    // × 1024 bytes of padding alone already exceed one mebibyte.
    body.replace("</soap:Envelope>", "<!--" + QByteArray(1024 * 1024, 'x') + "--></soap:Envelope>");
    const RawReply refused = post(QStringLiteral("/Service.asmx?"), body);
    EXPECT_NE(refused.status, 200);
    if (refused.status != 0) { // the connection may also be closed on the client
        EXPECT_EQ(refused.status, 413);
        EXPECT_EQ(faultString(refused.body),
                  QStringLiteral("the request body is larger than the service accepts"));
    }
    // Just under the limit is fine.
    QByteArray fits = envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    // 1000 × 1000 bytes of padding plus the short envelope stay below the 1 048 576-byte limit.
    fits.replace("</soap:Envelope>", "<!--" + QByteArray(1000 * 1000, 'x') + "--></soap:Envelope>");
    EXPECT_EQ(post(QStringLiteral("/Service.asmx?"), fits).status, 200);
    // A normal call after the refusal shows the service is still running.
    EXPECT_EQ(call(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}).outcome,
              CallResult::Outcome::Reply);
}

// The list is in the app's order. The registry's names are compared with a sorted copy, and the
// count of 38 pins the list's own length, so an entry dropped from the list is noticed.
TEST_P(WireFormatTest, EveryMethodOfTheAppIsServed) {
    const QStringList expected = {
        "getUserInfo",      "getNotice",          "getAdvert",        "getActCount",
        "UserLogin",        "getIdentifyingCode", "resetUserPwd",     "updateInfo",
        "updatePwd",        "updateShopadress",   "getScanResult",    "checkVip",
        "Integral",         "getExproCode",       "exchangeProducts", "Register",
        "updateVipInfo",    "getExchangeList",    "getVipIntegral",   "getExcashCode",
        "exchangeCash",     "getProIdot",         "getCashIdot",      "getExgProducts",
        "getExgedProducts", "getExgedCashes",     "getClerk",         "addClerk",
        "updateClerk",      "getBankCode",        "addPaycode",       "editPaycode",
        "updatePaycode",    "deletePaycode",      "integralOrder",    "getNewVips",
        "getActivity",      "getActHistory"};
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(expected.size(), 38);
    EXPECT_EQ(service->methods().names(), sorted);
}
