/*
 * Shows the outcome of one crediting, taken from the integralResult map that the desk sets.
 * viewDidLoad reads the product list and the two comma-joined code lists into members, then
 * creates the table and two action buttons, and buildTable fills four sections from them.
 * integralResult and memberPhone must therefore be set before viewDidLoad runs. The visible
 * buttons share a row under the table.
 */
#include "screens/points/IntegralCompleteViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "state/UIUtils.h"
#include "widgets/GroupedTableView.h"

#include <QPushButton>

namespace {

constexpr int kSectionHeaderHeight = 25;
constexpr int kButtonHeight = 44;

} // namespace

IntegralCompleteViewController::IntegralCompleteViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("IntegralCompleteViewController"));
    // Asks for a right bar item; viewDidLoad gives it the home icon if it exists, and
    // rightItemAction handles its clicks.
    setIsRightItem(true);
}

IntegralCompleteViewController::~IntegralCompleteViewController() = default;

QStringList IntegralCompleteViewController::splitCodes(const QVariant& text) {
    const QString codes = text.toString();
    // An empty text gives no codes, where QString::split would give one empty piece: "A,B" gives
    // ["A","B"] and "" gives [].
    if (codes.isEmpty())
        return {};
    return codes.split(u',');
}

void IntegralCompleteViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("积分成功"));
    if (QPushButton* home = rightBarButton())
        home->setIcon(UIImage::iconNamed(QStringLiteral("right_item_home"), {24, 24}));

    const QVariant proList = integralResult.value(QStringLiteral("ProList"));
    // A missing or non-list ProList leaves m_products empty, so the credited section's header
    // shows a count of 0.
    if (proList.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : proList.toList())
            m_products.push_back(makeRecord<IntegralSuccessModel>(entry.toMap()));
    }
    m_usedCodes = splitCodes(integralResult.value(QStringLiteral("IntegralCode")));
    m_errorCodes = splitCodes(integralResult.value(QStringLiteral("ErrorCode")));

    m_tableView = new GroupedTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));

    m_exchangeButton = new QPushButton(QStringLiteral("积分兑换"), this);
    m_exchangeButton->setObjectName(QStringLiteral("exchangeButton"));
    m_updateMemberInfoButton = new QPushButton(QStringLiteral("完善资料"), this);
    m_updateMemberInfoButton->setObjectName(QStringLiteral("updateMemberInfoButton"));
    // Only the exact text "1" counts as VIP; the details button stays enabled for anyone else.
    const bool isVip =
        integralResult.value(QStringLiteral("IsVip")).toString() == QLatin1String("1");
    for (QPushButton* button : {m_exchangeButton, m_updateMemberInfoButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; "
                           "border: none; border-radius: 3px; "
                           "font-size: 16px; }"
                           "QPushButton:disabled { background: %2; }")
                .arg(Palette::css(Palette::accent), Palette::css(Palette::disabledButton)));
    }
    m_updateMemberInfoButton->setEnabled(!isVip);
    // A way on shows once the app has the screen it leads to.
    m_exchangeButton->setVisible(ScreenRegistry::has<Route::GiftExchange>());
    m_updateMemberInfoButton->setVisible(ScreenRegistry::has<Route::UpdateMemberInfo>());
    // The lambdas read memberPhone when clicked, not when connected.
    connect(m_exchangeButton, &QPushButton::clicked, this,
            [this] { openScreen(Route::GiftExchange{.memberPhone = memberPhone}); });
    connect(m_updateMemberInfoButton, &QPushButton::clicked, this,
            [this] { openScreen(Route::UpdateMemberInfo{.memberPhone = memberPhone}); });

    buildTable();
}

void IntegralCompleteViewController::buildTable() {
    m_tableView->clear();
    // The first section has a zero-height header and holds the three totals, each formatted by
    // figure with the "%1分" pattern.
    const int totals = m_tableView->addSection(QString(), 0);
    m_tableView->addRow(totals, QStringLiteral("总积分:"),
                        GroupedTableView::figure(integralResult.value(QStringLiteral("IdotCount")),
                                                 QStringLiteral("%1分")));
    m_tableView->addRow(totals, QStringLiteral("可兑换积分:"),
                        GroupedTableView::figure(integralResult.value(QStringLiteral("IdotSure")),
                                                 QStringLiteral("%1分")));
    m_tableView->addRow(totals, QStringLiteral("所获积分:"),
                        GroupedTableView::figure(integralResult.value(QStringLiteral("Idot")),
                                                 QStringLiteral("%1分")));

    // Each header carries its row count: for example, three invalid codes give a header ending in
    // "(3)".
    const int credited = m_tableView->addSection(
        QStringLiteral("有效积分(%1)").arg(m_products.size()), kSectionHeaderHeight);
    for (const auto& product : m_products)
        m_tableView->addRow(credited, product->ProName.toString(),
                            GroupedTableView::figure(product->NeedIdot, QStringLiteral("+%1分")));

    const int used = m_tableView->addSection(
        QStringLiteral("已积过分的积分码(%1)").arg(m_usedCodes.size()), kSectionHeaderHeight);
    for (const QString& code : m_usedCodes)
        m_tableView->addRow(used, QStringLiteral("积分码:"), code);

    const int invalid = m_tableView->addSection(
        QStringLiteral("无效的积分码(%1)").arg(m_errorCodes.size()), kSectionHeaderHeight);
    for (const QString& code : m_errorCodes)
        m_tableView->addRow(invalid, QStringLiteral("积分码:"), code);
}

void IntegralCompleteViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Resizes that arrive before viewDidLoad find no table or buttons, so nothing is placed.
    if (!m_tableView)
        return;
    QList<QPushButton*> buttons;
    for (QPushButton* button : {m_exchangeButton, m_updateMemberInfoButton}) {
        if (!button->isHidden())
            buttons << button;
    }
    // With no visible button, the table takes the full height less 10. Otherwise the buttons start
    // 15 + 44 pixels above the bottom, and the table ends 10 pixels above them.
    const int buttonsTop = buttons.isEmpty() ? height() : height() - 15 - kButtonHeight;
    m_tableView->setGeometry(0, 0, width(), qMax(0, buttonsTop - 10));
    if (buttons.isEmpty())
        return;
    // The buttons in use share the width, 15 points apart.
    const int count = int(buttons.size());
    // For two buttons on a 375-wide screen, (375 - 45) / 2 = 165 each, at x = 15 and x = 195. For
    // other widths, integer division can leave a pixel unused at the right.
    const int buttonWidth = (width() - 15 * (count + 1)) / count;
    for (int i = 0; i < count; ++i)
        buttons.at(i)->setGeometry(15 + i * (buttonWidth + 15), buttonsTop, buttonWidth,
                                   kButtonHeight);
}

void IntegralCompleteViewController::rightItemAction(QAbstractButton*) {
    // Without a navigation controller, the home item does nothing.
    if (navigationController())
        navigationController()->popToRootViewControllerAnimated(true);
}
