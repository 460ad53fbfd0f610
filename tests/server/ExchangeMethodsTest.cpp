// Exchanging points for goods (by the codes of the units handed over) and for vouchers, each
// confirmed by the member's SMS code; the goods lists; the shop's exchange records.
#include "ServiceFixture.h"

#include "VerificationCodes.h"

// Helpers wrap each exchange call with the request's field names. The staff account defaults to
// the fixture's clerk, so a test only passes it to try another account.
class ExchangeMethodsTest : public ServiceTest {
protected:
    // procode is a comma-separated list of unit codes. The member gets an SMS code for the
    // exchangeable ones, which exchangeProducts must then present with the same list or part of
    // it.
    CallResult askProductCode(const QString& memberPhone, const QString& procode,
                              const QString& staff = clerk) {
        return call(QStringLiteral("getExproCode"), {{QStringLiteral("userphone"), staff},
                                                     {QStringLiteral("phone"), memberPhone},
                                                     {QStringLiteral("procode"), procode}});
    }
    CallResult exchangeProducts(const QString& memberPhone, const QString& procode,
                                const QString& code, const QString& staff = clerk) {
        return call(QStringLiteral("exchangeProducts"), {{QStringLiteral("userphone"), staff},
                                                         {QStringLiteral("phone"), memberPhone},
                                                         {QStringLiteral("procode"), procode},
                                                         {QStringLiteral("identcode"), code}});
    }
    // Asks for the SMS code that approves a voucher exchange of the given points. exchangeCash
    // later has to repeat the same points amount.
    CallResult askCashCode(const QString& memberPhone, const QString& points,
                           const QString& staff = clerk) {
        return call(QStringLiteral("getExcashCode"), {{QStringLiteral("userphone"), staff},
                                                      {QStringLiteral("phone"), memberPhone},
                                                      {QStringLiteral("idot"), points}});
    }
    CallResult exchangeCash(const QString& memberPhone, const QString& points, const QString& code,
                            const QString& staff = clerk) {
        return call(QStringLiteral("exchangeCash"), {{QStringLiteral("userphone"), staff},
                                                     {QStringLiteral("idot"), points},
                                                     {QStringLiteral("phone"), memberPhone},
                                                     {QStringLiteral("identcode"), code}});
    }
    // Returns a six-digit code that always differs from the given one, so a case with the wrong
    // SMS code can never match by chance.
    static QString otherThan(const QString& code) {
        return code == QStringLiteral("123456") ? QStringLiteral("654321")
                                                : QStringLiteral("123456");
    }
    // Calls one of the record methods with the owner's phone by default. An empty start or end
    // selects the method's default range.
    QVariantMap records(const QString& method, const QString& start = QString(),
                        const QString& end = QString(), const QString& phone = owner) {
        return call(method, {{QStringLiteral("phone"), phone},
                             {QStringLiteral("starttime"), start},
                             {QStringLiteral("endtime"), end}})
            .map();
    }
};
KOVIRA_ON_BOTH_BACKENDS(ExchangeMethodsTest);

TEST_P(ExchangeMethodsTest, ProductExchangeTakesTheUnitsAndThePoints) {
    // givePoints(…, 25) gives 750 points, 30 per unit. Milk costs 600 and wipes cost 100, so the
    // approval covers 700. The bottle is left out but still listed in the request.
    givePoints(member, 25); // 750 points
    const QString milk = newMilkCode();
    const QString wipes = newWipesCode();
    const QString bottle = newBottleCode(); // not offered for points
    const QString procode = QStringList{milk, wipes, bottle}.join(u',');
    ASSERT_EQ(askProductCode(member, procode).msg(), QStringLiteral("1"));
    const QString code = lastSmsCode(member);
    EXPECT_TRUE(
        service->smsTo(member).constLast().text.contains(QStringLiteral("2件商品（共700积分）")));

    // After the exchange, 750 − 700 leaves 50. ErrorCode returns the code that could not be
    // exchanged, the bottle, and ProList holds only the two units that were exchanged.
    const CallResult reply = exchangeProducts(member, procode, code);
    ASSERT_EQ(reply.msg(), QStringLiteral("1"));
    const QVariantMap outcome = reply.map().value(QStringLiteral("Exchange")).toMap();
    EXPECT_EQ(outcome.value(QStringLiteral("ExIdot")).toString(), QStringLiteral("700"));
    EXPECT_EQ(outcome.value(QStringLiteral("Idot")).toString(), QStringLiteral("50"));
    EXPECT_EQ(outcome.value(QStringLiteral("ErrorCode")).toString(), bottle);
    const QVariantList products = outcome.value(QStringLiteral("ProList")).toList();
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].toMap().value(QStringLiteral("NeedIdot")).toString(),
              QStringLiteral("600"));
    EXPECT_EQ(balanceOf(member), 50);
    // The units are gone: their codes can be neither credited nor exchanged again.
    EXPECT_EQ(call(QStringLiteral("getScanResult"), {{QStringLiteral("code"), milk}}).msg(),
              QStringLiteral("-1"));
    // Repeating the exact request gives -4, the "nothing exchangeable" result, because neither
    // unit exists any more. The member's IdotExchange total becomes 700.
    EXPECT_EQ(exchangeProducts(member, procode, code).msg(), QStringLiteral("-4"));
    EXPECT_EQ(call(QStringLiteral("getVipIntegral"), {{QStringLiteral("phone"), member}})
                  .field(QStringLiteral("IdotExchange")),
              QStringLiteral("700"));
}

// The cases run in order and share state. Only "sent" may send an SMS, and it must come before
// "again within the minute", which is refused because of that send. The checks after the loop
// prove that exactly one SMS went to the member and none to the frozen member.
TEST_P(ExchangeMethodsTest, GetExproCodeResultCodes) {
    givePoints(member, 25);
    const QString milk = newMilkCode();
    const struct {
        const char* name;
        QString staff, member, procode;
        const char* msg;
    } cases[] = {
        {"not a member", clerk, unknownPhone, milk, "0"},
        {"frozen member", clerk, frozenMember, milk, "-1"},
        {"unknown account asking", unknownPhone, member, milk, "-3"},
        {"no codes", clerk, member, QStringLiteral(","), "-4"},
        {"nothing exchangeable", clerk, member, newBottleCode(), "-5"},
        {"sent", clerk, member, milk, "1"},
        {"again within the minute", clerk, member, milk, "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askProductCode(c.member, c.procode, c.staff).msg(), QString::fromLatin1(c.msg));
    }
    EXPECT_EQ(service->smsTo(member).size(), 1);
    EXPECT_TRUE(service->smsTo(frozenMember).isEmpty());
}

// The approved list is milk plus wipes, 700 of 750 points. Two milks would cost 1200, which is
// more than the balance, so that case gives -3. A second milk alone costs 600 and fits, but it was
// never approved, so that case gives -2. Every refusal must carry a MarkWord text.
TEST_P(ExchangeMethodsTest, ExchangeProductsRefusals) {
    givePoints(member, 25); // 750 points
    const QString milk = newMilkCode();
    const QString secondMilk = newMilkCode();
    const QString wipes = newWipesCode();
    ASSERT_EQ(askProductCode(member, QStringList{milk, wipes}.join(u',')).msg(),
              QStringLiteral("1"));
    const QString code = lastSmsCode(member);
    const struct {
        const char* name;
        QString staff, member, procode, code;
        const char* msg;
    } cases[] = {
        {"not a member", clerk, unknownPhone, milk, code, "0"},
        {"frozen member", clerk, frozenMember, milk, code, "-1"},
        {"disabled account", disabledClerk, member, milk, code, "-5"},
        {"nothing exchangeable", clerk, member, newBottleCode(), code, "-4"},
        {"more than the points cover", clerk, member, QStringList{milk, secondMilk}.join(u','),
         code, "-3"},
        {"a code the member did not approve", clerk, member, secondMilk, code, "-2"},
        {"wrong SMS code", clerk, member, milk, otherThan(code), "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult reply = exchangeProducts(c.member, c.procode, c.code, c.staff);
        EXPECT_EQ(reply.msg(), QString::fromLatin1(c.msg));
        EXPECT_FALSE(reply.field(QStringLiteral("MarkWord")).isEmpty());
    }
    // None of the refusals spends the points or the SMS code. Milk alone is part of what was
    // approved, so it still succeeds: 750 − 600 = 150.
    EXPECT_EQ(balanceOf(member), 750);
    // Part of what was approved is still fine.
    EXPECT_EQ(exchangeProducts(member, milk, code).msg(), QStringLiteral("1"));
    EXPECT_EQ(balanceOf(member), 150);
}

TEST_P(ExchangeMethodsTest, ExchangeCodeExpiresAfterFiveMinutes) {
    givePoints(member, 25);
    const QString milk = newMilkCode();
    ASSERT_EQ(askProductCode(member, milk).msg(), QStringLiteral("1"));
    const QString code = lastSmsCode(member);
    // The two steps add up to exactly validitySeconds. The code must already be refused at that
    // moment, with the expiry message, and no points are taken.
    clock->advance(VerificationCodes::validitySeconds * 1000 - 1000);
    clock->advance(1000);
    const CallResult reply = exchangeProducts(member, milk, code);
    EXPECT_EQ(reply.msg(), QStringLiteral("-2"));
    EXPECT_EQ(reply.field(QStringLiteral("MarkWord")), QStringLiteral("验证码已过期，请重新获取"));
    EXPECT_EQ(balanceOf(member), 750);
}

// Type 1 lists the goods the balance covers and type 0 lists those it does not. With 300 points,
// wipes at 100 fall under type 1 and milk at 600 under type 0. The lambda turns a reply into
// "msg|name:points,…" so that a single string comparison checks the order and the content.
TEST_P(ExchangeMethodsTest, GetExchangeListSplitsTheCatalogueByTheMembersPoints) {
    givePoints(member, 10); // 300 points: wipes (100) yes, milk (600) no
    const auto list = [&](const QString& phone, const QString& type) {
        const CallResult reply =
            call(QStringLiteral("getExchangeList"),
                 {{QStringLiteral("phone"), phone}, {QStringLiteral("type"), type}});
        QStringList names;
        for (const QVariant& item : reply.map().value(QStringLiteral("ExchangeList")).toList())
            names.append(item.toMap().value(QStringLiteral("ProName")).toString() + u':' +
                         item.toMap().value(QStringLiteral("Idot")).toString());
        return reply.msg() + u'|' + names.join(u',');
    };
    EXPECT_EQ(list(member, QStringLiteral("1")), QStringLiteral("1|婴儿手口湿巾:100"));
    EXPECT_EQ(list(member, QStringLiteral("0")), QStringLiteral("1|婴儿配方奶粉 900g:600"));
    // A frozen member's points cover nothing; the bottle is never offered.
    givePoints(frozenMember, 30);
    EXPECT_EQ(list(frozenMember, QStringLiteral("1")), QStringLiteral("1|"));
    EXPECT_EQ(list(frozenMember, QStringLiteral("0")),
              QStringLiteral("1|婴儿手口湿巾:100,婴儿配方奶粉 900g:600"));
    // An unknown phone gives msg 0, and any type other than 0 or 1 gives -1. Both come with an
    // empty list.
    EXPECT_EQ(list(unknownPhone, QStringLiteral("1")), QStringLiteral("0|"));
    EXPECT_EQ(list(member, QStringLiteral("2")), QStringLiteral("-1|"));
    const QVariantMap item =
        call(QStringLiteral("getExchangeList"),
             {{QStringLiteral("phone"), member}, {QStringLiteral("type"), QStringLiteral("1")}})
            .map()
            .value(QStringLiteral("ExchangeList"))
            .toList()
            .constFirst()
            .toMap();
    // The single affordable item reports its product ID, and its Picture is a URL ending in the
    // item's image path.
    EXPECT_EQ(item.value(QStringLiteral("ProID")).toString(), QStringLiteral("KM-0302"));
    EXPECT_TRUE(item.value(QStringLiteral("Picture"))
                    .toString()
                    .endsWith(QStringLiteral("/images/baby-wipes.png")));
}

// The member has exactly 300 points, so 301 is refused while 300 is accepted. The frozen member
// has points too, so -2 comes from being frozen and not from an empty balance. Zero, negative,
// non-numeric and fractional amounts all give -3. The last two cases must stay in this order.
TEST_P(ExchangeMethodsTest, GetExcashCodeResultCodes) {
    givePoints(member, 10); // 300
    givePoints(frozenMember, 10);
    const struct {
        const char* name;
        QString staff, member, points;
        const char* msg;
    } cases[] = {
        {"not a member", clerk, unknownPhone, QStringLiteral("100"), "0"},
        {"more than the balance", clerk, member, QStringLiteral("301"), "-1"},
        {"frozen member", clerk, frozenMember, QStringLiteral("100"), "-2"},
        {"zero", clerk, member, QStringLiteral("0"), "-3"},
        {"negative", clerk, member, QStringLiteral("-5"), "-3"},
        {"letters", clerk, member, QStringLiteral("abc"), "-3"},
        {"fraction", clerk, member, QStringLiteral("10.5"), "-3"},
        {"disabled account", disabledClerk, member, QStringLiteral("100"), "-5"},
        {"sent", clerk, member, QStringLiteral("300"), "1"},
        {"again within the minute", clerk, member, QStringLiteral("300"), "-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askCashCode(c.member, c.points, c.staff).msg(), QString::fromLatin1(c.msg));
    }
}

// The SMS code approves 120 points. Each refusal below leaves that approval unspent, so the final
// exchange can still use it. A different amount gives the same -6 as a wrong code.
TEST_P(ExchangeMethodsTest, VoucherExchangeDeductsTheApprovedPoints) {
    givePoints(member, 10); // 300
    ASSERT_EQ(askCashCode(member, QStringLiteral("120")).msg(), QStringLiteral("1"));
    const QString code = lastSmsCode(member);
    const struct {
        const char* name;
        QString staff, member, points, code;
        const char* msg;
    } cases[] = {
        {"not a member", clerk, unknownPhone, QStringLiteral("120"), code, "-1"},
        {"frozen member", clerk, frozenMember, QStringLiteral("120"), code, "-2"},
        {"not a number", clerk, member, QStringLiteral("12x"), code, "-3"},
        {"more than the balance", clerk, member, QStringLiteral("400"), code, "-4"},
        {"disabled account", disabledClerk, member, QStringLiteral("120"), code, "-5"},
        {"other points than approved", clerk, member, QStringLiteral("200"), code, "-6"},
        {"wrong code", clerk, member, QStringLiteral("120"), otherThan(code), "-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchangeCash(c.member, c.points, c.code, c.staff).msg(),
                  QString::fromLatin1(c.msg));
    }
    EXPECT_EQ(balanceOf(member), 300);
    // 300 − 120 leaves 180. A second use of the same code gives -6, so a code works only once.
    const CallResult done = exchangeCash(member, QStringLiteral("120"), code);
    ASSERT_EQ(done.msg(), QStringLiteral("1"));
    EXPECT_EQ(done.field(QStringLiteral("ExIdot")), QStringLiteral("120"));
    EXPECT_EQ(done.field(QStringLiteral("Idot")), QStringLiteral("180"));
    EXPECT_EQ(balanceOf(member), 180);
    // The code is spent.
    EXPECT_EQ(exchangeCash(member, QStringLiteral("120"), code).msg(), QStringLiteral("-6"));
    EXPECT_EQ(balanceOf(member), 180);
}

// The comment's "now" is set by the fixture's clock. The exchanges before it fall in the previous
// month and count as settled. Those in the current month are still open.
TEST_P(ExchangeMethodsTest, RecordsSplitTheRangeIntoSettledAndOpenExchanges) {
    // Now is 20 May 2026. April's exchanges are settled, May's are still to be claimed.
    givePoints(member, 60); // 1800
    const QDateTime april = QDateTime(QDate(2026, 4, 10), QTime(12, 0), clock->timeZone());
    const QDateTime may = QDateTime(QDate(2026, 5, 3), QTime(12, 0), clock->timeZone());
    // Goods: milk (600) last month, two wipes (200) this month, and milk (600) this month through
    // the owner. Vouchers: 100 and 100 last month and 50 this month. Over the whole range, goods
    // total 1400, with 600 settled and 800 open, and vouchers total 250, with 200 settled and 50
    // open.
    BrandAdmin brand = admin();
    brand.exchangeGoods({newMilkCode()}, member, clerk, april);
    brand.exchangeGoods({newWipesCode(), newWipesCode()}, member, clerk, may);
    brand.exchangeGoods({newMilkCode()}, member, owner, may);
    brand.exchangeVoucher(100, member, clerk, april);
    brand.exchangeVoucher(100, member, clerk, april.addDays(1));
    brand.exchangeVoucher(50, member, clerk, may);
    // Another shop's exchange never shows.
    admin().addMember({QStringLiteral("13700000077"), QString(), QString(), QStringLiteral("x"), 0,
                       QString(), april, false});
    // 20 units give 600 points, enough for the other shop's 100-point voucher. The owner's figures
    // still total 250, so that voucher is not counted.
    givePoints(QStringLiteral("13700000077"), 20);
    brand.exchangeVoucher(100, QStringLiteral("13700000077"), otherShopOwner, may);

    const QString from = QStringLiteral("2026-04-01");
    const QString until = QStringLiteral("2026-05-31");
    // IdotChanged is the settled part (last month's milk, 600). IdotSure is the open part (wipes
    // 200 + milk 600 = 800).
    EXPECT_EQ(records(QStringLiteral("getProIdot"), from, until),
              (QVariantMap{{QStringLiteral("Msg"), QStringLiteral("1")},
                           {QStringLiteral("IdotCount"), QStringLiteral("1400")},
                           {QStringLiteral("IdotSure"), QStringLiteral("800")},
                           {QStringLiteral("IdotChanged"), QStringLiteral("600")}}));
    EXPECT_EQ(records(QStringLiteral("getCashIdot"), from, until),
              (QVariantMap{{QStringLiteral("Msg"), QStringLiteral("1")},
                           {QStringLiteral("IdotCount"), QStringLiteral("250")},
                           {QStringLiteral("IdotSure"), QStringLiteral("50")},
                           {QStringLiteral("IdotChanged"), QStringLiteral("200")}}));
    // Turns the ExgProInfo rows into "name xAmount points" joined by "; ". Units of the same
    // product in the same part of the range are grouped, which is why the two wipes show as x2
    // 200.
    const auto lines = [](const QVariantMap& reply) {
        QStringList text;
        for (const QVariant& line : reply.value(QStringLiteral("ExgProInfo")).toList()) {
            const QVariantMap map = line.toMap();
            text << QStringLiteral("%1 x%2 %3")
                        .arg(map.value(QStringLiteral("ProName")).toString(),
                             map.value(QStringLiteral("Amount")).toString(),
                             map.value(QStringLiteral("Idot")).toString());
        }
        return text.join(QStringLiteral("; "));
    };
    // getExgProducts lists only the open exchanges, so the settled milk is not in it.
    // getExgedProducts and getExgedCashes list the settled ones: one milk, and the two 100-point
    // vouchers grouped as x2.
    EXPECT_EQ(lines(records(QStringLiteral("getExgProducts"), from, until)),
              QStringLiteral("婴儿配方奶粉 900g x1 600; 婴儿手口湿巾 x2 200"));
    EXPECT_EQ(lines(records(QStringLiteral("getExgedProducts"), from, until)),
              QStringLiteral("婴儿配方奶粉 900g x1 600"));
    EXPECT_EQ(lines(records(QStringLiteral("getExgedCashes"), from, until)),
              QStringLiteral("100积分代金券 x2 200"));
    // The default range is the current month: nothing settled in it yet.
    EXPECT_EQ(records(QStringLiteral("getProIdot")).value(QStringLiteral("IdotCount")).toString(),
              QStringLiteral("800"));
    // With no settled goods in the default month, the reply is Msg 0 and has no ExgProInfo key at
    // all, not an empty list.
    const QVariantMap none = records(QStringLiteral("getExgedProducts"));
    EXPECT_EQ(none.value(QStringLiteral("Msg")).toString(), QStringLiteral("0"));
    EXPECT_FALSE(none.contains(QStringLiteral("ExgProInfo")));
    // Only a start: up to today. Only an end: from the first of that month.
    EXPECT_EQ(records(QStringLiteral("getCashIdot"), QStringLiteral("2026-04-11"))
                  .value(QStringLiteral("IdotCount"))
                  .toString(),
              QStringLiteral("150"));
    // A start one day after the first voucher drops that voucher, leaving 100 + 50 = 150. An end
    // at the close of last month starts from that month's first day, so both vouchers count: 200.
    EXPECT_EQ(records(QStringLiteral("getCashIdot"), QString(), QStringLiteral("2026-04-30"))
                  .value(QStringLiteral("IdotCount"))
                  .toString(),
              QStringLiteral("200"));
    // A start after the end covers nothing.
    EXPECT_EQ(records(QStringLiteral("getCashIdot"), until, from)
                  .value(QStringLiteral("IdotCount"))
                  .toString(),
              QStringLiteral("0"));
    // A clerk sees the shop's records too; an unknown account sees none.
    EXPECT_EQ(records(QStringLiteral("getProIdot"), from, until, clerk)
                  .value(QStringLiteral("IdotCount"))
                  .toString(),
              QStringLiteral("1400"));
    // A clerk of the same shop gets the owner's total, 1400, while an unknown phone gets Msg 0.
    EXPECT_EQ(records(QStringLiteral("getProIdot"), from, until, unknownPhone)
                  .value(QStringLiteral("Msg"))
                  .toString(),
              QStringLiteral("0"));
}

// Each value fails the date check in its own way: slashes instead of dashes, a word, and a day
// that does not exist in February. The call must end as a Fault whose text names the required
// form, not as a Msg code.
TEST_P(ExchangeMethodsTest, DatesThatAreNotDatesGetAFault) {
    for (const QString& bad : {QStringLiteral("2026/05/01"), QStringLiteral("yesterday"),
                               QStringLiteral("2026-02-30")}) {
        SCOPED_TRACE(bad.toStdString());
        const CallResult reply =
            call(QStringLiteral("getProIdot"), {{QStringLiteral("phone"), owner},
                                                {QStringLiteral("starttime"), bad},
                                                {QStringLiteral("endtime"), QString()}});
        EXPECT_EQ(reply.outcome, CallResult::Outcome::Fault);
        EXPECT_TRUE(reply.text.contains(QStringLiteral("is not a date of the form yyyy-MM-dd")));
    }
}
