#pragma once

#include "platform/Scheduler.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QVariantAnimation;
class QWidget;

// A list seen the way the refresh controls need it, on any QAbstractScrollArea:
//
// - contentOffsetY: y of the content point at the list's top edge. At rest at the top it is
//   -T (T: the top inset); pulling down past the top makes it smaller, pulling up past the
//   end larger than the end's offset. Within the scroll range it is the scroll bar value;
//   beyond it the viewport itself is moved, uncovering the space where the controls sit.
// - contentInset: the list's own viewport margins plus what the controls add while they
//   refresh. It bounds where the content comes to rest after a drag.
// - dragging: the user is pulling (mouse with the button held, touch, a trackpad gesture,
//   or wheel turns past an end until the wheel has been still for a moment).
//
// One adapter per list, shared by its controls; tests drive it through setDragging() and
// setContentOffsetY().
class RefreshScrollAdapter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshScrollAdapter)

public:
    static RefreshScrollAdapter* forScrollArea(QAbstractScrollArea* area);
    ~RefreshScrollAdapter() override;

    QAbstractScrollArea* scrollArea() const { return m_area; }

    int contentOffsetY() const;
    // Moves the content at once (ending any animation of the offset).
    void setContentOffsetY(int y);
    // Moves the content over durationMs (at once when animations are off).
    void animateContentOffsetY(int y, int durationMs);

    // Only top and bottom are used.
    QMargins contentInset() const;
    // Sets the inset; unless the user is dragging, the content then moves into the new
    // resting range over durationMs.
    void setContentInset(const QMargins& inset, int durationMs);

    // Height of the content, and of the list (its visible height plus its own margins).
    int contentHeight() const;
    int frameHeight() const;
    // Rows of the list (all sections added up).
    int rowCount() const;
    void setRowCountProvider(std::function<int()> provider);
    void setContentHeightProvider(std::function<int()> provider);

    bool isDragging() const { return m_dragging; }
    // Ending a drag emits draggingEnded(), then lets the content come to rest.
    void setDragging(bool dragging);

    // The resting range of contentOffsetY under the current inset.
    int minimumOffsetY() const;
    int maximumOffsetY() const;

    // Where the controls go, in the list's coordinates: the top edge of the content, and
    // its end (never above the bottom of the visible area).
    int contentTopInArea() const;
    int contentEndInArea() const;
    int viewportX() const;
    int viewportWidth() const;
    // The viewport's edges when the content is not pulled past an end: the controls never
    // cover what the list shows outside them (its own margins).
    int restingViewportTop() const { return m_viewportBase.y(); }
    int restingViewportBottom() const;

    // Pixels a wheel notch pulls past an end, and how long the wheel must rest before the
    // pull counts as released.
    static constexpr int wheelPullPerNotch = 24;
    static constexpr int wheelReleaseDelayMs = 250;

    // Off: offsets and insets change at once instead of animating.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

signals:
    void contentOffsetChanged();
    void draggingEnded();
    // The controls' places may have moved (size, content, margins).
    void layoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RefreshScrollAdapter(QAbstractScrollArea* area);

    bool isInsideViewport(QObject* object) const;
    bool handlePointer(QEvent* event);
    bool handleWheel(QEvent* event);
    void settle(int durationMs);
    void placeContent(int y);
    void applyShift();
    QMargins listMargins() const;

    QPointer<QAbstractScrollArea> m_area;
    QVariantAnimation* m_offsetAnimation;
    std::function<int()> m_rowCount;
    std::function<int()> m_contentHeight;
    ScheduledTask m_wheelRelease;
    QMargins m_extraInset;
    QPoint m_viewportBase;
    int m_shift = 0;
    bool m_dragging = false;
    bool m_movingViewport = false;
    // Pointer tracking: pressed, and whether the movement has turned into a drag.
    bool m_pressed = false;
    bool m_pointerDrag = false;
    int m_pressGlobalX = 0;
    int m_pressGlobalY = 0;
    int m_pressOffsetY = 0;
};
