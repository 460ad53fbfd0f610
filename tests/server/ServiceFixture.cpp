#include "ServiceFixture.h"

#include "Database.h"
#include "Directory.h"
#include "PasswordHasher.h"
#include "TestPostgres.h"

#include "platform/Platform.h"
#include "platform/QtHttpTransport.h"
#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QTimer deadline;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(1);
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    loop.exec();
    return condition();
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Postgres ? "Postgres" : "Sqlite";
}

ServiceOptions ServiceTest::options() {
    ServiceOptions options;
    options.dbPath = m_database;
    options.passwordIterations = PasswordHasher::minimumIterations;
    options.clock = clock;
    options.console = [this](const QString& line) { console.append(line); };
    return options;
}

void ServiceTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    if (onPostgres()) {
        QString error;
        m_database = TestPostgres::freshDatabase(&error);
        ASSERT_FALSE(m_database.isEmpty()) << error.toStdString();
    } else {
        m_database = m_dir.filePath(QStringLiteral("service.sqlite"));
    }
    // The app's own diagnostic lines would bury the test output.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    const QTimeZone zone(8 * 3600);
    clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 5, 20), QTime(10, 0), zone), zone);
    service = std::make_unique<KoviraService>(options());
    QString error;
    ASSERT_TRUE(service->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    ASSERT_NE(service->port(), 0);

    ServiceConfig config = ServiceConfig::fromBuild();
    config.host = QStringLiteral("127.0.0.1");
    config.port = service->port();
    config.timeoutMs = 10000;
    Platform::setClock(clock);
    Platform::setServiceConfig(config);
    Platform::setTransport(std::make_shared<QtHttpTransport>());

    BrandAdmin brand = admin();
    Transaction transaction(service->database().connection(), Transaction::Mode::Write);
    seed(brand);
    transaction.commit();
}

void ServiceTest::TearDown() {
    QLoggingCategory::setFilterRules(QString());
    Platform::reset();
    service.reset();
    if (onPostgres())
        TestPostgres::drop(m_database);
}

void ServiceTest::seed(BrandAdmin& brand) {
    const QDateTime opened = clock->now().addDays(-100);
    shopId = brand.addShop(shopName, QStringLiteral("杭州市滨江区江南大道1号"), opened);
    brand.addStaff({shopId, owner, QStringLiteral("王店长"), 1, ownerPassword, true, true, opened});
    brand.addStaff({shopId, clerk, QStringLiteral("李店员"), 0, clerkPassword, true, true, opened});
    brand.addStaff(
        {shopId, disabledClerk, QStringLiteral("赵停用"), 0, clerkPassword, false, true, opened});
    const qint64 secondShop = brand.addShop(QStringLiteral("第二门店"), QString(), opened);
    brand.addStaff({secondShop, provisionedOwner, QStringLiteral("陈待激活"), 1,
                    QStringLiteral("first-pass"), true, false, opened});
    const qint64 thirdShop = brand.addShop(QStringLiteral("第三门店"), QString(), opened);
    brand.addStaff({thirdShop, otherShopOwner, QStringLiteral("周店长"), 1, ownerPassword, true,
                    true, opened});
    brand.addMember({member, QStringLiteral("刘会员"), QStringLiteral("2025-10-01"),
                     QStringLiteral("123456"), shopId, owner, opened, false});
    brand.addMember({frozenMember, QStringLiteral("冻结会员"), QStringLiteral("2025-09-01"),
                     QStringLiteral("123456"), shopId, clerk, opened, true});
    milkProduct = brand.addProduct({QStringLiteral("KM-0101"), QStringLiteral("婴儿配方奶粉 900g"),
                                    QStringLiteral("/images/milk-powder.png"), 30, 600, 1});
    wipesProduct = brand.addProduct({QStringLiteral("KM-0302"), QStringLiteral("婴儿手口湿巾"),
                                     QStringLiteral("/images/baby-wipes.png"), 5, 100, 2});
    bottleProduct = brand.addProduct({QStringLiteral("KM-0301"), QStringLiteral("玻璃奶瓶"),
                                      QStringLiteral("/images/feeding-bottle.png"), 10, 0, 3});
}

BrandAdmin ServiceTest::admin() {
    return BrandAdmin(service->database().connection(), service->hasher());
}

QString ServiceTest::newMilkCode() {
    return admin().issueCodes(milkProduct, 1, BrandAdmin::CodeStyle::QrLabel).constFirst();
}

QString ServiceTest::newWipesCode() {
    return admin().issueCodes(wipesProduct, 1, BrandAdmin::CodeStyle::BarCodeLabel).constFirst();
}

QString ServiceTest::newBottleCode() {
    return admin().issueCodes(bottleProduct, 1, BrandAdmin::CodeStyle::QrLabel).constFirst();
}

void ServiceTest::givePoints(const QString& memberPhone, int milkTins) {
    BrandAdmin brand = admin();
    for (int i = 0; i < milkTins; ++i)
        brand.credit(newMilkCode(), memberPhone, clerk, clock->now().addSecs(-60));
}

qint64 ServiceTest::balanceOf(const QString& memberPhone) {
    const auto record = Directory::memberByPhone(service->database().connection(), memberPhone);
    return record ? record->balance : -1;
}

QString ServiceTest::lastSmsCode(const QString& phone) {
    return service->lastSmsCode(phone);
}

CallResult ServiceTest::call(const QString& method, QVariantMap params) {
    SoapRequest request;
    CallResult result;
    request.postRequestWithSoapNamespace(
        method, &params,
        [&](const QVariant& reply) {
            result.outcome = CallResult::Outcome::Reply;
            result.reply = reply;
        },
        [&](const QString& text) {
            result.outcome = CallResult::Outcome::Failure;
            result.text = text;
        },
        [&](const QString& text) {
            result.outcome = CallResult::Outcome::Fault;
            result.text = text;
        });
    waitUntil([&] { return result.outcome != CallResult::Outcome::None; });
    return result;
}

namespace {

RawReply finish(QNetworkReply* reply) {
    waitUntil([reply] { return reply->isFinished(); });
    RawReply raw;
    raw.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    raw.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    raw.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        raw.error = reply->errorString();
    reply->deleteLater();
    return raw;
}

QNetworkAccessManager& network() {
    static QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    return manager;
}

} // namespace

RawReply ServiceTest::post(const QString& path, const QByteArray& body,
                           const QByteArray& contentType) {
    QNetworkRequest request(service->baseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return finish(network().post(request, body));
}

RawReply ServiceTest::get(const QString& path) {
    return finish(network().get(QNetworkRequest(service->baseUrl().resolved(QUrl(path)))));
}

QString ServiceTest::todayKey() const {
    return SoapRequest::requestKey(ServiceConfig::fromBuild().keyPrefix, clock->localNow().date());
}

QByteArray ServiceTest::envelope(const QString& method,
                                 const QList<QPair<QString, QString>>& params,
                                 const QString& key) const {
    QString body =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<soap:Body><%1 xmlns=\"http://127.0.0.1:8088/QVTRShop/\">")
            .arg(method);
    body += QStringLiteral("<key>%1</key>").arg(key.isNull() ? todayKey() : key);
    for (const auto& [name, value] : params)
        body += QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
    body += QStringLiteral("</%1></soap:Body></soap:Envelope>").arg(method);
    return body.toUtf8();
}
