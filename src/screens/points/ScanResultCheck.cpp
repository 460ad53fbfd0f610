/*
 * Wraps getScanResult for one code and for a list of records. checkScanResult maps the reply code
 * to the accepted, refused or unanswered callback, and shows a status first when the code is
 * refused. recheckCodes asks about one record at a time through a shared Recheck state held by
 * each callback: a reply appends the record to one outcome list and then asks about the next
 * record, and done runs after the last one.
 */
#include "screens/points/ScanResultCheck.h"

#include "frame/BaseViewController.h"

#include <QPointer>
#include <QStringList>

void checkScanResult(BaseViewController& screen, const QString& code,
                     std::function<void(std::shared_ptr<IntegralCodeDataModel> record)> accepted,
                     std::function<void(const QVariantMap& reply)> refused,
                     std::function<void()> unanswered) {
    BaseViewController* on = &screen;
    // Builds one handler per refusal text, so "0" and "-1" share the same steps: show the status,
    // then run refused.
    const auto refusedWith = [on, refused](const QString& text) {
        return [on, refused, text](const QVariantMap& reply) {
            on->showHUDResultStatus(BaseViewController::ResultError, text);
            if (refused)
                refused(reply);
        };
    };
    screen.callService({.method = QStringLiteral("getScanResult"),
                        .params = {{QStringLiteral("code"), code}},
                        .progressText = QStringLiteral("验证积分码..."),
                        .logLabel = QStringLiteral("result:"),
                        .afterFailure = std::move(unanswered)},
                       {{QStringLiteral("1"),
                         [on, accepted](const QVariantMap& reply) {
                             on->hideHUD();
                             // Each callback is optional; an empty std::function is simply
                             // skipped.
                             if (accepted)
                                 accepted(makeRecord<IntegralCodeDataModel>(reply));
                         }},
                        {QStringLiteral("0"), refusedWith(QStringLiteral("积分码验证失败"))},
                        {QStringLiteral("-1"), refusedWith(QStringLiteral("该积分码已被积分"))}},
                       [on, refused](const QVariantMap& reply) {
                           // A reply code not listed above is shown on the screen and counts as a
                           // refusal.
                           on->showUnlistedReply(reply);
                           if (refused)
                               refused(reply);
                       });
}

void forgetUncheckedCode(QStringList& codeArray, const QString& code) {
    // The last match is removed, not the first: ["A","B","A"] with "A" becomes ["A","B"].
    const qsizetype at = codeArray.lastIndexOf(code);
    if (at >= 0)
        codeArray.removeAt(at);
}

namespace {

// Shared by every callback of one recheck, so it lives until the last reply. next is the index of
// the record to ask about next.
struct Recheck {
    QPointer<BaseViewController> screen;
    IntegralCodeDataList records;
    QString progressText;
    std::function<void(const RecheckOutcome&)> done;
    RecheckOutcome outcome;
    qsizetype next = 0;
};

void recheckNext(const std::shared_ptr<Recheck>& state) {
    // A screen that was left asks nothing more.
    if (!state->screen || !state->screen->isVisible())
        return;
    // With an empty list, done runs at once with an empty outcome.
    if (state->next >= state->records.size()) {
        if (state->done)
            state->done(state->outcome);
        return;
    }
    // next moves on before the call, so each callback's recheckNext asks about the following
    // record.
    const auto record = state->records.at(state->next++);
    // Builds a reply handler that appends the record to the outcome list chosen through the member
    // pointer, then continues.
    const auto into = [state, record](IntegralCodeDataList RecheckOutcome::*list) {
        return [state, record, list](const QVariantMap&) {
            (state->outcome.*list).append(record);
            recheckNext(state);
        };
    };
    state->screen->callService({.method = QStringLiteral("getScanResult"),
                                .params = {{QStringLiteral("code"), record->BarCode.toString()}},
                                .progressText = state->progressText,
                                .logLabel = QStringLiteral("result:"),
                                .silentFailures = true,
                                .afterFailure =
                                    [state, record] {
                                        state->outcome.unknown.append(record);
                                        recheckNext(state);
                                    }},
                               {{QStringLiteral("1"), into(&RecheckOutcome::open)},
                                {QStringLiteral("-1"), into(&RecheckOutcome::used)},
                                {QStringLiteral("0"), into(&RecheckOutcome::invalid)}},
                               into(&RecheckOutcome::unknown));
}

} // namespace

// Each call gets its own state, so two rechecks on one screen do not share progress or outcome.
void recheckCodes(BaseViewController& screen, const IntegralCodeDataList& records,
                  const QString& progressText, std::function<void(const RecheckOutcome&)> done) {
    auto state = std::make_shared<Recheck>();
    state->screen = &screen;
    state->records = records;
    state->progressText = progressText;
    state->done = std::move(done);
    recheckNext(state);
}
