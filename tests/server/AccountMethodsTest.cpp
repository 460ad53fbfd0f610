// Login, the session record, password reset by SMS and the user's own settings.
#include "ServiceFixture.h"

#include "Database.h"
#include "Directory.h"
#include "PasswordHasher.h"
#include "VerificationCodes.h"

#include <QPasswordDigestor>

class AccountMethodsTest : public ServiceTest {
protected:
    // Sends the service's own parameter names, "phone" and "pwd"; the reply's Msg field holds the
    // result code, which the tests compare as a string.
    CallResult login(const QString& phone, const QString& password) {
        return call(QStringLiteral("UserLogin"),
                    {{QStringLiteral("phone"), phone}, {QStringLiteral("pwd"), password}});
    }
};
KOVIRA_ON_BOTH_BACKENDS(AccountMethodsTest);

// Each row is one login attempt, and its name goes to SCOPED_TRACE so a failure shows which row
// failed. The codes checked are "1" for success, "0" for an unknown phone, "-1" for a wrong or
// empty password, and "-2" for a disabled account given the right password.
TEST_P(AccountMethodsTest, UserLoginResultCodes) {
    const struct {
        const char* name;
        QString phone;
        QString password;
        const char* msg;
    } cases[] = {
        {"owner", owner, ownerPassword, "1"},
        {"clerk", clerk, clerkPassword, "1"},
        {"unknown account", unknownPhone, ownerPassword, "0"},
        {"wrong password", owner, QStringLiteral("owner-pass "), "-1"},
        {"empty password", owner, QString(), "-1"},
        {"disabled account, right password", disabledClerk, clerkPassword, "-2"},
        // The state of an account is not told to someone without its password.
        {"disabled account, wrong password", disabledClerk, ownerPassword, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected code is an ASCII literal, so fromLatin1 is enough to turn it into a
        // QString.
        EXPECT_EQ(login(c.phone, c.password).msg(), QString::fromLatin1(c.msg));
    }
}

// A wrong password still gives "-1" before activation, so only the right password activates the
// account. The first success answers "2" instead of "1". After that the account logs in normally
// as an owner ("1") of its own shop.
TEST_P(AccountMethodsTest, ProvisionedOwnerIsActivatedByTheFirstLoginThenLogsInNormally) {
    EXPECT_EQ(login(provisionedOwner, QStringLiteral("wrong")).msg(), QStringLiteral("-1"));
    EXPECT_EQ(login(provisionedOwner, QStringLiteral("first-pass")).msg(), QStringLiteral("2"));
    const CallResult second = login(provisionedOwner, QStringLiteral("first-pass"));
    EXPECT_EQ(second.msg(), QStringLiteral("1"));
    EXPECT_EQ(second.field(QStringLiteral("UserType")), QStringLiteral("1"));
    EXPECT_EQ(second.field(QStringLiteral("ShopName")), QStringLiteral("第二门店"));
}

// Customers "2" and IdotCount "60" count only the two recent credits, at 30 points per tin (2 × 30
// = 60). The 40-day-old credit is left out of both.
TEST_P(AccountMethodsTest, LoginAndUserInfoCarryTheSessionRecord) {
    // The clerk credited two tins this month, one last month.
    BrandAdmin brand = admin();
    // Times come from the fixture's clock, so they are relative to the service's idea of now, not
    // to the wall clock.
    brand.credit(newMilkCode(), member, clerk, clock->now().addDays(-1));
    brand.credit(newMilkCode(), member, clerk, clock->now().addSecs(-5));
    brand.credit(newMilkCode(), member, clerk, clock->now().addDays(-40));
    const CallResult reply = login(clerk, clerkPassword);
    ASSERT_EQ(reply.msg(), QStringLiteral("1"));
    // The whole map is compared, so any added, missing or renamed key fails this. The pay and bank
    // fields are expected to be present but empty.
    const QVariantMap expected = {
        {QStringLiteral("Msg"), QStringLiteral("1")},
        {QStringLiteral("UserPhone"), clerk},
        {QStringLiteral("UserType"), QStringLiteral("0")},
        {QStringLiteral("ShopName"), shopName},
        {QStringLiteral("ShopOwner"), QStringLiteral("王店长")},
        {QStringLiteral("ShopAddress"), QStringLiteral("杭州市滨江区江南大道1号")},
        {QStringLiteral("Customers"), QStringLiteral("2")},
        {QStringLiteral("PayCode"), QString()},
        {QStringLiteral("UserName"), QStringLiteral("李店员")},
        {QStringLiteral("BankName"), QString()},
        {QStringLiteral("BankAddress"), QString()},
        {QStringLiteral("IdotCount"), QStringLiteral("60")},
    };
    EXPECT_EQ(reply.map(), expected);
    // getUserInfo must give back the very record the login returned, Msg included.
    EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}}).map(),
              expected);
}

// Unlike UserLogin, getUserInfo needs no password, and it reports a disabled account as "-1"
// rather than "-2".
TEST_P(AccountMethodsTest, GetUserInfoResultCodes) {
    const struct {
        const char* name;
        QString phone;
        const char* msg;
    } cases[] = {
        {"active account", owner, "1"},
        {"disabled account", disabledClerk, "-1"},
        {"unknown account", unknownPhone, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), c.phone}}).msg(),
                  QString::fromLatin1(c.msg));
    }
}

// Reads the stored hashes directly through Directory, not through any service method.
TEST_P(AccountMethodsTest, PasswordsAreStoredHashedWithTheirOwnSalt) {
    QSqlDatabase& db = service->database().connection();
    const QString ownerHash = Directory::staffByPhone(db, owner)->passwordHash;
    const QString clerkHash = Directory::staffByPhone(db, disabledClerk)->passwordHash;
    // The plain password must not appear anywhere in the stored string.
    EXPECT_FALSE(ownerHash.contains(ownerPassword));
    // The stored string starts by naming its scheme; the weaker-hash test below writes the same
    // format by hand.
    EXPECT_TRUE(ownerHash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    // Same password, different salt.
    EXPECT_NE(Directory::staffByPhone(db, clerk)->passwordHash, clerkHash);
    // verify takes only the password and the stored string, so the salt and parameters must be
    // kept inside that string.
    EXPECT_TRUE(PasswordHasher::verify(ownerPassword, ownerHash));
}

TEST_P(AccountMethodsTest, PasswordResetBySmsCode) {
    const QVariantMap ask{{QStringLiteral("phone"), clerk}};
    ASSERT_EQ(call(QStringLiteral("getIdentifyingCode"), ask).msg(), QStringLiteral("1"));
    // The code is read from the SMS the fixture captured, not from any reply; it must be six
    // characters long.
    const QString code = lastSmsCode(clerk);
    ASSERT_EQ(code.size(), 6);
    // Every SMS is also echoed to the console, and that line must carry the same text as the last
    // captured message.
    EXPECT_TRUE(console.contains(
        QStringLiteral("SMS to %1: %2").arg(clerk, service->smsTo(clerk).constLast().text)));

    const auto reset = [&](const QString& phone, const QString& given, const QString& password) {
        return call(QStringLiteral("resetUserPwd"), {{QStringLiteral("phone"), phone},
                                                     {QStringLiteral("code"), given},
                                                     {QStringLiteral("newpwd"), password}})
            .msg();
    };
    // Chooses a wrong code that can never equal the real one.
    const QString wrong =
        code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // The result codes of resetUserPwd differ from those of login: unknown phone "-1", bad or
    // spent code "0", blank new password "-2".
    EXPECT_EQ(reset(unknownPhone, code, QStringLiteral("new-pass")), QStringLiteral("-1"));
    // A wrong code does not spend the real one, because the later calls with the real code still
    // get past the code check.
    EXPECT_EQ(reset(clerk, wrong, QStringLiteral("new-pass")), QStringLiteral("0"));
    // A password made only of spaces counts as blank. The code survives this rejection too, since
    // the next call succeeds with it.
    EXPECT_EQ(reset(clerk, code, QStringLiteral("   ")), QStringLiteral("-2"));
    // The new password is stored as given, spaces and all: the login below succeeds only with "
    // new pass " exactly.
    EXPECT_EQ(reset(clerk, code, QStringLiteral(" new pass ")), QStringLiteral("1"));
    // Spent.
    EXPECT_EQ(reset(clerk, code, QStringLiteral("other")), QStringLiteral("0"));
    // After the reset, the old password is refused.
    EXPECT_EQ(login(clerk, clerkPassword).msg(), QStringLiteral("-1"));
    EXPECT_EQ(login(clerk, QStringLiteral(" new pass ")).msg(), QStringLiteral("1"));
}

// 59 seconds after a code, a new request is refused with "0" and no second SMS is sent. One more
// second, 60 in all, lets the next code through.
TEST_P(AccountMethodsTest, IdentifyingCodeResultCodesAndTheMinuteBetweenCodes) {
    const auto ask = [&](const QString& phone) {
        return call(QStringLiteral("getIdentifyingCode"), {{QStringLiteral("phone"), phone}}).msg();
    };
    EXPECT_EQ(ask(unknownPhone), QStringLiteral("0"));
    EXPECT_EQ(ask(owner), QStringLiteral("1"));
    clock->advance(59 * 1000);
    EXPECT_EQ(ask(owner), QStringLiteral("0"));
    EXPECT_EQ(service->smsTo(owner).size(), 1);
    clock->advance(1000);
    EXPECT_EQ(ask(owner), QStringLiteral("1"));
    EXPECT_EQ(service->smsTo(owner).size(), 2);
}

TEST_P(AccountMethodsTest, ResetCodeExpiresAfterFiveMinutes) {
    ASSERT_EQ(call(QStringLiteral("getIdentifyingCode"), {{QStringLiteral("phone"), owner}}).msg(),
              QStringLiteral("1"));
    const QString code = lastSmsCode(owner);
    // Advancing by exactly validitySeconds already expires the code, so the limit is not
    // inclusive.
    clock->advance(VerificationCodes::validitySeconds * 1000);
    EXPECT_EQ(
        call(QStringLiteral("resetUserPwd"), {{QStringLiteral("phone"), owner},
                                              {QStringLiteral("code"), code},
                                              {QStringLiteral("newpwd"), QStringLiteral("x")}})
            .msg(),
        QStringLiteral("0"));
    // The failed reset left the owner's password as it was.
    EXPECT_EQ(login(owner, ownerPassword).msg(), QStringLiteral("1"));
}

// After allowedWrongTries wrong codes, even the right code gets "0", and the password stays
// unchanged.
TEST_P(AccountMethodsTest, FiveWrongTriesVoidTheCode) {
    ASSERT_EQ(call(QStringLiteral("getIdentifyingCode"), {{QStringLiteral("phone"), owner}}).msg(),
              QStringLiteral("1"));
    const QString code = lastSmsCode(owner);
    // Chooses a wrong code that can never equal the real one.
    const QString wrong =
        code == QStringLiteral("999999") ? QStringLiteral("999998") : QStringLiteral("999999");
    const auto reset = [&](const QString& given) {
        return call(QStringLiteral("resetUserPwd"),
                    {{QStringLiteral("phone"), owner},
                     {QStringLiteral("code"), given},
                     {QStringLiteral("newpwd"), QStringLiteral("x")}})
            .msg();
    };
    for (int i = 0; i < VerificationCodes::allowedWrongTries; ++i)
        EXPECT_EQ(reset(wrong), QStringLiteral("0"));
    EXPECT_EQ(reset(code), QStringLiteral("0"));
    EXPECT_EQ(login(owner, ownerPassword).msg(), QStringLiteral("1"));
}

// The field is called name_ because name holds the trace label. Here the unknown and disabled
// accounts both get "0"; updateInfo does not tell them apart, unlike the other methods.
TEST_P(AccountMethodsTest, UpdateInfoResultCodes) {
    const struct {
        const char* name;
        QString phone;
        QString name_;
        const char* msg;
    } cases[] = {
        {"new name", clerk, QStringLiteral("李娜"), "1"},
        {"blank name", clerk, QStringLiteral("  "), "0"},
        {"name too long", clerk, QString(33, u'长'), "0"},
        {"unknown account", unknownPhone, QStringLiteral("某人"), "0"},
        {"disabled account", disabledClerk, QStringLiteral("某人"), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // shopaddress is sent empty in every row; only the name is under test.
        EXPECT_EQ(call(QStringLiteral("updateInfo"), {{QStringLiteral("phone"), c.phone},
                                                      {QStringLiteral("name"), c.name_},
                                                      {QStringLiteral("shopaddress"), QString()}})
                      .msg(),
                  QString::fromLatin1(c.msg));
    }
    // Only the first row was accepted, so the clerk's name is the one from that row.
    EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}})
                  .field(QStringLiteral("UserName")),
              QStringLiteral("李娜"));
}

// Result codes of updatePwd: unknown phone "0", wrong old password "-1", empty new password "-2",
// success "1".
TEST_P(AccountMethodsTest, UpdatePwdResultCodes) {
    const auto change = [&](const QString& phone, const QString& old, const QString& next) {
        return call(QStringLiteral("updatePwd"), {{QStringLiteral("phone"), phone},
                                                  {QStringLiteral("oldpwd"), old},
                                                  {QStringLiteral("newpwd"), next}})
            .msg();
    };
    EXPECT_EQ(change(unknownPhone, ownerPassword, QStringLiteral("n")), QStringLiteral("0"));
    EXPECT_EQ(change(owner, QStringLiteral("guess"), QStringLiteral("n")), QStringLiteral("-1"));
    EXPECT_EQ(change(owner, ownerPassword, QStringLiteral("")), QStringLiteral("-2"));
    // A new password with non-ASCII characters and a space is accepted and works at the next
    // login.
    EXPECT_EQ(change(owner, ownerPassword, QStringLiteral("新密码 1")), QStringLiteral("1"));
    EXPECT_EQ(login(owner, ownerPassword).msg(), QStringLiteral("-1"));
    EXPECT_EQ(login(owner, QStringLiteral("新密码 1")).msg(), QStringLiteral("1"));
}

// The method name is spelled exactly as the service registers it. A clerk is refused "0" even with
// a valid address, and an address of only spaces is refused as well.
TEST_P(AccountMethodsTest, OnlyTheOwnerChangesTheShopAddress) {
    const auto change = [&](const QString& phone, const QString& address) {
        return call(QStringLiteral("updateShopadress"),
                    {{QStringLiteral("phone"), phone}, {QStringLiteral("address"), address}})
            .msg();
    };
    const QString address = QStringLiteral("浙江省杭州市西湖区文三路100号");
    EXPECT_EQ(change(clerk, address), QStringLiteral("0"));
    EXPECT_EQ(change(unknownPhone, address), QStringLiteral("0"));
    EXPECT_EQ(change(owner, QStringLiteral(" ")), QStringLiteral("0"));
    EXPECT_EQ(change(owner, address), QStringLiteral("1"));
    // The address is read back through the clerk's account, so it belongs to the shop and is
    // shared by its staff.
    EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}})
                  .field(QStringLiteral("ShopAddress")),
              address);
}

// Builds a stored hash by hand in the "pbkdf2-sha256$iterations$salt$key" form, with base64 salt
// and key and only 500 iterations, and writes it over the owner's hash.
TEST_P(AccountMethodsTest, WeakerHashesAreUpgradedAtTheNextLogin) {
    // A hash written with fewer iterations than the service uses now.
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    // The 32-byte key length matches the size of a SHA-256 output.
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, ownerPassword.toUtf8(), salt, 500, 32);
    const QString weak =
        QStringLiteral("pbkdf2-sha256$500$%1$%2")
            .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
    QSqlDatabase& db = service->database().connection();
    Sql::exec(db, QStringLiteral("UPDATE staff SET password_hash = ? WHERE phone = ?"),
              {weak, owner});
    // A login against the weak hash must still succeed, and it must rewrite the stored hash.
    EXPECT_EQ(login(owner, ownerPassword).msg(), QStringLiteral("1"));
    const QString upgraded = Directory::staffByPhone(db, owner)->passwordHash;
    EXPECT_NE(upgraded, weak);
    // needsRehash is false, so the rewritten hash meets the hasher's current parameters; the
    // second login then checks it against the same password.
    EXPECT_FALSE(service->hasher().needsRehash(upgraded));
    EXPECT_EQ(login(owner, ownerPassword).msg(), QStringLiteral("1"));
}
