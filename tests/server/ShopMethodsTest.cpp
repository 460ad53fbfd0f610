// The shop owner's clerks, everyone's payout accounts, and the shop's performance.
#include "ServiceFixture.h"

// Fixture with thin wrappers that turn each shop method's parameters into a call and keep only the
// part of the reply a test compares. The seeded accounts (owner, clerk, disabledClerk,
// unknownPhone) and the call helper come from ServiceTest.
class ShopMethodsTest : public ServiceTest {
protected:
    // Page number and page size are sent as text, exactly as given, so tests can also pass
    // non-numeric or zero values and see the service refuse them. The page size goes under the key
    // row and defaults to twenty.
    CallResult getClerk(const QString& phone, const QString& page,
                        const QString& rows = QStringLiteral("20")) {
        return call(QStringLiteral("getClerk"), {{QStringLiteral("phone"), phone},
                                                 {QStringLiteral("page"), page},
                                                 {QStringLiteral("row"), rows}});
    }
    // Reduces a getClerk reply to the UserPhone of each MyClerk entry, in reply order, so one list
    // comparison checks both membership and ordering. A reply without MyClerk, such as a refusal,
    // gives an empty list.
    QStringList clerkPhones(const CallResult& reply) {
        QStringList phones;
        for (const QVariant& item : reply.map().value(QStringLiteral("MyClerk")).toList())
            phones.append(item.toMap().value(QStringLiteral("UserPhone")).toString());
        return phones;
    }
    // Returns only the Msg text of the addClerk reply. The enabled flag defaults to the text 1, so
    // a case has to pass 0 explicitly to add a disabled clerk.
    QString addClerk(const QString& keeper, const QString& phone, const QString& pwd,
                     const QString& name, const QString& isUse = QStringLiteral("1")) {
        return call(QStringLiteral("addClerk"), {{QStringLiteral("keeperphone"), keeper},
                                                 {QStringLiteral("clerkphone"), phone},
                                                 {QStringLiteral("pwd"), pwd},
                                                 {QStringLiteral("name"), name},
                                                 {QStringLiteral("isuse"), isUse}})
            .msg();
    }
    // Every update also sends pwd as the text 379. That lets the update test check afterwards that
    // logging in with 379 still fails, which shows the edit leaves passwords alone.
    QString updateClerk(const QString& keeper, const QString& phone, const QString& name,
                        const QString& isUse) {
        return call(QStringLiteral("updateClerk"), {{QStringLiteral("keeperphone"), keeper},
                                                    {QStringLiteral("clerkphone"), phone},
                                                    {QStringLiteral("name"), name},
                                                    {QStringLiteral("pwd"), QStringLiteral("379")},
                                                    {QStringLiteral("isuse"), isUse}})
            .msg();
    }
    // Builds addPaycode and editPaycode parameters for a type 1 account with a fixed holder,
    // identity card, bank and address. Only the phone and account code vary; refusal tests
    // overwrite single keys to make one field invalid.
    QVariantMap account(const QString& phone, const QString& code) {
        return {{QStringLiteral("phone"), phone},
                {QStringLiteral("name"), QStringLiteral("王芳")},
                {QStringLiteral("card"), QStringLiteral("33010619880101123X")},
                {QStringLiteral("code"), code},
                {QStringLiteral("type"), QStringLiteral("1")},
                {QStringLiteral("bank"), QStringLiteral("中国工商银行")},
                {QStringLiteral("address"), QStringLiteral("浙江省 杭州市")}};
    }
    // Lists the user's payout accounts from getBankCode as codes in reply order, with a trailing
    // star on the one whose IsChoose is 1. For example, two accounts with the first as the default
    // read {first*, second}, and a user with none gives an empty list.
    QStringList accounts(const QString& phone) {
        QStringList list;
        for (const QVariant& item :
             call(QStringLiteral("getBankCode"), {{QStringLiteral("phone"), phone}})
                 .map()
                 .value(QStringLiteral("BankCode"))
                 .toList()) {
            const QVariantMap map = item.toMap();
            list.append(map.value(QStringLiteral("BankCode")).toString() +
                        (map.value(QStringLiteral("IsChoose")).toString() == QLatin1String("1")
                             ? QStringLiteral("*")
                             : QString()));
        }
        return list;
    }
    // Calls a ranking method, integralOrder or getNewVips, with start and end empty by default.
    // The tests below show the service reads an empty range as the current month. The whole reply
    // map is returned, Msg included.
    QVariantMap performance(const QString& method, const QString& phone,
                            const QString& start = QString(), const QString& end = QString()) {
        return call(method, {{QStringLiteral("phone"), phone},
                             {QStringLiteral("starttime"), start},
                             {QStringLiteral("endtime"), end}})
            .map();
    }
};
KOVIRA_ON_BOTH_BACKENDS(ShopMethodsTest);

// Three new clerks join the three seeded accounts, making six. With four rows per page, page 1
// holds four, page 2 holds the remaining two and page 3 is empty. The order puts the owner first,
// then the seeded clerks, then the new ones by number.
TEST_P(ShopMethodsTest, GetClerkPagesThroughTheShopsAccountsOwnerFirst) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(addClerk(owner, QStringLiteral("1350000000%1").arg(i), QStringLiteral("p"),
                           QStringLiteral("店员%1").arg(i)),
                  QStringLiteral("1"));
    const CallResult first = getClerk(owner, QStringLiteral("1"), QStringLiteral("4"));
    EXPECT_EQ(first.msg(), QStringLiteral("1"));
    EXPECT_EQ(clerkPhones(first),
              (QStringList{owner, clerk, disabledClerk, QStringLiteral("13500000000")}));
    // An entry carries exactly these four fields; the owner's UserType is 1.
    const QVariantMap ownerEntry = first.map().value(QStringLiteral("MyClerk")).toList()[0].toMap();
    EXPECT_EQ(ownerEntry, (QVariantMap{{QStringLiteral("UserName"), QStringLiteral("王店长")},
                                       {QStringLiteral("UserPhone"), owner},
                                       {QStringLiteral("UserType"), QStringLiteral("1")},
                                       {QStringLiteral("IsUse"), QStringLiteral("1")}}));
    // Index 2 is disabledClerk in the order checked above, and its IsUse comes back as the text 0.
    EXPECT_EQ(first.map()
                  .value(QStringLiteral("MyClerk"))
                  .toList()[2]
                  .toMap()
                  .value(QStringLiteral("IsUse")),
              QStringLiteral("0"));
    EXPECT_EQ(clerkPhones(getClerk(owner, QStringLiteral("2"), QStringLiteral("4"))),
              (QStringList{QStringLiteral("13500000001"), QStringLiteral("13500000002")}));
    EXPECT_TRUE(clerkPhones(getClerk(owner, QStringLiteral("3"), QStringLiteral("4"))).isEmpty());
    // Clerks manage no accounts.
    const CallResult fromClerk = getClerk(clerk, QStringLiteral("1"));
    EXPECT_EQ(fromClerk.msg(), QStringLiteral("0"));
    EXPECT_TRUE(clerkPhones(fromClerk).isEmpty());
    // Paging parameters that are not numbers are a client error.
    EXPECT_EQ(getClerk(owner, QStringLiteral("first")).outcome, CallResult::Outcome::Fault);
    // A page size of zero is treated like a non-number: it gives a fault rather than an empty
    // page.
    EXPECT_EQ(getClerk(owner, QStringLiteral("1"), QStringLiteral("0")).outcome,
              CallResult::Outcome::Fault);
}

// The cases run in order, and the only success is the last one, so fresh stays unused until then.
// Each refusal therefore tests one rule at a time. The codes are: 0 when the keeper is not an
// owner, -1 when the number already has an account in any shop, -2 for a number that is not a
// mobile number, -3 for a blank password or name, -4 for an unreadable enabled flag, and 1 on
// success.
TEST_P(ShopMethodsTest, AddClerkResultCodes) {
    const QString fresh = QStringLiteral("13512345678");
    // name already holds the trace label, so the clerk's name travels as name_.
    const struct {
        const char* name;
        QString keeper, phone, pwd, name_, isUse;
        const char* msg;
    } cases[] = {
        {"a clerk adding", clerk, fresh, QStringLiteral("p"), QStringLiteral("新人"),
         QStringLiteral("1"), "0"},
        {"unknown keeper", unknownPhone, fresh, QStringLiteral("p"), QStringLiteral("新人"),
         QStringLiteral("1"), "0"},
        {"number already has an account", owner, clerk, QStringLiteral("p"), QStringLiteral("新人"),
         QStringLiteral("1"), "-1"},
        {"another shop's account", owner, otherShopOwner, QStringLiteral("p"),
         QStringLiteral("新人"), QStringLiteral("1"), "-1"},
        {"not a mobile number", owner, QStringLiteral("1351234567"), QStringLiteral("p"),
         QStringLiteral("新人"), QStringLiteral("1"), "-2"},
        {"blank password", owner, fresh, QStringLiteral(" "), QStringLiteral("新人"),
         QStringLiteral("1"), "-3"},
        {"blank name", owner, fresh, QStringLiteral("p"), QStringLiteral(""), QStringLiteral("1"),
         "-3"},
        {"bad enabled flag", owner, fresh, QStringLiteral("p"), QStringLiteral("新人"),
         QStringLiteral("yes"), "-4"},
        {"added disabled", owner, fresh, QStringLiteral("p w"), QStringLiteral("新人"),
         QStringLiteral("0"), "1"},
    };
    for (const auto& c : cases) {
        // Labels any failing expectation with the case name, since every case shares one EXPECT
        // line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addClerk(c.keeper, c.phone, c.pwd, c.name_, c.isUse), QString::fromLatin1(c.msg));
    }
    // The clerk was added with flag 0. The login gives -2, not the -1 that a wrong password gets
    // in the update test, so the password with its inner space matched and only the disabled state
    // refused the login.
    EXPECT_EQ(call(QStringLiteral("UserLogin"), {{QStringLiteral("phone"), fresh},
                                                 {QStringLiteral("pwd"), QStringLiteral("p w")}})
                  .msg(),
              QStringLiteral("-2"));
}

// The cases run in order and change shared accounts: clerk is disabled, disabledClerk is enabled
// and renamed, and the owner is renamed. The owner's attempt to disable its own account is still
// answered 1; the logins below show what actually changed.
TEST_P(ShopMethodsTest, UpdateClerkChangesNameAndStateButNeverThePassword) {
    const struct {
        const char* name;
        QString keeper, phone, name_, isUse;
        const char* msg;
    } cases[] = {
        {"a clerk editing", clerk, clerk, QStringLiteral("x"), QStringLiteral("1"), "0"},
        {"another shop's account", owner, otherShopOwner, QStringLiteral("x"), QStringLiteral("0"),
         "-1"},
        {"unknown account", owner, unknownPhone, QStringLiteral("x"), QStringLiteral("0"), "-1"},
        {"blank name", owner, clerk, QStringLiteral(" "), QStringLiteral("0"), "-3"},
        {"bad flag", owner, clerk, QStringLiteral("李店员"), QStringLiteral("2"), "-4"},
        {"disable the clerk", owner, clerk, QStringLiteral("李店员"), QStringLiteral("0"), "1"},
        {"enable the other", owner, disabledClerk, QStringLiteral("赵启用"), QStringLiteral("1"),
         "1"},
        {"owner renames and tries to disable the own account", owner, owner, QStringLiteral("王芳"),
         QStringLiteral("0"), "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(updateClerk(c.keeper, c.phone, c.name_, c.isUse), QString::fromLatin1(c.msg));
    }
    const auto login = [&](const QString& phone, const QString& password) {
        return call(QStringLiteral("UserLogin"),
                    {{QStringLiteral("phone"), phone}, {QStringLiteral("pwd"), password}});
    };
    // clerk was disabled by the cases above, so its correct password now yields -2.
    EXPECT_EQ(login(clerk, clerkPassword).msg(), QStringLiteral("-2"));
    // disabledClerk was enabled above and logs in with the same seeded clerkPassword; its UserName
    // shows the rename.
    EXPECT_EQ(login(disabledClerk, clerkPassword).field(QStringLiteral("UserName")),
              QStringLiteral("赵启用"));
    // The form's placeholder "379" did not become anybody's password.
    EXPECT_EQ(login(disabledClerk, QStringLiteral("379")).msg(), QStringLiteral("-1"));
    // The owner's own disable request was answered 1, yet the login still succeeds with the new
    // name. So for the owner the rename is applied and the disable is not.
    const CallResult ownerLogin = login(owner, ownerPassword);
    EXPECT_EQ(ownerLogin.msg(), QStringLiteral("1"));
    EXPECT_EQ(ownerLogin.field(QStringLiteral("UserName")), QStringLiteral("王芳"));
}

// Follows one clerk's payout accounts from start to finish. The first account added becomes the
// default, editPaycode changes the bank and address of an existing code, updatePaycode moves the
// default, deletePaycode removes accounts, and getUserInfo reports whichever account is currently
// the default.
TEST_P(ShopMethodsTest, PayoutAccountsAddEditDefaultAndDelete) {
    const QVariantMap first = account(clerk, QStringLiteral("6222021202041234567"));
    const QVariantMap second = account(clerk, QStringLiteral("6228480402564890018"));
    EXPECT_EQ(call(QStringLiteral("addPaycode"), first).msg(), QStringLiteral("1"));
    EXPECT_EQ(call(QStringLiteral("addPaycode"), second).msg(), QStringLiteral("1"));
    // The first account became the default.
    EXPECT_EQ(accounts(clerk), (QStringList{QStringLiteral("6222021202041234567*"),
                                            QStringLiteral("6228480402564890018")}));
    // getUserInfo shows the default account's code as PayCode.
    EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}})
                  .field(QStringLiteral("PayCode")),
              QStringLiteral("6222021202041234567"));

    // edited keeps the second account's code. editPaycode finds the account by that code; an
    // unknown code gets -1 in the refusal test. Only the bank and address differ.
    QVariantMap edited = second;
    edited[QStringLiteral("bank")] = QStringLiteral("中国农业银行");
    edited[QStringLiteral("address")] = QStringLiteral("江苏省 南京市");
    EXPECT_EQ(call(QStringLiteral("editPaycode"), edited).msg(), QStringLiteral("1"));
    // updatePaycode takes the account code under the key paycode, not code.
    EXPECT_EQ(call(QStringLiteral("updatePaycode"),
                   {{QStringLiteral("phone"), clerk},
                    {QStringLiteral("paycode"), QStringLiteral("6228480402564890018")}})
                  .msg(),
              QStringLiteral("1"));
    EXPECT_EQ(accounts(clerk), (QStringList{QStringLiteral("6222021202041234567"),
                                            QStringLiteral("6228480402564890018*")}));
    // After the move, BankName and BankAddress follow the new default and carry the values from
    // the edit.
    const CallResult info = call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}});
    EXPECT_EQ(info.field(QStringLiteral("PayCode")), QStringLiteral("6228480402564890018"));
    EXPECT_EQ(info.field(QStringLiteral("BankName")), QStringLiteral("中国农业银行"));
    EXPECT_EQ(info.field(QStringLiteral("BankAddress")), QStringLiteral("江苏省 南京市"));

    const auto remove = [&](const QString& phone, const QString& code) {
        return call(QStringLiteral("deletePaycode"),
                    {{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}})
            .msg();
    };
    // The deletePaycode refusals are: 0 for an unknown user, -1 for a code the user does not hold
    // (even if another user holds it), and -2 for the user's current default.
    EXPECT_EQ(remove(unknownPhone, QStringLiteral("6222021202041234567")), QStringLiteral("0"));
    EXPECT_EQ(remove(clerk, QStringLiteral("0000")), QStringLiteral("-1"));
    EXPECT_EQ(remove(owner, QStringLiteral("6222021202041234567")),
              QStringLiteral("-1")); // not the owner's
    EXPECT_EQ(remove(clerk, QStringLiteral("6228480402564890018")),
              QStringLiteral("-2")); // the default
    // Deleting the non-default account leaves the default as the user's only account.
    EXPECT_EQ(remove(clerk, QStringLiteral("6222021202041234567")), QStringLiteral("1"));
    // The default can be deleted once it is the last account. getUserInfo then reports an empty
    // PayCode.
    EXPECT_EQ(remove(clerk, QStringLiteral("6228480402564890018")),
              QStringLiteral("1")); // the last one
    EXPECT_TRUE(accounts(clerk).isEmpty());
    EXPECT_EQ(call(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), clerk}})
                  .field(QStringLiteral("PayCode")),
              QString());
}

// The owner gets one account first so the duplicate case has something to collide with. Every
// other addPaycode case uses a second code and breaks a single field.
TEST_P(ShopMethodsTest, PayoutAccountRefusals) {
    const QString code = QStringLiteral("6222021202041234567");
    ASSERT_EQ(call(QStringLiteral("addPaycode"), account(owner, code)).msg(), QStringLiteral("1"));
    // Starts from a valid request for the second code and overwrites one key, so each case differs
    // from an accepted request in exactly that field.
    const auto with = [&](const QString& key, const QString& value) {
        QVariantMap params = account(owner, QStringLiteral("6228480402564890018"));
        params[key] = value;
        return params;
    };
    const struct {
        const char* name;
        const char* method;
        QVariantMap params;
        const char* msg;
    } cases[] = {
        {"unknown user", "addPaycode", account(unknownPhone, code), "0"},
        {"same number twice", "addPaycode", account(owner, code), "-1"},
        {"identity card of 16 digits", "addPaycode",
         with(QStringLiteral("card"), QStringLiteral("3301061988010112")), "-2"},
        {"no bank", "addPaycode", with(QStringLiteral("bank"), QStringLiteral(" ")), "-2"},
        {"no province and city", "addPaycode", with(QStringLiteral("address"), QString()), "-2"},
        {"no account number", "addPaycode", with(QStringLiteral("code"), QString()), "-2"},
        {"unknown kind", "addPaycode", with(QStringLiteral("type"), QStringLiteral("3")), "-3"},
        {"edit of an unknown account", "editPaycode", account(owner, QStringLiteral("1111")), "-1"},
        {"edit by an unknown user", "editPaycode", account(unknownPhone, code), "0"},
        {"default of an unknown account",
         "updatePaycode",
         {{QStringLiteral("phone"), owner}, {QStringLiteral("paycode"), QStringLiteral("1111")}},
         "-1"},
        {"default by an unknown user",
         "updatePaycode",
         {{QStringLiteral("phone"), unknownPhone}, {QStringLiteral("paycode"), code}},
         "0"},
    };
    // No case here expects 1, so the owner still holds just the one account when the type 2 add
    // below runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(QString::fromLatin1(c.method), c.params).msg(), QString::fromLatin1(c.msg));
    }
    // An Alipay account needs only the holder's name and the account.
    QVariantMap alipay = with(QStringLiteral("type"), QStringLiteral("2"));
    // A type 2 account is accepted with card, bank and address all empty. The type 1 cases above
    // refuse any one of those fields being blank with -2.
    alipay[QStringLiteral("code")] = QStringLiteral("wangfang@example.com");
    alipay[QStringLiteral("card")] = QString();
    alipay[QStringLiteral("bank")] = QString();
    alipay[QStringLiteral("address")] = QString();
    EXPECT_EQ(call(QStringLiteral("addPaycode"), alipay).msg(), QStringLiteral("1"));
    // The newest account is last in the getBankCode list. The service fills in its BankName
    // itself, and the account is not made default because the owner already has one.
    const QVariantMap stored =
        call(QStringLiteral("getBankCode"), {{QStringLiteral("phone"), owner}})
            .map()
            .value(QStringLiteral("BankCode"))
            .toList()
            .constLast()
            .toMap();
    EXPECT_EQ(stored.value(QStringLiteral("BankType")).toString(), QStringLiteral("2"));
    EXPECT_EQ(stored.value(QStringLiteral("BankName")).toString(), QStringLiteral("支付宝"));
    EXPECT_EQ(stored.value(QStringLiteral("IsChoose")).toString(), QStringLiteral("0"));
}

// The product totals give each item's points: three tins make 90, so a tin is worth 30; one tin
// plus two wipes make 40, so a wipe is worth 5. The five tins in the earlier month make 150.
TEST_P(ShopMethodsTest, IntegralOrderRanksTheShopsAccountsInTheRange) {
    // This month: clerk 3 tins (90), owner 1 tin and 2 wipes (40); last month the disabled
    // clerk sold 5 tins.
    BrandAdmin brand = admin();
    // Credits are dated two days before the fixture clock, which the default range is expected to
    // include.
    const QDateTime thisMonth = clock->now().addDays(-2);
    for (int i = 0; i < 3; ++i)
        brand.credit(newMilkCode(), member, clerk, thisMonth);
    brand.credit(newMilkCode(), member, owner, thisMonth);
    brand.credit(newWipesCode(), member, owner, thisMonth);
    brand.credit(newWipesCode(), member, owner, thisMonth);
    // These credits fall in an earlier month, outside the default range but inside the explicit
    // range queried below.
    for (int i = 0; i < 5; ++i)
        brand.credit(newMilkCode(), member, disabledClerk,
                     QDateTime(QDate(2026, 4, 15), QTime(9, 0), clock->timeZone()));

    // Flattens each OrderResult entry to rank, name, user type, points, and its products as name x
    // amount. A marker is added when the entry has no ProList key at all, so a missing list can be
    // told apart from an empty one.
    const auto summary = [](const QVariantMap& reply) {
        QStringList rows;
        for (const QVariant& item : reply.value(QStringLiteral("OrderResult")).toList()) {
            const QVariantMap entry = item.toMap();
            QStringList products;
            for (const QVariant& line : entry.value(QStringLiteral("ProList")).toList())
                products << line.toMap().value(QStringLiteral("ProName")).toString() + u'x' +
                                line.toMap().value(QStringLiteral("Amount")).toString();
            rows << QStringLiteral("%1 %2 %3 %4 [%5]%6")
                        .arg(entry.value(QStringLiteral("Order")).toString(),
                             entry.value(QStringLiteral("UserName")).toString(),
                             entry.value(QStringLiteral("UserType")).toString(),
                             entry.value(QStringLiteral("Idot")).toString(), products.join(u','),
                             entry.contains(QStringLiteral("ProList"))
                                 ? QString()
                                 : QStringLiteral(" no list"));
        }
        return rows;
    };
    // Default range: the current month; the disabled clerk without points is left out.
    EXPECT_EQ(summary(performance(QStringLiteral("integralOrder"), clerk)),
              (QStringList{QStringLiteral("1 李店员 0 90 [婴儿配方奶粉 900gx3]"),
                           QStringLiteral("2 王店长 1 40 [婴儿手口湿巾x2,婴儿配方奶粉 900gx1]")}));
    // In an explicit range, accounts without points still appear, with rank 0 and no ProList. In
    // the default range above, the zero-point disabled clerk is left out instead.
    EXPECT_EQ(summary(performance(QStringLiteral("integralOrder"), owner,
                                  QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"))),
              (QStringList{QStringLiteral("1 赵停用 0 150 [婴儿配方奶粉 900gx5]"),
                           QStringLiteral("0 王店长 1 0 [] no list"),
                           QStringLiteral("0 李店员 0 0 [] no list")}));
    // Ties share a rank: ten more wipes bring the owner level with the clerk.
    for (int i = 0; i < 10; ++i)
        brand.credit(newWipesCode(), member, owner, thisMonth);
    // The owner now has 40 + 10 × 5 = 90, the same as the clerk. Both get rank 1 and the owner is
    // listed first; only the rest of the entry after the points may vary.
    const QStringList tied = summary(performance(QStringLiteral("integralOrder"), owner));
    ASSERT_EQ(tied.size(), 2);
    EXPECT_TRUE(tied[0].startsWith(QStringLiteral("1 王店长 1 90"))) << tied[0].toStdString();
    EXPECT_TRUE(tied[1].startsWith(QStringLiteral("1 李店员 0 90"))) << tied[1].toStdString();
    // An unknown phone is refused with Msg 0.
    EXPECT_EQ(performance(QStringLiteral("integralOrder"), unknownPhone)
                  .value(QStringLiteral("Msg"))
                  .toString(),
              QStringLiteral("0"));
}

// Registrations are dated three days before the fixture clock. clerk registers two members and
// owner one, and the ranking reads these back as 2 and 1. ShopVips counts all of the shop's
// registrations in the range.
TEST_P(ShopMethodsTest, GetNewVipsCountsRegistrationsPerAccount) {
    BrandAdmin brand = admin();
    const QDateTime thisMonth = clock->now().addDays(-3);
    brand.addMember({QStringLiteral("13711111111"), QString(), QString(), QStringLiteral("x"),
                     shopId, clerk, thisMonth, false});
    brand.addMember({QStringLiteral("13711111112"), QString(), QString(), QStringLiteral("x"),
                     shopId, clerk, thisMonth, false});
    brand.addMember({QStringLiteral("13711111113"), QString(), QString(), QStringLiteral("x"),
                     shopId, owner, thisMonth, false});
    const QVariantMap reply = performance(QStringLiteral("getNewVips"), owner);
    EXPECT_EQ(reply.value(QStringLiteral("ShopVips")).toString(), QStringLiteral("3"));
    QStringList rows;
    for (const QVariant& item : reply.value(QStringLiteral("NewVips")).toList()) {
        const QVariantMap entry = item.toMap();
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(entry.value(QStringLiteral("Order")).toString(),
                         entry.value(QStringLiteral("UserName")).toString(),
                         entry.value(QStringLiteral("UserType")).toString(),
                         entry.value(QStringLiteral("Vips")).toString());
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 李店员 0 2"), QStringLiteral("2 王店长 1 1")}));
    // The seeded members joined 100 days ago.
    EXPECT_EQ(performance(QStringLiteral("getNewVips"), owner, QStringLiteral("2026-02-01"),
                          QStringLiteral("2026-02-28"))
                  .value(QStringLiteral("ShopVips"))
                  .toString(),
              QStringLiteral("2"));
    // An unknown phone gets Msg 0 and no NewVips key at all, not an empty list.
    const QVariantMap unknown = performance(QStringLiteral("getNewVips"), unknownPhone);
    EXPECT_EQ(unknown.value(QStringLiteral("Msg")).toString(), QStringLiteral("0"));
    EXPECT_FALSE(unknown.contains(QStringLiteral("NewVips")));
}
