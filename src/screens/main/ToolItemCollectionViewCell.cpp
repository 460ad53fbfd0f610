/*
 * A pressable tile. An inner content widget holds an icon over a title; a left press swaps in the
 * highlighted icon and animates the content a little smaller, and the release restores both.
 * m_highlighted pairs a press with its release, so a release emits tapped only after such a press
 * and only when it ends inside the tile. One animation object is reused for every change; a resize
 * stops it and snaps the content to full size.
 */
#include "screens/main/ToolItemCollectionViewCell.h"

#include "frame/ImageView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr QSize kIconSize{44, 44};

} // namespace

ToolItemCollectionViewCell::ToolItemCollectionViewCell(QWidget* parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_itemIcon(new ImageView(m_content))
    , m_itemTitle(new QLabel(m_content))
    , m_scale(new QPropertyAnimation(m_content, "geometry", this)) {
    setObjectName(QStringLiteral("toolItem"));
    setCursor(Qt::PointingHandCursor);
    m_itemIcon->setObjectName(QStringLiteral("itemIcon"));
    m_itemTitle->setObjectName(QStringLiteral("itemTitle"));
    m_itemIcon->setAlignment(Qt::AlignCenter);
    m_itemTitle->setAlignment(Qt::AlignCenter);
    QFont font = m_itemTitle->font();
    font.setPixelSize(13);
    m_itemTitle->setFont(font);
    m_itemTitle->setStyleSheet(QStringLiteral("color: #555555;"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(m_itemIcon, 1);
    layout->addWidget(m_itemTitle);
    // Each shrink or grow takes 50 ms.
    m_scale->setDuration(50);
}

ToolItemCollectionViewCell::~ToolItemCollectionViewCell() = default;

// Both icons are kept so later highlight changes can swap them; the one shown matches the current
// state, even when an item is set during a press.
void ToolItemCollectionViewCell::setItem(const QString& title, const QIcon& icon,
                                         const QIcon& highlightedIcon) {
    m_itemTitle->setText(title);
    m_icon = icon;
    m_highlightedIcon = highlightedIcon;
    m_itemIcon->setPlaceholder(m_highlighted ? m_highlightedIcon : m_icon, kIconSize);
}

void ToolItemCollectionViewCell::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    m_itemIcon->setPlaceholder(highlighted ? m_highlightedIcon : m_icon, kIconSize);
    // An inset of 1/40 on each side gives 95 %: a tile 200 px wide leaves 5 px per side, so 190
    // px.
    const QRect full = rect();
    const QRect shrunk = full.adjusted(full.width() / 40, full.height() / 40, -full.width() / 40,
                                       -full.height() / 40);
    m_scale->stop();
    // Starting from the content's current geometry means a release during the shrink grows back
    // from wherever it reached.
    m_scale->setStartValue(m_content->geometry());
    m_scale->setEndValue(highlighted ? shrunk : full);
    m_scale->start();
}

void ToolItemCollectionViewCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setHighlighted(true);
}

void ToolItemCollectionViewCell::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a left press before it, such as a right-button release, does nothing.
    if (!m_highlighted)
        return;
    setHighlighted(false);
    // Dragging off before releasing still restores the tile but emits no tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void ToolItemCollectionViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The animation is stopped so it cannot overwrite the full-size geometry set next.
    m_scale->stop();
    m_content->setGeometry(rect());
}
