/*
 * Reads and writes the session record and small preferences through the platform user-defaults
 * store, and supplies a few helpers: the application version, an MD5 hex digest and the default
 * product image. Each writer synchronises the store right after its change. The readers of the
 * record go through getUserInfoFromUserDefauts(), so with no record the phone is empty and the
 * user is not a shopkeeper.
 */
#include "state/Tools.h"

#include "BuildConfig.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QSvgRenderer>

std::optional<QVariantMap> Tools::getUserInfoFromUserDefauts() {
    const UserDefaults& defaults = Platform::userDefaults();
    // contains() rather than an empty-map test tells "logged out" apart from a stored empty
    // record.
    if (!defaults.contains(DefaultsKey::UserInfo))
        return std::nullopt;
    return defaults.mapValue(DefaultsKey::UserInfo);
}

void Tools::setUserInfo(const QVariantMap& userInfo) {
    QVariantMap record = userInfo;
    // The password is dropped from the copy before storing, whatever the caller passed.
    record.remove(QStringLiteral("Password"));
    UserDefaults& defaults = Platform::userDefaults();
    defaults.setValue(DefaultsKey::UserInfo, record);
    defaults.synchronize();
}

void Tools::removeUserInfo() {
    UserDefaults& defaults = Platform::userDefaults();
    defaults.remove(DefaultsKey::UserInfo);
    defaults.synchronize();
}

// Built once, on the first call; every caller gets the same list by reference.
const QStringList& Tools::userInfoReplyKeys() {
    static const QStringList keys = {
        UserInfoKey::UserPhone,   UserInfoKey::UserType,    UserInfoKey::ShopName,
        UserInfoKey::ShopOwner,   UserInfoKey::ShopAddress, UserInfoKey::Customers,
        UserInfoKey::PayCode,     UserInfoKey::UserName,    UserInfoKey::BankName,
        UserInfoKey::BankAddress, UserInfoKey::IdotCount,
    };
    return keys;
}

QString Tools::getUserPhoneFromUserInfo() {
    const auto userInfo = getUserInfoFromUserDefauts();
    return userInfo ? userInfo->value(UserInfoKey::UserPhone).toString() : QString();
}

bool Tools::isShopkeeper() {
    const auto userInfo = getUserInfoFromUserDefauts();
    // A stored integer 1 also counts, since its toString() gives "1"; any other value, or no
    // record, is not a shopkeeper.
    return userInfo && userInfo->value(UserInfoKey::UserType).toString() == QLatin1String("1");
}

QString Tools::getNoticFromeUserInfo() {
    const QString notice = Platform::userDefaults().stringValue(DefaultsKey::Notice);
    // A missing notice is turned into an empty, non-null text, so callers never receive a null
    // QString.
    return notice.isNull() ? QStringLiteral("") : notice;
}

std::optional<QVariantMap> Tools::getAdvertFromeUserInfo() {
    const UserDefaults& defaults = Platform::userDefaults();
    if (!defaults.contains(DefaultsKey::Advert))
        return std::nullopt;
    return defaults.mapValue(DefaultsKey::Advert);
}

QString Tools::getApplocationVersion() {
    return QString::fromUtf8(BuildConfig::applicationVersion);
}

QString Tools::md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QImage Tools::defaultProductImage() {
    // Drawn once from the vector asset; copies share the pixels.
    static const QImage logo = [] {
        // The resources live in a static library: make sure they are registered.
        Q_INIT_RESOURCE(core);
        QSvgRenderer renderer(QStringLiteral(":/images/logo.svg"));
        // Rendered at twice the SVG's default size: a 100×40 default gives a 200×80 image.
        QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are uninitialised, so it is cleared to transparent before
        // rendering.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }();
    return logo;
}

void Tools::updateAutoUserPhoneWithUserPhone(const QString& phone) {
    QStringList phones = getAutoUserPhone();
    // Removing and then prepending keeps each phone once, newest first: ["a","b","c"] updated with
    // "b" becomes ["b","a","c"].
    phones.removeAll(phone);
    phones.prepend(phone);
    UserDefaults& defaults = Platform::userDefaults();
    defaults.setValue(DefaultsKey::AutoUserPhone, phones);
    defaults.synchronize();
}

QStringList Tools::getAutoUserPhone() {
    // A missing key gives an invalid QVariant, whose toStringList() is empty.
    return Platform::userDefaults().value(DefaultsKey::AutoUserPhone).toStringList();
}
