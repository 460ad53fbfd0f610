/*
 * Builds the settings screen as stacked sections in a SectionStackView. Section 0 holds two
 * preference rows with their own controls. The about row follows, then an emergency row when its
 * route is registered, then the logout button. reloadPreferences reads the stored values into the
 * controls, both at construction and on each viewWillAppear. Each change to a control writes back
 * to Platform::userDefaults and synchronizes at once. Taps on rows go through
 * didSelectRowAtIndexPath by section number. Logout asks for confirmation, removes the stored user
 * info and pops this screen.
 */
#include "screens/account/SettingViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/account/AboutViewController.h"
#include "screens/account/SettingCell.h"
#include "state/Tools.h"
#include "widgets/FormKit.h"
#include "widgets/SectionStackView.h"
#include "widgets/SegmentedControl.h"
#include "widgets/SwitchControl.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSectionGap = 15;
constexpr int kEmergencyHeaderHeight = 10;
constexpr int kLoginOutTop = 30;
constexpr int kLoginOutHeight = 45;
constexpr int kRowSpacing = 8;
constexpr int kSegmentsWidth = 150;

} // namespace

// These strings are what gets stored under the two preference keys, and what reloadPreferences
// compares against.
const QString SettingViewController::kBarCode = QStringLiteral("BarCode");
const QString SettingViewController::kQrCode = QStringLiteral("QrCode");
const QString SettingViewController::kKovira = QStringLiteral("Kovira");
const QString SettingViewController::kVoucher = QStringLiteral("Voucher");

SettingViewController::SettingViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_tableView(new SectionStackView(this))
    , m_sections(m_tableView->column()) {
    setObjectName(QStringLiteral("settingViewController"));
    setTitle(QStringLiteral("设置"));
    m_sections->setContentsMargins(Metrics::margin, kSectionGap, Metrics::margin, kSectionGap);
    m_sections->setSpacing(0);

    // Section 0: the desk's defaults; its rows are not selectable.
    QVBoxLayout* defaults = addSection(0);
    m_scanningStyleSwitch = new SwitchControl;
    m_scanningStyleSwitch->setObjectName(QStringLiteral("scanningStyleSwitch"));
    // The title starts empty. reloadPreferences sets the title and icon through showScanningStyle.
    m_scanningStyleCell = new SettingCell(QStringLiteral("qr_code_button_h"), QString());
    m_scanningStyleCell->setObjectName(QStringLiteral("scanningStyleCell"));
    m_scanningStyleCell->setAccessoryView(m_scanningStyleSwitch);
    defaults->addWidget(m_scanningStyleCell);
    defaults->addSpacing(kRowSpacing);
    m_exchangeStyleSegment =
        new SegmentedControl({QStringLiteral("禾悦商品"), QStringLiteral("代金券")});
    m_exchangeStyleSegment->setObjectName(QStringLiteral("exchangeStyleSegment"));
    m_exchangeStyleSegment->setMinimumWidth(kSegmentsWidth);
    m_exchangeStyleCell =
        new SettingCell(QStringLiteral("setting_default_exchange"), QStringLiteral("默认兑换方式"));
    m_exchangeStyleCell->setObjectName(QStringLiteral("exchangeStyleCell"));
    m_exchangeStyleCell->setAccessoryView(m_exchangeStyleSegment);
    defaults->addWidget(m_exchangeStyleCell);

    // Section 1: about.
    QVBoxLayout* about = addSection(kSectionGap);
    m_aboutCell = new SettingCell(QStringLiteral("setting_about"), QStringLiteral("关于我们"));
    m_aboutCell->setObjectName(QStringLiteral("aboutCell"));
    m_aboutCell->setSelectable(true);
    about->addWidget(m_aboutCell);

    // Section 2: the web gateway's emergency channel, offered when its page can open.
    if (ScreenRegistry::has<Route::Emergency>()) {
        QVBoxLayout* emergency = addSection(kEmergencyHeaderHeight);
        m_emergencyCell = new SettingCell(QStringLiteral("emergency"), QStringLiteral("应急通道"));
        m_emergencyCell->setObjectName(QStringLiteral("emergencyCell"));
        m_emergencyCell->setSelectable(true);
        emergency->addWidget(m_emergencyCell);
    }

    m_loginOutButton =
        FormKit::submitButton(QStringLiteral("loginOutButton"), QStringLiteral("注销登录"));
    m_loginOutButton->setFixedHeight(kLoginOutHeight);
    m_sections->addSpacing(kLoginOutTop);
    m_sections->addWidget(m_loginOutButton);
    // The stretch keeps the sections and the button packed at the top of a tall window.
    m_sections->addStretch(1);

    connect(m_scanningStyleSwitch, &SwitchControl::toggled, this,
            &SettingViewController::scanningStyleSwitchAction);
    connect(m_exchangeStyleSegment, &SegmentedControl::valueChanged, this,
            &SettingViewController::exchangeStyleAction);
    connect(m_aboutCell, &SettingCell::tapped, this, [this] { didSelectRowAtIndexPath(1, 0); });
    if (m_emergencyCell)
        connect(m_emergencyCell, &SettingCell::tapped, this,
                [this] { didSelectRowAtIndexPath(2, 0); });
    connect(m_loginOutButton, &QPushButton::clicked, this, &SettingViewController::loginOutAction);

    reloadPreferences();
}

SettingViewController::~SettingViewController() = default;

QVBoxLayout* SettingViewController::addSection(int headerHeight) {
    // Spacing is added only for a positive height. The new section's layout comes from the stack
    // view.
    if (headerHeight > 0)
        m_sections->addSpacing(headerHeight);
    return m_tableView->addSection();
}

void SettingViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    reloadPreferences();
}

void SettingViewController::reloadPreferences() {
    const UserDefaults& defaults = Platform::userDefaults();
    // Only a stored "BarCode" turns the switch on. Any other value, including none, means QR code.
    const bool barCode = defaults.stringValue(DefaultsKey::ScanningStyle) == kBarCode;
    {
        // Blocking the switch's signals keeps the load from firing toggled, which would write the
        // value straight back and synchronize.
        const QSignalBlocker quiet(m_scanningStyleSwitch);
        m_scanningStyleSwitch->setOn(barCode);
    }
    showScanningStyle(barCode);
    m_exchangeStyleSegment->setSelectedSegmentIndex(
        defaults.stringValue(DefaultsKey::ExchangeStyle) == kKovira ? 0 : 1);
}

void SettingViewController::showScanningStyle(bool barCode) {
    m_scanningStyleCell->setTitle(barCode ? QStringLiteral("默认条码扫描")
                                          : QStringLiteral("默认二维码扫描"));
    m_scanningStyleCell->setIconName(barCode ? QStringLiteral("bar_code_button_h")
                                             : QStringLiteral("qr_code_button_h"));
}

void SettingViewController::scanningStyleSwitchAction() {
    const bool barCode = m_scanningStyleSwitch->isOn();
    UserDefaults& defaults = Platform::userDefaults();
    // Each change is written and synchronized at once, then the row's title and icon follow the
    // new value.
    defaults.setValue(DefaultsKey::ScanningStyle, barCode ? kBarCode : kQrCode);
    defaults.synchronize();
    showScanningStyle(barCode);
}

void SettingViewController::exchangeStyleAction() {
    UserDefaults& defaults = Platform::userDefaults();
    // Segment 1 is stored as "Voucher". Every other index is stored as "Kovira".
    defaults.setValue(DefaultsKey::ExchangeStyle,
                      m_exchangeStyleSegment->selectedSegmentIndex() == 1 ? kVoucher : kKovira);
    defaults.synchronize();
}

void SettingViewController::loginOutAction() {
    kLog() << "注销点击";
    // Only the confirm button runs logOut. Cancel just closes the alert.
    showAlert(QStringLiteral("注销登录"), QStringLiteral("是否真的要注销当前账号的登录?"),
              {{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, {}},
               {QStringLiteral("确定"), AlertView::ButtonStyle::Default, [this] { logOut(); }}});
}

void SettingViewController::logOut() {
    // The preferences, the recent member phones and the local store stay: only the session
    // ends. The main screen, on top again with nobody logged in, asks for a login.
    Tools::removeUserInfo();
    BaseNavigationController* navigation = navigationController();
    // Pops only when this screen is on top, so a confirm landing while another screen covers it
    // leaves the stack alone.
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(false);
}

void SettingViewController::didSelectRowAtIndexPath(int section, int row) {
    // Each selectable section has a single row, so any other row index is ignored.
    if (row != 0)
        return;
    if (section == 1)
        pushScreen(new AboutViewController);
    else if (section == 2 && m_emergencyCell)
        openScreen(Route::Emergency{});
}

void SettingViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The stack view is not in a layout, so it is sized by hand to the controller's rect.
    m_tableView->setGeometry(rect());
}
