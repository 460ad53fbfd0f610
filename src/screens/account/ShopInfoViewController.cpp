/*
 * Shows the stored user record as ShopInfoCell rows in five sections of a SectionStackView.
 * uploadUserInfo reads the record into m_userInfo and fills each row. It runs on every
 * viewWillAppear, and viewDidLoad registers it as the update block. It also decides, on each
 * refresh, whether the pay-code and address rows are selectable. The name and password rows are
 * always selectable and open editor screens. The pay-code row opens a route, the address row an
 * editor, and m_userInfo is handed to the name editor.
 */
#include "screens/account/ShopInfoViewController.h"

#include "frame/Palette.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/account/EditPasswordViewController.h"
#include "screens/account/EditShopAddressViewController.h"
#include "screens/account/EditUserNameViewController.h"
#include "screens/account/ShopInfoCell.h"
#include "state/Tools.h"
#include "widgets/SectionStackView.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

constexpr int kSectionGap = 15;

QString text(const QVariantMap& userInfo, const QString& key) {
    // A missing key gives an empty string.
    return userInfo.value(key).toString();
}

} // namespace

ShopInfoViewController::ShopInfoViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new SectionStackView(this))
    , m_sections(m_scrollView->column()) {
    setObjectName(QStringLiteral("shopInfoViewController"));
    setTitle(QStringLiteral("个人信息"));
    // Sections span the full width. The only inset is the 15-point gap above, between and below
    // the sections.
    m_sections->setContentsMargins(0, kSectionGap, 0, kSectionGap);
    m_sections->setSpacing(kSectionGap);

    QVBoxLayout* shop = m_scrollView->addSection();
    m_shopNameCell = addRow(shop, QStringLiteral("shopNameCell"), QStringLiteral("门店名称:"));
    QVBoxLayout* user = m_scrollView->addSection();
    m_userNameCell = addRow(user, QStringLiteral("userNameCell"), QStringLiteral("姓名:"));
    m_userAccountCell = addRow(user, QStringLiteral("userAccountCell"), QStringLiteral("账号:"));
    m_passwordCell = addRow(user, QStringLiteral("passwordCell"), QStringLiteral("修改密码"));
    QVBoxLayout* payout = m_scrollView->addSection();
    m_payCodeCell = addRow(payout, QStringLiteral("payCodeCell"), QStringLiteral("资金账号:"));
    QVBoxLayout* address = m_scrollView->addSection();
    m_shopAddressCell =
        addRow(address, QStringLiteral("shopAddressCell"), QStringLiteral("门店地址:"));
    QVBoxLayout* members = m_scrollView->addSection();
    m_customersCell = addRow(members, QStringLiteral("customersCell"), QStringLiteral("会员人数:"));
    m_sections->addStretch(1);

    // The rows whose values may run long grow with them.
    for (ShopInfoCell* cell : {m_shopNameCell, m_payCodeCell, m_shopAddressCell})
        cell->setHeightFollowsValue(true);
    m_userNameCell->setSelectable(true);
    m_passwordCell->setSelectable(true);
    connect(m_userNameCell, &ShopInfoCell::tapped, this, [this] { openNameEditor(); });
    connect(m_passwordCell, &ShopInfoCell::tapped, this, [this] { openPasswordEditor(); });
    // Every row is wired, but a ShopInfoCell emits tapped only while selectable. So the pay-code
    // and address rows act only when uploadUserInfo has made them selectable.
    connect(m_payCodeCell, &ShopInfoCell::tapped, this, [this] { openPayCodes(); });
    connect(m_shopAddressCell, &ShopInfoCell::tapped, this, [this] { openAddressEditor(); });
}

ShopInfoViewController::~ShopInfoViewController() = default;

ShopInfoCell* ShopInfoViewController::addRow(QVBoxLayout* section, const QString& objectName,
                                             const QString& title) {
    // A separator goes before every row except a section's first.
    if (section->count() > 0) {
        // Rows of a section are parted by a line that leaves the left margin free.
        auto* line = new QFrame;
        line->setFixedHeight(1);
        // A white left border one margin wide keeps the line off the left edge. The bottom border
        // draws the line itself.
        line->setStyleSheet(QStringLiteral("background: white; border: none;"
                                           " border-left: %1px solid white;"
                                           " border-bottom: 1px solid %2;")
                                .arg(Metrics::margin)
                                .arg(Palette::css(Palette::separator)));
        section->addWidget(line);
    }
    auto* cell = new ShopInfoCell(title);
    cell->setObjectName(objectName);
    section->addWidget(cell);
    return cell;
}

void ShopInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setUpdateBlock([this] { uploadUserInfo(); });
    // uploadUserInfo is the update block registered just above.
    updateUserInfo();
}

void ShopInfoViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    uploadUserInfo();
}

void ShopInfoViewController::uploadUserInfo() {
    // With no stored record, the map is empty and every row goes blank. The members row then shows
    // only its " /人" suffix.
    m_userInfo = Tools::getUserInfoFromUserDefauts().value_or(QVariantMap());
    m_shopNameCell->setValue(text(m_userInfo, UserInfoKey::ShopName));
    m_userNameCell->setValue(text(m_userInfo, UserInfoKey::UserName));
    m_userAccountCell->setValue(text(m_userInfo, UserInfoKey::UserAccount));
    m_payCodeCell->setValue(payCodeText(m_userInfo));
    m_shopAddressCell->setValue(text(m_userInfo, UserInfoKey::ShopAddress));
    m_customersCell->setValue(
        QStringLiteral("%1 /人").arg(text(m_userInfo, UserInfoKey::Customers)));
    // The pay-code row can be tapped only when its route is registered.
    m_payCodeCell->setSelectable(ScreenRegistry::has<Route::UserPayCode>());
    // Only the shop owner keeps the shop's address.
    m_shopAddressCell->setSelectable(Tools::isShopkeeper());
}

QString ShopInfoViewController::payCodeText(const QVariantMap& userInfo) {
    const QString payCode = text(userInfo, UserInfoKey::PayCode);
    // No pay code gives an empty value, even when the bank details exist. Otherwise a bank named A
    // at branch B with code 123 reads "A(B): 123".
    if (payCode.isEmpty())
        return {};
    return QStringLiteral("%1(%2): %3")
        .arg(text(userInfo, UserInfoKey::BankName), text(userInfo, UserInfoKey::BankAddress),
             payCode);
}

void ShopInfoViewController::openNameEditor() {
    auto* editor = new EditUserNameViewController;
    // The editor gets the record as last read by uploadUserInfo.
    editor->setUserInfo(m_userInfo);
    pushScreen(editor);
}

void ShopInfoViewController::openPasswordEditor() {
    pushScreen(new EditPasswordViewController);
}

void ShopInfoViewController::openPayCodes() {
    openScreen(Route::UserPayCode{});
}

void ShopInfoViewController::openAddressEditor() {
    // The address editor opens only while the row is selectable, which uploadUserInfo ties to
    // Tools::isShopkeeper.
    if (m_shopAddressCell->isSelectable())
        pushScreen(new EditShopAddressViewController);
}

void ShopInfoViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The stack view is not in a layout, so it is sized by hand to fill the controller.
    m_scrollView->setGeometry(rect());
}
