/*
 * Tests SoapRequest against PlatformFixture's scripted transport, clock and scheduler, with no
 * network involved. The fixture's post() connects the success, failure and fault handlers to one
 * Outcome with a counter for each. bodyOfLastCall() decodes the last sent body as UTF-8. Replies
 * are scripted on the transport before posting and reach the handlers only inside
 * scheduler->runDue(), which lets tests assert that nothing fires from within the call itself. The
 * cases cover the exact envelope, headers, the daily key, number formatting, escaping, refused
 * names, reply routing, cancellation, destruction and what gets logged.
 */
#include "service/SoapRequest.h"
#include "platform/HttpTransport.h"
#include "state/Tools.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace {

struct Outcome {
    int successes = 0;
    int failures = 0;
    int faults = 0;
    QVariant reply;
    QString text;
};

class SoapRequestTest : public PlatformFixture {
protected:
    // params goes in by pointer, and the request adds its key entry to that same map; the envelope
    // test reads the key back from it after posting.
    void post(const QString& method, QVariantMap* params) {
        request.postRequestWithSoapNamespace(
            method, params,
            [this](const QVariant& reply) {
                ++outcome.successes;
                outcome.reply = reply;
            },
            [this](const QString& text) {
                ++outcome.failures;
                outcome.text = text;
            },
            [this](const QString& text) {
                ++outcome.faults;
                outcome.text = text;
            });
    }

    // Decoding the bytes lets tests compare characters. The header test uses the gap between byte
    // count and character count.
    QString bodyOfLastCall() const { return QString::fromUtf8(transport->lastSent().request.body); }

    SoapRequest request;
    Outcome outcome;
};

// The key must be 32 lowercase hex digits. The expected text pins every newline and space,
// including the space left before the newline after each namespace attribute.
TEST_F(SoapRequestTest, getUserInfoEnvelopeIsWrittenByteForByte) {
    QVariantMap params{{"phone", "13800000000"}};
    post("getUserInfo", &params);

    const QString key = params.value("key").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(key).hasMatch()) << key.toStdString();
    const QString expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<soap:Envelope\n"
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" \n"
                             "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"> \n"
                             "<soap:Body>\n"
                             "<getUserInfo xmlns=\"http://127.0.0.1:8088/QVTRShop/\">\n"
                             "<key>" +
                             key +
                             "</key>\n"
                             "<phone>13800000000</phone>\n"
                             "<version>" +
                             Tools::getApplocationVersion() +
                             "</version>\n"
                             "</getUserInfo>\n"
                             "</soap:Body>\n"
                             "</soap:Envelope>";
    EXPECT_EQ(bodyOfLastCall().toStdString(), expected.toStdString());
    // Three parameters are sent: the caller's phone plus the added key and version.
    EXPECT_EQ(transport->lastSent().params.size(), 3);
    EXPECT_EQ(transport->lastSent().request.url.toString().toStdString(),
              "http://127.0.0.1:8088/Service.asmx?");
}

TEST_F(SoapRequestTest, headersCarryContentTypeAndUtf8ByteLength) {
    // 4 characters at 3 UTF-8 bytes each give 12 bytes, so the byte body is 12 - 4 = 8 longer than
    // its character count. This shows that Content-Length counts bytes.
    QVariantMap params{{"ShopName", "宝贝之家"}}; // 4 characters, 12 bytes
    post("updateShopadress", &params);

    const HttpRequest& sent = transport->lastSent().request;
    QMap<QByteArray, QByteArray> headers;
    for (const auto& [name, value] : sent.headers)
        headers.insert(name, value);
    EXPECT_EQ(headers.value("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(headers.value("Content-Length").toLongLong(), sent.body.size());
    EXPECT_EQ(sent.body.size() - bodyOfLastCall().size(), 8); // 3 bytes per character, not 1
    // Every SOAP call gets a 30000 ms silence limit.
    EXPECT_EQ(sent.timeoutMs, 30000);
}

// With the clock set to UTC+8, the key is the md5 of the prefix followed by the local date as
// yyyyMMdd. So 15:59:59 UTC keeps the local date, while 16:00:00 UTC already uses the next one.
TEST_F(SoapRequestTest, requestKeyChangesAtLocalMidnightNotUtcMidnight) {
    const QTimeZone beijing(8 * 3600);
    clock->setTimeZone(beijing);
    struct Case {
        const char* name;
        QDateTime utc;
        QDate keyDate;
    } cases[] = {
        {"23:59:59 local, 15:59:59 UTC",
         QDateTime(QDate(2026, 5, 20), QTime(15, 59, 59), QTimeZone::utc()), QDate(2026, 5, 20)},
        {"00:00:00 local, 16:00:00 UTC",
         QDateTime(QDate(2026, 5, 20), QTime(16, 0, 0), QTimeZone::utc()), QDate(2026, 5, 21)},
        {"07:59 local on the 21st while UTC is still the 20th",
         QDateTime(QDate(2026, 5, 20), QTime(23, 59), QTimeZone::utc()), QDate(2026, 5, 21)},
    };
    for (const Case& c : cases) {
        clock->setNow(c.utc);
        QVariantMap params;
        post("getNotice", &params);
        EXPECT_EQ(params.value("key").toString(),
                  Tools::md5(QStringLiteral("KVMS") + c.keyDate.toString("yyyyMMdd")))
            << c.name;
    }
    // requestKey can also be called directly with a prefix and a date.
    EXPECT_EQ(SoapRequest::requestKey("KVMS", QDate(2015, 3, 5)), Tools::md5("KVMS20150305"));
}

// Numeric values are cut toward zero and clamped to the 32-bit range: 2.9 gives 2, -2.9 gives -2
// and 3e10 gives 2147483647, while true becomes 1. Text values pass through as written, spaces
// included.
TEST_F(SoapRequestTest, numberParametersAreWrittenAsInt32AndTextsAsTheyAre) {
    struct Case {
        const char* name;
        QVariant value;
        const char* element;
    } cases[] = {
        {"integer", 3, "<page>3</page>"},
        {"fraction is cut off", 2.9, "<page>2</page>"},
        {"negative fraction towards zero", -2.9, "<page>-2</page>"},
        {"text digits", QStringLiteral("3"), "<page>3</page>"},
        {"flag", true, "<page>1</page>"},
        {"too large is clamped", 3e10, "<page>2147483647</page>"},
        {"64-bit integer is clamped", qint64(-5000000000), "<page>-2147483648</page>"},
        {"text is not trimmed", QStringLiteral(" 3 "), "<page> 3 </page>"},
    };
    for (const Case& c : cases) {
        QVariantMap params{{"page", c.value}};
        post("getActivity", &params);
        EXPECT_TRUE(bodyOfLastCall().contains(QString::fromUtf8(c.element)))
            << c.name << "\n"
            << bodyOfLastCall().toStdString();
    }
}

// The body carries the escaped entities, yet the parsed parameters hold the original text. The
// count of 3 shows that no extra elements came out of the markup.
TEST_F(SoapRequestTest, markupInValuesIsEscapedAndArrivesAsTyped) {
    QVariantMap params{{"phone", "a&b<c>"}};
    post("checkVip", &params);
    EXPECT_TRUE(bodyOfLastCall().contains("<phone>a&amp;b&lt;c&gt;</phone>"));
    EXPECT_EQ(transport->lastSent().params.value("phone").toString(), "a&b<c>");
    EXPECT_EQ(transport->lastSent().params.size(), 3); // no injected elements
}

// Names with a space, a leading digit or markup, and empty names, are refused. Nothing is sent,
// and the failure handler runs once, only inside runDue(). A method name with a space is refused
// the same way, even with no parameters.
TEST_F(SoapRequestTest, invalidElementNameIsRefusedWithoutSending) {
    const char* names[] = {"a b", "1abc", "x><y", ""};
    for (const char* name : names) {
        outcome = {};
        QVariantMap params{{QString::fromUtf8(name), "1"}};
        const int sentBefore = transport->sentCount();
        post("checkVip", &params);
        EXPECT_EQ(outcome.failures, 0) << "never from inside the call";
        scheduler->runDue();
        EXPECT_EQ(transport->sentCount(), sentBefore) << name;
        EXPECT_EQ(outcome.failures, 1) << name;
        EXPECT_EQ(outcome.successes + outcome.faults, 0);
    }
    outcome = {};
    post("bad method", nullptr);
    scheduler->runDue();
    EXPECT_EQ(outcome.failures, 1);
}

// A null params pointer sends the method element with no child elements.
TEST_F(SoapRequestTest, absentParametersSendOnlyTheMethodElement) {
    post("getNotice", nullptr);
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "getNotice");
    EXPECT_TRUE(transport->lastSent().params.isEmpty());
}

TEST_F(SoapRequestTest, replyReachesTheSuccessHandlerDecoded) {
    transport->replyJson("UserLogin", R"({"Msg":"1","UserType":"1"})");
    QVariantMap params{{"phone", "13800000000"}};
    post("UserLogin", &params);
    EXPECT_EQ(outcome.successes, 0) << "never from inside the call";
    scheduler->runDue();
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.reply.toMap().value("Msg").toString(), "1");
    EXPECT_EQ(outcome.reply.toMap().value("UserType").toString(), "1");
}

// The fault text keeps its embedded newline, and the failure text is the transport's description
// as given.
TEST_F(SoapRequestTest, faultAndFailureReachTheirHandlers) {
    transport->replyFault("Server was unable to process request.\nLine two");
    post("getNotice", nullptr);
    scheduler->runDue();
    EXPECT_EQ(outcome.faults, 1);
    EXPECT_EQ(outcome.text, "Server was unable to process request.\nLine two");

    outcome = {};
    transport->failWith("Connection refused");
    post("getNotice", nullptr);
    scheduler->runDue();
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.text, "Connection refused");
}

// An HTML page, an empty body, another method's result, non-XML text and a prefixed result element
// all reach the fault handler with unreadableReplyText, never the failure handler, whatever the
// status.
TEST_F(SoapRequestTest, replyWithNeitherResultNorFaultReachesTheErrorHandlerOnce) {
    const struct {
        const char* name;
        QByteArray body;
        int status;
    } cases[] = {
        {"an HTML error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", 502},
        {"an empty body", "", 200},
        {"another method's result", ScriptedTransport::resultEnvelope("getAdvert", "{}"), 200},
        {"not XML at all", "{\"Msg\":\"1\"}", 200},
        {"result element with a namespace prefix",
         "<s:Envelope><s:Body><a:getNoticeResult>{}</a:getNoticeResult></s:Body></s:Envelope>",
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        transport->replyWith(c.body, c.status);
        post("getNotice", nullptr);
        scheduler->runDue();
        EXPECT_EQ(outcome.faults, 1);
        EXPECT_EQ(outcome.text, SoapRequest::unreadableReplyText);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 0);
    }
}

// One SoapRequest sends two calls: the first is held back, the second is answered, and then the
// first is answered late. The expected counts show that the late reply is read with the newer
// call's method and handlers. A late getAdvert result reaches nobody, a late getNotice result
// counts as a second success, and a late fault reaches the fault handler.
TEST_F(SoapRequestTest, earlierCallInFlightIsAnsweredWithTheNewerCallsState) {
    struct Case {
        const char* name;
        QString firstMethod;
        QByteArray firstAnswer;
        int expectedSuccesses;
        int expectedFaults;
    } cases[] = {
        {"other method's normal reply reaches nobody", "getAdvert",
         ScriptedTransport::resultEnvelope("getAdvert", R"({"Msg":"1","stale":true})"), 1, 0},
        {"same method's earlier reply reaches the newer handler", "getNotice",
         ScriptedTransport::resultEnvelope("getNotice", R"({"Msg":"1","stale":true})"), 2, 0},
        {"a fault in the earlier reply reaches the newer error handler", "getAdvert",
         ScriptedTransport::faultEnvelope("boom"), 1, 1},
    };
    for (const Case& c : cases) {
        SoapRequest shared;
        Outcome seen;
        const auto send = [&](const QString& method) {
            shared.postRequestWithSoapNamespace(
                method, nullptr,
                [&](const QVariant& reply) {
                    ++seen.successes;
                    seen.reply = reply;
                },
                [&](const QString&) { ++seen.failures; }, [&](const QString&) { ++seen.faults; });
        };
        // Holds the first call unanswered until answerLater scripts its reply.
        transport->stayQuiet();
        send(c.firstMethod);
        // The index of the first call, so its reply can be scripted after the second call has
        // finished.
        const int firstIndex = transport->sentCount() - 1;
        transport->replyJson("getNotice", R"({"Msg":"1","stale":false})");
        send("getNotice");
        scheduler->runDue(); // the second call's reply
        transport->answerLater(firstIndex,
                               {ScriptedTransport::Answer::Kind::Reply, 200, c.firstAnswer, {}});
        scheduler->runDue();
        EXPECT_EQ(seen.successes, c.expectedSuccesses) << c.name;
        EXPECT_EQ(seen.faults, c.expectedFaults) << c.name;
        EXPECT_EQ(seen.failures, 0) << c.name;
    }
}

TEST_F(SoapRequestTest, cancelInFlightFailsOnceAndIdleCancelDoesNothing) {
    // Cancelling with nothing in flight must report nothing.
    request.cancelRequest(); // nothing sent yet
    scheduler->runDue();
    EXPECT_EQ(outcome.failures, 0);

    transport->stayQuiet();
    post("getNotice", nullptr);
    request.cancelRequest();
    // A repeated cancel still gives exactly one failure, carrying the transport's cancelled text.
    request.cancelRequest();
    scheduler->runDue();
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.text, HttpTransport::cancelledDescription);

    outcome = {};
    transport->replyJson("getNotice", R"({"Msg":"1"})");
    post("getNotice", nullptr);
    scheduler->runDue();
    // The call has already completed, so this cancel changes neither count.
    request.cancelRequest(); // completed already: left alone
    scheduler->runDue();
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
}

// The request is destroyed before runDue(), so the scripted reply finds no handler to call.
TEST_F(SoapRequestTest, destroyingTheRequestDropsItsCallsSilently) {
    bool called = false;
    {
        SoapRequest shortLived;
        transport->replyJson("getNotice", R"({"Msg":"1"})");
        shortLived.postRequestWithSoapNamespace(
            "getNotice", nullptr, [&](const QVariant&) { called = true; },
            [&](const QString&) { called = true; }, [&](const QString&) { called = true; });
    }
    scheduler->runDue();
    EXPECT_FALSE(called);
}

} // namespace

namespace {

// The phone may appear in the log, but pwd, newPwd and card values must not. They are still sent
// unchanged to the transport.
TEST_F(SoapRequestTest, passwordsAndIdentityCardsNeverReachTheLog) {
    QVariantMap params{{"phone", "13800000000"},
                       {"pwd", "s3cret!"},
                       {"newPwd", "n3w!"},
                       {"card", "11010519491231002X"}};
    QString log;
    {
        const LogCapture capture;
        post("addPaycode", &params);
        log = capture.lines().join('\n');
    }
    EXPECT_TRUE(log.contains("13800000000")) << log.toStdString();
    EXPECT_FALSE(log.contains("s3cret!")) << log.toStdString();
    EXPECT_FALSE(log.contains("n3w!")) << log.toStdString();
    EXPECT_FALSE(log.contains("11010519491231002X")) << log.toStdString();
    EXPECT_EQ(transport->lastSent().params.value("pwd").toString(), "s3cret!");
    EXPECT_EQ(transport->lastSent().params.value("card").toString(), "11010519491231002X");
}

// The reply text is 20 characters of JSON before the 200000 x's and 2 after, giving 200022. The
// log must report that length, and no log line may reach 1000 characters, while the success
// handler still gets the full Title.
TEST_F(SoapRequestTest, aLongReplyIsLoggedByItsLengthAndHead) {
    const QString notice(200000, u'x');
    transport->replyJson("getNotice", "{\"Msg\":\"1\",\"Title\":\"" + notice.toUtf8() + "\"}");
    QStringList capturedLog;
    {
        const LogCapture capture;
        post("getNotice", nullptr);
        scheduler->runDue();
        capturedLog = capture.lines();
    }

    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.reply.toMap().value("Title").toString().size(), notice.size());
    ASSERT_FALSE(capturedLog.isEmpty());
    const qsizetype longest =
        std::max_element(capturedLog.cbegin(), capturedLog.cend(), [](auto& a, auto& b) {
            return a.size() < b.size();
        })->size();
    EXPECT_LT(longest, 1000);
    EXPECT_TRUE(capturedLog.join('\n').contains("200022 characters"))
        << capturedLog.join('\n').left(2000).toStdString();
}

// Cancel queues a failure, but destroying the request before runDue() means that failure is never
// delivered.
TEST_F(SoapRequestTest, requestDestroyedAfterCancelReportsNothing) {
    bool called = false;
    {
        SoapRequest shortLived;
        transport->stayQuiet();
        shortLived.postRequestWithSoapNamespace(
            "getNotice", nullptr, [&](const QVariant&) { called = true; },
            [&](const QString&) { called = true; }, [&](const QString&) { called = true; });
        shortLived.cancelRequest();
    }
    scheduler->runDue();
    EXPECT_FALSE(called);
}

} // namespace
