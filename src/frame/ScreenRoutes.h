#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IntegralCodeDataModel;

// The screens one screen opens in another folder, each as what its opener hands over. The
// folder that owns a screen registers it in ScreenRegistry; openers never include it.

// Receives the text a scanner read for a web page.
class ScanningResultDelegate {
public:
    virtual ~ScanningResultDelegate() = default;
    virtual void scanningResult(const QString& text) = 0;
    // The object whose lifetime bounds the delegate: nothing is delivered once it is gone.
    virtual QObject* scanningResultReceiver() = 0;
};

namespace Route {

// The home screen, root of the window's navigation stack.
struct Main {};

// Sign-in; loginFinishedBlock runs after a successful login, before the screen leaves.
struct Login {
    std::function<void()> loginFinishedBlock = {};
};

// The camera screen in one of its styles.
struct Scanner {
    enum Style {
        PointsScan = 0,
        MemberPointsScan = 1,
        ExchangeScan = 2,
        MultiScan = 3,
        WebScan = 4
    };
    int style = PointsScan;
    // The member the scan is for (member points scan, exchange scan).
    QString memberPhone = {};
    // Web scan: where the scanned text goes.
    ScanningResultDelegate* delegate = nullptr;
    // Multi-scan: the desk's entered-code and checked-code lists, shared with it, and what
    // runs with the checked list when the clerk is done.
    std::shared_ptr<QStringList> codeArray = {};
    std::shared_ptr<QList<std::shared_ptr<IntegralCodeDataModel>>> codeDataArray = {};
    std::function<void(const QList<std::shared_ptr<IntegralCodeDataModel>>& checked)>
        finishedBlock = {};
};

// Registration of a new member, optionally with the number preset.
struct MemberRegister {
    QString memberPhone = {};
};

// Completing a member's profile (baby's birthday and name).
struct UpdateMemberInfo {
    QString memberPhone = {};
};

// Exchanging a member's points for goods or vouchers; the member may be preset.
struct GiftExchange {
    QString memberPhone = {};
};

// The user's personal information and its editors.
struct ShopInfo {};

// The user's payout accounts (bank cards, Alipay) and the default one.
struct UserPayCode {};

// Settings, about and logout.
struct Setting {};

// The brand's activities; finishedBlock runs once the current list has arrived.
struct Activity {
    bool isReload = false;
    std::function<void()> finishedBlock = {};
};

// Performance and ranking (the owner's first tool item, the clerk's entry).
struct MyIntegral {};

// The shop's exchange records.
struct MyExchange {};

// The shop's clerks.
struct MyClerks {};

// The web gateway's emergency channel.
struct Emergency {};

} // namespace Route
