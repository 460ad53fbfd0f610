/*
 * Lays out one activity row: a square thumbnail with a spinner centred on it, and beside it a bold
 * one-line title and a two-line description. The constructor shows the default product picture at
 * once and, for a valid picture address, starts the spinner and asks the shared image loader.
 * showThumbnail stops the spinner and, when the image is usable, swaps in the cropped picture. The
 * texts are elided again on every resize, because their room is known only after layout.
 */
#include "screens/news/ActivityTableViewCell.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/ImageLoader.h"
#include "frame/Palette.h"
#include "state/Tools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kThumbnailSize = 56;

// The picture scaled to fill the square, cut to it from the centre.
QPixmap squareThumbnail(const QImage& image, qreal devicePixelRatio) {
    // The side is in device pixels: 56 at a ratio of 2 is 112.
    const int side = qRound(kThumbnailSize * devicePixelRatio);
    // Scale by expanding, then crop from the centre. At that side, a 400×200 image becomes
    // 224×112, and the copy starts at x 56, y 0.
    const QImage filled =
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(
        filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side));
    // Marks the pixmap as holding device pixels, so it shows at 56 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// text in at most lines lines of width, the last one ending in "…" when the text goes on.
QString elided(const QString& text, const QFont& font, int width, int lines) {
    // The width can be zero before layout, and the text is then left whole.
    if (width <= 0)
        return text;
    QString flat = text;
    // Newlines become spaces, so lines break only where the width runs out.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QStringList shown;
    for (int n = 0; n < lines; ++n) {
        // An invalid line means the text ran out before the line limit.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = flat.mid(line.textStart(), line.textLength());
        // On the last allowed line, when text remains beyond it, the whole remainder is elided to
        // one width instead of cutting at the layout's break.
        if (n == lines - 1 && line.textStart() + line.textLength() < flat.size()) {
            shown << QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight,
                                                   width);
        } else {
            shown << part;
        }
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

QPixmap placeholder(qreal devicePixelRatio) {
    const QImage logo = Tools::defaultProductImage();
    const int side = qRound(kThumbnailSize * devicePixelRatio);
    // Kept at its proportions, so a logo that is not square is smaller than the square, and the
    // label centres it.
    QPixmap pixmap =
        QPixmap::fromImage(logo.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

ActivityTableViewCell::ActivityTableViewCell(std::shared_ptr<ActivityEntity> activity,
                                             QWidget* parent)
    : QWidget(parent)
    , m_activity(std::move(activity))
    , m_thumbnail(new QLabel(this))
    , m_spinner(new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, m_thumbnail))
    , m_titleLabel(new QLabel(this))
    , m_descriptionLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("ActivityTableViewCell"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_thumbnail->setObjectName(QStringLiteral("thumbnailView"));
    m_thumbnail->setFixedSize(kThumbnailSize, kThumbnailSize);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_spinner->setObjectName(QStringLiteral("thumbnailSpinner"));
    const QSize spinnerSize = m_spinner->sizeHint();
    // The spinner is a child of the thumbnail, centred in its 56×56 square.
    m_spinner->setGeometry((kThumbnailSize - spinnerSize.width()) / 2,
                           (kThumbnailSize - spinnerSize.height()) / 2, spinnerSize.width(),
                           spinnerSize.height());

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                                    .arg(Palette::css(Palette::text))
                                    .arg(Metrics::labelFontPx));
    // The tooltip keeps the full title, since the label shows it elided.
    m_titleLabel->setToolTip(m_activity->title);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                          .arg(Palette::css(Palette::hintText))
                                          .arg(Metrics::smallFontPx));
    // Two lines of the text at most; the row keeps its height.
    m_descriptionLabel->setFixedHeight(m_descriptionLabel->fontMetrics().lineSpacing() * 2 + 2);
    // A minimum width of 1 lets the layout shrink the labels below their text's width, which
    // leaves the fitting to elideTexts.
    m_titleLabel->setMinimumWidth(1);
    m_descriptionLabel->setMinimumWidth(1);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_descriptionLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin - 5, 0, Metrics::margin, 0);
    row->setSpacing(Metrics::fieldSpacing);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    const qreal ratio = devicePixelRatioF();
    m_thumbnail->setPixmap(placeholder(ratio));
    const QUrl url(m_activity->picture);
    // With no usable address there is no request and no spinner, and the placeholder stays.
    if (url.isValid() && !url.isEmpty()) {
        m_spinner->startAnimating();
        ImageLoader::shared().load(url, this,
                                   [this](const QImage& image) { showThumbnail(image); });
    }
}

ActivityTableViewCell::~ActivityTableViewCell() = default;

bool ActivityTableViewCell::isLoadingPicture() const {
    return m_spinner->isAnimating();
}

void ActivityTableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideTexts();
}

void ActivityTableViewCell::elideTexts() {
    // Polishing applies the style sheet's font sizes first, so the text is measured in the font it
    // will be drawn with.
    m_titleLabel->ensurePolished();
    m_descriptionLabel->ensurePolished();
    m_titleLabel->setText(
        elided(m_activity->title, m_titleLabel->font(), m_titleLabel->width(), 1));
    m_descriptionLabel->setText(
        elided(m_activity->contents, m_descriptionLabel->font(), m_descriptionLabel->width(), 2));
}

void ActivityTableViewCell::showThumbnail(const QImage& image) {
    // Stopped for any result, so isLoadingPicture turns false even when the image turns out
    // unusable.
    m_spinner->stopAnimating();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return; // the placeholder stays
    m_thumbnail->setPixmap(squareThumbnail(image, devicePixelRatioF()));
}
