#include "DemoData.h"

#include "BrandAdmin.h"
#include "CodePrinter.h"
#include "Database.h"
#include "Directory.h"
#include "PictureLibrary.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

struct CatalogueEntry {
    const char* proId;
    const char* name;
    const char* picture;
    int points;
    int exchangePoints;
    int weight; // how often the shop sells it
};

const CatalogueEntry catalogue[] = {
    {"KM-0101", "禾悦妈妈 婴儿配方奶粉 1段 900g", "milk-powder", 30, 600, 9},
    {"KM-0102", "禾悦妈妈 金装较大婴儿配方奶粉 2段 900g", "milk-powder-gold", 40, 800, 7},
    {"KM-0201", "禾悦妈妈 柔薄纸尿裤 M码 64片", "diapers", 15, 300, 8},
    {"KM-0202", "禾悦妈妈 成长拉拉裤 L码 44片", "pull-ups", 15, 320, 6},
    {"KM-0301", "宽口径玻璃奶瓶 240ml", "feeding-bottle", 10, 200, 3},
    {"KM-0302", "婴儿手口湿巾 80抽×3包", "baby-wipes", 5, 100, 6},
    {"KM-0401", "有机高铁米粉 225g", "rice-cereal", 8, 150, 4},
    {"KM-0402", "婴儿洗发沐浴露二合一 400ml", "baby-wash", 6, 120, 3},
    {"KM-0501", "安抚牙胶玩具", "teether", 4, 80, 2},
    {"KM-0502", "不锈钢儿童保温杯 300ml", "thermos-cup", 5, 260, 2},
    {"KM-0503", "纯棉口水巾 5条装", "bib-set", 4, 90, 2},
    {"KM-0601", "轻便折叠婴儿推车", "stroller", 100, 3000, 1},
};

const char* const memberNames[] = {"刘婷", "陈晓燕", "杨丽",   "黄敏", "周静", "吴倩",
                                   "徐娟", "孙悦",   "马丽娜", "朱琳", "胡蓉", "郭佳",
                                   "何雪", "高媛",   "林晨",   "罗颖"};

const QString ownerPhone = QStringLiteral("13800000000");
// Besides the two clerks with printed logins and the disabled one: 48 accounts in all.
constexpr int extraClerks = 44;
const char* const clerkSurnames[] = {"孙", "钱", "周", "吴", "郑", "冯",
                                     "陈", "褚", "卫", "蒋", "沈"};
const char* const clerkGivenNames[] = {"晓梅", "丽君", "文静", "雅琴", "春燕", "海燕", "玉兰",
                                       "秀英", "桂芳", "慧敏", "思思", "欣怡", "梦瑶"};
const QString clerkPhones[] = {QStringLiteral("13800000001"), QStringLiteral("13800000002")};
const QString disabledClerkPhone = QStringLiteral("13800000003");
const QString provisionedOwnerPhone = QStringLiteral("13900000000");

struct Product {
    qint64 id;
    CatalogueEntry entry;
};

// Picks products the way the shop sells them.
class Picker {
public:
    Picker(const QList<Product>& products, QRandomGenerator& random)
        : m_products(products)
        , m_random(random) {
        for (const Product& product : products)
            m_total += product.entry.weight;
    }

    const Product& next() {
        int ticket = int(m_random.bounded(m_total));
        for (const Product& product : m_products) {
            ticket -= product.entry.weight;
            if (ticket < 0)
                return product;
        }
        return m_products.back();
    }

private:
    const QList<Product>& m_products;
    QRandomGenerator& m_random;
    int m_total = 0;
};

QDateTime between(QRandomGenerator& random, const QDateTime& from, const QDateTime& until) {
    const qint64 span = std::max<qint64>(1, from.msecsTo(until));
    return from.addMSecs(qint64(random.bounded(double(span))));
}

bool writePng(const QImage& image, const QString& path, QStringList* written) {
    if (image.isNull() || !image.save(path, "PNG"))
        return false;
    written->append(path);
    return true;
}

} // namespace

DemoData::Report DemoData::seed(Database& database, const PasswordHasher& hasher,
                                const Clock& clock, const QString& codesDir,
                                const QString& baseUrl) {
    Report report;
    QSqlDatabase& db = database.connection();
    Transaction transaction(db, Transaction::Mode::Write);
    BrandAdmin admin(db, hasher);
    if (!admin.isEmpty()) {
        report.reason = QStringLiteral("the database already holds shops; demo data is only "
                                       "loaded into an empty database");
        return report;
    }
    // The history is the same on every run; only the printed codes are random.
    QRandomGenerator random(20240601);
    const QDateTime now = clock.now().toTimeZone(clock.timeZone());
    const QDateTime opened = now.addDays(-200);
    const QDateTime lastHour = now.addSecs(-3600);

    report.shopName = QStringLiteral("禾悦妈妈 滨江旗舰店");
    const qint64 shop =
        admin.addShop(report.shopName, QStringLiteral("浙江省杭州市滨江区江南大道1088号"), opened);
    admin.addStaff(
        {shop, ownerPhone, QStringLiteral("王芳"), 1, staffPassword, true, true, opened});
    admin.addStaff(
        {shop, clerkPhones[0], QStringLiteral("李娜"), 0, staffPassword, true, true, opened});
    admin.addStaff({shop, clerkPhones[1], QStringLiteral("张伟"), 0, staffPassword, true, true,
                    opened.addDays(30)});
    admin.addStaff(
        {shop, disabledClerkPhone, QStringLiteral("赵敏"), 0, staffPassword, false, true, opened});
    // A shop with enough clerks to page through (20 to a page), some of them gone.
    for (int n = 0; n < extraClerks; ++n) {
        const QString name =
            QString::fromUtf8(clerkSurnames[n % int(std::size(clerkSurnames))]) +
            QString::fromUtf8(clerkGivenNames[(n * 7) % int(std::size(clerkGivenNames))]);
        admin.addStaff({shop, QStringLiteral("138000001%1").arg(n, 2, 10, QChar(u'0')), name, 0,
                        staffPassword, n % 5 != 4, true, opened.addDays(n * 3)});
    }
    const auto owner = Directory::staffByPhone(db, ownerPhone);
    Sql::insert(db,
                QStringLiteral("INSERT INTO payout_accounts (staff_id, bank_type, holder_name, "
                               "account, is_default, bank_name, bank_address, id_card, created_at) "
                               "VALUES (?, '1', ?, ?, 1, ?, ?, ?, ?)"),
                {owner->id, QStringLiteral("王芳"), QStringLiteral("6222021202041234567"),
                 QStringLiteral("中国工商银行"), QStringLiteral("浙江省 杭州市"),
                 QStringLiteral("330106198801011234"), opened.toMSecsSinceEpoch()});

    const qint64 secondShop = admin.addShop(QStringLiteral("禾悦妈妈 西湖体验店"),
                                            QStringLiteral("浙江省杭州市西湖区文三路477号"), now);
    admin.addStaff({secondShop, provisionedOwnerPhone, QStringLiteral("陈静"), 1, staffPassword,
                    true, false, now});

    QList<Product> products;
    int sortOrder = 0;
    for (const CatalogueEntry& entry : catalogue) {
        const qint64 id =
            admin.addProduct({QString::fromUtf8(entry.proId), QString::fromUtf8(entry.name),
                              PictureLibrary::pathOf(QString::fromUtf8(entry.picture)),
                              entry.points, entry.exchangePoints, ++sortOrder});
        products.append({id, entry});
    }
    Picker picker(products, random);

    // Members joined over the last five months, registered by whoever was at the desk.
    const QString registrars[] = {ownerPhone, clerkPhones[0], clerkPhones[1], disabledClerkPhone};
    const QString sellers[] = {ownerPhone, clerkPhones[0], clerkPhones[1], clerkPhones[1],
                               clerkPhones[0]};
    QStringList memberPhones;
    const int memberCount = int(std::size(memberNames));
    for (int i = 0; i < memberCount; ++i) {
        const QString phone = QStringLiteral("137000000%1").arg(i + 1, 2, 10, QChar(u'0'));
        const QDateTime joined = now.addDays(-150 + i * 9).addSecs(-3600 * (i % 7));
        // One member has not completed the profile yet.
        const QString birthday =
            i == memberCount - 2
                ? QString()
                : now.date().addDays(-120 - i * 37).toString(QStringLiteral("yyyy-MM-dd"));
        admin.addMember({phone, QString::fromUtf8(memberNames[i]), birthday, memberPassword, shop,
                         registrars[i % 4], std::min(joined, lastHour), false});
        memberPhones.append(phone);

        // Purchases since joining, each one unit with its printed code; every fourth
        // member is a regular with points enough for the larger gifts.
        const int purchases =
            i % 4 == 3 ? 30 + int(random.bounded(15)) : 6 + int(random.bounded(10));
        for (int n = 0; n < purchases; ++n) {
            const Product& product = picker.next();
            const QString code =
                admin.issueCodes(product.id, 1, BrandAdmin::CodeStyle::QrLabel).constFirst();
            const QString seller = joined < now.addDays(-60) && n == 0
                                       ? disabledClerkPhone
                                       : sellers[random.bounded(int(std::size(sellers)))];
            admin.credit(code, phone, seller,
                         between(random, std::min(joined, lastHour), lastHour));
        }
    }
    // Exchanges: goods by the units handed over, and vouchers, over the same months.
    for (int i = 0; i < memberCount; ++i) {
        const QString& phone = memberPhones[i];
        const auto member = Directory::memberByPhone(db, phone);
        const QDateTime joined = std::min(now.addDays(-150 + i * 9), lastHour);
        const QString seller = sellers[i % int(std::size(sellers))];
        qint64 balance = member->balance;
        for (const Product& product : products) {
            if (i % 3 == 0 || product.entry.exchangePoints > balance * 6 / 10 ||
                product.entry.exchangePoints < 100)
                continue;
            const QString code =
                admin.issueCodes(product.id, 1, BrandAdmin::CodeStyle::BarCodeLabel).constFirst();
            admin.exchangeGoods({code}, phone, seller, between(random, joined, lastHour));
            balance -= product.entry.exchangePoints;
            break;
        }
        if (i % 2 == 1 && balance >= 150) {
            const qint64 points = balance >= 400 ? 200 : 100;
            admin.exchangeVoucher(points, phone, seller, between(random, joined, lastHour));
        }
    }
    report.frozenMember = memberPhones.constLast();
    admin.setFrozen(report.frozenMember, true);

    // Unused codes on the shelves: QR labels across the catalogue, bar-code labels on the
    // everyday goods.
    for (int n = 0; n < 200; ++n)
        report.qrCodes.append(
            admin.issueCodes(picker.next().id, 1, BrandAdmin::CodeStyle::QrLabel));
    for (int n = 0; n < 100; ++n)
        report.barCodes.append(
            admin.issueCodes(products[n % 6].id, 1, BrandAdmin::CodeStyle::BarCodeLabel));

    const QDate today = now.date();
    admin.addActivity(QStringLiteral("春季会员积分翻倍周"),
                      QStringLiteral("活动期间在门店购买禾悦妈妈奶粉，扫码积分即享双倍积分。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-star")),
                      PictureLibrary::pathOf(QStringLiteral("activity-star")), today.addDays(-20),
                      today.addDays(-10));
    admin.addActivity(QStringLiteral("宝宝成长讲座报名"),
                      QStringLiteral("资深育婴师到店分享辅食添加与睡眠习惯，会员可免费报名。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-moon")),
                      PictureLibrary::pathOf(QStringLiteral("activity-moon")), today.addDays(-45),
                      today.addDays(-30));
    admin.addActivity(QStringLiteral("新会员注册有礼"),
                      QStringLiteral("新注册会员首次积分即送纯棉口水巾一套，数量有限，送完即止。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-gift")),
                      PictureLibrary::pathOf(QStringLiteral("activity-gift")), today.addDays(-7),
                      today.addDays(30));
    admin.addActivity(QStringLiteral("积分兑换季"),
                      QStringLiteral("满600积分可兑换婴儿配方奶粉一罐，满3000积分可兑换婴儿推车。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-rainbow")),
                      PictureLibrary::pathOf(QStringLiteral("activity-rainbow")), today.addDays(-3),
                      today.addDays(60));
    admin.addActivity(QStringLiteral("六一亲子嘉年华"),
                      QStringLiteral("门店亲子游戏与气球派对，凭会员码领取小礼物。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-balloons")),
                      PictureLibrary::pathOf(QStringLiteral("activity-balloons")), today,
                      today.addDays(14));
    admin.addActivity(QStringLiteral("会员日 全场积分翻倍"),
                      QStringLiteral("每月18日会员日，门店扫码积分一律双倍，兑换礼品另有惊喜。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-banner-wide")),
                      PictureLibrary::pathOf(QStringLiteral("activity-banner-wide")),
                      today.addDays(-1), today.addDays(20));
    admin.addActivity(QStringLiteral("秋季育儿讲堂"),
                      QStringLiteral("儿科医生讲解秋冬季宝宝护理，会员到店即可参加。"),
                      PictureLibrary::pathOf(QStringLiteral("activity-poster-tall")),
                      PictureLibrary::pathOf(QStringLiteral("activity-poster-tall")),
                      today.addDays(-80), today.addDays(-60));
    admin.publishNotice(
        QStringLiteral("会员积分兑换季火热进行中，满600积分即可兑换婴儿配方奶粉一罐！"),
        now.addDays(-2));
    admin.publishAdvert(PictureLibrary::pathOf(QStringLiteral("advert-spring")),
                        QStringLiteral("/"), now.addDays(-2));
    transaction.commit();

    report.loaded = true;
    report.logins = {
        {QStringLiteral("店长 (shop owner)"), ownerPhone, staffPassword, QStringLiteral("1")},
        {QStringLiteral("店员 (clerk)"), clerkPhones[0], staffPassword, QStringLiteral("1")},
        {QStringLiteral("店员 (clerk)"), clerkPhones[1], staffPassword, QStringLiteral("1")},
        {QStringLiteral("停用店员 (disabled clerk)"), disabledClerkPhone, staffPassword,
         QStringLiteral("-2")},
        {QStringLiteral("待激活店长 (owner of a second shop, not yet activated)"),
         provisionedOwnerPhone, staffPassword, QStringLiteral("2")},
    };
    for (const QString& phone : memberPhones) {
        const auto member = Directory::memberByPhone(db, phone);
        report.memberLines.append(
            QStringLiteral("%1 %2: %3 points to spend%4")
                .arg(phone, member->name)
                .arg(member->balance)
                .arg(member->frozen ? QStringLiteral(" (frozen)") : QString()));
    }

    if (codesDir.isEmpty())
        return report;
    const QDir dir(codesDir);
    dir.mkpath(QStringLiteral("qr"));
    dir.mkpath(QStringLiteral("barcode"));
    QFile list(dir.filePath(QStringLiteral("codes.txt")));
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&list);
        out << "# Unused points codes of the demo shop: code, label, product, points, QR text\n";
        for (const QString& code : std::as_const(report.qrCodes)) {
            const QString payload = CodePrinter::qrPayload(baseUrl, code);
            out << code << "\tQR\t" << payload << "\n";
            writePng(CodePrinter::qrCode(payload),
                     dir.filePath(QStringLiteral("qr/%1.png").arg(code)), &report.writtenFiles);
        }
        for (const QString& code : std::as_const(report.barCodes)) {
            out << code << "\tCode128\t" << code << "\n";
            writePng(CodePrinter::barCode(code),
                     dir.filePath(QStringLiteral("barcode/%1.png").arg(code)),
                     &report.writtenFiles);
        }
        list.close();
        report.writtenFiles.append(list.fileName());
    }
    return report;
}

QStringList DemoData::describe(const Report& report, const QString& codesDir) {
    QStringList lines;
    if (!report.loaded) {
        lines << QStringLiteral("Demo data not loaded: %1").arg(report.reason);
        return lines;
    }
    lines << QStringLiteral("Demo data loaded: %1").arg(report.shopName);
    lines << QStringLiteral("Logins (phone / password -> UserLogin answer):");
    for (const Login& login : report.logins)
        lines << QStringLiteral("  %1 / %2 -> %3   %4")
                     .arg(login.phone, login.password, login.loginAnswer, login.role);
    lines << QStringLiteral("Members (password %1):").arg(memberPassword);
    for (const QString& line : report.memberLines)
        lines << QStringLiteral("  ") + line;
    lines << QStringLiteral("Unused points codes: %1 as QR codes, %2 as bar codes")
                 .arg(report.qrCodes.size())
                 .arg(report.barCodes.size());
    if (!codesDir.isEmpty())
        lines << QStringLiteral("  listed in %1, pictures in %2 and %3")
                     .arg(QDir(codesDir).filePath(QStringLiteral("codes.txt")),
                          QDir(codesDir).filePath(QStringLiteral("qr")),
                          QDir(codesDir).filePath(QStringLiteral("barcode")));
    if (!report.qrCodes.isEmpty())
        lines << QStringLiteral("  for example %1 (QR) and %2 (bar code)")
                     .arg(report.qrCodes.constFirst(),
                          report.barCodes.isEmpty() ? QString() : report.barCodes.constFirst());
    return lines;
}
