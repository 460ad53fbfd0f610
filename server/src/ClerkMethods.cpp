#include "ClerkMethods.h"

#include "CallContext.h"
#include "Directory.h"
#include "MethodRegistry.h"
#include "PasswordHasher.h"
#include "TextRules.h"

#include "state/Utility.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

constexpr int maximumRowsPerPage = 100;
const QString ownerMissing = QStringLiteral("店长不存在");

// The shop owner behind a request; clerks manage no accounts.
std::optional<StaffRecord> activeOwner(CallContext& context, const QString& phone) {
    auto staff = Directory::activeStaff(context.db(), phone.trimmed());
    if (!staff || !staff->isOwner())
        return std::nullopt;
    return staff;
}

int wholeNumber(const QString& text, const char* name, int minimum, int maximum) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        throw ClientError(QStringLiteral("%1 \"%2\" is not a whole number from %3 to %4")
                              .arg(QString::fromLatin1(name), text)
                              .arg(minimum)
                              .arg(maximum));
    return value;
}

bool isFlag(const QString& text) {
    return text == QLatin1String("0") || text == QLatin1String("1");
}

// The shop's accounts, the owner first, page by page. "1" with "MyClerk"; "0" with an empty
// list when the asking account is not an active shop owner.
QJsonObject getClerk(CallContext& context) {
    const int page = wholeNumber(context.param("page"), "page", 1, 1'000'000);
    const int rows = wholeNumber(context.param("row"), "row", 1, maximumRowsPerPage);
    const auto owner = activeOwner(context, context.param("phone"));
    QJsonArray clerks;
    if (owner) {
        const auto list = Sql::rows(context.db(),
                                    QStringLiteral("SELECT name, phone, user_type, is_use "
                                                   "FROM staff WHERE shop_id = ? "
                                                   "ORDER BY user_type DESC, id "
                                                   "LIMIT ? OFFSET ?"),
                                    {owner->shopId, rows, qint64(page - 1) * rows});
        for (const Sql::Row& row : list)
            clerks.append(QJsonObject{{QStringLiteral("UserName"), row.text(0)},
                                      {QStringLiteral("UserPhone"), row.text(1)},
                                      {QStringLiteral("UserType"), QString::number(row.number(2))},
                                      {QStringLiteral("IsUse"), QString::number(row.number(3))}});
    }
    QJsonObject reply = Reply::msg(owner ? "1" : "0");
    reply.insert(QStringLiteral("MyClerk"), clerks);
    return reply;
}

// "1" added; "0" the asking account is not an active shop owner; "-1" the number already
// has an account; "-2" not a mobile number; "-3" blank password or name; "-4" "isuse" is
// neither "0" nor "1".
QJsonObject addClerk(CallContext& context) {
    const auto owner = activeOwner(context, context.param("keeperphone"));
    if (!owner)
        return Reply::failure("0", ownerMissing);
    const QString phone = context.param("clerkphone").trimmed();
    if (!Utility::isMobileNumber(phone))
        return Reply::failure("-2", QStringLiteral("手机号码格式不正确"));
    if (Directory::staffByPhone(context.db(), phone))
        return Reply::failure("-1", QStringLiteral("该店员已存在"));
    const QString password = context.param("pwd");
    const QString name = context.param("name");
    if (!TextRules::isAcceptablePassword(password) ||
        !TextRules::isFilled(name, TextRules::maximumNameLength))
        return Reply::failure("-3", QStringLiteral("请填写密码和姓名"));
    const QString isUse = context.param("isuse").trimmed();
    if (!isFlag(isUse))
        return Reply::failure("-4", QStringLiteral("启用状态不正确"));
    Sql::insert(context.db(),
                QStringLiteral("INSERT INTO staff (shop_id, phone, name, user_type, "
                               "password_hash, is_use, activated, created_at) "
                               "VALUES (?, ?, ?, 0, ?, ?, 1, ?)"),
                {owner->shopId, phone, name, context.hasher().hash(password), isUse.toInt(),
                 context.nowMs()});
    return Reply::msg("1");
}

// Changes an account of the owner's shop: a clerk's name and enabled state, or the owner's
// own name (the owner cannot disable the own account). "pwd" is ignored: the form sends a
// fixed placeholder, never a password anybody chose. "1" changed; "0" the asking account is
// not an active shop owner; "-1" no such account in the shop; "-3" blank name; "-4" "isuse"
// is neither "0" nor "1".
QJsonObject updateClerk(CallContext& context) {
    const auto owner = activeOwner(context, context.param("keeperphone"));
    if (!owner)
        return Reply::failure("0", ownerMissing);
    const auto clerk = Directory::staffByPhone(context.db(), context.param("clerkphone").trimmed());
    if (!clerk || clerk->shopId != owner->shopId)
        return Reply::failure("-1", QStringLiteral("店员不存在"));
    const QString name = context.param("name");
    if (!TextRules::isFilled(name, TextRules::maximumNameLength))
        return Reply::failure("-3", QStringLiteral("请填写姓名"));
    const QString isUse = context.param("isuse").trimmed();
    if (!isFlag(isUse))
        return Reply::failure("-4", QStringLiteral("启用状态不正确"));
    if (clerk->id == owner->id)
        Sql::exec(context.db(), QStringLiteral("UPDATE staff SET name = ? WHERE id = ?"),
                  {name, clerk->id});
    else
        Sql::exec(context.db(),
                  QStringLiteral("UPDATE staff SET name = ?, is_use = ? WHERE id = ?"),
                  {name, isUse.toInt(), clerk->id});
    return Reply::msg("1");
}

} // namespace

void ClerkMethods::registerIn(MethodRegistry& registry) {
    registry.add({QStringLiteral("getClerk"),
                  {QStringLiteral("phone"), QStringLiteral("page"), QStringLiteral("row")},
                  Mode::Read,
                  getClerk});
    registry.add({QStringLiteral("addClerk"),
                  {QStringLiteral("keeperphone"), QStringLiteral("clerkphone"),
                   QStringLiteral("pwd"), QStringLiteral("name"), QStringLiteral("isuse")},
                  Mode::Write,
                  addClerk,
                  true});
    registry.add({QStringLiteral("updateClerk"),
                  {QStringLiteral("keeperphone"), QStringLiteral("clerkphone"),
                   QStringLiteral("name"), QStringLiteral("pwd"), QStringLiteral("isuse")},
                  Mode::Write,
                  updateClerk});
}
