#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// A shop account: the owner (user type 1) or a clerk (0). The phone is the login.
struct StaffRecord {
    qint64 id = 0;
    qint64 shopId = 0;
    QString phone;
    QString name;
    int userType = 0;
    bool isUse = false;
    bool activated = false;
    QString passwordHash;

    bool isOwner() const { return userType == 1; }
};

struct MemberRecord {
    qint64 id = 0;
    QString phone;
    QString name;
    QString birthday;
    qint64 shopId = 0;
    bool frozen = false;
    qint64 earned = 0;  // every point ever credited
    qint64 balance = 0; // points still to spend

    // The baby's birthday is what profile completion asks for.
    bool profileComplete() const { return !birthday.isEmpty(); }
};

struct ShopRecord {
    qint64 id = 0;
    QString name;
    QString address;
};

// Lookups the method groups share.
namespace Directory {

std::optional<StaffRecord> staffByPhone(QSqlDatabase& db, const QString& phone);
// An account that may work: it exists and is enabled.
std::optional<StaffRecord> activeStaff(QSqlDatabase& db, const QString& phone);
std::optional<MemberRecord> memberByPhone(QSqlDatabase& db, const QString& phone);
std::optional<ShopRecord> shop(QSqlDatabase& db, qint64 shopId);
// The name of the shop's owner; empty when the shop has none yet.
QString ownerName(QSqlDatabase& db, qint64 shopId);
// Points the member has spent on exchanges.
qint64 exchangedPoints(QSqlDatabase& db, qint64 memberId);

} // namespace Directory
