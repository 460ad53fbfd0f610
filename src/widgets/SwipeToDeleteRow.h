#pragma once

#include "platform/Scheduler.h"

#include <QWidget>

class QMouseEvent;
class QPushButton;
class QVariantAnimation;

// A list row with a phone's swipe to delete: a drag to the left slides the row's content
// aside and uncovers the "删除" button at its right end; a drag back, a tap on the row, or a
// tap anywhere else closes it again (that tap does nothing else). Works with a finger and with
// a mouse. A tap goes on to the row's owner, as on any row; a drag never does, so a row with
// swiping switched off is simply a row that knows a tap from a drag.
//
// Subclasses put what the row shows into contentView().
class SwipeToDeleteRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwipeToDeleteRow)

public:
    static constexpr int kDeleteButtonWidth = 80;
    static constexpr int kSlideMs = 200;

    explicit SwipeToDeleteRow(QWidget* parent = nullptr);
    ~SwipeToDeleteRow() override;

    QWidget* contentView() const { return m_content; }
    QPushButton* deleteButton() const { return m_deleteButton; }

    // Off: the row does not follow sideways drags (its delete button never shows).
    void setSwipeEnabled(bool enabled);
    bool isSwipeEnabled() const { return m_swipeEnabled; }

    // The delete button is uncovered, or on its way to be.
    bool isOpen() const { return m_open; }
    // Slides the content aside (open) or back.
    void setOpen(bool open);
    // Where the content's left edge is: 0 when closed, -kDeleteButtonWidth when open.
    int contentOffset() const;

signals:
    void deleteRequested();
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool contentPointer(QEvent* event);
    bool pointerElsewhere(QObject* watched, QEvent* event);
    void placeContent(int x);
    void slideTo(int x);
    void watchWholeApplication();

    QWidget* m_content;
    QPushButton* m_deleteButton;
    QVariantAnimation* m_slide;
    QObject* m_applicationFilter;
    ScheduledTask m_slideEnd;
    bool m_swipeEnabled = true;
    bool m_open = false;
    // A press on the content: followed until it turns out to be a tap, a swipe, or the
    // list's own vertical drag.
    bool m_tracking = false;
    bool m_swiping = false;
    bool m_moved = false;
    QPoint m_pressGlobal;
    int m_pressOffset = 0;
    // The tap that closed an open row elsewhere: its release is kept from its target too.
    bool m_swallowRelease = false;
    bool m_watchingApplication = false;
};
