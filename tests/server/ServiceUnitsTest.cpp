// The service's parts that need no HTTP: password hashes, the SOAP reader and writer, the
// key window, the schema and its migrations, the code lists.
#include "Database.h"
#include "DatabaseLocation.h"
#include "PasswordHasher.h"
#include "PointsCode.h"
#include "RequestKey.h"
#include "Schema.h"
#include "SoapCodec.h"
#include "SoapEndpoint.h"

#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "service/XMLParser.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PasswordHasherTest, HashesVerifyAndEverySaltDiffers) {
    const PasswordHasher hasher(PasswordHasher::minimumIterations);
    const QString first = hasher.hash(QStringLiteral("门店 密码"));
    const QString second = hasher.hash(QStringLiteral("门店 密码"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("门店 密码"), first));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("门店 密码"), second));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("门店密码"), first));
    EXPECT_FALSE(PasswordHasher::verify(QString(), first));
    EXPECT_FALSE(first.contains(QStringLiteral("密码")));
}

TEST(PasswordHasherTest, RefusesWhatIsNotAHashOfItsForm) {
    const QString good =
        PasswordHasher(PasswordHasher::minimumIterations).hash(QStringLiteral("x"));
    const QStringList parts = good.split(u'$');
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"plain text", QStringLiteral("x")},
        {"empty", QString()},
        {"other scheme", QStringLiteral("md5$1000$") + parts[2] + u'$' + parts[3]},
        {"no iterations", parts[0] + QStringLiteral("$0$") + parts[2] + u'$' + parts[3]},
        {"absurd iterations", parts[0] + QStringLiteral("$99999999$") + parts[2] + u'$' + parts[3]},
        {"broken salt", parts[0] + u'$' + parts[1] + QStringLiteral("$***$") + parts[3]},
        {"short key", parts[0] + u'$' + parts[1] + u'$' + parts[2] + QStringLiteral("$AAAA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("x"), c.stored));
    }
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("x"), good));
}

TEST(PasswordHasherTest, KnowsWhenAHashIsWeakerThanItsOwn) {
    const QString weak =
        PasswordHasher(PasswordHasher::minimumIterations).hash(QStringLiteral("x"));
    EXPECT_TRUE(PasswordHasher(PasswordHasher::minimumIterations * 2).needsRehash(weak));
    EXPECT_FALSE(PasswordHasher(PasswordHasher::minimumIterations).needsRehash(weak));
    EXPECT_TRUE(PasswordHasher().needsRehash(QStringLiteral("plain")));
    EXPECT_EQ(PasswordHasher(10).iterations(), PasswordHasher::minimumIterations);
}

TEST(SoapCodecTest, ReadsTheAppsEnvelope) {
    QVariantMap params{{QStringLiteral("phone"), QStringLiteral("13800000000")},
                       {QStringLiteral("name"), QStringLiteral("王 <&> \"店长\"")},
                       {QStringLiteral("empty"), QString()}};
    const auto body = SoapRequest::envelope(QStringLiteral("updateInfo"), &params,
                                            QStringLiteral("http://127.0.0.1:8088/QVTRShop/"));
    ASSERT_TRUE(body);
    const auto parsed = SoapCodec::parseRequest(body->toUtf8());
    ASSERT_TRUE(std::holds_alternative<SoapCall>(parsed))
        << std::get<QString>(parsed).toStdString();
    const SoapCall& call = std::get<SoapCall>(parsed);
    EXPECT_EQ(call.method, QStringLiteral("updateInfo"));
    EXPECT_EQ(call.namespaceUri, QStringLiteral("http://127.0.0.1:8088/QVTRShop/"));
    QMap<QString, QString> expected;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        expected.insert(it.key(), it.value().toString());
    EXPECT_EQ(call.params, expected);
}

TEST(SoapCodecTest, SkipsAHeaderAndReadsCdata) {
    const QByteArray body =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Header><auth>x</auth></soap:Header>"
        "<soap:Body><getNotice xmlns=\"urn:x\"><phone><![CDATA[<13800000000>]]></phone>"
        "</getNotice></soap:Body></soap:Envelope>";
    const auto parsed = SoapCodec::parseRequest(body);
    ASSERT_TRUE(std::holds_alternative<SoapCall>(parsed));
    EXPECT_EQ(std::get<SoapCall>(parsed).params.value(QStringLiteral("phone")),
              QStringLiteral("<13800000000>"));
}

TEST(SoapCodecTest, ResponseAndFaultAreWhatTheAppsParserExtracts) {
    const QString json = QStringLiteral("{\"Msg\":\"1\",\"Title\":\"<a & b>\"}");
    const QByteArray response =
        SoapCodec::response(QStringLiteral("getNotice"), QStringLiteral("urn:x"), json);
    QString result;
    XMLParser parser;
    parser.parseXMLWithData(
        response, QStringLiteral("getNotice"), [&](const QString& text) { result = text; },
        nullptr);
    EXPECT_EQ(result, json);
    const QByteArray fault = SoapCodec::fault(SoapCodec::clientFault, QStringLiteral("坏 <请求>"));
    QString text;
    XMLParser faultParser;
    faultParser.parseXMLWithData(fault, QStringLiteral("getNotice"), nullptr,
                                 [&](const QString& t) { text = t; });
    EXPECT_EQ(text, QStringLiteral("坏 <请求>"));
}

TEST(SoapEndpointTest, JsonTextEscapesWhatTheAppTreatsAsLineBreaks) {
    const QString text = SoapEndpoint::jsonText(
        QJsonObject{{QStringLiteral("T"), QStringLiteral("a\u2028b\u2029c\u0085d\ne")}});
    for (const QChar c : {QChar(0x2028), QChar(0x2029), QChar(0x0085), QChar(u'\n')})
        EXPECT_FALSE(text.contains(c));
    EXPECT_EQ(SoapRequest::decodeReplyText(text).toMap().value(QStringLiteral("T")).toString(),
              QStringLiteral("a\u2028b\u2029c\u0085d\ne"));
}

TEST(RequestKeyTest, AcceptsTheNeighbouringDaysOnly) {
    const QString prefix = QStringLiteral("ABCD");
    const QDate today(2026, 1, 1);
    EXPECT_TRUE(
        RequestKey::accepts(SoapRequest::requestKey(prefix, QDate(2025, 12, 31)), prefix, today));
    EXPECT_TRUE(RequestKey::accepts(SoapRequest::requestKey(prefix, today), prefix, today));
    EXPECT_TRUE(
        RequestKey::accepts(SoapRequest::requestKey(prefix, QDate(2026, 1, 2)), prefix, today));
    EXPECT_FALSE(
        RequestKey::accepts(SoapRequest::requestKey(prefix, QDate(2026, 1, 3)), prefix, today));
    EXPECT_FALSE(
        RequestKey::accepts(SoapRequest::requestKey(QStringLiteral("ABCE"), today), prefix, today));
    EXPECT_FALSE(RequestKey::accepts(QString(), prefix, today));
}

TEST(PointsCodeTest, ListsAndScopes) {
    EXPECT_EQ(PointsCode::splitList(QStringLiteral(" km1 ,,KM2, km1,")),
              (QStringList{QStringLiteral("KM1"), QStringLiteral("KM2"), QStringLiteral("KM1")}));
    EXPECT_EQ(PointsCode::scopeOf({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("A,B"));
    EXPECT_TRUE(PointsCode::covers(QStringLiteral("A,B"), {QStringLiteral("B")}));
    EXPECT_TRUE(
        PointsCode::covers(QStringLiteral("A,B"), {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_FALSE(PointsCode::covers(QStringLiteral("A,B"), {QStringLiteral("C")}));
    EXPECT_FALSE(PointsCode::covers(QString(), {QStringLiteral("A")}));
}

TEST(DatabaseTest, CreatesTheSchemaOnceAndKeepsData) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    {
        Database database;
        QString error;
        ASSERT_TRUE(database.open(path, &error)) << error.toStdString();
        EXPECT_EQ(database.schemaVersion(), Database::currentSchemaVersion());
        Sql::exec(database.connection(),
                  QStringLiteral("INSERT INTO shops (name, created_at) VALUES ('店', 0)"));
        EXPECT_EQ(
            Sql::scalar(database.connection(), QStringLiteral("PRAGMA journal_mode")).toString(),
            QStringLiteral("wal"));
    }
    Database again;
    QString error;
    ASSERT_TRUE(again.open(path, &error)) << error.toStdString();
    EXPECT_EQ(Sql::scalar(again.connection(), QStringLiteral("SELECT name FROM shops")).toString(),
              QStringLiteral("店"));
    EXPECT_EQ(Sql::scalar(again.connection(), QStringLiteral("SELECT COUNT(*) FROM schema_version"))
                  .toInt(),
              int(Schema::migrations().size()));
}

TEST(DatabaseTest, RefusesAFileFromANewerService) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    {
        Database database;
        ASSERT_TRUE(database.open(path, nullptr));
        Sql::exec(
            database.connection(),
            QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, 'later')"),
            {Database::currentSchemaVersion() + 1});
    }
    Database newer;
    QString error;
    EXPECT_FALSE(newer.open(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("schema version")));
}

TEST(DatabaseTest, ABalanceCannotGoBelowZeroEvenByHand) {
    QTemporaryDir dir;
    Database database;
    ASSERT_TRUE(database.open(dir.filePath(QStringLiteral("db.sqlite")), nullptr));
    QSqlDatabase& db = database.connection();
    Sql::exec(db, QStringLiteral("INSERT INTO members (phone, password_hash, registered_at, "
                                 "points_earned, points_balance) VALUES ('1', 'h', 0, 10, 10)"));
    EXPECT_THROW(Sql::exec(db, QStringLiteral("UPDATE members SET points_balance = -1")),
                 DatabaseError);
    // A failed statement inside a transaction leaves nothing behind once rolled back.
    {
        Transaction transaction(db, Transaction::Mode::Write);
        Sql::exec(db, QStringLiteral("UPDATE members SET points_balance = 5"));
    }
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT points_balance FROM members")).toInt(), 10);
}

TEST(DatabaseTest, TheFileHoldingPasswordHashesIsReadableByItsOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    Database database;
    ASSERT_TRUE(database.open(path, nullptr));
    Sql::exec(database.connection(),
              QStringLiteral("INSERT INTO shops (name, created_at) VALUES ('店', 0)"));
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(file));
        // ReadUser/WriteUser mirror the owner bits for the owner; nobody else has any.
        EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  owner);
    }
}

TEST(DatabaseLocationTest, APathIsSqliteAnAddressIsPostgres) {
    QString error;
    const auto file = DatabaseLocation::parse(QStringLiteral("shop.sqlite"), &error);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->isPostgres());
    EXPECT_TRUE(file->path.endsWith(QStringLiteral("/shop.sqlite")));

    const auto pg = DatabaseLocation::parse(
        QStringLiteral("postgresql://kovira:s%40cret@db.example:6543/brand?sslmode=require"),
        &error);
    ASSERT_TRUE(pg) << error.toStdString();
    EXPECT_TRUE(pg->isPostgres());
    EXPECT_EQ(pg->host, QStringLiteral("db.example"));
    EXPECT_EQ(pg->port, 6543);
    EXPECT_EQ(pg->user, QStringLiteral("kovira"));
    EXPECT_EQ(pg->password, QStringLiteral("s@cret"));
    EXPECT_EQ(pg->name, QStringLiteral("brand"));
    ASSERT_EQ(pg->parameters.size(), 1);
    EXPECT_EQ(pg->parameters.first().first, QStringLiteral("sslmode"));
    // The password never appears where the address is shown.
    EXPECT_FALSE(pg->describe().contains(QStringLiteral("cret")));
    EXPECT_EQ(DatabaseLocation::parse(QStringLiteral("postgres://u@h/db"), &error)->port, 5432);

    const char* refused[] = {"",
                             "postgresql://host-only",
                             "postgresql://u@h:5432/",
                             "postgresql://u@h/a/b",
                             "mysql://u@h/db",
                             "postgresql://u@h/db?options=-c%20x"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(DatabaseLocation::parse(QString::fromLatin1(text), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SchemaTest, PostgresGetsWideIntegersAndIdentityColumnsSqliteItsOwnWords) {
    const QString statement =
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, "
                       "name TEXT, INTEGERS TEXT)");
    EXPECT_EQ(Schema::forBackend(statement, Schema::Backend::Sqlite), statement);
    EXPECT_EQ(Schema::forBackend(statement, Schema::Backend::Postgres),
              QStringLiteral("CREATE TABLE t (id BIGINT GENERATED BY DEFAULT AS IDENTITY "
                             "PRIMARY KEY, at BIGINT NOT NULL, name TEXT, INTEGERS TEXT)"));
}
