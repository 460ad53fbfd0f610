// `kovira-service --fill-brand`: a generated brand keeps the service's rules and works with
// the methods, on both backends (at a small scale here; the benchmark fills the real size).
#include "BrandDataSet.h"
#include "Database.h"
#include "ServiceFixture.h"

// The empty seed override skips the fixture's usual data, so the database holds only what fill()
// writes.
class BrandDataSetTest : public ServiceTest {
protected:
    void seed(BrandAdmin&) override {}

    // Fills a brand at a thousandth of the full size through the service's own database, hasher
    // and clock. The progress callback drops its messages.
    BrandDataSet::Report fill() {
        return BrandDataSet::fill(service->database(), service->hasher(), service->clock(),
                                  BrandDataSet::Size::scaled(0.001), [](const QString&) {});
    }

    // Runs a query that returns one value on the service's connection and reads that value as a
    // 64-bit count.
    qint64 number(const QString& sql) {
        return Sql::scalar(service->database().connection(), sql).toLongLong();
    }
};
KOVIRA_ON_BOTH_BACKENDS(BrandDataSetTest);

// At this scale the fill gives 2 shops, 1000 members and 10000 codes. Codes in state 1 must match
// credited codes one to one, so each code is credited once, and codes in state 2 must match
// exchange items. The ledger query counts members whose totals disagree with their credit and
// exchange rows, and that count must be 0. Codes 0 through 2000 must strictly ascend, which also
// shows they are unique over that range.
TEST_P(BrandDataSetTest, TheGeneratedBrandKeepsTheLedgersRules) {
    const BrandDataSet::Report report = fill();
    EXPECT_EQ(report.shops, 2);
    EXPECT_EQ(report.members, 1000);
    EXPECT_EQ(report.codes, 10000);
    EXPECT_GT(report.credits, 2000);
    EXPECT_GT(report.exchanges, 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM points_codes WHERE state = 1")),
              report.credits);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(DISTINCT code) FROM credits")), report.credits);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM points_codes WHERE state = 2")),
              number(QStringLiteral("SELECT COUNT(*) FROM exchange_items")));
    // Every member's totals are the sum of the ledger.
    EXPECT_EQ(number(QStringLiteral(
                  "SELECT COUNT(*) FROM members m WHERE m.points_earned <> "
                  "(SELECT COALESCE(SUM(points), 0) FROM credits c WHERE c.member_id = m.id) "
                  "OR m.points_balance <> m.points_earned - "
                  "(SELECT COALESCE(SUM(points), 0) FROM exchanges e WHERE e.member_id = m.id)")),
              0);
    // Codes are unique and ascend with their index.
    for (qint64 i = 0; i < 2000; ++i)
        ASSERT_LT(BrandDataSet::codeAt(i), BrandDataSet::codeAt(i + 1));
}

// Uses generated data through the public methods. Staff account (1, 2) logs in with the shared
// staffPassword, and an unused code (state 0) scans and credits member 7 with nonzero points.
// Because COUNT(*) equals MAX(id), the new credit row took the next id after the generated ones.
TEST_P(BrandDataSetTest, ItsAccountsCodesAndMembersWorkWithTheMethods) {
    fill();
    const QString staff = BrandDataSet::staffPhone(1, 2);
    EXPECT_EQ(
        call(QStringLiteral("UserLogin"), {{QStringLiteral("phone"), staff},
                                           {QStringLiteral("pwd"), BrandDataSet::staffPassword}})
            .msg(),
        QStringLiteral("1"));
    const QString unused =
        Sql::scalar(service->database().connection(),
                    QStringLiteral("SELECT code FROM points_codes WHERE state = 0 LIMIT 1"))
            .toString();
    EXPECT_EQ(call(QStringLiteral("getScanResult"), {{QStringLiteral("code"), unused}}).msg(),
              QStringLiteral("1"));
    const QString memberPhone = BrandDataSet::memberPhone(7);
    const CallResult credited =
        call(QStringLiteral("Integral"), {{QStringLiteral("userphone"), staff},
                                          {QStringLiteral("phone"), memberPhone},
                                          {QStringLiteral("procode"), unused}});
    EXPECT_EQ(credited.msg(), QStringLiteral("1"));
    EXPECT_NE(
        credited.map().value(QStringLiteral("Integral")).toMap().value(QStringLiteral("Idot")),
        QStringLiteral("0"));
    // A new row after the generated ones gets its own id (identity columns went on).
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM credits")),
              number(QStringLiteral("SELECT MAX(id) FROM credits")));
    // The first page of 20 rows for staff (0, 0) lists exactly 5 clerks.
    EXPECT_EQ(
        call(QStringLiteral("getClerk"), {{QStringLiteral("phone"), BrandDataSet::staffPhone(0, 0)},
                                          {QStringLiteral("page"), QStringLiteral("1")},
                                          {QStringLiteral("row"), QStringLiteral("20")}})
            .map()
            .value(QStringLiteral("MyClerk"))
            .toList()
            .size(),
        5);
}
