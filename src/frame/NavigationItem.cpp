/*
 * A navigation bar with white buttons and a title centred between them. A back button and the
 * activity indicator are made at construction, and the left and right buttons only on their first
 * request. The title is the built-in label unless a custom view replaces it. layoutItems sets
 * every child's geometry from the bar's current size, and every method that changes a child calls
 * it, as does resizeEvent, so the order of setup calls does not matter.
 */
#include "frame/NavigationItem.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/UIImage.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSideMargin = 8;
constexpr int kButtonMinWidth = 44;

// Each button is returned hidden; the caller decides when it shows.
QPushButton* makeBarButton(QWidget* parent, const QString& objectName, int pixelSize) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(pixelSize);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: none; background: transparent; padding: 0 4px; }"
        "QPushButton:pressed { color: rgba(255,255,255,150); }"));
    button->setIconSize(QSize(24, 24));
    button->hide();
    return button;
}

} // namespace

NavigationItem::NavigationItem(QWidget* parent)
    : QWidget(parent)
    , m_backButton(makeBarButton(this, QStringLiteral("backButton"), 16))
    , m_activityIndicator(new ActivityIndicatorView(ActivityIndicatorView::Style::White, this))
    , m_titleLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("navigationItem"));
    m_backButton->setIcon(UIImage::iconNamed(QStringLiteral("nav_back"), {24, 24}));
    m_activityIndicator->setObjectName(QStringLiteral("navigationActivityIndicator"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(20);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(palette);
    // The built-in label is the title view until setTitleView installs another one.
    m_titleView = m_titleLabel;
}

NavigationItem::~NavigationItem() = default;

void NavigationItem::setTitleText(const QString& title) {
    m_titleLabel->setText(title);
    layoutItems();
}

QString NavigationItem::titleText() const {
    return m_titleLabel->text();
}

void NavigationItem::setTitleView(QWidget* view) {
    // A previous custom view is deleted later, but the built-in label is never deleted, only
    // hidden.
    if (m_titleView && m_titleView != m_titleLabel)
        m_titleView->deleteLater();
    // Passing null brings the built-in label back as the title.
    m_titleLabel->setVisible(view == nullptr);
    m_titleView = view ? view : m_titleLabel;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutItems();
}

void NavigationItem::setBackButtonVisible(bool visible) {
    m_backButton->setVisible(visible);
    layoutItems();
}

QPushButton* NavigationItem::leftButton() {
    if (!m_leftButton) {
        m_leftButton = makeBarButton(this, QStringLiteral("leftBarButton"), 14);
        m_leftButton->show();
        // The left button takes the back button's place at the left margin, so the back button is
        // hidden when the left button is first made.
        m_backButton->hide();
        layoutItems();
    }
    return m_leftButton;
}

bool NavigationItem::hasLeftButton() const {
    return !m_leftButton.isNull();
}

bool NavigationItem::hasRightButton() const {
    return !m_rightButton.isNull();
}

QPushButton* NavigationItem::rightButton() {
    if (!m_rightButton) {
        m_rightButton = makeBarButton(this, QStringLiteral("rightBarButton"), 16);
        m_rightButton->show();
        layoutItems();
    }
    return m_rightButton;
}

void NavigationItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutItems();
}

void NavigationItem::layoutItems() {
    const int barHeight = height();
    // The back button and the left button get the same left slot. The QPointer returns null until
    // the left button exists, and that case is skipped.
    for (QPushButton* button : {m_backButton, m_leftButton.data()}) {
        if (!button)
            continue;
        // Each button is at least 44 points wide, even when its text or icon needs less.
        const int width = qMax(kButtonMinWidth, button->sizeHint().width());
        button->setGeometry(kSideMargin, 0, width, barHeight);
    }
    if (m_rightButton) {
        const int width = qMax(kButtonMinWidth, m_rightButton->sizeHint().width());
        m_rightButton->setGeometry(this->width() - kSideMargin - width, 0, width, barHeight);
    }
    if (m_titleView) {
        // The title keeps 90 points free on each side. For example, a 375-point bar allows a title
        // up to 195 points wide.
        QSize size = m_titleView->sizeHint().boundedTo(QSize(this->width() - 2 * 90, barHeight));
        if (m_titleView == m_titleLabel)
            size = QSize(qMin(m_titleLabel->sizeHint().width(), this->width() - 2 * 90), barHeight);
        m_titleView->setGeometry((this->width() - size.width()) / 2,
                                 (barHeight - size.height()) / 2, size.width(), size.height());
        // The indicator's right edge sits 3 points left of the title view.
        const QSize indicator = m_activityIndicator->size();
        // The indicator is moved even while hidden, so it is already in place beside the title
        // when it appears.
        m_activityIndicator->move(m_titleView->x() - 3 - indicator.width(),
                                  (barHeight - indicator.height()) / 2);
    }
}
