/*
 * Answers the app's read-only news calls by querying the notices, adverts and activities tables
 * and turning the rows into reply dictionaries. Each handler takes its time from the CallContext.
 * nowMs() decides which notices and adverts are published, and today(), as yyyy-MM-dd text,
 * decides which activities are running. getActivity and getActHistory share activities(),
 * differing only in the WHERE clause. registerIn adds all five handlers as Read entries that ask
 * for phone, and also for id in getActCount.
 */
#include "NewsMethods.h"

#include "CallContext.h"
#include "MethodRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

// Today as yyyy-MM-dd text, bound against starts_on and ends_on; the zero-padded fields make this
// text sort in date order.
QString todayText(const CallContext& context) {
    return context.today().toString(QStringLiteral("yyyy-MM-dd"));
}

// "1" with the latest notice's "Title"; "0" without a title when there is none (the app
// then drops the notice it shows).
QJsonObject getNotice(CallContext& context) {
    // Only notices whose published_at has been reached count, so one scheduled for later stays
    // hidden. Ties on published_at go to the higher id.
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT title FROM notices "
                                             "WHERE published_at <= ? "
                                             "ORDER BY published_at DESC, id DESC LIMIT 1"),
                              {context.nowMs()});
    // No published notice: the reply carries only Msg "0", with no Title key.
    if (!row)
        return Reply::msg("0");
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("Title"), row->text(0));
    return reply;
}

// "1" with the latest advert's "Picture" and "Url"; "0" when there is none.
QJsonObject getAdvert(CallContext& context) {
    // Same rule as getNotice: the latest published advert, with id breaking ties.
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT picture, url FROM adverts "
                                             "WHERE published_at <= ? "
                                             "ORDER BY published_at DESC, id DESC LIMIT 1"),
                              {context.nowMs()});
    if (!row)
        return Reply::msg("0");
    QJsonObject reply = Reply::msg("1");
    // Both stored columns go through absoluteUrl before they reach the app.
    reply.insert(QStringLiteral("Picture"), context.absoluteUrl(row->text(0)));
    reply.insert(QStringLiteral("Url"), context.absoluteUrl(row->text(1)));
    return reply;
}

// Current activities newer than the identifier the app saw last ("id"; empty: none seen).
// "Amount" is a number; "ID" the newest current activity's identifier, empty when there is
// none.
QJsonObject getActCount(CallContext& context) {
    // A missing or non-numeric id counts as 0, so every current activity with an id above 0 is
    // reported as new.
    bool ok = false;
    qint64 seen = context.param("id").trimmed().toLongLong(&ok);
    if (!ok)
        seen = 0;
    // One pass over today's activities gives both numbers. The CASE yields NULL for ids not above
    // seen, and COUNT skips NULLs, while MAX(id) ranges over all current rows. E.g. seen 7 with
    // current ids 5, 8 and 9 gives Amount 2 and ID "9".
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT COUNT(CASE WHEN id > ? THEN 1 END), MAX(id) "
                                             "FROM activities "
                                             "WHERE starts_on <= ? AND ends_on >= ?"),
                              {seen, todayText(context), todayText(context)});
    QJsonObject reply = Reply::msg("1");
    // An aggregate without GROUP BY returns one row even when nothing matches, with MAX then NULL.
    // The checks cover both a missing row and that NULL, giving 0 and an empty ID.
    reply.insert(QStringLiteral("Amount"), row ? row->number(0) : 0);
    reply.insert(QStringLiteral("ID"), row && !(*row)[1].isNull() ? row->text(1) : QString());
    return reply;
}

// Shared by getActivity and getActHistory. condition is pasted into the WHERE clause through %1,
// and values bind its placeholders in order. Rows come newest start first, with id breaking ties.
// Each row becomes one object with both image columns made absolute. An empty result still gives
// "1" with an empty Activity array.
QJsonObject activities(CallContext& context, const QString& condition, const QVariantList& values) {
    const auto rows = Sql::rows(context.db(),
                                QStringLiteral("SELECT id, title, contents, picture, image, "
                                               "starts_on, ends_on FROM activities WHERE %1 "
                                               "ORDER BY starts_on DESC, id DESC")
                                    .arg(condition),
                                values);
    QJsonArray list;
    for (const Sql::Row& row : rows)
        list.append(QJsonObject{{QStringLiteral("ID"), row.text(0)},
                                {QStringLiteral("Title"), row.text(1)},
                                {QStringLiteral("Contents"), row.text(2)},
                                {QStringLiteral("Picture"), context.absoluteUrl(row.text(3))},
                                {QStringLiteral("Image"), context.absoluteUrl(row.text(4))},
                                {QStringLiteral("StartDate"), row.text(5)},
                                {QStringLiteral("EndDate"), row.text(6)}});
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("Activity"), list);
    return reply;
}

// Activities running today, newest first.
QJsonObject getActivity(CallContext& context) {
    // Both ends are inclusive: an activity starting or ending today counts as running. The same
    // date text binds both placeholders.
    return activities(context, QStringLiteral("starts_on <= ? AND ends_on >= ?"),
                      {todayText(context), todayText(context)});
}

// Activities that have ended, newest first.
QJsonObject getActHistory(CallContext& context) {
    // Strictly before today, so an activity whose last day is today appears in getActivity, not
    // here.
    return activities(context, QStringLiteral("ends_on < ?"), {todayText(context)});
}

} // namespace

// The order of registration does not matter, since the registry keys entries by name. Each name
// may be added only once.
void NewsMethods::registerIn(MethodRegistry& registry) {
    const QStringList phone{QStringLiteral("phone")};
    registry.add({QStringLiteral("getNotice"), phone, Mode::Read, getNotice});
    registry.add({QStringLiteral("getAdvert"), phone, Mode::Read, getAdvert});
    registry.add({QStringLiteral("getActCount"),
                  {QStringLiteral("phone"), QStringLiteral("id")},
                  Mode::Read,
                  getActCount});
    registry.add({QStringLiteral("getActivity"), phone, Mode::Read, getActivity});
    registry.add({QStringLiteral("getActHistory"), phone, Mode::Read, getActHistory});
}
