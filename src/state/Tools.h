#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Keys of the user-defaults store.
namespace DefaultsKey {
inline const QString UserInfo = QStringLiteral("UserInfo");
inline const QString AutoUserPhone = QStringLiteral("AutoUserPhone");
inline const QString Notice = QStringLiteral("Notice");
inline const QString Advert = QStringLiteral("Advert");
inline const QString ActivityIdentifier = QStringLiteral("ActivityIdentifier");
inline const QString ExchangeStyle = QStringLiteral("ExchangeStyle");
inline const QString ScanningStyle = QStringLiteral("ScanningStyle");
inline const QString IsShowIntegralTip = QStringLiteral("IsShowIntegralTip");
inline const QString firstStart = QStringLiteral("firstStart");
inline const QString TovoRefreshHeaderView = QStringLiteral("TovoRefreshHeaderView");
} // namespace DefaultsKey

// Keys of the session record "UserInfo". The login password is deliberately not among
// them: nothing needs it after login, so it is never written to disk.
namespace UserInfoKey {
inline const QString UserAccount = QStringLiteral("UserAccount");
inline const QString UserPhone = QStringLiteral("UserPhone");
inline const QString UserType = QStringLiteral("UserType");
inline const QString ShopName = QStringLiteral("ShopName");
inline const QString ShopOwner = QStringLiteral("ShopOwner");
inline const QString ShopAddress = QStringLiteral("ShopAddress");
inline const QString Customers = QStringLiteral("Customers");
inline const QString PayCode = QStringLiteral("PayCode");
inline const QString UserName = QStringLiteral("UserName");
inline const QString BankName = QStringLiteral("BankName");
inline const QString BankAddress = QStringLiteral("BankAddress");
inline const QString IdotCount = QStringLiteral("IdotCount");
} // namespace UserInfoKey

// The session record and the small preferences around it, over the user-defaults store.
class Tools {
public:
    Tools() = delete;

    // A copy of the session record, or nullopt when nobody is logged in.
    static std::optional<QVariantMap> getUserInfoFromUserDefauts();
    // Writes the whole session record and synchronises; any "Password" entry is dropped.
    static void setUserInfo(const QVariantMap& userInfo);
    // Ends the session: removes the record and synchronises.
    static void removeUserInfo();

    // The fields of a login or user-information reply that make up the session record (all
    // but the account typed at login); "IdotCount" is the one a reply may lack.
    static const QStringList& userInfoReplyKeys();

    static QString getUserPhoneFromUserInfo();
    static bool isShopkeeper();
    static QString getNoticFromeUserInfo();
    static std::optional<QVariantMap> getAdvertFromeUserInfo();
    static QString getApplocationVersion();
    static QString md5(const QString& text);
    static QImage defaultProductImage();

    static void updateAutoUserPhoneWithUserPhone(const QString& phone);
    static QStringList getAutoUserPhone();
};
