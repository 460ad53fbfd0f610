/*
 * Draws a settings row as a rounded card and lays out its children by hand. The constructor
 * creates the icon, the title and a hidden disclosure mark. layoutRow places them, working from
 * the right edge inward: the disclosure mark, then the accessory control, and the title takes
 * whatever width is left. Setters that change what sits at the right call layoutRow again, as does
 * each resize. A press on a selectable row tints the card until release, and a release inside the
 * row emits tapped.
 */
#include "screens/account/SettingCell.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int kPadding = 12;
constexpr int kTitleGap = 10;
constexpr int kTitleFontPx = 14;
constexpr int kCornerRadius = 5;
constexpr int kDisclosureWidth = 8;
constexpr int kDisclosureHeight = 14;
// Half-transparent grey, drawn half a point wide.
const QColor kBorder{0x80, 0x80, 0x80, 0x80};
const QColor kPressed{0xe8, 0xe8, 0xe8};

} // namespace

SettingCell::SettingCell(const QString& iconName, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_iconView(new QLabel(this))
    , m_titleLabel(new QLabel(title, this))
    , m_disclosure(new QLabel(this)) {
    setFixedHeight(kHeight);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setFixedSize(kIconSize, kIconSize);
    // Loads the pixmap for the icon and records its name.
    setIconName(iconName);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(kTitleFontPx);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::text)));
    m_disclosure->setObjectName(QStringLiteral("disclosureIndicator"));
    m_disclosure->setPixmap(
        UIImage::imageNamed(QStringLiteral("cell_arrow"), {kDisclosureWidth, kDisclosureHeight}));
    m_disclosure->setFixedSize(kDisclosureWidth, kDisclosureHeight);
    m_disclosure->hide();
}

SettingCell::~SettingCell() = default;

void SettingCell::setTitle(const QString& title) {
    m_titleLabel->setText(title);
    layoutRow();
}

QString SettingCell::title() const {
    return m_titleLabel->text();
}

void SettingCell::setIconName(const QString& iconName) {
    m_iconName = iconName;
    m_iconView->setPixmap(UIImage::imageNamed(iconName, {kIconSize, kIconSize}));
}

void SettingCell::setAccessoryView(QWidget* view) {
    // Deletes any previous accessory, since the row owns it. Passing null removes the accessory.
    delete m_accessory;
    m_accessory = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutRow();
}

void SettingCell::setSelectable(bool selectable) {
    m_selectable = selectable;
    m_disclosure->setVisible(selectable);
    setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    layoutRow();
}

void SettingCell::layoutRow() {
    // Example: a row 320 wide starts with right at 308. If selectable, the mark goes at x 300 and
    // right becomes 290. An accessory 51 wide then spans 239 to 290, and right becomes 229. The
    // title starts at 12 + 24 + 10 = 46 and is 183 wide.
    const int h = height();
    m_iconView->move(kPadding, (h - kIconSize) / 2);
    int right = width() - kPadding;
    if (m_selectable) {
        right -= kDisclosureWidth;
        m_disclosure->move(right, (h - kDisclosureHeight) / 2);
        right -= kTitleGap;
    }
    if (m_accessory) {
        // The accessory gets its preferred size, grown to its minimum size, then capped at half
        // the row's width and at the row's height.
        const QSize size = m_accessory->sizeHint()
                               .expandedTo(m_accessory->minimumSize())
                               .boundedTo({width() / 2, h});
        right -= size.width();
        m_accessory->setGeometry(right, (h - size.height()) / 2, size.width(), size.height());
        right -= kTitleGap;
    }
    const int titleLeft = kPadding + kIconSize + kTitleGap;
    // qMax keeps the title's width at zero rather than negative on a row too narrow for
    // everything.
    m_titleLabel->setGeometry(titleLeft, 0, qMax(0, right - titleLeft), h);
}

void SettingCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The card is inset by a quarter point, so the half-point border stroke falls fully inside the
    // widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), kCornerRadius,
                        kCornerRadius);
    painter.fillPath(card, m_pressed ? kPressed : QColor(Qt::white));
    painter.setPen(QPen(kBorder, 0.5));
    painter.drawPath(card);
}

void SettingCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRow();
}

void SettingCell::mousePressEvent(QMouseEvent* event) {
    if (m_selectable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void SettingCell::mouseReleaseEvent(QMouseEvent* event) {
    // The pressed flag is cleared on every release, even one outside the row, so the card always
    // repaints white.
    const bool wasPressed = std::exchange(m_pressed, false);
    update();
    // A tap needs a press that started on a selectable row and a release inside the row's
    // rectangle.
    if (wasPressed && m_selectable && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}
