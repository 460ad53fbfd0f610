/*
 * Shows a fixed, scrollable page with the logo, the app name, the build version and a plain-text
 * description. The constructor builds and styles the labels inside a content widget that a scroll
 * area holds, then lays them out. Each resize fits the scroll area to the controller and lays the
 * content out again. The content's height comes from contentHeight, which measures the wrapped
 * description in the font the label itself uses, so the page scrolls only as far as the text
 * reaches.
 */
#include "screens/account/AboutViewController.h"

#include "BuildConfig.h"
#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

namespace {

constexpr int kDescriptionFontPx = 18;
constexpr int kSideInset = 8; // each side: the text is the width less 16 points
constexpr int kHeadHeight = 167;
constexpr int kLogoSize = 72;
constexpr int kLogoTop = 20;
constexpr int kNameTop = 97;
constexpr int kNameHeight = 30;
constexpr int kVersionTop = 128;
constexpr int kVersionHeight = 20;
constexpr int kDescriptionTop = 159;

// Used by both the label and contentHeight, so the measured text and the drawn text wrap alike;
// changing one without the other would clip or pad the description.
QFont descriptionFont() {
    QFont font = QApplication::font();
    font.setPixelSize(kDescriptionFontPx);
    return font;
}

} // namespace

const QString AboutViewController::kDescription = QStringLiteral(
    "禾悦妈妈门店助手是禾悦妈妈会员积分计划的门店端应用，供合作门店的店长和店员使用。\n\n"
    "会员购买禾悦妈妈商品后，门店扫描或输入商品上的积分码，即可为会员积分；会员的积分可兑换"
    "禾悦商品或代金券，兑换时以发送到会员手机的验证码确认。\n\n"
    "门店还可以在这里登记新会员、完善宝宝资料，查看兑换记录、积分排行和新增会员，管理店员"
    "和资金账号，阅读品牌的公告与活动。\n\n"
    "如有疑问，请联系禾悦妈妈客服。");

AboutViewController::AboutViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new QScrollArea(this))
    , m_content(new QWidget)
    , m_logoView(new QLabel(m_content))
    , m_nameLabel(new QLabel(QStringLiteral("禾悦妈妈门店助手"), m_content))
    , m_versionLabel(new QLabel(m_content))
    , m_descriptionLabel(new QLabel(kDescription, m_content)) {
    setObjectName(QStringLiteral("aboutViewController"));
    setTitle(QStringLiteral("关于"));
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);

    m_logoView->setObjectName(QStringLiteral("logoImageView"));
    m_logoView->setPixmap(UIImage::imageNamed(QStringLiteral("logo"), {kLogoSize, kLogoSize}));
    m_logoView->setAlignment(Qt::AlignCenter);

    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    QFont nameFont = m_nameLabel->font();
    nameFont.setPixelSize(20);
    nameFont.setBold(true);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::accent)));

    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setText(
        QStringLiteral("版本 %1").arg(QString::fromUtf8(BuildConfig::applicationVersion)));
    QFont versionFont = m_versionLabel->font();
    versionFont.setPixelSize(Metrics::smallFontPx);
    m_versionLabel->setFont(versionFont);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(Palette::css(Palette::hintText)));

    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setFont(descriptionFont());
    m_descriptionLabel->setWordWrap(true);
    // Plain text keeps the description's line breaks as they are and reads nothing in it as
    // markup.
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(Palette::css(Palette::secondaryText)));

    m_scrollView->setWidget(m_content);
    layoutContent();
}

AboutViewController::~AboutViewController() = default;

int AboutViewController::contentHeight(const QString& description, int screenWidth) {
    // The 100000-point box only limits the height and is tall enough never to cut the text. At a
    // width of 320 the text wraps at 304, and 400 points of wrapped text give a content height of
    // 567.
    const QFontMetrics metrics(descriptionFont());
    const QRect text =
        metrics.boundingRect(QRect(0, 0, qMax(0, screenWidth - 2 * kSideInset), 100000),
                             Qt::TextWordWrap | Qt::AlignLeft, description);
    return text.height() + kHeadHeight;
}

void AboutViewController::layoutContent() {
    // Before the first show the width is 0, so the platform screen width from Metrics is used
    // until a resize gives the real one.
    const int w = width() > 0 ? width() : Metrics::screenWidth;
    const int height = contentHeight(m_descriptionLabel->text(), w);
    m_content->setFixedSize(w, height);
    m_logoView->setGeometry(0, kLogoTop, w, kLogoSize);
    m_nameLabel->setGeometry(0, kNameTop, w, kNameHeight);
    m_versionLabel->setGeometry(0, kVersionTop, w, kVersionHeight);
    // The label starts at 159 and is the content height less 167 tall, so it ends 8 points above
    // the content's bottom.
    m_descriptionLabel->setGeometry(kSideInset, kDescriptionTop, w - 2 * kSideInset,
                                    height - kHeadHeight);
}

void AboutViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The content is laid out again because its width, and so its wrapped height, follows the new
    // width.
    m_scrollView->setGeometry(rect());
    layoutContent();
}
