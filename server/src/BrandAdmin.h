#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PasswordHasher;

// What the brand's back office does to the service's data and the app cannot: provisioning
// shops and their owner accounts, the product catalogue and its printed points codes,
// activities, notices and adverts, freezing a member's points. Also records past activity
// (credits, exchanges) through the same ledger rules the service methods use; the demo data
// and the tests are built with it.
//
// The caller decides the transaction (open one around a batch with Transaction); failures
// throw DatabaseError.
class BrandAdmin final {
public:
    BrandAdmin(QSqlDatabase& db, const PasswordHasher& hasher);

    // True while no shop has been provisioned.
    bool isEmpty();

    qint64 addShop(const QString& name, const QString& address, const QDateTime& at);

    struct StaffAccount {
        qint64 shopId = 0;
        QString phone;
        QString name;
        int userType = 0; // 1 owner, 0 clerk
        QString password;
        bool isUse = true;
        // false: provisioned by the brand, activated by the first login.
        bool activated = true;
        QDateTime createdAt;
    };
    qint64 addStaff(const StaffAccount& account);

    struct Member {
        QString phone;
        QString name;
        QString birthday; // "yyyy-MM-dd", or empty while the profile is incomplete
        QString password;
        qint64 shopId = 0;         // 0: not registered through a shop
        QString registeredByPhone; // the account that registered the member, or empty
        QDateTime registeredAt;
        bool frozen = false;
    };
    qint64 addMember(const Member& member);
    void setFrozen(const QString& memberPhone, bool frozen);

    struct Product {
        QString proId;
        QString name;
        QString picture;           // a path served by the service ("/images/x.png") or a link
        qint64 points = 0;         // earned by crediting one unit's code
        qint64 exchangePoints = 0; // cost of one unit in an exchange; 0: not offered
        int sortOrder = 0;
    };
    qint64 addProduct(const Product& product);

    // Printed codes: QR labels carry letters and digits, bar-code labels digits only.
    enum class CodeStyle { QrLabel, BarCodeLabel };
    // Adds one code of the product, worth the product's points.
    void addCode(qint64 productId, const QString& code);
    // Creates count new unguessable codes of the product and returns them.
    QStringList issueCodes(qint64 productId, int count, CodeStyle style);

    // Past activity, as if done at the given time by the given account.
    void credit(const QString& code, const QString& memberPhone, const QString& staffPhone,
                const QDateTime& at);
    void exchangeGoods(const QStringList& codes, const QString& memberPhone,
                       const QString& staffPhone, const QDateTime& at);
    void exchangeVoucher(qint64 points, const QString& memberPhone, const QString& staffPhone,
                         const QDateTime& at);

    qint64 addActivity(const QString& title, const QString& contents, const QString& picture,
                       const QString& image, const QDate& startsOn, const QDate& endsOn);
    void publishNotice(const QString& title, const QDateTime& at);
    void publishAdvert(const QString& picture, const QString& url, const QDateTime& at);

private:
    QSqlDatabase& m_db;
    const PasswordHasher& m_hasher;
};
