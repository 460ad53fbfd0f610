/*
 * Builds the points-contest header row and keeps its fold button in step with the entry's isOpen
 * flag. setContestModel fills the labels from the entry and then calls showOpenState. A click on
 * the button, or a left release inside the header, goes through moreAction. moreAction flips
 * isOpen on the shared entry, redraws the button and tells the delegate, so the table can add or
 * drop that section's rows. The table hands headers out again through headViewWithTableView, so
 * each one is refilled by setContestModel before it is shown.
 */
#include "screens/shop/HeaderView.h"

#include "frame/Palette.h"
#include "screens/shop/IntegralContestModel.h"
#include "screens/shop/RankBadge.h"
#include "widgets/SectionTableView.h"
#include "widgets/TurnedIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Side of the fold button and of its icon, in pixels.
constexpr int kMoreSize = 30;

} // namespace

HeaderView::HeaderView(QWidget* parent)
    : QWidget(parent)
    , m_rankImageView(new QLabel)
    , m_rankLabel(new QLabel)
    , m_nameLabel(new QLabel)
    , m_integralLabel(new QLabel)
    , m_moreButton(new QPushButton) {
    setObjectName(QStringLiteral("contestHeaderView"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);

    RankBadge::styleBadgeLabels(m_rankImageView, m_rankLabel, kRankRadius);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(Palette::css(Palette::text))
                                   .arg(Metrics::labelFontPx));
    m_integralLabel->setObjectName(QStringLiteral("integralLabel"));
    m_integralLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_integralLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                                       .arg(Palette::css(Palette::rankGreen))
                                       .arg(Metrics::labelFontPx));
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setCheckable(true);
    m_moreButton->setFocusPolicy(Qt::NoFocus);
    m_moreButton->setFixedSize(kMoreSize, kMoreSize);
    m_moreButton->setIconSize({kMoreSize, kMoreSize});
    m_moreButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // When there is no entry, moreAction returns early, and this undo leaves the button exactly as
    // it was.
    connect(m_moreButton, &QPushButton::clicked, this, [this] {
        // The button's own toggle is undone: the entry's state decides what it shows.
        m_moreButton->setChecked(!m_moreButton->isChecked());
        moreAction();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 0, 8, 0);
    row->setSpacing(12);
    row->addWidget(m_rankImageView);
    row->addWidget(m_rankLabel);
    // The name takes every spare pixel, so the points and the fold button stay pinned to the right
    // edge.
    row->addWidget(m_nameLabel, 1);
    row->addWidget(m_integralLabel);
    row->addWidget(m_moreButton);
}

HeaderView::~HeaderView() = default;

HeaderView* HeaderView::headViewWithTableView(SectionTableView* tableView) {
    const QString identifier = QStringLiteral("header");
    // A parked widget that is not a HeaderView fails the cast and a new header is made instead. A
    // reused header still shows its old entry until setContestModel is called.
    if (auto* reused = qobject_cast<HeaderView*>(tableView->dequeueReusableHeader(identifier)))
        return reused;
    auto* header = new HeaderView;
    // Registering the new header lets a later reload hand it back instead of building another.
    tableView->registerReusableHeader(header, identifier);
    return header;
}

void HeaderView::setContestModel(const std::shared_ptr<IntegralContestModel>& model) {
    m_contestModel = model;
    if (!model)
        return;
    m_nameLabel->setText(
        RankBadge::nameLine(model->UserName.toString(), model->UserType.toString()));
    // The reply's Idot text is used as it stands, with 分 appended: Idot "128" shows as "128分",
    // with no number formatting.
    m_integralLabel->setText(QStringLiteral("%1分").arg(model->Idot.toString()));
    RankBadge::show(m_rankImageView, m_rankLabel, model->Order.toString());
    // hasProList checks only the type, so an entry whose ProList is an empty list still shows the
    // button.
    m_moreButton->setVisible(model->hasProList());
    showOpenState();
}

void HeaderView::showOpenState() {
    // With no entry, the header reads as closed.
    const bool open = m_contestModel && m_contestModel->isOpen;
    m_moreButton->setChecked(open);
    // The same cell_open image serves both states; it is turned by 180 when open and by 0 when
    // closed.
    m_moreButton->setIcon(
        turnedIcon(QStringLiteral("cell_open"), {kMoreSize, kMoreSize}, open ? 180 : 0));
}

void HeaderView::moreAction() {
    if (!m_contestModel)
        return;
    // The flag is flipped before the delegate is told. clickHeadView compares the rows shown
    // against isOpen, so telling it first would find nothing changed.
    m_contestModel->isOpen = !m_contestModel->isOpen;
    showOpenState();
    if (m_delegate)
        m_delegate->clickHeadView();
}

void HeaderView::headerViewTapAction() {
    moreAction();
}

void HeaderView::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release that ends inside the header counts, so a press dragged off the header does
    // not fold or unfold it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        headerViewTapAction();
    QWidget::mouseReleaseEvent(event);
}

void HeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A white background with a one-pixel separator along the bottom edge.
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::separator);
}
