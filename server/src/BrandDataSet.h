#pragma once

#include <QString>

#include <functional>

class Clock;
class Database;
class PasswordHasher;

// A brand's worth of data for trying the service at its real size: shops with an owner and
// clerks, members, the catalogue, printed points codes, and a year of credits and exchanges,
// consistent with the service's rules (each credited code once, balances the sum of credits
// less exchanges). Generated from a fixed seed, written in large batches through the same
// schema and indexes the methods use, on either backend.
//
// Who is who: the owner of shop s (0-based) is staffPhone(s, 0), its clerks staffPhone(s, 1..)
// (all with staffPassword); member m is memberPhone(m); code i is codeAt(i).
class BrandDataSet final {
public:
    BrandDataSet() = delete;

    struct Size {
        int shops = 2000;
        int clerksPerShop = 4;
        int members = 1'000'000;
        qint64 codes = 10'000'000;
        int days = 365;
        int creditedPercent = 35; // of the codes
        int goodsExchanges = 150'000;
        int vouchers = 60'000;

        // The default size times factor (0.001 is a small brand for tests).
        static Size scaled(double factor);
    };

    struct Report {
        qint64 shops = 0;
        qint64 staff = 0;
        qint64 members = 0;
        qint64 codes = 0;
        qint64 credits = 0;
        qint64 exchanges = 0;
        double seconds = 0;
    };

    static inline const QString staffPassword = QStringLiteral("kovira123");
    static QString staffPhone(int shop, int account);
    static QString memberPhone(int member);
    // Printed codes in ascending order, so they are written in index order.
    static QString codeAt(qint64 index);

    // Fills an empty database; throws DatabaseError when it is not empty or a write fails.
    // progress gets a line now and then.
    static Report fill(Database& database, const PasswordHasher& hasher, const Clock& clock,
                       const Size& size, const std::function<void(const QString&)>& progress);
};
