#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class BaseViewController;
class QVariantAnimation;

// The app's window content: a navigation bar (bar colour "26b597", white items) over a
// stack of screens. Pushing and popping call the screens' lifecycle in the order of a
// phone's navigation stack; the root screen first appears when the controller is first
// shown. State changes at once; the slide of an animated transition is decoration.
class BaseNavigationController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseNavigationController)

public:
    static constexpr int kNavigationBarHeight = 44;

    explicit BaseNavigationController(BaseViewController* rootViewController,
                                      QWidget* parent = nullptr);
    ~BaseNavigationController() override;

    void pushViewController(BaseViewController* viewController, bool animated);
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);

    BaseViewController* topViewController() const;
    // True while a screen slides in or out.
    bool isInTransition() const { return !m_transition.isNull(); }
    QList<BaseViewController*> viewControllers() const;

    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const;
    QWidget* navigationBar() const { return m_bar; }

signals:
    void topViewControllerChanged(BaseViewController* topViewController);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(BaseViewController* viewController);
    void release(const QList<BaseViewController*>& removed, bool afterTransition);
    void showTop(bool animated, bool forward);
    void finishTransition();
    QRect pageRect() const;
    void layoutBar();

    QWidget* m_bar;
    QWidget* m_pages;
    QList<QPointer<BaseViewController>> m_stack;
    QPointer<BaseViewController> m_visible;
    QPointer<QVariantAnimation> m_transition;
    QList<QPointer<BaseViewController>> m_leaving;
    bool m_appeared = false;
};
