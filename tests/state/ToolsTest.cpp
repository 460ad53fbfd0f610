#include "state/Tools.h"
#include "support/PlatformFixture.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

class ToolsTest : public PlatformFixture {};

TEST(ToolsMd5, isLowerCaseHex) {
    EXPECT_EQ(Tools::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Tools::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Tools::md5("宝"),
              QString::fromLatin1(
                  QCryptographicHash::hash(QStringLiteral("宝").toUtf8(), QCryptographicHash::Md5)
                      .toHex()));
}

TEST_F(ToolsTest, isShopkeeperOnlyForUserTypeOne) {
    EXPECT_FALSE(Tools::isShopkeeper()) << "nobody logged in";
    const struct {
        const char* name;
        QVariant userType;
        bool shopkeeper;
    } cases[] = {
        {"owner", "1", true},
        {"clerk 0", "0", false},
        {"clerk 2", "2", false},
        {"absent", QVariant(), false},
        {"number 1 read as text", 1, true},
    };
    for (const auto& c : cases) {
        QVariantMap record{{"UserPhone", "13800000000"}};
        if (c.userType.isValid())
            record.insert("UserType", c.userType);
        Tools::setUserInfo(record);
        EXPECT_EQ(Tools::isShopkeeper(), c.shopkeeper) << c.name;
    }
}

TEST_F(ToolsTest, sessionRecordNeverStoresThePasswordAndStaysPrivate) {
    Tools::setUserInfo({{"UserAccount", "13800000000"},
                        {"Password", "secret"},
                        {"UserPhone", "13800000000"},
                        {"ShopName", "宝贝之家"}});
    const auto record = Tools::getUserInfoFromUserDefauts();
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->contains("Password"));
    EXPECT_EQ(record->value("ShopName").toString(), "宝贝之家");
    EXPECT_EQ(Tools::getUserPhoneFromUserInfo(), "13800000000");

    // The file keeps texts as the data stream writes them: UTF-16, big-endian. The search
    // proves itself on a text the file does hold before looking for the password.
    QFile file(defaults->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    const auto inFileEncoding = [](const QString& text) {
        return QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    };
    ASSERT_TRUE(contents.contains(inFileEncoding("宝贝之家")));
    EXPECT_FALSE(contents.contains(inFileEncoding("secret")));
    EXPECT_FALSE(contents.contains("secret"));
    EXPECT_EQ(QFileInfo(defaults->filePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A second store on the same file sees the record: it was synchronised.
    FileUserDefaults reopened(defaults->filePath());
    EXPECT_EQ(reopened.mapValue("UserInfo").value("UserPhone").toString(), "13800000000");

    Tools::removeUserInfo();
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_TRUE(Tools::getUserPhoneFromUserInfo().isEmpty());
}

TEST_F(ToolsTest, recentMemberPhonesAreNewestFirstWithoutDuplicates) {
    EXPECT_TRUE(Tools::getAutoUserPhone().isEmpty());
    Tools::updateAutoUserPhoneWithUserPhone("A");
    Tools::updateAutoUserPhoneWithUserPhone("B");
    EXPECT_EQ(Tools::getAutoUserPhone(), QStringList({"B", "A"}));
    Tools::updateAutoUserPhoneWithUserPhone("A");
    EXPECT_EQ(Tools::getAutoUserPhone(), QStringList({"A", "B"}));
    Tools::updateAutoUserPhoneWithUserPhone("C");
    EXPECT_EQ(Tools::getAutoUserPhone(), QStringList({"C", "A", "B"}));
    Tools::updateAutoUserPhoneWithUserPhone("C");
    EXPECT_EQ(Tools::getAutoUserPhone(), QStringList({"C", "A", "B"}));
}

TEST_F(ToolsTest, noticeAndAdvertDefaults) {
    EXPECT_FALSE(Tools::getNoticFromeUserInfo().isNull());
    EXPECT_TRUE(Tools::getNoticFromeUserInfo().isEmpty());
    EXPECT_FALSE(Tools::getAdvertFromeUserInfo().has_value());

    defaults->setValue("Notice", "本周会员日");
    defaults->setValue("Advert", QVariantMap{{"Picture", "http://x/a.png"}, {"Url", "http://x"}});
    EXPECT_EQ(Tools::getNoticFromeUserInfo(), "本周会员日");
    EXPECT_EQ(Tools::getAdvertFromeUserInfo()->value("Picture").toString(), "http://x/a.png");
}

TEST(ToolsResources, defaultProductImageIsDrawn) {
    const QImage image = Tools::defaultProductImage();
    EXPECT_FALSE(image.isNull());
}

} // namespace

namespace {

TEST_F(ToolsTest, userDefaultsKeepPropertyListTypesAcrossReopening) {
    const QDateTime when(QDate(2026, 5, 20), QTime(9, 30), QTimeZone::utc());
    defaults->setValue("flag", true);
    defaults->setValue("number", 42);
    defaults->setValue("date", when);
    defaults->setValue("list", QStringList{"a", "b"});
    defaults->setValue("dictionary", QVariantMap{{"k", 1.5}});
    defaults->synchronize();

    FileUserDefaults reopened(defaults->filePath());
    EXPECT_EQ(reopened.value("flag"), QVariant(true));
    EXPECT_EQ(reopened.value("number"), QVariant(42));
    EXPECT_EQ(reopened.value("date").toDateTime(), when);
    EXPECT_EQ(reopened.value("list").toStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(reopened.mapValue("dictionary").value("k"), QVariant(1.5));
    EXPECT_FALSE(reopened.contains("absent"));
}

TEST(UserDefaultsFile, unreadableContentStartsEmptyInsteadOfFailing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.plist");
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\xff\x00garbage", 9);
    garbage.close();
    FileUserDefaults store(path);
    EXPECT_FALSE(store.contains("UserInfo"));
    store.setValue("UserInfo", QVariantMap{{"UserPhone", "1"}});
    store.synchronize();
    FileUserDefaults reopened(path);
    EXPECT_EQ(reopened.mapValue("UserInfo").value("UserPhone").toString(), "1");
}

} // namespace
