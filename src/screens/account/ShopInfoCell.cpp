/*
 * Lays out an information row by hand and can grow its height to fit the value. layoutRow puts the
 * title at the margin, sized to its text, and the value 8 points to its right. The disclosure mark
 * goes at the right edge on selectable rows. When the height follows the value, layoutRow asks
 * heightForValue for the height and fixes the row to it. Setting a value, a flag or a new width
 * can therefore change the row's height. A press on a selectable row is taken by the row, and a
 * release inside it emits tapped.
 */
#include "screens/account/ShopInfoCell.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kDisclosureWidth = 8;
constexpr int kDisclosureHeight = 14;

QFont rowFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(Metrics::labelFontPx);
    return font;
}

} // namespace

ShopInfoCell::ShopInfoCell(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(title, this))
    , m_subLabel(new QLabel(this))
    , m_disclosure(new QLabel(this)) {
    setObjectName(QStringLiteral("ShopInfoCell"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMinimumHeight(kMinimumHeight);
    // Fixing the height at 44 means the row does not stretch in its section. layoutRow may fix a
    // taller height later.
    setFixedHeight(kMinimumHeight);

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(rowFont(font()));
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::text)));
    m_subLabel->setObjectName(QStringLiteral("subLabel"));
    m_subLabel->setFont(rowFont(font()));
    // Plain text keeps markup-like values from being rendered as rich text. Word wrap lets long
    // values take several lines.
    m_subLabel->setTextFormat(Qt::PlainText);
    m_subLabel->setWordWrap(true);
    m_subLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_subLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(Palette::css(Palette::secondaryText)));
    m_disclosure->setObjectName(QStringLiteral("disclosureIndicator"));
    m_disclosure->setPixmap(
        UIImage::imageNamed(QStringLiteral("cell_arrow"), {kDisclosureWidth, kDisclosureHeight}));
    m_disclosure->hide();
}

ShopInfoCell::~ShopInfoCell() = default;

void ShopInfoCell::setValue(const QString& value) {
    m_subLabel->setText(value);
    layoutRow();
}

QString ShopInfoCell::value() const {
    return m_subLabel->text();
}

void ShopInfoCell::setSelectable(bool selectable) {
    m_selectable = selectable;
    m_disclosure->setVisible(selectable);
    setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    layoutRow();
}

void ShopInfoCell::setHeightFollowsValue(bool follows) {
    m_heightFollowsValue = follows;
    layoutRow();
}

int ShopInfoCell::heightForValue(const QString& value, const QFont& font, int width) {
    // An empty value or a width of zero or less gives the 44-point minimum.
    if (value.isEmpty() || width <= 0)
        return kMinimumHeight;
    const QFontMetrics metrics(font);
    // The 100000 height leaves the wrapped text practically unbounded. Example: three wrapped
    // lines of 17 points give 51 + 22 = 73, while one line gives 17 + 22 = 39, raised to 44.
    const QRect text =
        metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft, value);
    return qMax(kMinimumHeight, text.height() + kValuePadding);
}

void ShopInfoCell::layoutRow() {
    const int margin = Metrics::margin;
    const int titleWidth = m_titleLabel->fontMetrics().horizontalAdvance(m_titleLabel->text());
    const int valueX = margin + titleWidth + kTitleGap;
    // A selectable row keeps room at the right for the mark and the gap before it.
    const int rightReserve = m_selectable ? margin + kDisclosureWidth + kTitleGap : margin;
    const int valueWidth = qMax(0, width() - valueX - rightReserve);

    const int rowHeight = m_heightFollowsValue
                              ? heightForValue(m_subLabel->text(), m_subLabel->font(), valueWidth)
                              : kMinimumHeight;
    // setFixedHeight is called only on a change. The resize it can cause re-enters layoutRow,
    // which then finds the same height and stops.
    if (height() != rowHeight)
        setFixedHeight(rowHeight);

    // The title stands level with the value's first line.
    const int lineHeight = m_titleLabel->fontMetrics().height();
    const int titleY =
        rowHeight > kMinimumHeight ? kValuePadding / 2 : (rowHeight - lineHeight) / 2;
    m_titleLabel->setGeometry(margin, titleY, titleWidth, lineHeight);
    m_subLabel->setGeometry(valueX, kValuePadding / 2, valueWidth, rowHeight - kValuePadding);
    m_disclosure->setGeometry(width() - margin - kDisclosureWidth,
                              (rowHeight - kDisclosureHeight) / 2, kDisclosureWidth,
                              kDisclosureHeight);
}

void ShopInfoCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRow();
}

void ShopInfoCell::mousePressEvent(QMouseEvent* event) {
    // A selectable row keeps the left press for itself. Other presses go to QWidget's handler,
    // which passes them on.
    m_pressed = m_selectable && event->button() == Qt::LeftButton;
    if (!m_pressed)
        QWidget::mousePressEvent(event);
}

void ShopInfoCell::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs a left press that started on a selectable row and a left release inside the row.
    const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        emit tapped();
    else
        QWidget::mouseReleaseEvent(event);
}
