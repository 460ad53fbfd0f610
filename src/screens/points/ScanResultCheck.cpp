#include "screens/points/ScanResultCheck.h"

#include "frame/BaseViewController.h"

#include <QStringList>

void checkScanResult(BaseViewController& screen, const QString& code,
                     std::function<void(std::shared_ptr<IntegralCodeDataModel> record)> accepted,
                     std::function<void(const QVariantMap& reply)> refused,
                     std::function<void()> unanswered) {
    BaseViewController* on = &screen;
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
                             if (accepted)
                                 accepted(makeRecord<IntegralCodeDataModel>(reply));
                         }},
                        {QStringLiteral("0"), refusedWith(QStringLiteral("积分码验证失败"))},
                        {QStringLiteral("-1"), refusedWith(QStringLiteral("该积分码已被积分"))}},
                       [on, refused](const QVariantMap& reply) {
                           on->showUnlistedReply(reply);
                           if (refused)
                               refused(reply);
                       });
}

void forgetUncheckedCode(QStringList& codeArray, const QString& code) {
    const qsizetype at = codeArray.lastIndexOf(code);
    if (at >= 0)
        codeArray.removeAt(at);
}
