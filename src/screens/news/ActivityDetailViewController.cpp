/*
 * Shows one activity as a vertical page inside a scroll area: a wrapped title, a full-width
 * picture, a heading strip, and a read-only text block sized to its whole document, so only the
 * outer area scrolls. The entity must be set before viewDidLoad, which fills the title and text
 * and starts the picture download. imageLoadFinished records the picture's size and lays out
 * again. layoutSubviews derives every geometry from the controller's width, and resizeEvent reruns
 * it. A tap on the picture opens one viewer over the navigation controller.
 */
#include "screens/news/ActivityDetailViewController.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/BaseNavigationController.h"
#include "frame/ImageLoader.h"
#include "frame/Palette.h"
#include "platform/Log.h"
#include "screens/news/ActivityPictureView.h"
#include "screens/news/ActivityPictureViewer.h"
#include "state/Tools.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QUrl>

namespace {

// The title gets 22 px beyond its wrapped text height, 8 px gaps sit above and below the picture,
// and the heading strip is 32 px tall.
constexpr int kTitleFontPx = 17;
constexpr int kTitleExtraHeight = 22;
constexpr int kGap = 8;
constexpr int kHeadingHeight = 32;

} // namespace

ActivityDetailViewController::ActivityDetailViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new QScrollArea(this))
    , m_contentView(new QWidget)
    , m_titleLabel(new QLabel(m_contentView))
    , m_imageView(new ActivityPictureView(m_contentView))
    , m_imageSpinner(new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, m_imageView))
    , m_contentsHeading(new QLabel(QStringLiteral("   活动内容"), m_contentView))
    , m_textView(new QTextEdit(m_contentView)) {
    setObjectName(QStringLiteral("activityDetailViewController"));
    setTitle(QStringLiteral("活动详情"));

    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // As on a phone, no scroll bar takes room from the page: the picture spans the width.
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidget(m_contentView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAutoFillBackground(true);
    QPalette white = m_contentView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_contentView->setPalette(white);

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(kTitleFontPx);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::text)));
    m_titleLabel->setContentsMargins(Metrics::margin - 5, 0, Metrics::margin - 5, 0);

    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setPlaceholder(Tools::defaultProductImage());
    m_imageSpinner->setObjectName(QStringLiteral("imageSpinner"));
    connect(m_imageView, &ActivityPictureView::tapped, this, [this] { showPictureViewer(); });

    m_contentsHeading->setObjectName(QStringLiteral("contentsHeading"));
    m_contentsHeading->setStyleSheet(
        QStringLiteral("color: %1; background: %2; font-size: %3px;")
            .arg(Palette::css(Palette::secondaryText), Palette::css(Palette::screenBackground))
            .arg(Metrics::labelFontPx));

    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    // With no scroll bars of its own, the text view relies on layoutSubviews giving it the
    // document's full height.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { color: %1; font-size: %2px; }")
                                  .arg(Palette::css(Palette::text))
                                  .arg(Metrics::fieldFontPx));
    m_textView->document()->setDocumentMargin(Metrics::margin - 4);
}

ActivityDetailViewController::~ActivityDetailViewController() = default;

void ActivityDetailViewController::setActivityEntity(std::shared_ptr<NewActivityEntity> activity) {
    // Each setter leaves the other entity pointer untouched; the style alone decides which one
    // activity() returns, so the last setter called wins.
    m_activityStyle = CurrentStyle;
    m_activityEntity = std::move(activity);
}

void ActivityDetailViewController::setOldActivityEntity(
    std::shared_ptr<OldActivityEntity> activity) {
    m_activityStyle = PastStyle;
    m_oldActivityEntity = std::move(activity);
}

// Null when the matching setter was never called; viewDidLoad then shows an empty title and text.
const ActivityEntity* ActivityDetailViewController::activity() const {
    if (m_activityStyle == PastStyle)
        return m_oldActivityEntity.get();
    return m_activityEntity.get();
}

void ActivityDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const ActivityEntity* shown = activity();
    m_titleLabel->setText(QStringLiteral(" ● %1").arg(shown ? shown->title : QString()));
    m_textView->setPlainText(shown ? shown->contents : QString());

    // Only a valid, non-empty URL starts a download. Otherwise the spinner never runs and the
    // default picture keeps kPlaceholderHeight.
    const QUrl url(shown ? shown->image : QString());
    if (url.isValid() && !url.isEmpty()) {
        m_imageSpinner->startAnimating();
        ImageLoader::shared().load(url, this,
                                   [this](const QImage& image) { imageLoadFinished(image); });
    }
    // This first layout uses the placeholder height; the picture's own proportions apply only once
    // it arrives.
    layoutSubviews();
}

void ActivityDetailViewController::imageLoadFinished(const QImage& image) {
    m_imageSpinner->stopAnimating();
    // Besides a null image, a zero width or height is treated as a failure. Clearing m_pictureSize
    // makes later layouts use kPlaceholderHeight.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        // The default picture stays, at the height it had.
        m_pictureSize = {};
        m_imageView->setPicture({});
        return;
    }
    m_pictureSize = image.size();
    m_imageView->setPicture(image);
    layoutSubviews();
    kLog() << QStringLiteral("图片大小：宽：%1 高：%2")
                  .arg(m_imageView->width())
                  .arg(m_imageView->height());
}

// Every height depends on the width, so nothing is laid out before the controller has one.
void ActivityDetailViewController::layoutSubviews() {
    const int width = this->width();
    if (width <= 0)
        return;
    // heightForWidth gives the wrapped label's height at the full page width.
    const int titleHeight = m_titleLabel->heightForWidth(width) + kTitleExtraHeight;
    m_titleLabel->setGeometry(0, 0, width, titleHeight);

    // The picture fills the width at its own proportions.
    const int pictureHeight =
        m_pictureSize.isEmpty()
            ? kPlaceholderHeight
            : qRound(qreal(m_pictureSize.height()) * width / m_pictureSize.width());
    // With an 800×600 picture at width 400, pictureHeight is 300. A title measuring 30 px becomes
    // 52 px tall, so the picture starts at 60.
    const int pictureTop = titleHeight + kGap;
    m_imageView->setGeometry(0, pictureTop, width, pictureHeight);
    const QSize spinner = m_imageSpinner->sizeHint();
    m_imageSpinner->setGeometry((width - spinner.width()) / 2,
                                (pictureHeight - spinner.height()) / 2, spinner.width(),
                                spinner.height());

    const int headingTop = pictureTop + pictureHeight + kGap;
    m_contentsHeading->setGeometry(0, headingTop, width, kHeadingHeight);

    QTextDocument* document = m_textView->document();
    // The text width is set before the size is read, so the height reflects wrapping at this
    // width; qCeil keeps the last line from being clipped.
    document->setTextWidth(width);
    const int textHeight = qCeil(document->size().height());
    m_textView->setGeometry(0, headingTop + kHeadingHeight, width, textHeight);

    // The 16 equals the two 8 px gaps, so the content ends exactly at the text view's bottom edge.
    const int scrollHeight = titleHeight + pictureHeight + kHeadingHeight + textHeight + 16;
    m_contentView->resize(width, scrollHeight);
    kLog() << QStringLiteral("textview高度:%1 scrollHeight:%2").arg(textHeight).arg(scrollHeight);
}

void ActivityDetailViewController::showPictureViewer() {
    // The QPointer goes null once the viewer is destroyed. Only one viewer exists at a time, and a
    // tap after it closes opens a new one.
    if (m_pictureViewer)
        return;
    // The navigation controller is preferred as the host so the viewer covers the whole stack, not
    // just this page.
    QWidget* window = navigationController() ? static_cast<QWidget*>(navigationController())
                                             : static_cast<QWidget*>(this);
    m_pictureViewer = ActivityPictureViewer::show(m_imageView->shownImage(), window);
}

// The scroll area fills the controller, then the content is laid out again at the new width.
void ActivityDetailViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    layoutSubviews();
}
