/*
 * A widget the size of its parent that paints only a rounded box in its centre, so everything
 * outside the box still takes the touches meant for the view. It filters the parent's resize
 * events and re-lays out the box each time the mode, image or text changes. showOn reparents the
 * widget if needed, cancels any pending delayed hide and shows the spinner or the image. hideHUD
 * and hideAfterDelay share one scheduled task, so the latest call wins. Deletion goes through
 * deleteLater, from either hideHUD or releaseWhenHidden.
 */
#include "frame/ProgressHUD.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/UIImage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMargin = 20;
constexpr int kSpacing = 10;
constexpr int kImageSize = 37;
// Keeps short labels in a box at least 120 wide; labels wrap at 240.
constexpr int kMinBoxWidth = 120;
constexpr int kMaxLabelWidth = 240;
} // namespace

ProgressHUD::ProgressHUD(QWidget* view)
    : QWidget(view)
    , m_spinner(new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this))
    , m_image(new QLabel(this))
    , m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("hud"));
    m_image->setObjectName(QStringLiteral("hudImage"));
    m_label->setObjectName(QStringLiteral("hudLabel"));
    m_image->setFixedSize(kImageSize, kImageSize);
    m_image->hide();
    QFont font = m_label->font();
    font.setPixelSize(14);
    font.setBold(true);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    QWidget::hide();
    // The filter lets eventFilter follow the view's resizes.
    if (view)
        view->installEventFilter(this);
}

ProgressHUD::~ProgressHUD() = default;

void ProgressHUD::setMode(Mode mode) {
    m_mode = mode;
    layoutBox();
}

void ProgressHUD::setCustomImage(const QString& assetName) {
    m_imageName = assetName;
    m_image->setPixmap(UIImage::imageNamed(assetName, {kImageSize, kImageSize}));
    layoutBox();
}

void ProgressHUD::setLabelText(const QString& text) {
    m_label->setText(text);
    layoutBox();
}

QString ProgressHUD::labelText() const {
    return m_label->text();
}

void ProgressHUD::attach(QWidget* view) {
    // Moving to another view removes the filter from the old one, so its resizes no longer lay out
    // this widget.
    if (!view || view == parentWidget())
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // setParent leaves the widget hidden; showOn shows it again afterwards.
    setParent(view);
    view->installEventFilter(this);
}

void ProgressHUD::showOn(QWidget* view) {
    attach(view);
    // Cancelling keeps a delayed hide left from an earlier showing from closing this one.
    m_hideTask.cancel();
    m_showing = true;
    layoutBox();
    if (m_mode == Mode::Indeterminate)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    m_image->setVisible(m_mode == Mode::CustomView);
    // Raised over any siblings added since it was attached.
    raise();
    show();
}

void ProgressHUD::hideHUD() {
    m_hideTask.cancel();
    m_showing = false;
    m_spinner->stopAnimating();
    hide();
    // deleteLater, because this may run inside the scheduled task or an event handler of this
    // widget.
    if (m_released)
        deleteLater();
}

void ProgressHUD::releaseWhenHidden() {
    m_released = true;
    // Already hidden: deleted now. Otherwise hideHUD deletes it when it next hides.
    if (!m_showing)
        deleteLater();
}

void ProgressHUD::hideAfterDelay(int ms) {
    m_hideTask.startOnce(ms, [this] { hideHUD(); });
}

void ProgressHUD::layoutBox() {
    // Covers the whole parent, which is how it absorbs taps.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Measures the label wrapped at 240 pixels. A 100×20 label gives a box of max(120, 140) = 140
    // by 20+37+10+20+20 = 107.
    const QSize labelSize =
        m_label->text().isEmpty()
            ? QSize()
            : m_label->fontMetrics()
                  .boundingRect(QRect(0, 0, kMaxLabelWidth, 1000),
                                Qt::AlignCenter | Qt::TextWordWrap, m_label->text())
                  .size();
    const int boxWidth = qMax(kMinBoxWidth, labelSize.width() + 2 * kMargin);
    const int boxHeight =
        kMargin + kImageSize + (labelSize.isEmpty() ? 0 : kSpacing + labelSize.height()) + kMargin;
    m_box = QRect((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
    const QRect imageRect(m_box.center().x() - kImageSize / 2, m_box.top() + kMargin, kImageSize,
                          kImageSize);
    m_image->setGeometry(imageRect);
    // The spinner and the image share one slot, and the mode decides which of the two is visible.
    m_spinner->move(imageRect.topLeft());
    m_label->setGeometry(m_box.left() + kMargin, imageRect.bottom() + 1 + kSpacing,
                         boxWidth - 2 * kMargin, labelSize.height());
    update();
}

bool ProgressHUD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutBox();
    // Returning the base result lets the resize still reach the view.
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::mousePressEvent(QMouseEvent* event) {
    // Accepting stops presses from falling through to the view underneath.
    event->accept();
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ProgressHUD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(m_box, 10, 10);
    // Alpha 204 of 255; the area outside the box stays transparent.
    painter.fillPath(path, QColor(0, 0, 0, 204));
}
