/*
 * The shared state machine behind the pull-down and pull-up controls. The constructor parents the
 * control to the list, records the list's inset and connects the adapter's offset, drag-end and
 * layout signals to the subclass hooks. Every state change goes through setState. It refreshes the
 * remembered resting inset, swaps the arrow and the spinner, lets the subclass adjust the insets
 * in enterState, updates the text and, on entering Refreshing, tells the target. Off screen,
 * beginRefreshing parks the control in WillRefreshing until a show or paint event finds it
 * visible. endRefreshing returns the control to Normal after kTovoRefreshEndDelay.
 */
#include "frame/refresh/TovoRefreshBaseView.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/refresh/RefreshArrowView.h"
#include "frame/refresh/RefreshScrollAdapter.h"

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QLabel>

TovoRefreshBaseView::TovoRefreshBaseView(QAbstractScrollArea* scrollView)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_adapter(RefreshScrollAdapter::forScrollArea(scrollView))
    , m_statusLabel(makeLabel(QStringLiteral("statusLabel"), 13))
    , m_arrowImage(new RefreshArrowView(this))
    , m_activityView(new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this)) {
    // Starts as wide as the list and 64 high; each subclass's placeInScrollView sets the real
    // geometry.
    resize(scrollView->width(), kTovoRefreshViewHeight);
    // Above the viewport, which slides under the control when pulled.
    raise();
    // Taken before the control has touched the list, so the subclasses' thresholds and restored
    // insets start from the screen's own inset.
    m_scrollViewOriginalInset = m_adapter->contentInset();
    connect(m_adapter, &RefreshScrollAdapter::contentOffsetChanged, this,
            [this] { scrollViewContentOffsetDidChange(); });
    // Letting go may not move the offset, so the end of a drag also runs the state machine; that
    // is when the subclasses turn Pulling into Refreshing.
    connect(m_adapter, &RefreshScrollAdapter::draggingEnded, this,
            [this] { scrollViewContentOffsetDidChange(); });
    connect(m_adapter, &RefreshScrollAdapter::layoutChanged, this, [this] { placeInScrollView(); });
}

TovoRefreshBaseView::~TovoRefreshBaseView() = default;

QLabel* TovoRefreshBaseView::makeLabel(const QString& objectName, int pixelSize) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150); background: transparent;"));
    return label;
}

void TovoRefreshBaseView::setPullToRefreshText(const QString& text) {
    m_pullToRefreshText = text;
    showStatusText();
}

void TovoRefreshBaseView::setReleaseToRefreshText(const QString& text) {
    m_releaseToRefreshText = text;
    showStatusText();
}

void TovoRefreshBaseView::setRefreshingText(const QString& text) {
    m_refreshingText = text;
    showStatusText();
}

// WillRefreshing keeps whatever text was last shown.
void TovoRefreshBaseView::showStatusText() {
    switch (m_state) {
    case TovoRefreshStatePulling:
        m_statusLabel->setText(m_releaseToRefreshText);
        break;
    case TovoRefreshStateNormal:
        m_statusLabel->setText(m_pullToRefreshText);
        break;
    case TovoRefreshStateRefreshing:
        m_statusLabel->setText(m_refreshingText);
        break;
    case TovoRefreshStateWillRefreshing:
        break;
    }
}

// Setting the current state again does nothing, so the many offset changes of one drag run
// enterState and tell the target only once.
void TovoRefreshBaseView::setState(TovoRefreshState state) {
    if (state == m_state)
        return;
    // While refreshing, the list's inset is the control's own; any other time it is the
    // screen's, and the screen may have changed it.
    if (m_state != TovoRefreshStateRefreshing)
        m_scrollViewOriginalInset = m_adapter->contentInset();
    // Kept because enterState treats Normal after Refreshing (restore the inset, reset the arrow
    // at once) differently from Normal after Pulling.
    const TovoRefreshState previous = m_state;
    m_state = state;
    if (state == TovoRefreshStateRefreshing) {
        m_activityView->startAnimating();
        m_arrowImage->hide();
    } else if (state == TovoRefreshStateNormal && previous == TovoRefreshStateRefreshing) {
        m_activityView->stopAnimating();
        m_arrowImage->show();
    }
    enterState(state, previous);
    showStatusText();
    // The target is told last, so its action finds the insets, spinner and text already in the
    // Refreshing state.
    if (state == TovoRefreshStateRefreshing)
        tellTarget();
}

void TovoRefreshBaseView::tellTarget() {
    // The action may destroy this control; the guard then skips the callback. The action runs only
    // while the target still exists.
    const QPointer<TovoRefreshBaseView> self(this);
    if (m_beginRefreshingTaget && m_beginRefreshingAction)
        m_beginRefreshingAction(this);
    if (self && m_beginRefreshingCallback)
        m_beginRefreshingCallback();
}

void TovoRefreshBaseView::beginRefreshing() {
    // A refresh started now must not be ended by the end of the previous one.
    m_endRefreshing.cancel();
    if (m_state == TovoRefreshStateRefreshing) {
        // setState would ignore the same state, so a second request while refreshing tells the
        // target directly.
        tellTarget();
        return;
    }
    setState(isVisible() ? TovoRefreshStateRefreshing : TovoRefreshStateWillRefreshing);
}

void TovoRefreshBaseView::endRefreshing() {
    // Replaces nothing at once: the state stays Refreshing for 300 ms, and beginRefreshing in that
    // time cancels the pending return.
    m_endRefreshing.startOnce(kTovoRefreshEndDelay, [this] { setState(TovoRefreshStateNormal); });
}

// Called from both show and paint events; after the first promotion the state check makes later
// calls no-ops.
void TovoRefreshBaseView::enterRefreshingIfAsked() {
    if (m_state == TovoRefreshStateWillRefreshing && isVisible())
        setState(TovoRefreshStateRefreshing);
}

void TovoRefreshBaseView::setAlpha(qreal alpha) {
    // The raw value is kept for ignoresScrolling; only the opacity given to the effect is clamped
    // to 0.
    m_alpha = alpha;
    if (alpha >= 1.0) {
        // At full opacity the effect is removed rather than set to 1.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(qMax<qreal>(alpha, 0.0));
}

void TovoRefreshBaseView::showOnlyRows(int top, int bottom) {
    // Example with height 64: rows −10..80 clamp to 0..64 and clear the mask; 30..20 is empty and
    // hides everything; 10..50 keeps a 40-pixel band.
    top = qMax(0, top);
    bottom = qMin(height(), bottom);
    if (top <= 0 && bottom >= height())
        clearMask();
    else if (bottom <= top)
        // An empty region would clear the mask; one outside the control hides all of it.
        setMask(QRegion(-1, -1, 1, 1));
    else
        setMask(QRegion(0, top, width(), bottom - top));
}

bool TovoRefreshBaseView::ignoresScrolling() const {
    // An alpha of 0.01 or less counts as transparent.
    return isHidden() || m_alpha <= 0.01 || !m_userInteractionEnabled;
}

void TovoRefreshBaseView::layoutLabels() {
    m_statusLabel->setGeometry(rect());
}

void TovoRefreshBaseView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLabels();
    // Arrow and spinner share one centre, 100 px left of the middle, so the spinner takes the
    // arrow's place beside the centred text.
    const QPoint centre(width() / 2 - 100, height() / 2);
    m_arrowImage->move(centre - QPoint(m_arrowImage->width() / 2, m_arrowImage->height() / 2));
    m_activityView->move(centre -
                         QPoint(m_activityView->width() / 2, m_activityView->height() / 2));
}

void TovoRefreshBaseView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    enterRefreshingIfAsked();
}

void TovoRefreshBaseView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    enterRefreshingIfAsked();
}
