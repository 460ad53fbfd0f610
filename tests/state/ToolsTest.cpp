/*
 * Tests the Tools helpers and the FileUserDefaults store that holds their data: hashing, the
 * session record, the recent-phone list, notice and advert lookups, type round trips and recovery
 * from unreadable files. Tools writes into the fixture's `defaults` store. The tests check results
 * through Tools, through that store, and through the raw bytes of its file. A file that cannot be
 * read must be renamed with a ".broken-" suffix. The store then starts empty, accepts new writes,
 * and a later reopen reads them back.
 */
#include "state/Tools.h"
#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QPoint>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

namespace {

// PlatformFixture supplies the `defaults` store and the `clock` that the tests below use.
class ToolsTest : public PlatformFixture {};

// The third case compares against QCryptographicHash over the UTF-8 bytes, so non-ASCII text must
// be hashed as UTF-8 for the results to match.
TEST(ToolsMd5, isLowerCaseHex) {
    EXPECT_EQ(Tools::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Tools::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Tools::md5("宝"),
              QString::fromLatin1(
                  QCryptographicHash::hash(QStringLiteral("宝").toUtf8(), QCryptographicHash::Md5)
                      .toHex()));
}

// Only a UserType of 1 counts as shopkeeper, and both the text "1" and the integer 1 pass. The
// values 0 and 2, and a missing key, all fail.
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
        // Each case builds a new record with the same phone, so only UserType changes between
        // cases. An invalid case value leaves the key out entirely, which tests an absent field
        // rather than a stored null.
        QVariantMap record{{"UserPhone", "13800000000"}};
        if (c.userType.isValid())
            record.insert("UserType", c.userType);
        Tools::setUserInfo(record);
        EXPECT_EQ(Tools::isShopkeeper(), c.shopkeeper) << c.name;
    }
}

// The password must be dropped from the stored record. It must not appear in the file either as
// UTF-16 or as plain bytes. The file must also give no access to group or others.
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
    // QDataStream writes a QString as UTF-16 big-endian, so a search for the bare ASCII bytes
    // alone would miss a stored password. The lambda encodes a text the same way the file holds
    // it.
    const auto inFileEncoding = [](const QString& text) {
        return QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    };
    ASSERT_TRUE(contents.contains(inFileEncoding("宝贝之家")));
    EXPECT_FALSE(contents.contains(inFileEncoding("secret")));
    EXPECT_FALSE(contents.contains("secret"));
    // Owner bits are masked out, so the result is an empty set only if all four group and other
    // read/write bits are clear.
    EXPECT_EQ(QFileInfo(defaults->filePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A second store on the same file sees the record: it was synchronised.
    FileUserDefaults reopened(defaults->filePath());
    EXPECT_EQ(reopened.mapValue("UserInfo").value("UserPhone").toString(), "13800000000");

    // Removing the record clears the phone derived from it as well, and the phone getter returns
    // an empty string rather than failing.
    Tools::removeUserInfo();
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_TRUE(Tools::getUserPhoneFromUserInfo().isEmpty());
}

// Each update moves the phone to the front and drops its earlier copy. For example, [B, A] plus A
// gives [A, B], then C gives [C, A, B], and C again leaves that order as it is.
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

// With nothing stored, the notice is an empty but non-null string and the advert is nullopt. Once
// the top-level "Notice" and "Advert" keys are set directly in the store, both getters return
// them.
TEST_F(ToolsTest, noticeAndAdvertDefaults) {
    EXPECT_FALSE(Tools::getNoticFromeUserInfo().isNull());
    EXPECT_TRUE(Tools::getNoticFromeUserInfo().isEmpty());
    EXPECT_FALSE(Tools::getAdvertFromeUserInfo().has_value());

    defaults->setValue("Notice", "本周会员日");
    defaults->setValue("Advert", QVariantMap{{"Picture", "http://x/a.png"}, {"Url", "http://x"}});
    EXPECT_EQ(Tools::getNoticFromeUserInfo(), "本周会员日");
    EXPECT_EQ(Tools::getAdvertFromeUserInfo()->value("Picture").toString(), "http://x/a.png");
}

// Only checks that an image was produced at all.
TEST(ToolsResources, defaultProductImageIsDrawn) {
    const QImage image = Tools::defaultProductImage();
    EXPECT_FALSE(image.isNull());
}

} // namespace

namespace {

// Each value must be accepted as a property-list value and must come back after a reopen both
// equal and of the same type. The list includes a null string, an invalid QVariant, a map holding
// nullptr, and date-times in UTC, at a fixed offset, in named zones, in local time and from the
// fixture clock.
TEST_F(ToolsTest, userDefaultsKeepPropertyListTypesAcrossReopening) {
    // Every kind of value the app stores, dates in each of the forms a clock can give.
    const QDate day(2026, 5, 20);
    const QVariant values[] = {
        true,
        42,
        Q_INT64_C(13800000000),
        1.5,
        QStringLiteral("宝贝之家"),
        QString(),
        QByteArray("\x00\xff", 2),
        QStringList{"a", "b"},
        QVariantList{1, "x", QVariantList{QVariantMap{{"k", 1.5}}}},
        QVariantMap{{"UserPhone", "13800000000"}, {"UserType", QVariant::fromValue(nullptr)}},
        QVariant(),
        QDateTime(day, QTime(9, 30), QTimeZone::utc()),
        QDateTime(day, QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600),
        QDateTime(day, QTime(9, 30), QTimeZone("Asia/Shanghai")),
        QDateTime(day, QTime(9, 30), QTimeZone(QByteArray("UTC+08:00"))),
        QDateTime(day, QTime(9, 30)),
        clock->localNow(),
        day,
        QTime(9, 30),
    };
    // Keys are "value0", "value1" and so on, one per array index, so a failure reports the index
    // that broke.
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_TRUE(FileUserDefaults::isPropertyListValue(values[i])) << i;
        defaults->setValue(QStringLiteral("value%1").arg(i), values[i]);
    }
    // The store is written out first so that the second store reads what the first one holds.
    defaults->synchronize();

    FileUserDefaults reopened(defaults->filePath());
    // An empty movedAsidePath shows that the reopened file parsed without being treated as
    // damaged.
    EXPECT_TRUE(reopened.movedAsidePath().isEmpty());
    for (size_t i = 0; i < std::size(values); ++i) {
        const QVariant read = reopened.value(QStringLiteral("value%1").arg(i));
        EXPECT_EQ(read, values[i]) << i << " " << values[i].typeName();
        // QVariant equality can hold across numeric types, so the type id is compared separately
        // to catch, for example, an int coming back as a wider integer.
        EXPECT_EQ(read.typeId(), values[i].typeId()) << i;
    }
    EXPECT_FALSE(reopened.contains("absent"));
}

// Dictionaries inside dictionaries, depth of them in all, the file's own included; 15 bytes
// a level, as in a crafted file seen in the field.
QByteArray nestedDictionaries(int depth) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version is pinned so the byte layout, and with it the 15-byte level size, stays fixed
    // whatever Qt version runs the test.
    out.setVersion(QDataStream::Qt_6_4);
    // Each level writes an entry count of 1, the key "k", the QVariantMap type id and a null flag
    // of 0, and the next map starts right after. That is 4 + 6 + 4 + 1 = 15 bytes; the final 4
    // bytes are the empty innermost count.
    for (int level = 1; level < depth; ++level)
        out << quint32(1) << QStringLiteral("k") << quint32(QMetaType::QVariantMap) << qint8(0);
    out << quint32(0);
    return bytes;
}

// Produces readable store content: one QVariantMap streamed with the same pinned version.
QByteArray streamed(const QVariantMap& map) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << map;
    return bytes;
}

// Each case writes raw content into a new temporary directory and opens a store on it. Damaged
// content must be renamed, left byte for byte as it was and kept private. The store must start
// empty, and a value saved afterwards must read back from a new file at the original path.
TEST_F(ToolsTest, unreadablePreferencesAreMovedAsideAndTheStoreStartsEmpty) {
    const QByteArray deep = nestedDictionaries(50000);
    // From the layout above, (50000 − 1) × 15 + 4 = 749989, which is 50000 × 15 − 11.
    ASSERT_EQ(deep.size(), 50000 * 15 - 11);
    QByteArray tooManyItems;
    {
        QDataStream out(&tooManyItems, QIODevice::WriteOnly);
        // The count of 0x7fffffff claims far more entries than the few bytes after it can hold,
        // and the case expects such a file to be moved aside.
        out << quint32(0x7fffffff) << QStringLiteral("k") << quint32(QMetaType::Int) << qint8(0)
            << qint32(1);
    }
    const QByteArray readable = streamed({{"UserInfo", QVariantMap{{"UserPhone", "1"}}}});
    const struct {
        const char* name;
        QByteArray content;
        bool movedAside;
    } cases[] = {
        {"50,000 nested dictionaries", deep, true},
        {"one level too deep", nestedDictionaries(FileUserDefaults::maxNesting + 1), true},
        {"as deep as allowed", nestedDictionaries(FileUserDefaults::maxNesting), false},
        {"over the size limit",
         streamed({{"Notice", QString(FileUserDefaults::maxFileBytes / 2, QChar('x'))}}), true},
        {"garbage", QByteArray("\xff\x00garbage", 9), true},
        {"a count the file cannot hold", tooManyItems, true},
        {"a type that is no property-list value",
         streamed({{"Advert", QUrl("http://127.0.0.1/a.png")}}), true},
        {"cut short", readable.left(readable.size() - 3), true},
        {"bytes after the dictionary", readable + "x", true},
        {"readable", readable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        // The expected aside name is the path plus a fixed suffix, so it depends on the time the
        // fixture's clock reports.
        const QString aside = path + ".broken-20260520-100000";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this scope, before the store opens the path.
            file.write(c.content);
        }
        {
            FileUserDefaults store(path);
            // The cases at exactly maxNesting levels and one level beyond show that the limit
            // counts the file's own dictionary and is inclusive. The half-size string of 'x'
            // becomes maxFileBytes bytes once encoded as UTF-16, which puts that file over the
            // limit.
            EXPECT_EQ(store.movedAsidePath(), c.movedAside ? aside : QString());
            EXPECT_EQ(QFileInfo::exists(aside), c.movedAside);
            // Readable content stops here, so the checks on the aside file and the fresh store
            // below apply only to moved-aside cases.
            if (!c.movedAside)
                continue;
            // Neither the top-level key of the readable content nor the nested key "k" may survive
            // the move.
            EXPECT_FALSE(store.contains("UserInfo"));
            EXPECT_FALSE(store.contains("k"));
            // Saving after a move aside creates a new file at the original path.
            store.setValue("UserInfo", QVariantMap{{"UserPhone", "2"}});
            store.synchronize();
        }
        QFile moved(aside);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), c.content) << "the damaged file is kept as it was";
        EXPECT_EQ(moved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
        FileUserDefaults reopened(path);
        // The new file must reopen cleanly and hold the value written after the move.
        EXPECT_TRUE(reopened.movedAsidePath().isEmpty());
        EXPECT_EQ(reopened.mapValue("UserInfo").value("UserPhone").toString(), "2");
    }
}

// setValue drops values the file could not read back: a QUrl, a list holding a QPoint, and nesting
// one level too deep. The loop wraps the empty map maxNesting − 2 times, so `deepest` has
// maxNesting − 1 maps, or maxNesting with the file's root, which is exactly the limit. Wrapping it
// in a list makes it too deep, so lists count as levels.
TEST_F(ToolsTest, valuesTheFileCouldNotReadBackAreRefused) {
    QVariant deepest = QVariantMap();
    for (int level = 2; level < FileUserDefaults::maxNesting; ++level)
        deepest = QVariantMap{{"k", deepest}};
    const QVariant tooDeep = QVariantList{deepest};
    const QVariant refused[] = {QUrl("http://127.0.0.1/a.png"), QVariantList{QPoint(1, 2)},
                                tooDeep};
    for (const QVariant& value : refused) {
        defaults->setValue("refused", value);
        // The same key is reused in every pass, so each check also shows that earlier refused
        // values never stored anything under it.
        EXPECT_FALSE(defaults->contains("refused")) << value.typeName();
    }
    defaults->setValue("deepest", deepest);
    defaults->synchronize();
    FileUserDefaults reopened(defaults->filePath());
    EXPECT_TRUE(reopened.movedAsidePath().isEmpty());
    EXPECT_EQ(reopened.value("deepest"), deepest);
}

// Runs without the fixture, on its own temporary file: a garbage file must leave the store empty
// and writable, and the value saved over it must read back.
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
