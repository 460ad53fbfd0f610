/*
 * Draws and drives one section header of the exchange records: an icon, a label and a checkable
 * indicator button whose rotated icon shows whether the section is open. headerWithTableView takes
 * a header back from the table's reuse pool or creates and registers one, and setSection fills it
 * completely. A tap on the header or on the indicator calls the block with the stored section. The
 * header never changes its own open state; the block's owner does that by calling setSection
 * again.
 */
#include "screens/exchange/ExchangeHeaderView.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "widgets/SectionTableView.h"
#include "widgets/TurnedIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kImageSize = 30;
constexpr int kMoreSize = 30;
// 70 % white at half opacity, half a point thick: the line under each header.
const QColor kBottomLine = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.5f);

} // namespace

// The children are created without a parent; the row layout installed below reparents them to this
// header.
ExchangeHeaderView::ExchangeHeaderView(QWidget* parent)
    : QWidget(parent)
    , m_headerImageView(new QLabel)
    , m_headerLabel(new QLabel)
    , m_headerMoreButton(new QPushButton) {
    setObjectName(QStringLiteral("exchangeHeaderView"));
    setFixedHeight(kHeight);
    m_headerImageView->setObjectName(QStringLiteral("headerImageView"));
    m_headerImageView->setFixedSize(kImageSize, kImageSize);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                     .arg(Palette::css(Palette::text))
                                     .arg(Metrics::labelFontPx));
    m_headerMoreButton->setObjectName(QStringLiteral("headerMoreButton"));
    m_headerMoreButton->setCheckable(true);
    m_headerMoreButton->setFocusPolicy(Qt::NoFocus);
    m_headerMoreButton->setCursor(Qt::PointingHandCursor);
    m_headerMoreButton->setFixedSize(kMoreSize, kMoreSize);
    m_headerMoreButton->setIconSize({kMoreSize, kMoreSize});
    m_headerMoreButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // A checkable button toggles itself on click; resetting it to m_isOpen keeps it showing the
    // state from setSection until setSection runs again.
    connect(m_headerMoreButton, &QPushButton::clicked, this, [this] {
        m_headerMoreButton->setChecked(m_isOpen);
        headerTapped();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 0, 8, 0);
    row->setSpacing(10);
    row->addWidget(m_headerImageView);
    row->addWidget(m_headerLabel, 1);
    row->addWidget(m_headerMoreButton);
}

ExchangeHeaderView::~ExchangeHeaderView() = default;

ExchangeHeaderView* ExchangeHeaderView::headerWithTableView(SectionTableView* tableView) {
    const QString identifier = QStringLiteral("header");
    // A reused header keeps its old section, texts and block, so callers must follow up with
    // setSection, and with setBlock when the block differs.
    if (auto* reused =
            qobject_cast<ExchangeHeaderView*>(tableView->dequeueReusableHeader(identifier)))
        return reused;
    auto* header = new ExchangeHeaderView;
    tableView->registerReusableHeader(header, identifier);
    return header;
}

void ExchangeHeaderView::setSection(int section, const QString& imageName, const QString& text,
                                    bool hasMore, bool isOpen) {
    m_section = section;
    m_isOpen = isOpen;
    m_headerImageView->setPixmap(UIImage::imageNamed(imageName, {kImageSize, kImageSize}));
    m_headerLabel->setText(text);
    m_headerMoreButton->setVisible(hasMore);
    m_headerMoreButton->setChecked(isOpen);
    // The same cell_open image is rotated by indicatorAngle: 180 degrees while open, 0 while
    // closed.
    m_headerMoreButton->setIcon(
        turnedIcon(QStringLiteral("cell_open"), {kMoreSize, kMoreSize}, indicatorAngle()));
    setCursor(hasMore ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ExchangeHeaderView::headerTapped() {
    m_headerMoreButton->setChecked(m_isOpen);
    // The block runs even when hasMore is false; only the cursor and the hidden indicator differ
    // in that case.
    if (m_block)
        m_block(m_section);
}

void ExchangeHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release that is still inside the header counts, so pressing and then
    // dragging out cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        headerTapped();
    QWidget::mouseReleaseEvent(event);
}

void ExchangeHeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(kBottomLine, 1));
    // The line lies on the last pixel row, height − 1, so it stays inside the widget's rect.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
