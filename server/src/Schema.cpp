/*
 * Holds the database layout as numbered migrations of SQL statements written in SQLite's dialect,
 * plus a rewrite of one statement for any other backend. migrations() hands out one shared,
 * immutable list: version 1 creates every table with the constraints that keep points and accounts
 * consistent, and version 2 adds lookup indexes. forBackend works on a single statement, returning
 * it untouched for Sqlite or with its INTEGER types widened otherwise, so the two combine
 * statement by statement.
 */
#include "Schema.h"

#include <QRegularExpression>

// Times are milliseconds since the epoch (UTC); calendar days ("yyyy-MM-dd") are the
// service's local days. Flags are 0 or 1.
const std::vector<Schema::Migration>& Schema::migrations() {
    // A function-local static is built once, on the first call, with thread-safe initialization,
    // and every later call returns the same vector. Each table is created after the tables it
    // references (shops, then staff, members, products, points_codes, then credits and exchanges),
    // which a backend that checks REFERENCES at creation requires. Several rules live only in
    // these constraints: at most one owner per shop and one default payout account per staff
    // member (partial unique indexes), a code credited or exchanged at most once (UNIQUE code),
    // one live verification code per phone and purpose, and a balance never above points earned.
    static const std::vector<Migration> list = {
        {1,
         {
             QStringLiteral("CREATE TABLE shops ("
                            " id INTEGER PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " address TEXT NOT NULL DEFAULT '',"
                            " created_at INTEGER NOT NULL)"),
             // user_type 1 is the shop owner, 0 a clerk. An owner account provisioned by the
             // brand starts inactive and is activated by its first login.
             QStringLiteral("CREATE TABLE staff ("
                            " id INTEGER PRIMARY KEY,"
                            " shop_id INTEGER NOT NULL REFERENCES shops(id),"
                            " phone TEXT NOT NULL UNIQUE,"
                            " name TEXT NOT NULL,"
                            " user_type INTEGER NOT NULL CHECK (user_type IN (0, 1)),"
                            " password_hash TEXT NOT NULL,"
                            " is_use INTEGER NOT NULL DEFAULT 1 CHECK (is_use IN (0, 1)),"
                            " activated INTEGER NOT NULL DEFAULT 1 CHECK (activated IN (0, 1)),"
                            " created_at INTEGER NOT NULL)"),
             QStringLiteral("CREATE UNIQUE INDEX staff_one_owner ON staff(shop_id) "
                            "WHERE user_type = 1"),
             QStringLiteral("CREATE TABLE members ("
                            " id INTEGER PRIMARY KEY,"
                            " phone TEXT NOT NULL UNIQUE,"
                            " name TEXT NOT NULL DEFAULT '',"
                            " birthday TEXT NOT NULL DEFAULT '',"
                            " password_hash TEXT NOT NULL,"
                            " shop_id INTEGER REFERENCES shops(id),"
                            " registered_by INTEGER REFERENCES staff(id),"
                            " registered_at INTEGER NOT NULL,"
                            " frozen INTEGER NOT NULL DEFAULT 0 CHECK (frozen IN (0, 1)),"
                            " points_earned INTEGER NOT NULL DEFAULT 0 CHECK (points_earned >= 0),"
                            " points_balance INTEGER NOT NULL DEFAULT 0"
                            "   CHECK (points_balance >= 0 AND points_balance <= points_earned))"),
             QStringLiteral("CREATE INDEX members_shop ON members(shop_id, registered_at)"),
             // exchange_points 0: the product cannot be had for points.
             QStringLiteral("CREATE TABLE products ("
                            " id INTEGER PRIMARY KEY,"
                            " pro_id TEXT NOT NULL UNIQUE,"
                            " name TEXT NOT NULL,"
                            " picture TEXT NOT NULL DEFAULT '',"
                            " points INTEGER NOT NULL CHECK (points >= 0),"
                            " exchange_points INTEGER NOT NULL DEFAULT 0"
                            "   CHECK (exchange_points >= 0),"
                            " sort_order INTEGER NOT NULL DEFAULT 0)"),
             // One printed code per product unit. state 0: unused, 1: credited to a
             // member, 2: the unit was given away in an exchange.
             QStringLiteral("CREATE TABLE points_codes ("
                            " code TEXT PRIMARY KEY,"
                            " product_id INTEGER NOT NULL REFERENCES products(id),"
                            " points INTEGER NOT NULL CHECK (points >= 0),"
                            " state INTEGER NOT NULL DEFAULT 0 CHECK (state IN (0, 1, 2)),"
                            " used_at INTEGER)"),
             QStringLiteral("CREATE TABLE credits ("
                            " id INTEGER PRIMARY KEY,"
                            " code TEXT NOT NULL UNIQUE REFERENCES points_codes(code),"
                            " member_id INTEGER NOT NULL REFERENCES members(id),"
                            " staff_id INTEGER NOT NULL REFERENCES staff(id),"
                            " shop_id INTEGER NOT NULL REFERENCES shops(id),"
                            " product_id INTEGER NOT NULL REFERENCES products(id),"
                            " points INTEGER NOT NULL CHECK (points >= 0),"
                            " at INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX credits_shop ON credits(shop_id, at)"),
             QStringLiteral("CREATE INDEX credits_staff ON credits(staff_id, at)"),
             // kind 1: goods by product code, 2: a voucher.
             QStringLiteral("CREATE TABLE exchanges ("
                            " id INTEGER PRIMARY KEY,"
                            " kind INTEGER NOT NULL CHECK (kind IN (1, 2)),"
                            " member_id INTEGER NOT NULL REFERENCES members(id),"
                            " staff_id INTEGER NOT NULL REFERENCES staff(id),"
                            " shop_id INTEGER NOT NULL REFERENCES shops(id),"
                            " points INTEGER NOT NULL CHECK (points > 0),"
                            " at INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX exchanges_shop ON exchanges(shop_id, kind, at)"),
             QStringLiteral("CREATE INDEX exchanges_member ON exchanges(member_id)"),
             QStringLiteral("CREATE TABLE exchange_items ("
                            " id INTEGER PRIMARY KEY,"
                            " exchange_id INTEGER NOT NULL REFERENCES exchanges(id),"
                            " code TEXT NOT NULL UNIQUE REFERENCES points_codes(code),"
                            " product_id INTEGER NOT NULL REFERENCES products(id),"
                            " points INTEGER NOT NULL CHECK (points >= 0))"),
             QStringLiteral("CREATE INDEX exchange_items_exchange ON exchange_items(exchange_id)"),
             // The live SMS code of a phone for one purpose; scope is what the code approves
             // (the product codes or the points of a voucher).
             QStringLiteral("CREATE TABLE verification_codes ("
                            " phone TEXT NOT NULL,"
                            " purpose TEXT NOT NULL,"
                            " code TEXT NOT NULL,"
                            " scope TEXT NOT NULL DEFAULT '',"
                            " issued_at INTEGER NOT NULL,"
                            " expires_at INTEGER NOT NULL,"
                            " tries_left INTEGER NOT NULL,"
                            " PRIMARY KEY (phone, purpose))"),
             QStringLiteral("CREATE TABLE sms_outbox ("
                            " id INTEGER PRIMARY KEY,"
                            " phone TEXT NOT NULL,"
                            " text TEXT NOT NULL,"
                            " sent_at INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX sms_outbox_phone ON sms_outbox(phone, id)"),
             // bank_type "1": bank card, "2": Alipay account.
             QStringLiteral("CREATE TABLE payout_accounts ("
                            " id INTEGER PRIMARY KEY,"
                            " staff_id INTEGER NOT NULL REFERENCES staff(id),"
                            " bank_type TEXT NOT NULL,"
                            " holder_name TEXT NOT NULL,"
                            " account TEXT NOT NULL,"
                            " is_default INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),"
                            " bank_name TEXT NOT NULL DEFAULT '',"
                            " bank_address TEXT NOT NULL DEFAULT '',"
                            " id_card TEXT NOT NULL DEFAULT '',"
                            " created_at INTEGER NOT NULL,"
                            " UNIQUE (staff_id, account))"),
             QStringLiteral("CREATE UNIQUE INDEX payout_accounts_one_default "
                            "ON payout_accounts(staff_id) WHERE is_default = 1"),
             QStringLiteral("CREATE TABLE activities ("
                            " id INTEGER PRIMARY KEY,"
                            " title TEXT NOT NULL,"
                            " contents TEXT NOT NULL,"
                            " picture TEXT NOT NULL DEFAULT '',"
                            " image TEXT NOT NULL DEFAULT '',"
                            " starts_on TEXT NOT NULL,"
                            " ends_on TEXT NOT NULL)"),
             QStringLiteral("CREATE TABLE notices ("
                            " id INTEGER PRIMARY KEY,"
                            " title TEXT NOT NULL,"
                            " published_at INTEGER NOT NULL)"),
             QStringLiteral("CREATE TABLE adverts ("
                            " id INTEGER PRIMARY KEY,"
                            " picture TEXT NOT NULL,"
                            " url TEXT NOT NULL DEFAULT '',"
                            " published_at INTEGER NOT NULL)"),
         }},
        // What the methods look up at a brand's size: a shop's accounts, the latest notice
        // and advert.
        {2,
         {
             QStringLiteral("CREATE INDEX staff_shop ON staff(shop_id, user_type, id)"),
             QStringLiteral("CREATE INDEX notices_published ON notices(published_at)"),
             QStringLiteral("CREATE INDEX adverts_published ON adverts(published_at)"),
         }},
    };
    // The caller receives a const reference to the static list, never a copy; versions appear in
    // ascending order, 1 then 2.
    return list;
}

// The rewrite is purely textual: it changes type names only, and leaves CHECK clauses, index
// statements and composite keys such as "PRIMARY KEY (phone, purpose)" alone, because none of
// these contain "INTEGER" in capitals.
QString Schema::forBackend(const QString& statement, Backend backend) {
    // The statements are already written for SQLite, so they are returned verbatim.
    if (backend == Backend::Sqlite)
        return statement;
    // In SQLite an "INTEGER PRIMARY KEY" column is filled automatically on insert. The identity
    // clause that replaces it keeps that automatic numbering elsewhere. The pattern is compiled
    // once and reused across calls.
    static const QRegularExpression rowId(QStringLiteral("\\bINTEGER PRIMARY KEY\\b"));
    // \b keeps the match to the whole word, so only the type name is hit; the match is
    // case-sensitive, so lower-case text is untouched.
    static const QRegularExpression integer(QStringLiteral("\\bINTEGER\\b"));
    // The replacement works on a copy; the caller's statement is not modified.
    QString translated = statement;
    // This pass must run before the plain INTEGER pass. Otherwise " id INTEGER PRIMARY KEY," would
    // first become " id BIGINT PRIMARY KEY," and no longer match, losing the automatic numbering.
    // Run in this order, it becomes " id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,".
    translated.replace(rowId,
                       QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // Every remaining INTEGER becomes BIGINT, e.g. " created_at INTEGER NOT NULL" becomes "
    // created_at BIGINT NOT NULL". Where INTEGER is 32-bit, this is needed because epoch
    // milliseconds exceed 2^31. SQLite's INTEGER already stores up to 8 bytes.
    translated.replace(integer, QStringLiteral("BIGINT"));
    // QString::replace with a regular expression substitutes every match, not only the first.
    return translated;
}
