/*
 * Keeps one vertical offset over a scroll area. Within the scroll bar's range the offset is the
 * bar value; past either end the viewport widget is moved by m_shift from its resting place
 * m_viewportBase. Event filters on the area, its viewport and the whole application turn presses,
 * drags, touches and wheel turns landing inside the viewport into offset changes and a dragging
 * state. Ending a drag emits draggingEnded and then settles the offset into [minimumOffsetY,
 * maximumOffsetY]. contentOffsetChanged and layoutChanged tell the controls to move, and providers
 * can override content height and row count.
 */
#include "frame/refresh/RefreshScrollAdapter.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Shared by every adapter and by RefreshArrowView; when false, every offset change and arrow turn
// jumps instead of animating.
bool g_animationsEnabled = true;

// viewportMargins() is protected; the list's own margins are its resting inset all the same.
struct ViewportMargins : QAbstractScrollArea {
    static QMargins of(const QAbstractScrollArea& area) {
        // A pointer to the protected member may be taken inside a derived class, and applied to
        // any QAbstractScrollArea it calls viewportMargins() there.
        return (area.*(&ViewportMargins::viewportMargins))();
    }
};

} // namespace

// Returns a direct child adapter when there is one, so a header and a footer on one list share its
// offset and drag state. A new adapter is parented to the area and is deleted with it.
RefreshScrollAdapter* RefreshScrollAdapter::forScrollArea(QAbstractScrollArea* area) {
    if (auto* existing =
            area->findChild<RefreshScrollAdapter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new RefreshScrollAdapter(area);
}

RefreshScrollAdapter::RefreshScrollAdapter(QAbstractScrollArea* area)
    : QObject(area)
    , m_area(area)
    , m_offsetAnimation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("refreshScrollAdapter"));
    // Offsets are pixels; an item view scrolling by rows would make the 64-point
    // thresholds meaningless.
    if (auto* view = qobject_cast<QAbstractItemView*>(area))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The resting position starts as wherever the list placed its viewport, with no shift.
    m_viewportBase = area->viewport()->pos();
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    // Presses, drags and wheel turns land on the rows inside the viewport, not on the
    // viewport itself.
    qApp->installEventFilter(this);

    QScrollBar* bar = area->verticalScrollBar();
    // Bar changes from any source (keys, the scroll bar, the list itself) are reported too.
    // placeContent suppresses these while it sets the bar and emits once afterwards.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        emit contentOffsetChanged();
        emit layoutChanged();
    });
    connect(bar, &QScrollBar::rangeChanged, this, &RefreshScrollAdapter::layoutChanged);

    m_offsetAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_offsetAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { placeContent(value.toInt()); });
}

RefreshScrollAdapter::~RefreshScrollAdapter() = default;

void RefreshScrollAdapter::setAnimationsEnabled(bool enabled) {
    g_animationsEnabled = enabled;
}

bool RefreshScrollAdapter::animationsEnabled() {
    return g_animationsEnabled;
}

QMargins RefreshScrollAdapter::listMargins() const {
    return m_area ? ViewportMargins::of(*m_area) : QMargins();
}

// Example: bar minimum 0, value 0, top margin 10, shift 30 gives 0 − 10 − 30 = −40, content pulled
// 30 px below its resting −10.
int RefreshScrollAdapter::contentOffsetY() const {
    if (!m_area)
        return 0;
    const QScrollBar* bar = m_area->verticalScrollBar();
    return (bar->value() - bar->minimum()) - listMargins().top() - m_shift;
}

void RefreshScrollAdapter::setContentOffsetY(int y) {
    m_offsetAnimation->stop();
    placeContent(y);
}

void RefreshScrollAdapter::placeContent(int y) {
    if (!m_area)
        return;
    QScrollBar* bar = m_area->verticalScrollBar();
    const int top = listMargins().top();
    // Within the scroll range the scroll bar carries the offset; the rest moves the viewport.
    const int value = qBound(bar->minimum(), bar->minimum() + y + top, bar->maximum());
    m_shift = (value - bar->minimum()) - top - y;
    {
        // Blocks only this adapter's signals, so the bar's valueChanged handler emits nothing
        // here; the two signals below are emitted once, after the viewport has moved.
        const QSignalBlocker blocker(this);
        bar->setValue(value);
    }
    applyShift();
    emit contentOffsetChanged();
    emit layoutChanged();
}

void RefreshScrollAdapter::animateContentOffsetY(int y, int durationMs) {
    // Jumps when animations are off, there is no duration, or the list is missing or hidden.
    if (!g_animationsEnabled || durationMs <= 0 || !m_area || !m_area->isVisible()) {
        setContentOffsetY(y);
        return;
    }
    m_offsetAnimation->stop();
    // Frames go through placeContent, not setContentOffsetY, so they do not stop their own
    // animation.
    m_offsetAnimation->setStartValue(contentOffsetY());
    m_offsetAnimation->setEndValue(y);
    m_offsetAnimation->setDuration(durationMs);
    m_offsetAnimation->start();
}

QMargins RefreshScrollAdapter::contentInset() const {
    const QMargins margins = listMargins();
    // The stored extra is relative to the list's margins: with a top margin of 10, asking for an
    // inset of 60 stores 50, and a later margin change still adds in.
    return {0, margins.top() + m_extraInset.top(), 0, margins.bottom() + m_extraInset.bottom()};
}

void RefreshScrollAdapter::setContentInset(const QMargins& inset, int durationMs) {
    const QMargins margins = listMargins();
    m_extraInset = {0, inset.top() - margins.top(), 0, inset.bottom() - margins.bottom()};
    emit layoutChanged();
    // During a drag the content is left where the user holds it; setDragging(false) settles it
    // later over 300 ms.
    if (!m_dragging)
        settle(durationMs);
}

int RefreshScrollAdapter::frameHeight() const {
    if (!m_area)
        return 0;
    const QMargins margins = listMargins();
    return m_area->viewport()->height() + margins.top() + margins.bottom();
}

int RefreshScrollAdapter::contentHeight() const {
    // The provider wins. Otherwise: the scroll range plus the visible height (range 0..500 with
    // 300 visible gives 800), then a scroll area's widget, then the bottom of an item view's last
    // row, else the visible height.
    if (m_contentHeight)
        return m_contentHeight();
    if (!m_area)
        return 0;
    const QScrollBar* bar = m_area->verticalScrollBar();
    const int visible = m_area->viewport()->height();
    if (bar->maximum() > bar->minimum())
        return bar->maximum() - bar->minimum() + visible;
    if (auto* scrollArea = qobject_cast<QScrollArea*>(m_area.data());
        scrollArea && scrollArea->widget())
        return scrollArea->widget()->height();
    if (auto* view = qobject_cast<QAbstractItemView*>(m_area.data()); view && view->model()) {
        const int rows = view->model()->rowCount(view->rootIndex());
        if (rows == 0)
            return 0;
        const QRect last = view->visualRect(view->model()->index(rows - 1, 0, view->rootIndex()));
        return last.isValid() ? last.bottom() + 1 : 0;
    }
    return visible;
}

int RefreshScrollAdapter::rowCount() const {
    if (m_rowCount)
        return m_rowCount();
    if (auto* view = qobject_cast<QAbstractItemView*>(m_area.data()); view && view->model())
        return view->model()->rowCount(view->rootIndex());
    return 0;
}

void RefreshScrollAdapter::setRowCountProvider(std::function<int()> provider) {
    m_rowCount = std::move(provider);
}

void RefreshScrollAdapter::setContentHeightProvider(std::function<int()> provider) {
    m_contentHeight = std::move(provider);
    emit layoutChanged();
}

int RefreshScrollAdapter::minimumOffsetY() const {
    return -contentInset().top();
}

int RefreshScrollAdapter::maximumOffsetY() const {
    // Example: inset top 60, bottom 0, content 800, frame 320 gives the range −60..480. Content
    // shorter than the frame makes the maximum equal the minimum, so it rests at the top.
    return qMax(minimumOffsetY(), contentHeight() + contentInset().bottom() - frameHeight());
}

int RefreshScrollAdapter::contentTopInArea() const {
    if (!m_area)
        return 0;
    const QScrollBar* bar = m_area->verticalScrollBar();
    // Follows the viewport as it is shifted, so a control placed here moves with the pulled
    // content.
    return m_area->viewport()->y() - (bar->value() - bar->minimum());
}

int RefreshScrollAdapter::contentEndInArea() const {
    if (!m_area)
        return 0;
    // Taking the larger height keeps the end at or below the viewport's bottom when the content is
    // short.
    return contentTopInArea() + qMax(contentHeight(), m_area->viewport()->height());
}

int RefreshScrollAdapter::restingViewportBottom() const {
    return m_viewportBase.y() + (m_area ? m_area->viewport()->height() : 0);
}

int RefreshScrollAdapter::viewportX() const {
    return m_area ? m_area->viewport()->x() : 0;
}

int RefreshScrollAdapter::viewportWidth() const {
    return m_area ? m_area->viewport()->width() : 0;
}

void RefreshScrollAdapter::setDragging(bool dragging) {
    // Repeated calls with the same state do nothing. Starting a drag stops any settling animation,
    // so the pull begins from where the content is drawn.
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    if (dragging) {
        m_offsetAnimation->stop();
        return;
    }
    m_wheelRelease.cancel();
    // Handlers connected directly run before settle, so an inset they set is the range the content
    // comes to rest in.
    emit draggingEnded();
    settle(300);
}

void RefreshScrollAdapter::settle(int durationMs) {
    const int y = contentOffsetY();
    const int target = qBound(minimumOffsetY(), y, maximumOffsetY());
    // Content already within range is not touched.
    if (target != y)
        animateContentOffsetY(target, durationMs);
}

void RefreshScrollAdapter::applyShift() {
    QWidget* viewport = m_area->viewport();
    const QPoint target = m_viewportBase + QPoint(0, m_shift);
    // Moving only on change; the Move event this sends matches base plus shift, so the filter does
    // not take it as a new resting place.
    if (viewport->pos() != target)
        viewport->move(target);
}

bool RefreshScrollAdapter::isInsideViewport(QObject* object) const {
    if (!m_area || !object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    QWidget* viewport = m_area->viewport();
    // Needed because the application-wide filter sees events for every widget.
    return widget == viewport || viewport->isAncestorOf(widget);
}

// Returning true swallows the event, so a row never sees a press or move that the list has taken
// as a drag.
bool RefreshScrollAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (!m_area)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        if (watched == m_area->viewport()) {
            // A move to any place but ours is the list laying out its viewport: that place
            // is the new resting position.
            QWidget* viewport = m_area->viewport();
            if (viewport->pos() != m_viewportBase + QPoint(0, m_shift)) {
                m_viewportBase = viewport->pos();
                applyShift();
            }
            emit layoutChanged();
        }
        return false;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        if (watched == m_area || watched == m_area->viewport())
            emit layoutChanged();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return isInsideViewport(watched) && handlePointer(event);
    case QEvent::Wheel:
        return isInsideViewport(watched) && handleWheel(event);
    default:
        return false;
    }
}

bool RefreshScrollAdapter::handlePointer(QEvent* event) {
    int globalX = 0;
    int globalY = 0;
    bool held = false;
    QEvent::Type phase = event->type();
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // A move carries no button, so it passes; presses and releases count only for the left
        // button. Mouse events are mapped onto touch phases below.
        if (mouse->type() != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
            return false;
        globalX = qRound(mouse->globalPosition().x());
        globalY = qRound(mouse->globalPosition().y());
        held = mouse->buttons().testFlag(Qt::LeftButton);
        phase = mouse->type() == QEvent::MouseButtonPress ? QEvent::TouchBegin
                : mouse->type() == QEvent::MouseMove      ? QEvent::TouchUpdate
                                                          : QEvent::TouchEnd;
    } else if (auto* touch = dynamic_cast<QTouchEvent*>(event)) {
        if (touch->points().isEmpty())
            return false;
        globalX = qRound(touch->points().first().globalPosition().x());
        globalY = qRound(touch->points().first().globalPosition().y());
        // A touch is held until it ends or is cancelled.
        held = phase != QEvent::TouchEnd && phase != QEvent::TouchCancel;
    } else {
        return false;
    }

    switch (phase) {
    case QEvent::TouchBegin:
        m_pressed = true;
        m_pointerDrag = false;
        m_pressGlobalX = globalX;
        m_pressGlobalY = globalY;
        // Nothing is consumed yet: a press may still turn out to be a tap on a row.
        m_pressOffsetY = contentOffsetY();
        return false;
    case QEvent::TouchUpdate:
        if (!m_pressed || !held)
            return false;
        if (!m_pointerDrag) {
            const int sideways = qAbs(globalX - m_pressGlobalX);
            const int vertical = qAbs(globalY - m_pressGlobalY);
            // A movement that goes sideways first belongs to the row (a swipe to delete),
            // not to the list, for the rest of this press.
            if (sideways >= QApplication::startDragDistance() && sideways > vertical) {
                m_pressed = false;
                return false;
            }
            // Under the drag distance the movement still belongs to the row.
            if (vertical < QApplication::startDragDistance())
                return false;
            // The content follows the pointer from here on, without jumping.
            m_pointerDrag = true;
            // The start is reset to this point, so the content does not jump by the drag distance.
            m_pressGlobalY = globalY;
            m_pressOffsetY = contentOffsetY();
            setDragging(true);
            return true;
        }
        // Example: pressed at offset 0, pointer now 50 px lower gives −50, content pulled down
        // past the top.
        setContentOffsetY(m_pressOffsetY - (globalY - m_pressGlobalY));
        return true;
    // Release, touch end or cancel.
    default:
        if (!m_pressed)
            return false;
        m_pressed = false;
        if (!m_pointerDrag)
            return false;
        // A drag is no tap: the release does not reach the row.
        m_pointerDrag = false;
        setDragging(false);
        return true;
    }
}

bool RefreshScrollAdapter::handleWheel(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // A trackpad gesture starting or ending starts or ends the drag.
    if (wheel->phase() == Qt::ScrollBegin) {
        setDragging(true);
        return true;
    }
    if (wheel->phase() == Qt::ScrollEnd) {
        setDragging(false);
        return true;
    }
    if (wheel->angleDelta().y() == 0 && wheel->pixelDelta().y() == 0)
        return false;
    const QScrollBar* bar = m_area->verticalScrollBar();
    // 120 angle units make one notch. Example: one notch up, 3 lines per notch, step 20 gives
    // delta 60; a positive delta lowers the offset.
    const qreal notches = wheel->angleDelta().y() / 120.0;
    const int delta = !wheel->pixelDelta().isNull()
                          ? wheel->pixelDelta().y()
                          : qRound(notches * QApplication::wheelScrollLines() * bar->singleStep());
    const int y = contentOffsetY();
    const int low = minimumOffsetY();
    const int high = maximumOffsetY();

    switch (wheel->phase()) {
    case Qt::ScrollBegin:
    case Qt::ScrollEnd:
        return true;
    case Qt::ScrollUpdate:
        // A trackpad gesture: the content follows the fingers, past the ends too.
        setDragging(true);
        setContentOffsetY(y - delta);
        return true;
    case Qt::ScrollMomentum:
        // Momentum after the fingers lift stops at the ends instead of overshooting.
        if (!m_dragging)
            setContentOffsetY(qBound(low, y - delta, high));
        return true;
    case Qt::NoScrollPhase:
        break;
    }

    // A wheel: turns past an end pull a fixed distance per notch; the pull is released
    // once the wheel has rested a moment.
    const int pull = wheelPullPerNotch * qMax(1, qAbs(qRound(notches)));
    int target = y - delta;
    if (delta > 0 && target < low)
        target = qMin(y, low) - pull;
    else if (delta < 0 && target > high)
        target = qMax(y, high) + pull;
    else if ((y < low && target > high) || (y > high && target < low))
        target = qBound(low, target, high);

    // Past an end the wheel pulls like a drag; each such turn schedules the release
    // wheelReleaseDelayMs ahead, so it comes only after the wheel rests.
    if (target < low || target > high) {
        setDragging(true);
        setContentOffsetY(target);
        m_wheelRelease.startOnce(wheelReleaseDelayMs, [this] { setDragging(false); });
    } else {
        setContentOffsetY(target);
        // Turning back into range keeps an already scheduled release waiting the full delay too.
        if (m_wheelRelease.isActive())
            m_wheelRelease.startOnce(wheelReleaseDelayMs, [this] { setDragging(false); });
    }
    return true;
}
