/*
 * Carries out the back office's writes with plain SQL through the Sql helpers, on the connection
 * given at construction, and returns the new row id where there is one. Passwords are hashed with
 * the injected hasher before they are stored, and printed codes go through PointsCode::normalize
 * before they reach the database or the ledger. The past-activity methods first turn the account's
 * and the member's phones into records, throwing DatabaseError if either is unknown, and then hand
 * the work to Ledger, so recorded history follows the same rules as live calls. No method opens or
 * commits a transaction.
 */
#include "BrandAdmin.h"

#include "Database.h"
#include "Directory.h"
#include "Ledger.h"
#include "PasswordHasher.h"
#include "PointsCode.h"

#include <QRandomGenerator>

namespace {

// No 0/O, 1/I: a code read off a label and typed must not be ambiguous.
const QString qrAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");

// A QR code is "KM" plus 10 characters from the 32-character alphabet, giving 32^10 possible
// codes; a bar code is 16 digits. Both are drawn from the system-wide generator rather than a
// fixed seed.
QString randomCode(BrandAdmin::CodeStyle style) {
    QRandomGenerator* random = QRandomGenerator::system();
    QString code;
    if (style == BrandAdmin::CodeStyle::QrLabel) {
        code = QStringLiteral("KM");
        for (int i = 0; i < 10; ++i)
            code += qrAlphabet.at(random->bounded(qrAlphabet.size()));
    } else {
        // Sixteen digits, never starting with 0, so the code reads the same as a number.
        code += QChar(u'1' + random->bounded(9));
        // '1' + bounded(9) gives '1' to '9' for the first digit; the other 15 digits come from '0'
        // + bounded(10).
        for (int i = 0; i < 15; ++i)
            code += QChar(u'0' + random->bounded(10));
    }
    return code;
}

// Every time is stored as milliseconds since the epoch.
qint64 msOf(const QDateTime& at) {
    return at.toMSecsSinceEpoch();
}

// An unknown phone throws DatabaseError, which ends the caller's batch before anything further is
// written.
StaffRecord requireStaff(QSqlDatabase& db, const QString& phone) {
    auto staff = Directory::staffByPhone(db, phone);
    if (!staff)
        throw DatabaseError(QStringLiteral("no shop account %1").arg(phone));
    return *staff;
}

MemberRecord requireMember(QSqlDatabase& db, const QString& phone) {
    auto member = Directory::memberByPhone(db, phone);
    if (!member)
        throw DatabaseError(QStringLiteral("no member %1").arg(phone));
    return *member;
}

} // namespace

BrandAdmin::BrandAdmin(QSqlDatabase& db, const PasswordHasher& hasher)
    : m_db(db)
    , m_hasher(hasher) {}

bool BrandAdmin::isEmpty() {
    return Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM shops")).toLongLong() == 0;
}

qint64 BrandAdmin::addShop(const QString& name, const QString& address, const QDateTime& at) {
    return Sql::insert(m_db,
                       QStringLiteral("INSERT INTO shops (name, address, created_at) "
                                      "VALUES (?, ?, ?)"),
                       {name, address, msOf(at)});
}

// The plain password is hashed here, and the flags are stored as 1 or 0.
qint64 BrandAdmin::addStaff(const StaffAccount& account) {
    return Sql::insert(m_db,
                       QStringLiteral("INSERT INTO staff (shop_id, phone, name, user_type, "
                                      "password_hash, is_use, activated, created_at) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {account.shopId, account.phone, account.name, account.userType,
                        m_hasher.hash(account.password), account.isUse ? 1 : 0,
                        account.activated ? 1 : 0, msOf(account.createdAt)});
}

// An empty registeredByPhone leaves registered_by NULL, and a shopId of 0 stores a NULL shop. A
// phone that is given but unknown throws before the insert.
qint64 BrandAdmin::addMember(const Member& member) {
    QVariant registeredBy;
    if (!member.registeredByPhone.isEmpty())
        registeredBy = requireStaff(m_db, member.registeredByPhone).id;
    return Sql::insert(m_db,
                       QStringLiteral("INSERT INTO members (phone, name, birthday, password_hash, "
                                      "shop_id, registered_by, registered_at, frozen) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {member.phone, member.name, member.birthday, m_hasher.hash(member.password),
                        member.shopId > 0 ? QVariant(member.shopId) : QVariant(), registeredBy,
                        msOf(member.registeredAt), member.frozen ? 1 : 0});
}

// An unknown phone updates no row and raises no error.
void BrandAdmin::setFrozen(const QString& memberPhone, bool frozen) {
    Sql::exec(m_db, QStringLiteral("UPDATE members SET frozen = ? WHERE phone = ?"),
              {frozen ? 1 : 0, memberPhone});
}

qint64 BrandAdmin::addProduct(const Product& product) {
    return Sql::insert(m_db,
                       QStringLiteral("INSERT INTO products (pro_id, name, picture, points, "
                                      "exchange_points, sort_order) VALUES (?, ?, ?, ?, ?, ?)"),
                       {product.proId, product.name, product.picture, product.points,
                        product.exchangePoints, product.sortOrder});
}

// INSERT ... SELECT copies the product's current points into the code. If no product has that id,
// the SELECT yields no row, so nothing is inserted.
void BrandAdmin::addCode(qint64 productId, const QString& code) {
    Sql::exec(m_db,
              QStringLiteral("INSERT INTO points_codes (code, product_id, points) "
                             "SELECT ?, id, points FROM products WHERE id = ?"),
              {PointsCode::normalize(code), productId});
}

// A drawn code that already exists hits ON CONFLICT DO NOTHING, so exec reports 0 rows and the
// loop draws again. Only codes that were actually inserted are returned, so the list holds count
// distinct codes; a count of 0 or less returns an empty list.
QStringList BrandAdmin::issueCodes(qint64 productId, int count, CodeStyle style) {
    QStringList codes;
    while (codes.size() < count) {
        const QString code = randomCode(style);
        const int added = Sql::exec(m_db,
                                    QStringLiteral("INSERT INTO points_codes "
                                                   "(code, product_id, points) "
                                                   "SELECT ?, id, points FROM products "
                                                   "WHERE id = ? ON CONFLICT DO NOTHING"),
                                    {code, productId});
        if (added == 1)
            codes.append(code);
    }
    return codes;
}

void BrandAdmin::credit(const QString& code, const QString& memberPhone, const QString& staffPhone,
                        const QDateTime& at) {
    // Both phones are resolved before Ledger runs, so an unknown phone fails before any ledger row
    // is written.
    const StaffRecord staff = requireStaff(m_db, staffPhone);
    const MemberRecord member = requireMember(m_db, memberPhone);
    const auto credited =
        Ledger::creditCode(m_db, PointsCode::normalize(code), member.id, staff, msOf(at));
    // The code is credited first and the member's points are added only afterwards, from the
    // points the ledger reports for that code.
    if (!credited)
        throw DatabaseError(QStringLiteral("code %1 cannot be credited").arg(code));
    Ledger::addPoints(m_db, member.id, credited->points);
}

void BrandAdmin::exchangeGoods(const QStringList& codes, const QString& memberPhone,
                               const QString& staffPhone, const QDateTime& at) {
    const StaffRecord staff = requireStaff(m_db, staffPhone);
    const MemberRecord member = requireMember(m_db, memberPhone);
    QStringList normalized;
    for (const QString& code : codes)
        normalized.append(PointsCode::normalize(code));
    const Ledger::ExchangePlan plan = Ledger::planExchange(m_db, normalized);
    // An empty codes list plans no items and is refused as well; the message then names no codes.
    if (!plan.refused.isEmpty() || plan.items.isEmpty())
        throw DatabaseError(QStringLiteral("codes %1 cannot be exchanged")
                                .arg(plan.refused.join(QStringLiteral(", "))));
    Ledger::exchangeGoods(m_db, plan, member.id, staff, msOf(at));
}

void BrandAdmin::exchangeVoucher(qint64 points, const QString& memberPhone,
                                 const QString& staffPhone, const QDateTime& at) {
    const StaffRecord staff = requireStaff(m_db, staffPhone);
    const MemberRecord member = requireMember(m_db, memberPhone);
    Ledger::exchangeVoucher(m_db, points, member.id, staff, msOf(at));
}

qint64 BrandAdmin::addActivity(const QString& title, const QString& contents,
                               const QString& picture, const QString& image, const QDate& startsOn,
                               const QDate& endsOn) {
    // Dates are stored as yyyy-MM-dd text, which sorts in date order as plain strings.
    const QString format = QStringLiteral("yyyy-MM-dd");
    return Sql::insert(
        m_db,
        QStringLiteral("INSERT INTO activities (title, contents, picture, image, "
                       "starts_on, ends_on) VALUES (?, ?, ?, ?, ?, ?)"),
        {title, contents, picture, image, startsOn.toString(format), endsOn.toString(format)});
}

void BrandAdmin::publishNotice(const QString& title, const QDateTime& at) {
    Sql::insert(m_db, QStringLiteral("INSERT INTO notices (title, published_at) VALUES (?, ?)"),
                {title, msOf(at)});
}

void BrandAdmin::publishAdvert(const QString& picture, const QString& url, const QDateTime& at) {
    Sql::insert(m_db,
                QStringLiteral("INSERT INTO adverts (picture, url, published_at) VALUES (?, ?, ?)"),
                {picture, url, msOf(at)});
}
