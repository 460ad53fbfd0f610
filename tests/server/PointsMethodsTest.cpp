// The points desk: checking codes, members, crediting, registration and profiles.
#include "ServiceFixture.h"

#include "Database.h"
#include "Directory.h"
#include "PasswordHasher.h"

class PointsMethodsTest : public ServiceTest {
protected:
    // integral asks as the clerk unless another staff phone is given; procode is one
    // comma-separated string of codes.
    CallResult integral(const QString& memberPhone, const QString& procode,
                        const QString& staff = clerk) {
        return call(QStringLiteral("Integral"), {{QStringLiteral("userphone"), staff},
                                                 {QStringLiteral("phone"), memberPhone},
                                                 {QStringLiteral("procode"), procode}});
    }
    CallResult scan(const QString& code) {
        return call(QStringLiteral("getScanResult"), {{QStringLiteral("code"), code}});
    }
};
KOVIRA_ON_BOTH_BACKENDS(PointsMethodsTest);

// Result codes: 1 for a code not yet used, matched after trimming and ignoring case; -1 for one
// already credited or exchanged; 0 for an unknown or empty code.
TEST_P(PointsMethodsTest, GetScanResultResultCodes) {
    const QString unused = newMilkCode();
    const QString credited = newMilkCode();
    const QString exchanged = newWipesCode();
    givePoints(member, 4);
    admin().credit(credited, member, clerk, clock->now());
    // The wipes code is given away in an exchange rather than credited, and it still reads as
    // used.
    admin().exchangeGoods({exchanged}, member, clerk, clock->now());
    const struct {
        const char* name;
        QString code;
        const char* msg;
    } cases[] = {
        {"unused code", unused, "1"},
        {"typed in lower case with blanks", QStringLiteral("  %1 ").arg(unused.toLower()), "1"},
        {"credited code", credited, "-1"},
        {"code of a unit given away", exchanged, "-1"},
        {"unknown code", QStringLiteral("KMNOSUCHCODE"), "0"},
        {"empty code", QString(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(c.code).msg(), QString::fromLatin1(c.msg));
    }
}

// The lower-case scan comes back with the code as created, and the picture is served by the
// service itself, since fetching its path gives 200.
TEST_P(PointsMethodsTest, CheckedCodeCarriesTheProductAndItsPicture) {
    const QString code = newMilkCode();
    const CallResult reply = scan(code.toLower());
    EXPECT_EQ(reply.field(QStringLiteral("BarCode")), code);
    EXPECT_EQ(reply.field(QStringLiteral("ProName")), QStringLiteral("婴儿配方奶粉 900g"));
    const QString picture = reply.field(QStringLiteral("Picture"));
    EXPECT_EQ(picture,
              QStringLiteral("http://127.0.0.1:%1/images/milk-powder.png").arg(service->port()));
    EXPECT_EQ(get(QUrl(picture).path()).status, 200);
}

// A frozen member still counts as a member; an account that is disabled or unknown gets -1
// whatever phone it asks about.
TEST_P(PointsMethodsTest, CheckVipResultCodes) {
    const struct {
        const char* name;
        QString staff;
        QString phone;
        const char* msg;
    } cases[] = {
        {"member", clerk, member, "1"},
        {"frozen member", clerk, frozenMember, "1"},
        {"not a member", clerk, unknownPhone, "0"},
        {"disabled account asking", disabledClerk, member, "-1"},
        {"unknown account asking", unknownPhone, member, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(QStringLiteral("checkVip"),
                       {{QStringLiteral("userphone"), c.staff}, {QStringLiteral("phone"), c.phone}})
                      .msg(),
                  QString::fromLatin1(c.msg));
    }
}

TEST_P(PointsMethodsTest, IntegralCreditsValidCodesAndReportsUsedAndInvalidOnes) {
    const QString milk = newMilkCode();
    const QString wipes = newWipesCode();
    const QString used = newMilkCode();
    admin().credit(used, frozenMember, owner, clock->now().addDays(-3));
    // Entries: a new milk code, a code already credited to another member, an unknown code, a
    // wipes code and the first milk code again. Milk earns 30 and wipes 5, 35 in all; the repeated
    // milk code is already used by the time it is reached.
    const QString procode =
        QStringList{milk, used, QStringLiteral("KMBOGUS00000"), wipes, milk}.join(u',');
    const CallResult reply = integral(member, procode);
    ASSERT_EQ(reply.msg(), QStringLiteral("1"));
    const QVariantMap result = reply.map().value(QStringLiteral("Integral")).toMap();
    // Idot is what this call earned, IdotCount the total and IdotSure what is available; the
    // member starts this test with no points, so all three are 35.
    EXPECT_EQ(result.value(QStringLiteral("Idot")).toString(), QStringLiteral("35"));
    EXPECT_EQ(result.value(QStringLiteral("IdotCount")).toString(), QStringLiteral("35"));
    EXPECT_EQ(result.value(QStringLiteral("IdotSure")).toString(), QStringLiteral("35"));
    // Listed once per offending entry, the repeated code included.
    EXPECT_EQ(result.value(QStringLiteral("IntegralCode")).toString(),
              QStringList({used, milk}).join(u','));
    EXPECT_EQ(result.value(QStringLiteral("ErrorCode")).toString(), QStringLiteral("KMBOGUS00000"));
    EXPECT_EQ(result.value(QStringLiteral("IsVip")).toString(), QStringLiteral("1"));
    // ProList has one entry per product credited, with the points it earned as NeedIdot.
    const QVariantList products = result.value(QStringLiteral("ProList")).toList();
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].toMap(),
              (QVariantMap{{QStringLiteral("ProName"), QStringLiteral("婴儿配方奶粉 900g")},
                           {QStringLiteral("NeedIdot"), QStringLiteral("30")}}));
    EXPECT_EQ(products[1].toMap().value(QStringLiteral("NeedIdot")).toString(),
              QStringLiteral("5"));
    EXPECT_EQ(balanceOf(member), 35);
    // Crediting the same codes again earns nothing.
    const QVariantMap again =
        integral(member, procode).map().value(QStringLiteral("Integral")).toMap();
    // Every code in the second call is already used, so nothing is earned and the balance stays
    // 35.
    EXPECT_EQ(again.value(QStringLiteral("Idot")).toString(), QStringLiteral("0"));
    EXPECT_EQ(balanceOf(member), 35);
}

// Result codes: 0 when the phone is not a member, -1 for a disabled account, -2 when the list
// holds only blanks and commas, -3 for 201 entries, one over the limit, counted even though every
// entry is the same code.
TEST_P(PointsMethodsTest, IntegralRefusals) {
    const QString code = newMilkCode();
    const struct {
        const char* name;
        QString staff;
        QString member;
        QString procode;
        const char* msg;
        QString markWord;
    } cases[] = {
        {"not a member", clerk, unknownPhone, code, "0",
         QStringLiteral("该手机号还未注册为禾悦妈妈会员。")},
        {"disabled account", disabledClerk, member, code, "-1",
         QStringLiteral("门店账号不存在或已停用")},
        {"no codes", clerk, member, QStringLiteral(" , ,"), "-2",
         QStringLiteral("请扫描或添加积分码")},
        {"too many codes", clerk, member, QStringList(201, code).join(u','), "-3",
         QStringLiteral("一次最多提交200个积分码")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult reply = integral(c.member, c.procode, c.staff);
        EXPECT_EQ(reply.msg(), QString::fromLatin1(c.msg));
        EXPECT_EQ(reply.field(QStringLiteral("MarkWord")), c.markWord);
    }
    // The code still scans as unused, so no refused call credited it.
    EXPECT_EQ(scan(code).msg(), QStringLiteral("1"));
}

// IsVip reads 0 until updateVipInfo stores a birthday and a name, with an empty password, and 1
// after that; each check uses a new code so the crediting itself succeeds.
TEST_P(PointsMethodsTest, IsVipFollowsTheMembersProfile) {
    admin().addMember({QStringLiteral("13700000009"), QString(), QString(), QStringLiteral("x"),
                       shopId, clerk, clock->now(), false});
    const auto isVip = [&](const QString& phone) {
        return integral(phone, newMilkCode())
            .map()
            .value(QStringLiteral("Integral"))
            .toMap()
            .value(QStringLiteral("IsVip"))
            .toString();
    };
    EXPECT_EQ(isVip(QStringLiteral("13700000009")), QStringLiteral("0"));
    ASSERT_EQ(call(QStringLiteral("updateVipInfo"),
                   {{QStringLiteral("phone"), QStringLiteral("13700000009")},
                    {QStringLiteral("birthday"), QStringLiteral("2026-01-02")},
                    {QStringLiteral("pwd"), QString()},
                    {QStringLiteral("name"), QStringLiteral("新妈妈")}})
                  .msg(),
              QStringLiteral("1"));
    EXPECT_EQ(isVip(QStringLiteral("13700000009")), QStringLiteral("1"));
}

// The cases run in order on one service, so registering the fresh phone makes the next case, the
// same phone again, answer 0.
TEST_P(PointsMethodsTest, RegisterResultCodes) {
    const auto registration = [&](const QString& staff, const QString& phone, const QString& pwd,
                                  const QString& birthday, const QString& name) {
        return call(QStringLiteral("Register"), {{QStringLiteral("userphone"), staff},
                                                 {QStringLiteral("phone"), phone},
                                                 {QStringLiteral("pwd"), pwd},
                                                 {QStringLiteral("birthday"), birthday},
                                                 {QStringLiteral("name"), name}})
            .msg();
    };
    const QString fresh = QStringLiteral("13912345678");
    const QString birthday = QStringLiteral("2025-12-01");
    // A ten-digit number is not a mobile number (-2), a password of only blanks gives -3, an
    // impossible month or a due date too far ahead both give -4, and 33 characters of name give
    // -5.
    const struct {
        const char* name;
        QString staff, phone, pwd, birthday, name_;
        const char* msg;
    } cases[] = {
        {"already a member", clerk, member, QStringLiteral("p"), birthday, QString(), "0"},
        {"disabled account", disabledClerk, fresh, QStringLiteral("p"), birthday, QString(), "-1"},
        {"not a mobile number", clerk, QStringLiteral("1231234567"), QStringLiteral("p"), birthday,
         QString(), "-2"},
        {"blank password", clerk, fresh, QStringLiteral("  "), birthday, QString(), "-3"},
        {"not a date", clerk, fresh, QStringLiteral("p"), QStringLiteral("2025-13-01"), QString(),
         "-4"},
        {"due date too far ahead", clerk, fresh, QStringLiteral("p"), QStringLiteral("2027-06-01"),
         QString(), "-4"},
        {"name too long", clerk, fresh, QStringLiteral("p"), birthday, QString(33, u'名'), "-5"},
        {"registered, name left empty", clerk, fresh, QStringLiteral("p"), birthday, QString(),
         "1"},
        {"now a member", clerk, fresh, QStringLiteral("p"), birthday, QString(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registration(c.staff, c.phone, c.pwd, c.birthday, c.name_),
                  QString::fromLatin1(c.msg));
    }
    // The new member is filed under the registering clerk's shop, with the birthday as sent.
    const auto record = Directory::memberByPhone(service->database().connection(), fresh);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->shopId, shopId);
    EXPECT_EQ(record->birthday, birthday);
    EXPECT_EQ(call(QStringLiteral("checkVip"),
                   {{QStringLiteral("userphone"), clerk}, {QStringLiteral("phone"), fresh}})
                  .msg(),
              QStringLiteral("1"));
}

// Result codes: 0 for an unknown phone, -1 for a birthday not written year-month-day, -2 for 33
// characters of name, 1 otherwise.
TEST_P(PointsMethodsTest, UpdateVipInfoResultCodesAndWhatItKeeps) {
    const auto update = [&](const QString& phone, const QString& birthday, const QString& pwd,
                            const QString& name) {
        return call(QStringLiteral("updateVipInfo"), {{QStringLiteral("phone"), phone},
                                                      {QStringLiteral("birthday"), birthday},
                                                      {QStringLiteral("pwd"), pwd},
                                                      {QStringLiteral("name"), name}})
            .msg();
    };
    EXPECT_EQ(update(unknownPhone, QStringLiteral("2026-01-01"), QString(), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(update(member, QStringLiteral("01/01/2026"), QString(), QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(update(member, QStringLiteral("2026-02-03"), QString(), QString(33, u'名')),
              QStringLiteral("-2"));
    EXPECT_EQ(update(member, QStringLiteral("2026-02-03"), QString(), QStringLiteral(" ")),
              QStringLiteral("1"));
    QSqlDatabase& db = service->database().connection();
    auto record = Directory::memberByPhone(db, member);
    EXPECT_EQ(record->birthday, QStringLiteral("2026-02-03"));
    EXPECT_EQ(record->name, QStringLiteral("刘会员")); // a blank name keeps the stored one
    // The call carries no proof of the member's consent: it never sets a password.
    const QString hashBefore =
        Sql::scalar(db, QStringLiteral("SELECT password_hash FROM members WHERE phone = ?"),
                    {member})
            .toString();
    // A password and a new name in the same call: the name is stored and the hash stays as it was.
    EXPECT_EQ(update(member, QStringLiteral("2026-02-03"), QStringLiteral("stolen"),
                     QStringLiteral("刘小美")),
              QStringLiteral("1"));
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT password_hash FROM members WHERE phone = ?"),
                          {member})
                  .toString(),
              hashBefore);
    EXPECT_EQ(Directory::memberByPhone(db, member)->name, QStringLiteral("刘小美"));
}

TEST_P(PointsMethodsTest, GetVipIntegralResultCodesAndTotals) {
    givePoints(member, 30); // 900 points
    // Spending 200 on a voucher leaves 700 of the 900 available; the total stays 900, and the 200
    // shows as exchanged.
    admin().exchangeVoucher(200, member, clerk, clock->now());
    const CallResult reply =
        call(QStringLiteral("getVipIntegral"), {{QStringLiteral("phone"), member}});
    ASSERT_EQ(reply.msg(), QStringLiteral("1"));
    EXPECT_EQ(reply.field(QStringLiteral("IdotCount")), QStringLiteral("900"));
    EXPECT_EQ(reply.field(QStringLiteral("IdotSure")), QStringLiteral("700"));
    EXPECT_EQ(reply.field(QStringLiteral("IdotExchange")), QStringLiteral("200"));
    EXPECT_EQ(
        call(QStringLiteral("getVipIntegral"), {{QStringLiteral("phone"), unknownPhone}}).msg(),
        QStringLiteral("0"));
}

// Each name, holding quotes, a statement separator, comment marks, LIKE wildcards and a backslash,
// is used as both password and name, for a member and then for a clerk, and must come back
// unchanged from the database and from a login reply.
TEST_P(PointsMethodsTest, SqlMetacharactersAndChineseAreStoredAndReturnedUnchanged) {
    const QString names[] = {
        QStringLiteral("Robert'); DROP TABLE members;--"),
        QStringLiteral("王\"小\"明 % _ \\ ;"),
        QStringLiteral("李四' OR '1'='1"),
    };
    int n = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Member phones end in 0, 1, 2 and clerk phones in 1, 2, 3, because n is incremented
        // between the two uses.
        const QString phone = QStringLiteral("1391234560%1").arg(n++);
        ASSERT_EQ(call(QStringLiteral("Register"),
                       {{QStringLiteral("userphone"), clerk},
                        {QStringLiteral("phone"), phone},
                        {QStringLiteral("pwd"), name},
                        {QStringLiteral("birthday"), QStringLiteral("2026-01-01")},
                        {QStringLiteral("name"), name}})
                      .msg(),
                  QStringLiteral("1"));
        EXPECT_EQ(Directory::memberByPhone(service->database().connection(), phone)->name, name);
        // Through a reply as well: a clerk named the same way.
        const QString clerkPhone = QStringLiteral("1381234560%1").arg(n);
        ASSERT_EQ(call(QStringLiteral("addClerk"), {{QStringLiteral("keeperphone"), owner},
                                                    {QStringLiteral("clerkphone"), clerkPhone},
                                                    {QStringLiteral("pwd"), name},
                                                    {QStringLiteral("name"), name},
                                                    {QStringLiteral("isuse"), QStringLiteral("1")}})
                      .msg(),
                  QStringLiteral("1"));
        EXPECT_EQ(call(QStringLiteral("UserLogin"),
                       {{QStringLiteral("phone"), clerkPhone}, {QStringLiteral("pwd"), name}})
                      .field(QStringLiteral("UserName")),
                  name);
    }
    // The tables are all still there.
    EXPECT_EQ(call(QStringLiteral("checkVip"),
                   {{QStringLiteral("userphone"), clerk}, {QStringLiteral("phone"), member}})
                  .msg(),
              QStringLiteral("1"));
}
