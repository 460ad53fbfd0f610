/*
 * Builds the emergency-channel screen: a column with an icon, an explanation and a submit button,
 * laid over the whole view. The button pushes a web screen opened on the configured gateway page,
 * carrying the logged-in user's phone. The content widget has no layout on the screen itself, so
 * resizeEvent sizes it by hand.
 */
#include "screens/news/web/EmergencyViewController.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "screens/news/web/CommonViewController.h"
#include "state/Tools.h"
#include "widgets/FormKit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 88;
} // namespace

EmergencyViewController::EmergencyViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_content(new QWidget(this))
    , m_putInButton(
          FormKit::submitButton(QStringLiteral("putInButton"), QStringLiteral("进入应急通道"))) {
    setObjectName(QStringLiteral("emergencyViewController"));
    setTitle(QStringLiteral("应急通道"));

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setPixmap(UIImage::imageNamed(QStringLiteral("emergency"), {kIconSize, kIconSize}));
    icon->setAlignment(Qt::AlignCenter);
    auto* message = new QLabel(
        QStringLiteral("当积分、兑换等功能暂时无法使用时，可通过应急通道进入禾悦妈妈网页服务，"
                       "继续为会员查询积分码。"));
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont messageFont = message->font();
    messageFont.setPixelSize(Metrics::labelFontPx);
    message->setFont(messageFont);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::secondaryText)));

    auto* column = new QVBoxLayout(m_content);
    // The stretch added last takes all spare height, so on a tall screen the icon, text and button
    // stay at the top, 40 pixels down.
    column->setContentsMargins(Metrics::margin, 40, Metrics::margin, Metrics::margin);
    column->setSpacing(0);
    column->addWidget(icon);
    column->addSpacing(20);
    column->addWidget(message);
    column->addSpacing(30);
    column->addWidget(m_putInButton);
    column->addStretch(1);

    connect(m_putInButton, &QPushButton::clicked, this, &EmergencyViewController::putInAction);
}

EmergencyViewController::~EmergencyViewController() = default;

void EmergencyViewController::putInAction() {
    // The phone is set before the push, as the web screen requires, because its request URL
    // carries this phone.
    auto* page = new CommonViewController(Platform::serviceConfig().webGatewayPageAddress());
    page->setUserphone(Tools::getUserPhoneFromUserInfo());
    pushScreen(page);
}

void EmergencyViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // m_content is a child with no layout on this widget, so this call is the only thing that
    // keeps it the size of the screen.
    m_content->setGeometry(rect());
}
