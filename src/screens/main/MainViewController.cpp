/*
 * Builds the home screen: an advert header, a scrolling notice bar, a grid of member-service
 * buttons and, below it, either the shopkeeper's row of tool items or the clerk's single points
 * entry. Each button shows only while a screen is registered for its route (hasEntryScreen).
 * updateEntries sets that visibility, layoutMemberServices places the visible buttons in
 * width-scaled cells, and layoutForRole sizes and stacks the panels by role. Once logged in, timed
 * tasks fetch the advert, the notice and the activity count; the advert and notice replies go into
 * user defaults, and _initBannerAndNotice reads them back from there. A summary alert shows the
 * stored user info a little after login.
 */
#include "screens/main/MainViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/ImageLoader.h"
#include "frame/ImageView.h"
#include "frame/MarqueeLabel.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/main/TableAlertView.h"
#include "screens/main/ToolItemCollectionViewCell.h"
#include "state/Tools.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Design metrics at a 375-wide screen; the layout scales the advert with the real width and shifts
// everything below it by the advert's extra height.
constexpr int kScreenWidth = 375;
constexpr int kScreenHeight = 667;
constexpr int kContentHeight = 504;
constexpr int kAdvertHeight = 160;
constexpr int kNoticeHeight = 36;
// The services panel starts lower for a shopkeeper (230) than for a clerk (213), both measured at
// the design width.
constexpr int kOwnerServicesTop = 230;
constexpr int kClerkServicesTop = 213;
constexpr int kServiceRowHeight = 85;
constexpr int kToolsHeight = 94;
// At the design width each service cell is 375 / 3 = 125 pixels wide.
constexpr int kServiceColumns = 3;

const QString kNoNotice = QStringLiteral("暂无公告...");
const QString kAdvertPlaceholder = QStringLiteral("main_header.png");
constexpr QSize kTitleLogoSize{120, 30};

struct MemberService {
    MainEntry entry;
    const char* objectName;
    const char* title;
    const char* icon;
};

// The order here is the grid order; hidden entries are skipped, so the remaining buttons close up.
// Six entries fill two rows of three.
const MemberService kMemberServices[] = {
    {MainEntry::memberIntegral, "memberIntegralButton", "会员积分", "main_member_integral"},
    {MainEntry::memberRegister, "memberRegisterButton", "会员注册", "main_member_register"},
    {MainEntry::giftExchange, "giftExchangeButton", "礼品兑换", "main_gift_exchange"},
    {MainEntry::shopInfo, "shopInfoButton", "个人信息", "main_shop_info"},
    {MainEntry::setting, "settingButton", "设置", "main_setting"},
    {MainEntry::activity, "activityButton", "最新活动", "main_activity"},
};

// Indexed by tool-item row, so it has to keep the same order and length as m_itemsTitle and the
// two icon lists; updateEntries and toolItemSelected index it by row.
const MainEntry kToolEntries[] = {MainEntry::myIntegral, MainEntry::myExchange,
                                  MainEntry::myClerks};

// A missing key gives an empty string rather than failing.
QString text(const QVariantMap& map, const QString& key) {
    return map.value(key).toString();
}

} // namespace

// Used both as the alert's warning line and as the summary's last row when the payment account is
// incomplete.
const QString MainViewController::kPayCodePrompt =
    QStringLiteral("当前账号的资金账号信息还未完善，请尽快前往个人信息页面完善！");

// The three lists run in parallel: index i gives tool item i its title and its normal and
// highlighted icons.
MainViewController::MainViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_itemsTitle(
          {QStringLiteral("我的积分"), QStringLiteral("我的兑换"), QStringLiteral("我的店员")})
    , m_itemsIcon_n({QStringLiteral("mine_integral_n"), QStringLiteral("mine_exchange_n"),
                     QStringLiteral("mine_clerk_n")})
    , m_itemsIcon_h({QStringLiteral("mine_integral_h"), QStringLiteral("mine_exchange_h"),
                     QStringLiteral("mine_clerk_h")}) {
    setObjectName(QStringLiteral("mainViewController"));
    setTitle(QStringLiteral("禾悦妈妈"));
}

// The alert may sit on the navigation controller's widget rather than on this screen, so it is
// deleted here; if the pointer is already null the delete does nothing.
MainViewController::~MainViewController() {
    delete m_tableAlertView.data();
}

TableAlertView* MainViewController::tableAlertView() const {
    return m_tableAlertView;
}

// Each entry maps to exactly one route; a button is shown only while its route has a registered
// screen.
bool MainViewController::hasEntryScreen(MainEntry entry) {
    switch (entry) {
    case MainEntry::memberIntegral:
        return ScreenRegistry::has<Route::Scanner>();
    case MainEntry::memberRegister:
        return ScreenRegistry::has<Route::MemberRegister>();
    case MainEntry::giftExchange:
        return ScreenRegistry::has<Route::GiftExchange>();
    case MainEntry::shopInfo:
        return ScreenRegistry::has<Route::ShopInfo>();
    case MainEntry::setting:
        return ScreenRegistry::has<Route::Setting>();
    case MainEntry::activity:
        return ScreenRegistry::has<Route::Activity>();
    case MainEntry::myIntegral:
        return ScreenRegistry::has<Route::MyIntegral>();
    case MainEntry::myExchange:
        return ScreenRegistry::has<Route::MyExchange>();
    case MainEntry::myClerks:
        return ScreenRegistry::has<Route::MyClerks>();
    }
    // Reached only for a value outside the enum.
    return false;
}

void MainViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The alert is hosted by the navigation controller when there is one, otherwise by this
    // screen.
    QWidget* window = navigationController() ? static_cast<QWidget*>(navigationController())
                                             : static_cast<QWidget*>(this);
    // 375 − 80 by 667 − 270 gives a 295 × 397 alert.
    m_tableAlertView = new TableAlertView(QSize(kScreenWidth - 80, kScreenHeight - 270),
                                          QStringLiteral("登录成功"), this, window);
    m_tableAlertView->setWarningText(kPayCodePrompt);

    UserDefaults& defaults = Platform::userDefaults();
    // The exchange style is seeded only when no value is stored yet, so a value saved elsewhere is
    // never overwritten.
    if (!defaults.contains(DefaultsKey::ExchangeStyle)) {
        defaults.setValue(DefaultsKey::ExchangeStyle, QStringLiteral("Kovira"));
        defaults.synchronize();
    }

    // Must run before _initBannerAndNotice, which returns early while the notice label does not
    // exist.
    _initSubviews();

    // When not logged in, none of these tasks start here; afterLogin starts the summary, count and
    // notice once the login screen finishes.
    if (isLogin()) {
        // The update block reloads the summary rows and shows the alert 1.5 s later.
        setUpdateBlock([this] { showSummaryAfter(1500); });
        updateUserInfo();
        m_advertTask.startOnce(2000, [this] { getAdvert(); });
        m_noticeTask.startOnce(4000, [this] { getNotice(); });
        // Polls every 100 s; getActCount cancels it once logged out, and viewWillDisappear cancels
        // it as well.
        m_activityCountTimer.startRepeating(100000, [this] { getActCount(); });
    }

    auto* logo = new ImageView;
    logo->setObjectName(QStringLiteral("titleLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPlaceholder(UIImage::iconNamed(QStringLiteral("titleLogo")), kTitleLogoSize);
    setTitleView(logo);

    // Runs even when logged out, in which case it shows the placeholder notice and clears the
    // advert.
    _initBannerAndNotice();
}

void MainViewController::_initSubviews() {
    // The content has a fixed size and no horizontal bar, so its width is whatever contentWidth
    // computes.
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("mainScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("mainContent"));
    // Initial design size; layoutMemberServices resizes it to the real width and scaled advert
    // height.
    content->setFixedSize(kScreenWidth, kContentHeight);
    m_content = content;
    m_scrollView->setWidget(content);
    m_scrollView->setGeometry(rect());
    m_scrollView->show();

    m_advertImageView = new ImageView(content);
    m_advertImageView->setObjectName(QStringLiteral("advertImageView"));
    m_advertImageView->setScaledContents(true);
    m_advertImageView->setPlaceholder(UIImage::iconNamed(kAdvertPlaceholder),
                                      {kScreenWidth, kAdvertHeight});
    m_advertImageView->setGeometry(0, 0, kScreenWidth, kAdvertHeight);

    auto* noticeBar = new QWidget(content);
    m_noticeBar = noticeBar;
    noticeBar->setObjectName(QStringLiteral("noticeView"));
    noticeBar->setAttribute(Qt::WA_StyledBackground);
    noticeBar->setStyleSheet(QStringLiteral("#noticeView { background: white; }"));
    noticeBar->setGeometry(0, kAdvertHeight, kScreenWidth, kNoticeHeight);
    m_noticeLabel = new MarqueeLabel(noticeBar);
    m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    m_noticeLabel->setGeometry(0, 0, kScreenWidth, kNoticeHeight);
    m_noticeLabel->setCursor(Qt::PointingHandCursor);
    m_noticeLabel->setLeadingImage(UIImage::iconNamed(QStringLiteral("notice_header")), {18, 18});
    // A starting duration; _initBannerAndNotice replaces it with one scaled to the notice's
    // length.
    m_noticeLabel->setScrollDuration(10.0);
    m_noticeLabel->setLeadingBuffer(20);
    m_noticeLabel->setTrailingBuffer(20);
    connect(m_noticeLabel, &MarqueeLabel::tapped, this, [this] { noticTapAction(); });

    m_memberServiceBgView = new QWidget(content);
    m_memberServiceBgView->setObjectName(QStringLiteral("memberServiceBgView"));
    m_memberServiceBgView->setAttribute(Qt::WA_StyledBackground);
    m_memberServiceBgView->setStyleSheet(
        QStringLiteral("#memberServiceBgView { background: white; }"));
    // Buttons are kept by entry; updateEntries sets their visibility and layoutMemberServices
    // their geometry.
    for (const MemberService& service : kMemberServices) {
        auto* button = new QToolButton(m_memberServiceBgView);
        button->setText(QString::fromUtf8(service.title));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setObjectName(QLatin1String(service.objectName));
        button->setIcon(UIImage::iconNamed(QLatin1String(service.icon), {44, 44}));
        button->setIconSize({44, 44});
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; color: #555555; "
                           "font-size: 13px; } QToolButton:pressed { background: #f2f2f2; }"));
        const MainEntry entry = service.entry;
        connect(button, &QToolButton::clicked, this, [this, entry] { openEntry(entry); });
        m_memberServiceButtons[entry] = button;
    }
    // As a child of the activity button, the badge moves with that button and is hidden whenever
    // the button is.
    m_activityCountTag = new QLabel(m_memberServiceButtons.at(MainEntry::activity));
    m_activityCountTag->setObjectName(QStringLiteral("activityCountTag"));
    m_activityCountTag->setAlignment(Qt::AlignCenter);
    m_activityCountTag->setFixedSize(20, 20);
    m_activityCountTag->setStyleSheet(
        QStringLiteral("background: #f23c3c; color: white; border-radius: 10px; font-size: 11px;"));
    // Stays hidden until getActCount receives a positive amount.
    m_activityCountTag->hide();

    m_toolCollectionView = new QWidget(content);
    m_toolCollectionView->setObjectName(QStringLiteral("toolCollectionView"));
    m_toolCollectionView->setAttribute(Qt::WA_StyledBackground);
    m_toolCollectionView->setStyleSheet(
        QStringLiteral("#toolCollectionView { background: white; }"));
    // The row is captured by value, so each cell opens its own entry.
    for (int row = 0; row < m_itemsTitle.size(); ++row) {
        auto* cell = new ToolItemCollectionViewCell(m_toolCollectionView);
        cell->setObjectName(QStringLiteral("toolItem%1").arg(row));
        cell->setItem(m_itemsTitle.at(row), UIImage::iconNamed(m_itemsIcon_n.at(row), {44, 44}),
                      UIImage::iconNamed(m_itemsIcon_h.at(row), {44, 44}));
        connect(cell, &ToolItemCollectionViewCell::tapped, this,
                [this, row] { toolItemSelected(row); });
        m_toolItems << cell;
    }

    // The clerk's entry takes the same place as the tool row; layoutForRole shows at most one of
    // the two.
    auto* clerkEntry = new QPushButton(QStringLiteral("我的积分"), content);
    clerkEntry->setObjectName(QStringLiteral("clerkIntegralView"));
    clerkEntry->setIcon(UIImage::iconNamed(QStringLiteral("mine_integral_n"), {44, 44}));
    clerkEntry->setIconSize({44, 44});
    clerkEntry->setCursor(Qt::PointingHandCursor);
    clerkEntry->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: white; color: #555555; font-size: 15px; }"
        "QPushButton:pressed { background: #f2f2f2; }"));
    connect(clerkEntry, &QPushButton::clicked, this, [this] { clerkIntegralAction(); });
    m_clerkIntegralView = clerkEntry;
    // Both stay hidden until layoutForRole, which does nothing while logged out, picks one by
    // role.
    m_clerkIntegralView->hide();
    m_toolCollectionView->hide();

    updateEntries();
    layoutForRole();
}

void MainViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the views.
    if (!m_scrollView)
        return;
    m_scrollView->setGeometry(rect());
    layoutMemberServices();
    layoutForRole();
}

int MainViewController::contentWidth() const {
    // The screen's own width (the scroll area's viewport follows it only once shown), less a
    // scroll bar when the content is taller than the screen.
    const int full = qMax(1, width());
    // Adds the advert's growth over its design height. Example: at width 750 the advert is 160 ×
    // 750 / 375 = 320, so tallest = 504 + 160 = 664.
    const int tallest = kContentHeight + (kAdvertHeight * full / kScreenWidth - kAdvertHeight);
    if (tallest <= height())
        return full;
    // The result never drops below 1, so later divisions by the width stay positive.
    return qMax(1, full - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollView));
}

int MainViewController::advertHeight() const {
    // The advert keeps the picture's proportions whatever the width.
    return kAdvertHeight * contentWidth() / kScreenWidth;
}

// Shows what getNotice and getAdvert stored in user defaults; it does nothing until the notice
// label exists.
void MainViewController::_initBannerAndNotice() {
    if (!m_noticeLabel)
        return;
    // A logged-out screen shows the placeholder notice and no advert picture.
    if (!isLogin()) {
        m_noticeLabel->setText(kNoNotice);
        m_advertImageView->clear();
        return;
    }
    const QString notice = Tools::getNoticFromeUserInfo();
    if (!notice.isEmpty()) {
        m_noticeLabel->setText(notice);
        // A longer notice scrolls more slowly, so every notice moves across at about the same
        // speed.
        m_noticeLabel->setScrollDuration(noticeScrollDuration(notice));
    } else {
        m_noticeLabel->setText(kNoNotice);
        // This clear is undone just below whenever a stored advert exists.
        m_advertImageView->clear();
    }
    // The picture is loaded from the stored URL, and the advert's link is kept in m_advertUrl.
    if (const auto advert = Tools::getAdvertFromeUserInfo()) {
        ImageLoader::shared().setImage(m_advertImageView,
                                       QUrl(text(*advert, QStringLiteral("Picture"))), {});
        m_advertUrl = text(*advert, QStringLiteral("Url"));
    } else {
        m_advertImageView->clear();
    }
}

void MainViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    // Entries are rechecked on every appearance, so a route registered after the first load still
    // gets its button.
    updateEntries();
    if (isLogin()) {
        layoutForRole();
        return;
    }
    // The login callback can run after this screen is gone; the guarded pointer turns it into a
    // no-op then.
    const QPointer<MainViewController> self(this);
    openScreen(Route::Login{.loginFinishedBlock =
                                [self] {
                                    if (self)
                                        self->afterLogin();
                                }},
               false);
}

void MainViewController::viewWillDisappear() {
    // Unlike other screens, the main screen lets its calls finish while it is covered, so
    // what it shows is current when it comes back; the activity poll ends for good here.
    m_activityCountTimer.cancel();
}

// Runs after the login screen finishes: it shows the summary 3 s later, fetches the activity count
// at once and fetches the notice 3 s later.
void MainViewController::afterLogin() {
    showSummaryAfter(3000);
    getActCount();
    m_noticeTask.startOnce(3000, [this] { getNotice(); });
}

// Three fixed rows, then a points row only when the key is present, then either the payment
// account or the prompt. Example: PayCode "123" with an empty BankAddress gives the prompt row.
QStringList MainViewController::summaryRows(const QVariantMap& userInfo) {
    QStringList rows{
        QStringLiteral("门店名称: %1").arg(text(userInfo, UserInfoKey::ShopName)),
        QStringLiteral("账号姓名: %1").arg(text(userInfo, UserInfoKey::UserName)),
        QStringLiteral("账号: %1").arg(text(userInfo, UserInfoKey::UserPhone)),
    };
    if (userInfo.contains(UserInfoKey::IdotCount))
        rows << QStringLiteral("当月销售积分: %1分").arg(text(userInfo, UserInfoKey::IdotCount));
    const QString payCode = text(userInfo, UserInfoKey::PayCode);
    const QString bankAddress = text(userInfo, UserInfoKey::BankAddress);
    if (!payCode.isEmpty() && !bankAddress.isEmpty())
        rows << QStringLiteral("资金账号: %1(%2)").arg(payCode, bankAddress);
    else
        rows << kPayCodePrompt;
    return rows;
}

void MainViewController::showSummaryAfter(int ms) {
    // User info is read again each time, so the alert shows the latest stored values; with none
    // stored, each row's value is empty.
    m_userInfo = Tools::getUserInfoFromUserDefauts().value_or(QVariantMap());
    m_tableAlertView->setTableData(summaryRows(m_userInfo));
    m_summaryTask.startOnce(ms, [this] { m_tableAlertView->show(); });
}

void MainViewController::getNotice() {
    callService({.method = QStringLiteral("getNotice"),
                 .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()}},
                 .logLabel = QStringLiteral("通告：")},
                [this](const QVariantMap& reply) {
                    UserDefaults& defaults = Platform::userDefaults();
                    const QVariant title = reply.value(QStringLiteral("Title"));
                    // A missing title removes the stored notice, so _initBannerAndNotice falls
                    // back to the placeholder text.
                    if (title.isNull())
                        defaults.remove(DefaultsKey::Notice);
                    else
                        defaults.setValue(DefaultsKey::Notice, title.toString());
                    defaults.synchronize();
                    _initBannerAndNotice();
                });
}

void MainViewController::getAdvert() {
    callService(
        {.method = QStringLiteral("getAdvert"),
         .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()}},
         .logLabel = QStringLiteral("广告图：")},
        [this](const QVariantMap& reply) {
            // An unreadable reply stores an empty advert: the header falls back to the
            // default picture.
            UserDefaults& defaults = Platform::userDefaults();
            defaults.setValue(
                DefaultsKey::Advert,
                QVariantMap{{QStringLiteral("Picture"), text(reply, QStringLiteral("Picture"))},
                            {QStringLiteral("Url"), text(reply, QStringLiteral("Url"))}});
            defaults.synchronize();
            _initBannerAndNotice();
        });
}

void MainViewController::getActCount() {
    // After a logout the repeating poll stops itself instead of calling the service.
    if (!isLogin()) {
        m_activityCountTimer.cancel();
        return;
    }
    UserDefaults& defaults = Platform::userDefaults();
    callService(
        {.method = QStringLiteral("getActCount"),
         .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()},
                    {QStringLiteral("id"), defaults.stringValue(DefaultsKey::ActivityIdentifier)}},
         .logLabel = QStringLiteral("最新活动数量:"),
         .silentFailures = true},
        [this](const QVariantMap& reply) {
            const QString identifier = text(reply, QStringLiteral("ID"));
            // An empty ID in the reply keeps the previously stored identifier.
            if (!identifier.isEmpty()) {
                UserDefaults& store = Platform::userDefaults();
                store.setValue(DefaultsKey::ActivityIdentifier, identifier);
                store.synchronize();
            }
            const QString badge = activityBadgeText(reply.value(QStringLiteral("Amount")).toInt());
            m_activityCountTag->setText(badge);
            // An empty badge text, for zero or negative amounts, hides the badge.
            m_activityCountTag->setVisible(!badge.isEmpty());
        });
}

QString MainViewController::activityBadgeText(int amount) {
    // Example: 0 or −3 give an empty string, 5 gives "5", and 150 is capped to "99".
    if (amount <= 0)
        return {};
    return QString::number(qMin(amount, 99));
}

qreal MainViewController::noticeScrollDuration(const QString& notice) {
    // 0.2 s per character plus one: a 20-character notice scrolls for 0.2 × 21 = 4.2 s.
    return 0.2 * (notice.size() + 1);
}

bool MainViewController::isActivityBadgeShown() const {
    // False before the subviews are built.
    return m_activityCountTag && !m_activityCountTag->isHidden();
}

QString MainViewController::activityBadgeText() const {
    return m_activityCountTag ? m_activityCountTag->text() : QString();
}

void MainViewController::hideActivityBadge() {
    if (m_activityCountTag)
        m_activityCountTag->hide();
}

void MainViewController::updateEntries() {
    // Does nothing until _initSubviews has built the panels.
    if (!m_memberServiceBgView)
        return;
    for (const auto& [entry, button] : m_memberServiceButtons)
        button->setVisible(hasEntryScreen(entry));
    for (int row = 0; row < m_toolItems.size(); ++row)
        m_toolItems.at(row)->setVisible(hasEntryScreen(kToolEntries[row]));
    // Visibility must be set before layout, because layoutMemberServices and layoutForRole skip or
    // count only the visible buttons.
    layoutMemberServices();
    layoutForRole();
}

void MainViewController::layoutMemberServices() {
    // Example: at width 375 the content is 375 × 504, the advert 160 high and each cell 125 × 85;
    // at width 750 with no scroll bar the advert is 320, the content height 664 and each cell 250
    // wide.
    const int width = contentWidth();
    m_content->setFixedSize(width, kContentHeight + advertHeight() - kAdvertHeight);
    m_advertImageView->setGeometry(0, 0, width, advertHeight());
    m_noticeBar->setGeometry(0, advertHeight(), width, kNoticeHeight);
    m_noticeLabel->setGeometry(0, 0, width, kNoticeHeight);
    const int cellWidth = width / kServiceColumns;
    const int cellHeight = kServiceRowHeight;
    int index = 0;
    // The index counts only visible buttons, so with the second one hidden the third takes the
    // first row's middle cell.
    for (const MemberService& service : kMemberServices) {
        QToolButton* button = m_memberServiceButtons.at(service.entry);
        if (button->isHidden())
            continue;
        button->setGeometry((index % kServiceColumns) * cellWidth,
                            (index / kServiceColumns) * cellHeight, cellWidth, cellHeight);
        ++index;
    }
    // Placed inside the activity button near its right edge: at a cell width of 125 it sits at x =
    // 85.
    m_activityCountTag->move(cellWidth - 40, 6);
    int column = 0;
    // Tool cells all go in a single row at the top of the tool panel; hidden cells give up their
    // column.
    for (ToolItemCollectionViewCell* cell : std::as_const(m_toolItems)) {
        if (cell->isHidden())
            continue;
        cell->setGeometry(column * cellWidth, 0, cellWidth, kToolsHeight);
        ++column;
    }
}

void MainViewController::layoutForRole() {
    // While logged out the role is unknown, so the panels keep their last geometry and visibility.
    if (!m_memberServiceBgView || !isLogin())
        return;
    const bool shopkeeper = Tools::isShopkeeper();
    const int servicesTop =
        (shopkeeper ? kOwnerServicesTop : kClerkServicesTop) + advertHeight() - kAdvertHeight;
    // The panel is as tall as its rows of buttons in use.
    const int buttons =
        int(std::count_if(m_memberServiceButtons.cbegin(), m_memberServiceButtons.cend(),
                          [](const auto& entry) { return !entry.second->isHidden(); }));
    const int servicesHeight =
        (buttons + kServiceColumns - 1) / kServiceColumns * kServiceRowHeight;
    m_memberServiceBgView->setGeometry(0, servicesTop, contentWidth(), servicesHeight);
    m_memberServiceBgView->setVisible(buttons > 0);
    // A 10-pixel gap separates the services panel from the lower panel.
    const int lowerTop = servicesTop + servicesHeight + 10;
    m_toolCollectionView->setGeometry(0, lowerTop, contentWidth(), kToolsHeight);
    m_clerkIntegralView->setGeometry(0, lowerTop, contentWidth(), kToolsHeight);
    const bool anyTool = std::any_of(std::begin(kToolEntries), std::end(kToolEntries),
                                     [this](MainEntry entry) { return hasEntryScreen(entry); });
    // A shopkeeper sees the tool row when any tool screen exists; a clerk instead sees the single
    // points entry when its screen exists.
    m_toolCollectionView->setVisible(shopkeeper && anyTool);
    m_clerkIntegralView->setVisible(!shopkeeper && hasEntryScreen(MainEntry::myIntegral));
}

void MainViewController::openEntry(MainEntry entry) {
    switch (entry) {
    case MainEntry::memberIntegral:
        openScreen(Route::Scanner{.style = Route::Scanner::PointsScan});
        return;
    case MainEntry::memberRegister:
        openScreen(Route::MemberRegister{});
        return;
    case MainEntry::giftExchange:
        openScreen(Route::GiftExchange{});
        return;
    case MainEntry::shopInfo:
        openScreen(Route::ShopInfo{});
        return;
    case MainEntry::setting:
        openScreen(Route::Setting{});
        return;
    case MainEntry::activity: {
        // The activity screen reloads when the badge was showing; its finished block hides the
        // badge, skipped if this screen is gone by then.
        const QPointer<MainViewController> self(this);
        openScreen(Route::Activity{.isReload = isActivityBadgeShown(), .finishedBlock = [self] {
                                       if (self)
                                           self->hideActivityBadge();
                                   }});
        return;
    }
    case MainEntry::myIntegral:
        openScreen(Route::MyIntegral{});
        return;
    case MainEntry::myExchange:
        openScreen(Route::MyExchange{});
        return;
    case MainEntry::myClerks:
        openScreen(Route::MyClerks{});
        return;
    }
}

// Named entry points for each service; each one goes through openEntry.
void MainViewController::memberIntegral() {
    openEntry(MainEntry::memberIntegral);
}

void MainViewController::memberRegister() {
    openEntry(MainEntry::memberRegister);
}

void MainViewController::giftExchange() {
    openEntry(MainEntry::giftExchange);
}

void MainViewController::shopInfo() {
    openEntry(MainEntry::shopInfo);
}

void MainViewController::setting() {
    openEntry(MainEntry::setting);
}

// The clerk's entry opens the same route as tool item 0.
void MainViewController::clerkIntegralAction() {
    openEntry(MainEntry::myIntegral);
}

void MainViewController::activity() {
    openEntry(MainEntry::activity);
}

// Tapping the notice opens the same activity screen as the activity button.
void MainViewController::noticTapAction() {
    openEntry(MainEntry::activity);
}

void MainViewController::toolItemSelected(int row) {
    // Rows outside the tool table are ignored.
    if (row >= 0 && row < int(std::size(kToolEntries)))
        openEntry(kToolEntries[row]);
}
