// `kovira-service --demo`: the demo shop, its printed logins and its printed codes.
#include "ServiceFixture.h"

#include "CodePrinter.h"
#include "Database.h"
#include "DemoData.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Converts to 8-bit grayscale so that each pixel is one byte, matching ZXing's Lum format. The row
// stride is passed as bytesPerLine because QImage pads each row to a 4-byte boundary and the
// padding can differ from the width. If no barcode is found, the result is invalid and an empty
// string is returned, which cannot equal any printed code.
QString decode(const QImage& picture) {
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace

// The fixture seeds nothing of its own, so each test starts from the empty database that
// DemoData::seed needs. The picture files go into a temporary directory owned by this test.
class DemoDataTest : public ServiceTest {
protected:
    // The demo loads into an empty database.
    void seed(BrandAdmin&) override {}

    // Seeds the demo through the running service's database, hasher and clock. The service's base
    // URL is passed because the QR payloads are links built from it. Calling it twice in one test
    // exercises the refusal on a database that is no longer empty.
    DemoData::Report load() {
        return DemoData::seed(service->database(), service->hasher(), service->clock(),
                              m_codes.path(), service->baseUrl().toString());
    }

    // QTemporaryDir deletes itself with the fixture, so files such as codes.txt and the qr/ and
    // barcode/ pictures never leak from one test into the next.
    QTemporaryDir m_codes;
};
KOVIRA_ON_BOTH_BACKENDS(DemoDataTest);

// Each printed login is replayed through UserLogin and must get back exactly the msg the report
// promised, so a login printed as refused must also be refused. The first login is then checked as
// the shop owner: UserType 1, the reported shop name, and a non-empty PayCode.
TEST_P(DemoDataTest, PrintedLoginsAnswerAsPrinted) {
    const DemoData::Report report = load();
    ASSERT_TRUE(report.loaded) << report.reason.toStdString();
    ASSERT_FALSE(report.logins.isEmpty());
    for (const DemoData::Login& login : report.logins) {
        SCOPED_TRACE(login.phone.toStdString());
        const CallResult reply =
            call(QStringLiteral("UserLogin"),
                 {{QStringLiteral("phone"), login.phone}, {QStringLiteral("pwd"), login.password}});
        EXPECT_EQ(reply.msg(), login.loginAnswer);
    }
    const CallResult owner =
        call(QStringLiteral("UserLogin"), {{QStringLiteral("phone"), report.logins[0].phone},
                                           {QStringLiteral("pwd"), report.logins[0].password}});
    EXPECT_EQ(owner.field(QStringLiteral("UserType")), QStringLiteral("1"));
    EXPECT_EQ(owner.field(QStringLiteral("ShopName")), report.shopName);
    EXPECT_FALSE(owner.field(QStringLiteral("PayCode")).isEmpty());
}

// The report lists the owner's login first and a clerk's second. Exactly 200 QR codes and 100
// barcodes are expected, and the first of each must still be unused, so that getScanResult answers
// 1.
TEST_P(DemoDataTest, ShopHasHistoryNewsAndUnusedCodesReadyToScan) {
    const DemoData::Report report = load();
    ASSERT_TRUE(report.loaded);
    const QString owner = report.logins[0].phone;
    const QString clerk = report.logins[1].phone;
    EXPECT_EQ(report.qrCodes.size(), 200);
    EXPECT_EQ(report.barCodes.size(), 100);
    EXPECT_EQ(
        call(QStringLiteral("getScanResult"), {{QStringLiteral("code"), report.qrCodes[0]}}).msg(),
        QStringLiteral("1"));
    EXPECT_EQ(
        call(QStringLiteral("getScanResult"), {{QStringLiteral("code"), report.barCodes[0]}}).msg(),
        QStringLiteral("1"));
    // Every barcode must be digits only, so no code can contain a letter.
    for (const QString& code : report.barCodes)
        ASSERT_TRUE(std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.isDigit(); }));

    // Records over the last months, a ranking, new members, news.
    const QVariantMap history =
        call(QStringLiteral("getProIdot"),
             {{QStringLiteral("phone"), owner},
              {QStringLiteral("starttime"),
               clock->localNow().date().addMonths(-5).toString(Qt::ISODate)},
              {QStringLiteral("endtime"), QString()}})
            .map();
    // The history starts five months back with an empty end, and it must include some settled
    // points. The clerk must also see more than one points order.
    EXPECT_GT(history.value(QStringLiteral("IdotChanged")).toString().toInt(), 0);
    EXPECT_GT(call(QStringLiteral("integralOrder"), {{QStringLiteral("phone"), clerk},
                                                     {QStringLiteral("starttime"), QString()},
                                                     {QStringLiteral("endtime"), QString()}})
                  .map()
                  .value(QStringLiteral("OrderResult"))
                  .toList()
                  .size(),
              1);
    EXPECT_EQ(call(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}).msg(),
              QStringLiteral("1"));
    EXPECT_EQ(call(QStringLiteral("getAdvert"), {{QStringLiteral("phone"), owner}}).msg(),
              QStringLiteral("1"));
    EXPECT_FALSE(call(QStringLiteral("getActivity"), {{QStringLiteral("phone"), owner}})
                     .map()
                     .value(QStringLiteral("Activity"))
                     .toList()
                     .isEmpty());
    EXPECT_FALSE(call(QStringLiteral("getActHistory"), {{QStringLiteral("phone"), owner}})
                     .map()
                     .value(QStringLiteral("Activity"))
                     .toList()
                     .isEmpty());
    // With a frozen member, getExcashCode must answer -2, the same result it gives in
    // ExchangeMethodsTest, so the demo includes a member who is really frozen.
    EXPECT_EQ(
        call(QStringLiteral("getExcashCode"), {{QStringLiteral("userphone"), clerk},
                                               {QStringLiteral("phone"), report.frozenMember},
                                               {QStringLiteral("idot"), QStringLiteral("10")}})
            .msg(),
        QStringLiteral("-2"));
    // Every product picture is served.
    const QVariantList goods =
        call(QStringLiteral("getExchangeList"), {{QStringLiteral("phone"), report.frozenMember},
                                                 {QStringLiteral("type"), QStringLiteral("0")}})
            .map()
            .value(QStringLiteral("ExchangeList"))
            .toList();
    // An empty catalogue would make the picture loop below check nothing, so it must be non-empty.
    // Only the URL path is requested, from this test's own service.
    ASSERT_FALSE(goods.isEmpty());
    for (const QVariant& item : goods) {
        const QUrl picture(item.toMap().value(QStringLiteral("Picture")).toString());
        EXPECT_EQ(get(picture.path()).contentType, QByteArrayLiteral("image/png"))
            << picture.toString().toStdString();
    }
}

// Every reported code must appear somewhere in codes.txt. Then one QR code and one barcode are
// decoded back from their PNG files, named after the code itself.
TEST_P(DemoDataTest, CodesAreWrittenAsTextAndAsScannablePictures) {
    const DemoData::Report report = load();
    ASSERT_TRUE(report.loaded);
    const QDir dir(m_codes.path());
    QFile list(dir.filePath(QStringLiteral("codes.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    for (const QString& code : report.qrCodes + report.barCodes)
        ASSERT_TRUE(text.contains(code));

    // The QR code holds a link whose text after "b=" is the code, as the app's scanner reads it.
    const QString qrCode = report.qrCodes[7];
    const QString payload = decode(QImage(dir.filePath(QStringLiteral("qr/%1.png").arg(qrCode))));
    EXPECT_EQ(payload, CodePrinter::qrPayload(service->baseUrl().toString(), qrCode));
    EXPECT_TRUE(payload.startsWith(QStringLiteral("http")));
    // Skips the two characters of "b=". If "b=" were missing, indexOf would give -1 and mid(1)
    // would return almost the whole link, which cannot equal the code.
    EXPECT_EQ(payload.mid(payload.indexOf(QStringLiteral("b=")) + 2), qrCode);
    // Its link opens the code's page on the service.
    EXPECT_EQ(get(QUrl(payload).path() + QStringLiteral("?") + QUrl(payload).query()).status, 200);

    // The decoded barcode must be the code itself, with no link around it, unlike the QR code.
    const QString barCode = report.barCodes[3];
    EXPECT_EQ(decode(QImage(dir.filePath(QStringLiteral("barcode/%1.png").arg(barCode)))), barCode);
}

// The second load must fail and give a reason. It must also write nothing: the shops table keeps
// the two rows the first load left.
TEST_P(DemoDataTest, LoadsOnlyIntoAnEmptyDatabase) {
    ASSERT_TRUE(load().loaded);
    const DemoData::Report second = load();
    EXPECT_FALSE(second.loaded);
    EXPECT_FALSE(second.reason.isEmpty());
    EXPECT_EQ(
        Sql::scalar(service->database().connection(), QStringLiteral("SELECT COUNT(*) FROM shops"))
            .toInt(),
        2);
}

// Up to four pages of 20 are fetched. More than 40 and fewer than 60 accounts means the first two
// pages are full, the third is partly filled and the fourth is empty. At least five accounts have
// IsUse "0".
TEST_P(DemoDataTest, ClerksFillSeveralPagesAndActivityPicturesComeInSeveralShapes) {
    ASSERT_TRUE(load().loaded);
    QList<QVariant> accounts;
    for (int page = 1; page <= 4; ++page)
        accounts +=
            call(QStringLiteral("getClerk"), {{QStringLiteral("phone"), owner},
                                              {QStringLiteral("page"), QString::number(page)},
                                              {QStringLiteral("row"), QStringLiteral("20")}})
                .map()
                .value(QStringLiteral("MyClerk"))
                .toList();
    // Three pages of 20, the third part full.
    EXPECT_GT(accounts.size(), 40);
    EXPECT_LT(accounts.size(), 60);
    const auto disabled = std::count_if(accounts.cbegin(), accounts.cend(), [](const QVariant& a) {
        return a.toMap().value(QStringLiteral("IsUse")) == QLatin1String("0");
    });
    EXPECT_GE(disabled, 5);

    QList<QSize> shapes;
    for (const char* method : {"getActivity", "getActHistory"}) {
        for (const QVariant& activity :
             call(QString::fromLatin1(method), {{QStringLiteral("phone"), owner}})
                 .map()
                 .value(QStringLiteral("Activity"))
                 .toList()) {
            const QUrl picture(activity.toMap().value(QStringLiteral("Picture")).toString());
            // Each activity picture, current and past, is decoded as PNG only to read its size.
            shapes.append(QImage::fromData(get(picture.path()).body, "PNG").size());
        }
    }
    // Wider than a phone's screen, landscape, and a tall one.
    EXPECT_TRUE(
        std::any_of(shapes.cbegin(), shapes.cend(), [](QSize s) { return s.width() > 750; }));
    // Together, the three checks below need at least one picture wider than 750, one taller than
    // it is wide, and one landscape picture no wider than 750.
    EXPECT_TRUE(std::any_of(shapes.cbegin(), shapes.cend(),
                            [](QSize s) { return s.height() > s.width(); }));
    EXPECT_TRUE(std::any_of(shapes.cbegin(), shapes.cend(),
                            [](QSize s) { return s.width() > s.height() && s.width() <= 750; }));
}
