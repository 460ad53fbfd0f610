/*
 * Generates a whole synthetic brand into an empty database at a chosen size: shops and their
 * accounts, the product catalogue, members, points codes, a period of credits and recent
 * exchanges. fill first plans everything in memory from a fixed-seed generator (which code is
 * credited to which member, and which codes and vouchers are exchanged), so each member's earned
 * points and balance are known before any row is written. It then streams the rows table by table
 * through BulkWriter, writing each parent table before the rows that refer to it, inside one write
 * transaction that each writer splits as it goes. Ids, phones and codes are computed from indexes,
 * so codeAt, staffPhone and memberPhone name exactly the rows that were written.
 */
#include "BrandDataSet.h"

#include "Database.h"
#include "PasswordHasher.h"
#include "PictureLibrary.h"

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sorted by character code: fixed-width codes then sort as their numbers do.
const char codeAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// The count is kept per writer: each BulkWriter commits and reopens the transaction after this
// many rows of its own table, so millions of rows never sit in one open transaction.
constexpr int rowsPerCommit = 250'000;

// picture is a library name that PictureLibrary::pathOf turns into a served path. An
// exchangePoints of 0 keeps the product out of the goods exchanges planned in fill.
struct CatalogueEntry {
    const char* proId;
    const char* name;
    const char* picture;
    int points;
    int exchangePoints;
};

const CatalogueEntry catalogue[] = {
    {"KM-0101", "禾悦妈妈 婴儿配方奶粉 1段 900g", "milk-powder", 30, 600},
    {"KM-0102", "禾悦妈妈 金装较大婴儿配方奶粉 2段 900g", "milk-powder-gold", 40, 800},
    {"KM-0103", "禾悦妈妈 幼儿配方奶粉 3段 900g", "milk-powder", 35, 700},
    {"KM-0201", "禾悦妈妈 柔薄纸尿裤 M码 64片", "diapers", 15, 300},
    {"KM-0202", "禾悦妈妈 成长拉拉裤 L码 44片", "pull-ups", 15, 320},
    {"KM-0203", "禾悦妈妈 夜用纸尿裤 XL码 36片", "diapers", 18, 360},
    {"KM-0301", "宽口径玻璃奶瓶 240ml", "feeding-bottle", 10, 0},
    {"KM-0302", "婴儿手口湿巾 80抽×3包", "baby-wipes", 5, 100},
    {"KM-0401", "有机高铁米粉 225g", "rice-cereal", 8, 150},
    {"KM-0402", "婴儿洗发沐浴露二合一 400ml", "baby-wash", 6, 120},
    {"KM-0501", "安抚牙胶玩具", "teether", 4, 80},
    {"KM-0502", "不锈钢儿童保温杯 300ml", "thermos-cup", 5, 260},
    {"KM-0503", "纯棉口水巾 5条装", "bib-set", 4, 90},
    {"KM-0601", "轻便折叠婴儿推车", "stroller", 100, 3000},
};
constexpr int productCount = int(std::size(catalogue));

const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                "周", "吴", "徐", "孙", "马", "朱", "胡", "郭"};
const char* const givenNames[] = {"芳", "娜", "敏", "静", "丽", "婷", "晓燕", "倩",
                                  "悦", "琳", "蓉", "佳", "雪", "媛", "晨",   "颖"};

// seed % 16 picks the surname and (seed / 16) % 16 the given name, so seeds 0 to 255 give 256
// distinct names before they repeat. Seed 17, for example, pairs surname 1 with given name 1.
QString personName(quint32 seed) {
    return QString::fromUtf8(surnames[seed % 16]) + QString::fromUtf8(givenNames[(seed / 16) % 16]);
}

// Rows written in multi-row INSERT statements, committed every rowsPerCommit rows.
class BulkWriter {
public:
    // With 11 columns, as for members, one statement carries 4000 / 11 = 363 rows, that is 3993
    // bound values.
    BulkWriter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : m_db(db)
        , m_table(table)
        , m_columns(columns) {
        // Stays well under SQLite's limit on bound values per statement.
        m_rowsPerStatement = std::max(1, 4000 / int(columns.size()));
    }

    // The row's values are appended flat to m_values, so a row must hold one value per column, in
    // column order. Reaching a full statement's worth of rows triggers a flush.
    void add(const QVariantList& row) {
        m_values.append(row);
        if (++m_pending == m_rowsPerStatement)
            flush();
    }

    // Must be called once the rows are added, or the last partial statement is never sent. Returns
    // the total number of rows this writer wrote.
    qint64 finish() {
        flush();
        return m_written;
    }

private:
    // For two columns and three pending rows this builds INSERT INTO t (a, b) VALUES
    // (?,?),(?,?),(?,?) and binds the six flattened values in order.
    void flush() {
        if (m_pending == 0)
            return;
        const QString one = QStringLiteral("(") +
                            QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                          .arg(m_table, m_columns.join(QStringLiteral(", ")));
        sql += QStringList(m_pending, one).join(u',');
        Sql::exec(m_db, sql, m_values);
        m_written += m_pending;
        m_sinceCommit += m_pending;
        m_values.clear();
        m_pending = 0;
        // The COMMIT and BEGIN are raw statements inside the Transaction opened by fill, so the
        // rows written up to here stay committed whatever happens afterwards.
        if (m_sinceCommit >= rowsPerCommit) {
            Sql::run(m_db, QStringLiteral("COMMIT"));
            Sql::run(m_db, QStringLiteral("BEGIN"));
            m_sinceCommit = 0;
        }
    }

    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement = 1;
    // Rows held in m_values and not yet sent; m_sinceCommit counts the rows sent since the last
    // COMMIT.
    int m_pending = 0;
    qint64 m_written = 0;
    qint64 m_sinceCommit = 0;
    QVariantList m_values;
};

} // namespace

// Starts from a default Size and scales only shops, members, codes, goods exchanges and vouchers,
// rounding to the nearest whole number and keeping each at or above its floor. A default of 1000
// members at factor 0.01 would round to 10 and then be raised to 20. Every other field keeps its
// default.
BrandDataSet::Size BrandDataSet::Size::scaled(double factor) {
    Size size;
    const auto scale = [factor](qint64 value, qint64 minimum) {
        return std::max<qint64>(minimum, qint64(std::llround(double(value) * factor)));
    };
    size.shops = int(scale(size.shops, 2));
    size.members = int(scale(size.members, 20));
    size.codes = scale(size.codes, 200);
    size.goodsExchanges = int(scale(size.goodsExchanges, 2));
    size.vouchers = int(scale(size.vouchers, 2));
    return size;
}

// Shop 3, account 1 gives 31, padded to eight digits: 15000000031.
QString BrandDataSet::staffPhone(int shop, int account) {
    return QStringLiteral("150%1").arg(shop * 10 + account, 8, 10, QChar(u'0'));
}

// Member 5 gives 13700000005.
QString BrandDataSet::memberPhone(int member) {
    return QStringLiteral("137%1").arg(member, 8, 10, QChar(u'0'));
}

QString BrandDataSet::codeAt(qint64 index) {
    // Ascending with the index, yet not the index itself: each step is 97 wide and the code
    // sits at a fixed pseudo-random place within it.
    quint64 value = quint64(index) * 97 + (quint64(index) * 2654435761u >> 7) % 97;
    QString code(12, u'2');
    code[0] = u'K';
    code[1] = u'M';
    // Writes value as ten base-32 digits with the least significant digit last. Index 0 gives
    // value 0 and so KM2222222222. Index 1 gives 97 + 52 = 149 = 4 × 32 + 21, so the last two
    // characters are '6' and 'P': KM222222226P.
    for (int position = 11; position >= 2; --position) {
        code[position] = QChar::fromLatin1(codeAlphabet[value % 32]);
        value /= 32;
    }
    return code;
}

BrandDataSet::Report BrandDataSet::fill(Database& database, const PasswordHasher& hasher,
                                        const Clock& clock, const Size& size,
                                        const std::function<void(const QString&)>& progress) {
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase& db = database.connection();
    const bool postgres = database.isPostgres();
    // Every row is written with a fixed id starting at 1, so a database that already holds shops
    // is refused.
    if (Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM shops")).toLongLong() != 0)
        throw DatabaseError(QStringLiteral("the database already holds shops; a brand is only "
                                           "generated into an empty database"));
    // On Postgres, commits do not wait for the log flush and statements have no time limit, as the
    // bulk inserts and ANALYZE run long. On SQLite, a negative cache_size is counted in kibibytes
    // and enlarges the page cache.
    if (postgres) {
        Sql::run(db, QStringLiteral("SET synchronous_commit = off"));
        Sql::run(db, QStringLiteral("SET statement_timeout = 0"));
    } else {
        Sql::run(db, QStringLiteral("PRAGMA cache_size = -524288"));
    }
    // With a fixed seed, the same Size draws the same plan; all times are taken relative to the
    // clock's now.
    QRandomGenerator random(20260520);
    const qint64 now = clock.now().toMSecsSinceEpoch();
    const qint64 dayMs = 24LL * 3600 * 1000;
    const qint64 yearStart = now - qint64(size.days) * dayMs;
    // The result is uniform in [from, until). A span of zero or less is treated as 1 ms, which
    // returns from.
    const auto randomTime = [&](qint64 from, qint64 until) {
        return from + qint64(random.bounded(double(std::max<qint64>(1, until - from))));
    };
    const int accountsPerShop = 1 + size.clerksPerShop;
    // One hash for every account: hashing a password per account would take hours at this
    // size, and the accounts differ only in their phone.
    const QString staffHash = hasher.hash(staffPassword);
    const QString memberHash = hasher.hash(QStringLiteral("123456"));
    Report report;

    // Decide everything first: which codes are credited to whom and when, who can afford
    // which exchange. The balances follow from it.
    progress(QStringLiteral("planning %1 codes for %2 members").arg(size.codes).arg(size.members));
    // A code's state is 0 for unused, 1 for credited and 2 for given in a goods exchange.
    // creditedTo holds the member index for state 1 and -1 otherwise.
    std::vector<quint8> state(size_t(size.codes), 0);
    std::vector<qint32> creditedTo(size_t(size.codes), -1);
    std::vector<qint64> earned(size_t(size.members), 0);
    std::vector<qint64> balance(size_t(size.members), 0);
    std::vector<qint64> joined(size_t(size.members), now);
    // Code 20 gives (140 + 1) % 14 = 1, which is catalogue entry 1 and product id 2.
    const auto productOf = [](qint64 code) { return int((code * 7 + code / 13) % productCount); };
    for (qint64 i = 0; i < size.codes; ++i) {
        // With creditedPercent at 60, only draws 0 to 59 credit the code, which is about 60 codes
        // in 100.
        if (int(random.bounded(100)) >= size.creditedPercent)
            continue;
        // Some members buy much more than others.
        const double u = random.generateDouble();
        // Squaring a uniform u skews the draw toward low member indexes: half of all draws have u
        // < 0.5 and so land in the lowest quarter of members. The min guards the last index.
        const int member = std::min(size.members - 1, int(double(size.members) * u * u));
        state[size_t(i)] = 1;
        creditedTo[size_t(i)] = member;
        earned[size_t(member)] += catalogue[productOf(i)].points;
    }
    // The balances start from the earned points; each planned exchange below subtracts its cost.
    balance = earned;

    struct Exchange {
        int member;
        qint64 code; // -1: a voucher
        qint64 points;
        qint64 at;
    };
    std::vector<Exchange> exchanges;
    // Draws up to 40 members with the same skew and returns the first whose planned balance covers
    // the cost. It returns -1 when none does, and the exchange is then dropped, so no planned
    // balance goes below zero.
    const auto affording = [&](qint64 cost) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const double u = random.generateDouble();
            const int member = std::min(size.members - 1, int(double(size.members) * u * u));
            if (balance[size_t(member)] >= cost)
                return member;
        }
        return -1;
    };
    for (int n = 0; n < size.goodsExchanges; ++n) {
        // The drawn code may fall on one already credited or exchanged, or on a product with
        // exchangePoints 0. Such draws are skipped, so fewer exchanges than goodsExchanges may be
        // planned.
        const qint64 code = qint64(random.bounded(double(size.codes)));
        const int product = productOf(code);
        if (state[size_t(code)] != 0 || catalogue[product].exchangePoints == 0)
            continue;
        const int member = affording(catalogue[product].exchangePoints);
        if (member < 0)
            continue;
        // State 2 reserves the code, so later draws skip it and the credit loop never writes it.
        // The member pays the product's exchange price.
        state[size_t(code)] = 2;
        balance[size_t(member)] -= catalogue[product].exchangePoints;
        exchanges.push_back(
            {member, code, catalogue[product].exchangePoints, randomTime(now - 60 * dayMs, now)});
    }
    for (int n = 0; n < size.vouchers; ++n) {
        // Vouchers n = 0, 3, 6, ... cost 200 points; the others cost 100.
        const qint64 points = n % 3 == 0 ? 200 : 100;
        const int member = affording(points);
        if (member < 0)
            continue;
        balance[size_t(member)] -= points;
        exchanges.push_back({member, -1, points, randomTime(now - 60 * dayMs, now)});
    }
    // Sorting by time makes the exchange ids, which are given in write order, ascend with the
    // exchange times.
    std::sort(exchanges.begin(), exchanges.end(),
              [](const Exchange& a, const Exchange& b) { return a.at < b.at; });

    // Credit times, and members registered before their first credit.
    std::vector<qint64> creditedAt(size_t(size.codes), 0);
    for (qint64 i = 0; i < size.codes; ++i) {
        if (state[size_t(i)] != 1)
            continue;
        // Credit times spread over the whole period up to a minute before now. Each member's join
        // time is moved back to one hour before that member's earliest credit.
        const qint64 at = randomTime(yearStart, now - 60000);
        creditedAt[size_t(i)] = at;
        qint64& first = joined[size_t(creditedTo[size_t(i)])];
        first = std::min(first, at - 3600 * 1000);
    }
    // Members who were never credited still hold now, so they get a random join time within the
    // period instead.
    for (qint64& first : joined)
        if (first == now)
            first = randomTime(yearStart, now - 60000);

    // One write transaction covers every row. The BulkWriters commit and restart it as they go,
    // and commit() at the end closes the last part.
    Transaction transaction(db, Transaction::Mode::Write);
    progress(QStringLiteral("shops and accounts"));
    {
        BulkWriter shops(db, QStringLiteral("shops"),
                         {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("address"),
                          QStringLiteral("created_at")});
        BulkWriter staff(db, QStringLiteral("staff"),
                         {QStringLiteral("id"), QStringLiteral("shop_id"), QStringLiteral("phone"),
                          QStringLiteral("name"), QStringLiteral("user_type"),
                          QStringLiteral("password_hash"), QStringLiteral("is_use"),
                          QStringLiteral("activated"), QStringLiteral("created_at")});
        for (int s = 0; s < size.shops; ++s)
            shops.add({s + 1, QStringLiteral("禾悦妈妈 第%1号门店").arg(s + 1),
                       QStringLiteral("某省某市某区门店路%1号").arg(s + 1),
                       yearStart - 30 * dayMs});
        // The shops are written before the accounts that refer to them.
        report.shops = shops.finish();
        // Account a of shop s gets id s × accountsPerShop + a + 1 and phone staffPhone(s, a), and
        // a = 0 is the owner (user_type 1). The last account of every fifth shop (s = 0, 5, 10,
        // ...) is disabled: with two clerks, shop 5's account 2 is id 18 with is_use 0. All
        // accounts are activated and share one hash.
        for (int s = 0; s < size.shops; ++s)
            for (int a = 0; a < accountsPerShop; ++a)
                staff.add({s * accountsPerShop + a + 1, s + 1, staffPhone(s, a),
                           personName(quint32(s * 31 + a)), a == 0 ? 1 : 0, staffHash,
                           a == accountsPerShop - 1 && s % 5 == 0 ? 0 : 1, 1,
                           yearStart - 30 * dayMs});
        report.staff = staff.finish();
        BulkWriter products(db, QStringLiteral("products"),
                            {QStringLiteral("id"), QStringLiteral("pro_id"), QStringLiteral("name"),
                             QStringLiteral("picture"), QStringLiteral("points"),
                             QStringLiteral("exchange_points"), QStringLiteral("sort_order")});
        // Product ids run from 1 to productCount in catalogue order, with sort_order following the
        // same order. The code, credit and item rows below refer to a product by its catalogue
        // index + 1.
        for (int p = 0; p < productCount; ++p)
            products.add({p + 1, QString::fromUtf8(catalogue[p].proId),
                          QString::fromUtf8(catalogue[p].name),
                          PictureLibrary::pathOf(QString::fromUtf8(catalogue[p].picture)),
                          catalogue[p].points, catalogue[p].exchangePoints, p + 1});
        products.finish();
    }

    progress(QStringLiteral("%1 members").arg(size.members));
    {
        BulkWriter members(db, QStringLiteral("members"),
                           {QStringLiteral("id"), QStringLiteral("phone"), QStringLiteral("name"),
                            QStringLiteral("birthday"), QStringLiteral("password_hash"),
                            QStringLiteral("shop_id"), QStringLiteral("registered_by"),
                            QStringLiteral("registered_at"), QStringLiteral("frozen"),
                            QStringLiteral("points_earned"), QStringLiteral("points_balance")});
        const QDate today = clock.now().toTimeZone(clock.timeZone()).date();
        // Member m belongs to shop m % shops and was registered by account m % accountsPerShop of
        // that shop. Every member with m % 10 == 9 has no birthday, and members 0, 997, 1994, ...
        // are frozen. Earned points and balance come from the plan, so the stored totals agree
        // with the credits and exchanges written below.
        for (int m = 0; m < size.members; ++m) {
            const int shop = m % size.shops;
            const QString birthday = m % 10 == 9 ? QString()
                                                 : today.addDays(-qint64(random.bounded(1500)))
                                                       .toString(QStringLiteral("yyyy-MM-dd"));
            members.add({m + 1, memberPhone(m), personName(quint32(m)), birthday, memberHash,
                         shop + 1, shop * accountsPerShop + m % accountsPerShop + 1,
                         joined[size_t(m)], m % 997 == 0 ? 1 : 0, earned[size_t(m)],
                         balance[size_t(m)]});
        }
        report.members = members.finish();
    }

    progress(QStringLiteral("%1 points codes").arg(size.codes));
    {
        BulkWriter codes(db, QStringLiteral("points_codes"),
                         {QStringLiteral("code"), QStringLiteral("product_id"),
                          QStringLiteral("points"), QStringLiteral("state"),
                          QStringLiteral("used_at")});
        // For each code given in a goods exchange, this records when it was given; the value
        // becomes that code's used_at.
        std::vector<qint64> givenAt(size_t(size.codes), 0);
        for (const Exchange& exchange : exchanges)
            if (exchange.code >= 0)
                givenAt[size_t(exchange.code)] = exchange.at;
        for (qint64 i = 0; i < size.codes; ++i) {
            const int product = productOf(i);
            const int codeState = state[size_t(i)];
            // used_at holds the credit time for state 1, the exchange time for state 2, and NULL
            // for an unused code.
            codes.add({codeAt(i), product + 1, catalogue[product].points, codeState,
                       codeState == 1   ? QVariant(creditedAt[size_t(i)])
                       : codeState == 2 ? QVariant(givenAt[size_t(i)])
                                        : QVariant()});
            if (i % 1'000'000 == 999'999)
                progress(QStringLiteral("  %1 codes").arg(i + 1));
        }
        report.codes = codes.finish();
    }

    progress(QStringLiteral("a year of credits"));
    {
        BulkWriter credits(db, QStringLiteral("credits"),
                           {QStringLiteral("id"), QStringLiteral("code"),
                            QStringLiteral("member_id"), QStringLiteral("staff_id"),
                            QStringLiteral("shop_id"), QStringLiteral("product_id"),
                            QStringLiteral("points"), QStringLiteral("at")});
        qint64 id = 0;
        // One credit row is written per credited code, in code order, with ids from 1 upward. The
        // account is a random one from the member's shop, the same shop the member row names.
        for (qint64 i = 0; i < size.codes; ++i) {
            if (state[size_t(i)] != 1)
                continue;
            const int member = creditedTo[size_t(i)];
            const int shop = member % size.shops;
            const int product = productOf(i);
            credits.add({++id, codeAt(i), member + 1,
                         shop * accountsPerShop + int(random.bounded(accountsPerShop)) + 1,
                         shop + 1, product + 1, catalogue[product].points, creditedAt[size_t(i)]});
        }
        report.credits = credits.finish();
    }

    progress(QStringLiteral("exchanges"));
    {
        // Kind 1 is a goods exchange with one code and kind 2 a voucher. The shop owner, id shop ×
        // accountsPerShop + 1, is recorded as the account.
        BulkWriter header(db, QStringLiteral("exchanges"),
                          {QStringLiteral("id"), QStringLiteral("kind"),
                           QStringLiteral("member_id"), QStringLiteral("staff_id"),
                           QStringLiteral("shop_id"), QStringLiteral("points"),
                           QStringLiteral("at")});
        BulkWriter items(db, QStringLiteral("exchange_items"),
                         {QStringLiteral("id"), QStringLiteral("exchange_id"),
                          QStringLiteral("code"), QStringLiteral("product_id"),
                          QStringLiteral("points")});
        qint64 id = 0;
        for (const Exchange& exchange : exchanges) {
            const int shop = exchange.member % size.shops;
            header.add({++id, exchange.code >= 0 ? 1 : 2, exchange.member + 1,
                        shop * accountsPerShop + 1, shop + 1, exchange.points, exchange.at});
        }
        // The exchanges are written before the items that refer to them.
        report.exchanges = header.finish();
        id = 0;
        // Each item takes the id of its exchange, since a goods exchange has exactly one item;
        // vouchers therefore leave gaps in the item ids.
        for (const Exchange& exchange : exchanges) {
            ++id;
            if (exchange.code >= 0)
                items.add(
                    {id, id, codeAt(exchange.code), productOf(exchange.code) + 1, exchange.points});
        }
        items.finish();
    }

    // One notice, advert and activity are dated around now, and the activity runs from three days
    // ago to 60 days ahead. These inserts name no id, so each takes the next generated one.
    const QDate today = clock.now().toTimeZone(clock.timeZone()).date();
    Sql::exec(db, QStringLiteral("INSERT INTO notices (title, published_at) VALUES (?, ?)"),
              {QStringLiteral("会员积分兑换季火热进行中，满600积分即可兑换婴儿配方奶粉一罐！"),
               now - 2 * dayMs});
    Sql::exec(db,
              QStringLiteral("INSERT INTO adverts (picture, url, published_at) VALUES (?, ?, ?)"),
              {PictureLibrary::pathOf(QStringLiteral("advert-spring")), QStringLiteral("/"),
               now - 2 * dayMs});
    Sql::exec(db,
              QStringLiteral("INSERT INTO activities (title, contents, picture, image, starts_on, "
                             "ends_on) VALUES (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("积分兑换季"), QStringLiteral("满600积分可兑换婴儿配方奶粉一罐。"),
               PictureLibrary::pathOf(QStringLiteral("activity-rainbow")),
               PictureLibrary::pathOf(QStringLiteral("activity-rainbow")),
               today.addDays(-3).toString(QStringLiteral("yyyy-MM-dd")),
               today.addDays(60).toString(QStringLiteral("yyyy-MM-dd"))});
    // With is_called false, the next id each table generates is MAX(id) + 1: a table holding shops
    // up to id 500 hands out 501 next.
    if (postgres) {
        // The rows came with their ids: the identity columns go on after them.
        for (const char* table : {"shops", "staff", "members", "products", "credits", "exchanges",
                                  "exchange_items", "notices", "adverts", "activities"})
            Sql::scalar(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                           "(SELECT COALESCE(MAX(id), 0) + 1 FROM %1), false)")
                                .arg(QString::fromLatin1(table)));
    }
    transaction.commit();
    progress(QStringLiteral("statistics for the query planner"));
    // ANALYZE runs after the commit, so the planner's statistics cover all the rows just written.
    Sql::run(db, QStringLiteral("ANALYZE"));
    // The reported time counts the whole run, planning included.
    report.seconds = double(timer.elapsed()) / 1000.0;
    return report;
}
