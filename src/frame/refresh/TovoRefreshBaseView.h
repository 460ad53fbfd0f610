#pragma once

#include "platform/Scheduler.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class ActivityIndicatorView;
class QAbstractScrollArea;
class QLabel;
class RefreshArrowView;
class RefreshScrollAdapter;

// What the pull-down and pull-up controls share: the four states, the status texts, the
// arrow and the spinner, and the target told when a refresh starts. A control lives on its
// list (any QAbstractScrollArea) and follows the list's content offset.
class TovoRefreshBaseView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TovoRefreshBaseView)

public:
    enum TovoRefreshState {
        TovoRefreshStatePulling = 1, // pulled far enough: letting go starts a refresh
        TovoRefreshStateNormal = 2,
        TovoRefreshStateRefreshing = 3,
        TovoRefreshStateWillRefreshing = 4 // asked to refresh before being on screen
    };
    Q_ENUM(TovoRefreshState)

    using Action = std::function<void(TovoRefreshBaseView*)>;

    static constexpr int kTovoRefreshViewHeight = 64;
    static constexpr int kTovoRefreshFastAnimationDuration = 250;
    static constexpr int kTovoRefreshSlowAnimationDuration = 400;
    static constexpr int kTovoRefreshEndDelay = 300;

    ~TovoRefreshBaseView() override;

    QAbstractScrollArea* scrollView() const { return m_scrollView; }
    QLabel* statusLabel() const { return m_statusLabel; }
    RefreshArrowView* arrowImage() const { return m_arrowImage; }
    ActivityIndicatorView* activityView() const { return m_activityView; }

    QString pullToRefreshText() const { return m_pullToRefreshText; }
    void setPullToRefreshText(const QString& text);
    QString releaseToRefreshText() const { return m_releaseToRefreshText; }
    void setReleaseToRefreshText(const QString& text);
    QString refreshingText() const { return m_refreshingText; }
    void setRefreshingText(const QString& text);

    // Told (with this control) when a refresh starts, for as long as the target exists.
    QObject* beginRefreshingTaget() const { return m_beginRefreshingTaget; }
    void setBeginRefreshingTaget(QObject* target) { m_beginRefreshingTaget = target; }
    void setBeginRefreshingAction(Action action) { m_beginRefreshingAction = std::move(action); }
    void setBeginRefreshingCallback(std::function<void()> callback) {
        m_beginRefreshingCallback = std::move(callback);
    }

    TovoRefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == TovoRefreshStateRefreshing; }
    // Starts a refresh as a pull would; off screen the refresh starts when it is shown.
    void beginRefreshing();
    // Returns to normal 0.3 seconds later.
    void endRefreshing();

    // The list's inset as it was before the control changed it.
    QMargins scrollViewOriginalInset() const { return m_scrollViewOriginalInset; }

    // A control that is hidden, (nearly) transparent or not taking touches ignores the list.
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

protected:
    explicit TovoRefreshBaseView(QAbstractScrollArea* scrollView);

    RefreshScrollAdapter* adapter() const { return m_adapter; }
    void setState(TovoRefreshState state);
    bool ignoresScrolling() const;

    // What entering a state does beyond the common part (spinner, arrow visibility, text).
    virtual void enterState(TovoRefreshState state, TovoRefreshState previous) = 0;
    // Follows the list's content offset; the state machine of each control.
    virtual void scrollViewContentOffsetDidChange() = 0;
    // Puts the control in its place on the list.
    virtual void placeInScrollView() = 0;
    virtual void layoutLabels();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QLabel* makeLabel(const QString& objectName, int pixelSize);
    // Clips the control to its rows from top to bottom (in its own coordinates).
    void showOnlyRows(int top, int bottom);

private:
    void tellTarget();
    void showStatusText();
    void enterRefreshingIfAsked();

    QPointer<QAbstractScrollArea> m_scrollView;
    RefreshScrollAdapter* m_adapter;
    QLabel* m_statusLabel;
    RefreshArrowView* m_arrowImage;
    ActivityIndicatorView* m_activityView;
    QString m_pullToRefreshText;
    QString m_releaseToRefreshText;
    QString m_refreshingText;
    QPointer<QObject> m_beginRefreshingTaget;
    Action m_beginRefreshingAction;
    std::function<void()> m_beginRefreshingCallback;
    TovoRefreshState m_state = TovoRefreshStateNormal;
    QMargins m_scrollViewOriginalInset;
    ScheduledTask m_endRefreshing;
    qreal m_alpha = 1.0;
    bool m_userInteractionEnabled = true;
};
