/*
 * Table-driven tests for the two stages of reading a SOAP reply. First, XMLParser finds the result
 * or fault element for a method and hands its text to one of two handlers. Second,
 * SoapRequest::decodeReplyText strips newline characters from that text and parses it as JSON.
 * extract() runs the parser and records which handler fired, with what text, and how many times.
 * Both parameterized suites build test names from case names, and two further tests cover newline
 * joining alone and changing decoded containers.
 */
#include "service/SoapRequest.h"
#include "service/XMLParser.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// None means neither handler ran.
enum class Handler { None, Finish, Error };

struct Extracted {
    Handler handler = Handler::None;
    QString text;
    int calls = 0;
};

// The default method is UserLogin, so the parser looks for UserLoginResult. result is returned
// straight after parseXMLWithData, so the tables expect the handlers to have run by then.
Extracted extract(const QByteArray& body, const QString& method = QStringLiteral("UserLogin")) {
    Extracted result;
    XMLParser parser;
    parser.parseXMLWithData(
        body, method,
        [&](const QString& text) {
            result.handler = Handler::Finish;
            result.text = text;
            ++result.calls;
        },
        [&](const QString& text) {
            result.handler = Handler::Error;
            result.text = text;
            ++result.calls;
        });
    return result;
}

// Wraps the given XML in a SOAP Envelope and Body carrying the soap namespace prefix.
QByteArray soap(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
}

struct ExtractionCase {
    const char* name;
    QByteArray body;
    Handler handler;
    const char* text;
};

class ReplyExtraction : public ::testing::TestWithParam<ExtractionCase> {};

// Whichever closes first, the method's result element or a faultstring, decides the handler. A
// second handler call would push calls above 1.
TEST_P(ReplyExtraction, findsTheElementThatEndsFirst) {
    const ExtractionCase& c = GetParam();
    const Extracted result = extract(c.body);
    EXPECT_EQ(result.handler, c.handler);
    EXPECT_LE(result.calls, 1);
    if (c.handler != Handler::None) {
        EXPECT_EQ(result.text.toStdString(), std::string(c.text));
    }
}

// The cases set the rules. A parse error before the element closes gives no handler, while one
// after it is ignored. Text from nested elements and text split by a comment is joined, but CDATA
// is skipped. Only the unprefixed name made from the method name plus Result matches.
const ExtractionCase extractionCases[] = {
    {"success",
     soap("<UserLoginResponse><UserLoginResult>{&quot;Msg&quot;:&quot;1&quot;}"
          "</UserLoginResult></UserLoginResponse>"),
     Handler::Finish, R"({"Msg":"1"})"},
    {"empty result element", soap("<UserLoginResponse><UserLoginResult/></UserLoginResponse>"),
     Handler::Finish, ""},
    {"empty start and end tags", soap("<UserLoginResult></UserLoginResult>"), Handler::Finish, ""},
    {"fault",
     soap("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Bad key\nsecond "
          "line</faultstring></soap:Fault>"),
     Handler::Error, "Bad key\nsecond line"},
    {"result ends before fault",
     soap("<UserLoginResult>{}</UserLoginResult><faultstring>x</faultstring>"), Handler::Finish,
     "{}"},
    {"fault ends before result",
     soap("<faultstring>x</faultstring><UserLoginResult>{}</UserLoginResult>"), Handler::Error,
     "x"},
    {"neither element", soap("<OtherResult>{}</OtherResult>"), Handler::None, ""},
    {"html error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", Handler::None, ""},
    {"empty body", "", Handler::None, ""},
    {"not well-formed before the element ends", soap("<UserLoginResult>{<b></UserLoginResult>"),
     Handler::None, ""},
    {"not well-formed after the element ends", "<a><UserLoginResult>ok</UserLoginResult><b></a>",
     Handler::Finish, "ok"},
    {"characters split by a comment are collected whole",
     soap("<UserLoginResult>{&quot;Msg&quot;:<!-- split -->&quot;1&quot;}</UserLoginResult>"),
     Handler::Finish, R"({"Msg":"1"})"},
    {"nested element characters are collected",
     soap("<UserLoginResult>a<i>b</i>c</UserLoginResult>"), Handler::Finish, "abc"},
    {"CDATA is not collected", soap("<UserLoginResult>a<![CDATA[zzz]]>b</UserLoginResult>"),
     Handler::Finish, "ab"},
    {"prefixed result element does not match",
     soap("<m:UserLoginResult xmlns:m=\"urn:x\">{}</m:UserLoginResult>"), Handler::None, ""},
    {"result of another method does not match", soap("<getNoticeResult>{}</getNoticeResult>"),
     Handler::None, ""},
};

// gtest names may hold only letters, digits and underscores, so every other character of a case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, ReplyExtraction, ::testing::ValuesIn(extractionCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

struct DecodeCase {
    const char* name;
    QString text;
    const char* expectedJson; // nullptr: no object
};

class ReplyDecoding : public ::testing::TestWithParam<DecodeCase> {};

// An invalid QVariant stands for no object. A valid one is compared as compact JSON so that the
// formatting of the expected text is fixed.
TEST_P(ReplyDecoding, cleansAndDecodes) {
    const DecodeCase& c = GetParam();
    const QVariant decoded = SoapRequest::decodeReplyText(c.text);
    if (!c.expectedJson) {
        EXPECT_FALSE(decoded.isValid())
            << QJsonDocument::fromVariant(decoded).toJson().toStdString();
        return;
    }
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(QJsonDocument::fromVariant(decoded).toJson(QJsonDocument::Compact).toStdString(),
              std::string(c.expectedJson));
}

// Raw CR and LF inside values are deleted. A run of other newline characters such as form feed,
// vertical tab or U+2028 becomes one bar, and a run at either end is dropped. A bar left between
// tokens breaks the JSON, and a top-level scalar gives no object.
const DecodeCase decodeCases[] = {
    {"one entry dictionary", R"({"Msg":"1"})", R"({"Msg":"1"})"},
    {"array", R"([1,"a"])", R"([1,"a"])"},
    {"raw line breaks inside a value are removed", "{\"Notice\":\"line one\nline two\r\n!\"}",
     R"({"Notice":"line oneline two!"})"},
    {"form feed inside a value becomes a bar", "{\"Notice\":\"a\fb\"}", R"({"Notice":"a|b"})"},
    {"run of newline characters becomes one bar", QString::fromUtf8("{\"N\":\"a\f\v\u2028b\"}"),
     R"({"N":"a|b"})"},
    {"form feed between tokens breaks the JSON", "{\"Msg\":\"1\",\f\"b\":2}", nullptr},
    {"leading and trailing newline runs are dropped", "\f\v{\"Msg\":\"1\"}\u2029",
     R"({"Msg":"1"})"},
    {"blanks and tabs stay", "{\"N\":\"a \t b\"}", R"({"N":"a \t b"})"},
    {"empty text", "", nullptr},
    {"not JSON", "Msg=1", nullptr},
    {"scalar at the top level", "\"1\"", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, ReplyDecoding, ::testing::ValuesIn(decodeCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A run of any length becomes a single bar, so "a\f\f\fb\vc" gives "a|b|c". Runs at the start or
// end vanish, so an input made only of newline characters gives an empty string.
TEST(NewlineJoining, followsTheRunRules) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"a\fb", "a|b"},
        {"\fa", "a"},
        {"a\f", "a"},
        {"a\f\f\fb\vc", "a|b|c"},
        {"", ""},
        {"\f\f", ""},
        {QString::fromUtf8("a\u0085b"), "a|b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoapRequest::ReplacingNewLineAndWhitespaceCharactersFromJson(c.in), c.out)
            << c.in.toStdString();
}

// Decoded containers are plain QVariantMap and QVariantList values that a caller can copy, extend
// and store back.
TEST(DecodedReply, containersCanBeChangedByTheScreen) {
    QVariant decoded = SoapRequest::decodeReplyText(R"({"List":[{"ProName":"a"}]})");
    QVariantMap map = decoded.toMap();
    QVariantList list = map.value("List").toList();
    list.append(QVariantMap{{"ProName", "b"}});
    map.insert("List", list);
    EXPECT_EQ(map.value("List").toList().size(), 2);
}

} // namespace
