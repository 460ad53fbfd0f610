/*
 * Shows the result of a member registration: an icon, a title, the registered phone and a hint in
 * one centred column, followed by buttons to credit points, exchange gifts or return to the start.
 * m_memberPhone is read when viewDidLoad builds the labels, so it has to be set before the screen
 * loads. Each forward button opens its route with that phone, and resizeEvent keeps the column no
 * wider than a phone.
 */
#include "screens/points/MemberRegisterCompleteViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "widgets/FormKit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 80;
constexpr int kContentWidth = 345;

// Returns a label with no parent; adding it to the column's layout gives it one. The text wraps
// and is centred, and its colour is applied through a style sheet.
QLabel* centredLabel(const QString& objectName, const QString& text, int pixelSize, bool bold,
                     const QColor& colour) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(colour)));
    return label;
}

} // namespace

MemberRegisterCompleteViewController::MemberRegisterCompleteViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("MemberRegisterCompleteViewController"));
}

MemberRegisterCompleteViewController::~MemberRegisterCompleteViewController() = default;

void MemberRegisterCompleteViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("注册成功"));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentView"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(Metrics::margin, 40, Metrics::margin, Metrics::margin);
    column->setSpacing(0);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("successImageView"));
    icon->setPixmap(
        UIImage::imageNamed(QStringLiteral("register_success"), {kIconSize, kIconSize}));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(16);
    column->addWidget(centredLabel(QStringLiteral("successLabel"), QStringLiteral("会员注册成功"),
                                   22, true, Palette::text));
    column->addSpacing(8);
    column->addWidget(centredLabel(QStringLiteral("memberPhoneLabel"),
                                   QStringLiteral("会员手机号：%1").arg(m_memberPhone),
                                   Metrics::fieldFontPx, false, Palette::secondaryText));
    column->addSpacing(6);
    column->addWidget(centredLabel(QStringLiteral("hintLabel"),
                                   QStringLiteral("现在就可以为会员积分或兑换礼品"),
                                   Metrics::smallFontPx, false, Palette::hintText));
    column->addSpacing(36);

    auto* integral =
        FormKit::submitButton(QStringLiteral("goToIntegralButton"), QStringLiteral("前往积分"));
    auto* exchange =
        FormKit::submitButton(QStringLiteral("goToExchangeButton"), QStringLiteral("前往兑换"));
    auto* home = new QPushButton(QStringLiteral("返回首页"));
    home->setObjectName(QStringLiteral("backToMainButton"));
    home->setFocusPolicy(Qt::NoFocus);
    home->setCursor(Qt::PointingHandCursor);
    home->setFixedHeight(Metrics::fieldHeight);
    // The home button is drawn here with an accent-coloured outline on white and takes the
    // separator colour while pressed.
    home->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; "
                                       "border: 1px solid %1; border-radius: %2px; "
                                       "font-size: %3px; }"
                                       "QPushButton:pressed { background: %4; }")
                            .arg(Palette::css(Palette::accent))
                            .arg(Metrics::cornerRadius)
                            .arg(Metrics::buttonFontPx)
                            .arg(Palette::css(Palette::separator)));
    // A way on shows once the app has the screen it leads to.
    integral->setVisible(ScreenRegistry::has<Route::Scanner>());
    exchange->setVisible(ScreenRegistry::has<Route::GiftExchange>());
    // Each button is followed by a gap, and the gap stays even when the button is hidden.
    for (QPushButton* button : {integral, exchange, home}) {
        column->addWidget(button);
        column->addSpacing(Metrics::fieldSpacing + 4);
    }
    // The stretch keeps the column at the top when the window is taller than its contents.
    column->addStretch(1);

    connect(integral, &QPushButton::clicked, this,
            &MemberRegisterCompleteViewController::goToIntegralAction);
    connect(exchange, &QPushButton::clicked, this,
            &MemberRegisterCompleteViewController::goToExchangeAction);
    connect(home, &QPushButton::clicked, this,
            &MemberRegisterCompleteViewController::backToMainAction);
}

void MemberRegisterCompleteViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Resizes that arrive before viewDidLoad find no content to place.
    if (!m_content)
        return;
    // A phone's width, centred on a wider window.
    const int contentWidth = qMin(width(), kContentWidth + 2 * Metrics::margin);
    // For example, with Metrics::margin m, a 1000-wide window gets a column 345 + 2m wide starting
    // at (1000 - 345 - 2m) / 2. A window narrower than that gets a column of its full width
    // starting at x 0.
    m_content->setGeometry((width() - contentWidth) / 2, 0, contentWidth, height());
}

void MemberRegisterCompleteViewController::goToIntegralAction() {
    // Opens the scanner in member-points scan mode with the registered phone.
    openScreen(
        Route::Scanner{.style = Route::Scanner::MemberPointsScan, .memberPhone = m_memberPhone});
}

void MemberRegisterCompleteViewController::goToExchangeAction() {
    openScreen(Route::GiftExchange{.memberPhone = m_memberPhone});
}

void MemberRegisterCompleteViewController::backToMainAction() {
    // Returns to the root of the stack; without a navigation controller nothing happens.
    if (BaseNavigationController* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}
