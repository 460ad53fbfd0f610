#pragma once

#include "BrandAdmin.h"
#include "DatabaseLocation.h"
#include "KoviraService.h"

#include "support/ManualClock.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs the event loop until the condition holds or the time-out passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// The outcome of one call through the app's own SoapRequest and real HTTP transport.
struct CallResult {
    enum class Outcome { None, Reply, Fault, Failure };
    Outcome outcome = Outcome::None;
    QVariant reply; // the decoded JSON
    QString text;   // fault or failure text

    QVariantMap map() const { return reply.toMap(); }
    QString msg() const { return map().value(QStringLiteral("Msg")).toString(); }
    QString field(const QString& name) const { return map().value(name).toString(); }
};

struct RawReply {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QString error;
};

using Backend = DatabaseLocation::Backend;

// The service started in-process on an ephemeral loopback port with a temporary database,
// a manual clock shared with the app side (so the request key matches) and the app's
// SoapRequest pointed at it. SetUp loads a small shop (see the constants). The fixture's
// parameter is the backend: a temporary SQLite file, or a schema of its own on the test
// PostgreSQL server (see TestPostgres); every fixture runs on both (KOVIRA_ON_BOTH_BACKENDS).
class ServiceTest : public ::testing::TestWithParam<Backend> {
public:
    static inline const QString owner = QStringLiteral("13800000000");
    static inline const QString ownerPassword = QStringLiteral("owner-pass");
    static inline const QString clerk = QStringLiteral("13800000001");
    static inline const QString clerkPassword = QStringLiteral("clerk-pass");
    static inline const QString disabledClerk = QStringLiteral("13800000003");
    static inline const QString provisionedOwner = QStringLiteral("13900000000");
    static inline const QString otherShopOwner = QStringLiteral("13900000001");
    static inline const QString member = QStringLiteral("13700000001");
    static inline const QString frozenMember = QStringLiteral("13700000002");
    static inline const QString unknownPhone = QStringLiteral("13600000000");
    static inline const QString shopName = QStringLiteral("测试门店");

protected:
    void SetUp() override;
    void TearDown() override;

    // Options before start(); SetUp starts with these.
    virtual ServiceOptions options();
    virtual void seed(BrandAdmin& admin);

    CallResult call(const QString& method, QVariantMap params);
    RawReply post(const QString& path, const QByteArray& body,
                  const QByteArray& contentType = QByteArrayLiteral("text/xml; charset=utf-8"));
    RawReply get(const QString& path);
    // A SOAP envelope as the app writes it, with today's key unless one is given.
    QByteArray envelope(const QString& method, const QList<QPair<QString, QString>>& params,
                        const QString& key = QString()) const;
    QString todayKey() const;

    BrandAdmin admin();
    // Unused codes of the catalogue, created on demand: milk powder (30 points, 600 to
    // exchange), wipes (5, 100), bottles (10, not offered for points).
    QString newMilkCode();
    QString newWipesCode();
    QString newBottleCode();
    // Credits codes worth the points to the member, as if scanned earlier this month.
    void givePoints(const QString& memberPhone, int milkTins);
    qint64 balanceOf(const QString& memberPhone);
    // The six-digit code of the latest SMS to the phone; empty when none was sent.
    QString lastSmsCode(const QString& phone);

    // The --db text of this test's database.
    QString databaseLocation() const { return m_database; }
    bool onPostgres() const { return GetParam() == Backend::Postgres; }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<KoviraService> service;
    QStringList console;
    qint64 shopId = 0;
    qint64 milkProduct = 0;
    qint64 wipesProduct = 0;
    qint64 bottleProduct = 0;

private:
    QTemporaryDir m_dir;
    QString m_database;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// Runs the fixture's TEST_P cases on SQLite and on PostgreSQL.
#define KOVIRA_ON_BOTH_BACKENDS(Fixture)                                                           \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                                    \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName)
