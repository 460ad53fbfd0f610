#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Clock;
class Database;
class PasswordHasher;

// A shop to try the app with: an owner and clerks with known passwords, members with points
// and a history of credits and exchanges over the last months, the product catalogue with
// its pictures, a few hundred unused points codes (written out as text and as QR and bar
// code pictures, so they can be scanned), activities, a notice and an advert.
class DemoData final {
public:
    DemoData() = delete;

    static inline const QString staffPassword = QStringLiteral("kovira123");
    static inline const QString memberPassword = QStringLiteral("123456");

    struct Login {
        QString role;
        QString phone;
        QString password;
        QString loginAnswer; // the UserLogin result code this login gets
    };

    struct Report {
        bool loaded = false;
        QString reason; // why nothing was loaded
        QString shopName;
        QList<Login> logins;
        QStringList memberLines; // "phone name: N points"
        QString frozenMember;
        QStringList qrCodes;      // unused codes printed as QR codes
        QStringList barCodes;     // unused codes printed as bar codes
        QStringList writtenFiles; // pictures and the code list, when a folder was given
    };

    // Fills an empty database; a database that already holds a shop is left alone.
    // codesDir: where the code list and pictures go (nothing is written when empty);
    // baseUrl: "http://host:port" for the links in the QR codes.
    static Report seed(Database& database, const PasswordHasher& hasher, const Clock& clock,
                       const QString& codesDir, const QString& baseUrl);

    // The lines the service prints after loading.
    static QStringList describe(const Report& report, const QString& codesDir);
};
