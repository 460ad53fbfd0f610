#pragma once

#include "frame/BaseViewController.h"
#include "platform/Scheduler.h"
#include "screens/main/MainEntry.h"
#include "screens/main/TableAlertViewDelegate.h"

#include <functional>
#include <map>

class MarqueeLabel;
class ImageView;
class QLabel;
class QToolButton;
class QScrollArea;
class TableAlertView;
class ToolItemCollectionViewCell;

// The home screen, root of the navigation stack. It asks for a login whenever it appears
// with nobody logged in; with a session it refreshes the record and shows the account
// summary, fetches the advert (2 s) and the notice (4 s), and polls the count of new
// activities every 100 s until it is first covered. It shows the shop owner's three tool
// items or the clerk's single entry.
class MainViewController final : public BaseViewController, public TableAlertViewDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainViewController)

public:
    explicit MainViewController(QWidget* parent = nullptr);
    ~MainViewController() override;

    // An entry shows once some screen serves its route (ScreenRegistry).
    static bool hasEntryScreen(MainEntry entry);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

    // Actions: each pushes its screen, animated.
    void memberIntegral();
    void memberRegister();
    void giftExchange();
    void shopInfo();
    void setting();
    void clerkIntegralAction();
    void activity();
    void noticTapAction();
    void toolItemSelected(int row);

    void getNotice();
    void getAdvert();
    void getActCount();

    // The new-activity badge.
    bool isActivityBadgeShown() const;
    QString activityBadgeText() const;
    void hideActivityBadge();

    TableAlertView* tableAlertView() const;
    QVariantMap userInfo() const { return m_userInfo; }
    QString advertUrl() const { return m_advertUrl; }
    bool isActivityCountTimerActive() const { return m_activityCountTimer.isActive(); }

    // The summary dialog's rows for a session record.
    static QStringList summaryRows(const QVariantMap& userInfo);
    static const QString kPayCodePrompt;
    // The badge text for a count of new activities; empty: the badge is hidden.
    static QString activityBadgeText(int amount);
    // Seconds of one pass of the notice line: 0.2 per character, the image counting as one.
    static qreal noticeScrollDuration(const QString& notice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _initSubviews();
    void _initBannerAndNotice();
    void showSummaryAfter(int ms);
    void afterLogin();
    void layoutForRole();
    void layoutMemberServices();
    // The content follows the window's width; the advert keeps its proportions.
    int contentWidth() const;
    int advertHeight() const;
    void openEntry(MainEntry entry);
    void updateEntries();

    QVariantMap m_userInfo;
    QString m_advertUrl;
    QPointer<TableAlertView> m_tableAlertView;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_noticeBar = nullptr;
    ImageView* m_advertImageView = nullptr;
    MarqueeLabel* m_noticeLabel = nullptr;
    QWidget* m_memberServiceBgView = nullptr;
    std::map<MainEntry, QToolButton*> m_memberServiceButtons;
    QLabel* m_activityCountTag = nullptr;
    QWidget* m_toolCollectionView = nullptr;
    QList<ToolItemCollectionViewCell*> m_toolItems;
    QWidget* m_clerkIntegralView = nullptr;
    QStringList m_itemsTitle;
    QStringList m_itemsIcon_n;
    QStringList m_itemsIcon_h;

    ScheduledTask m_activityCountTimer;
    ScheduledTask m_advertTask;
    ScheduledTask m_noticeTask;
    ScheduledTask m_summaryTask;
};
