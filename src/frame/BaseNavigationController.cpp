/*
 * Keeps a stack of screens in a page area below a navigation bar; each screen's navigation item
 * lives in the bar and only the top screen's item is shown. Push and pop change the stack at once
 * and tell screens they will appear or disappear, but only once the controller has been shown.
 * showTop then slides the page in or out over 250 ms, and any change first completes a running
 * slide. Popped screens are hidden and deleted from the event loop; a screen still sliding out is
 * deleted only when its slide ends.
 */
#include "frame/BaseNavigationController.h"

#include "frame/Palette.h"

#include "frame/BaseViewController.h"
#include "frame/NavigationItem.h"

#include <QPushButton>
#include <QVariantAnimation>

namespace {
constexpr int kTransitionMs = 250;
}

BaseNavigationController::BaseNavigationController(BaseViewController* rootViewController,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_bar(new QWidget(this))
    , m_pages(new QWidget(this)) {
    setObjectName(QStringLiteral("navigationController"));
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_pages->setObjectName(QStringLiteral("navigationPages"));
    m_bar->setAutoFillBackground(true);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Window, Palette::accent);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    m_bar->setPalette(palette);
    // The controller starts at phone size; resizeEvent places the bar and the pages.
    resize(375, 667);
    // A null root leaves the stack empty, and the first push then becomes its bottom.
    if (rootViewController) {
        m_stack.append(rootViewController);
        adopt(rootViewController);
    }
}

// Screens are deleted straight from the stack; a QPointer that is already cleared yields null and
// deletes nothing.
BaseNavigationController::~BaseNavigationController() {
    // Screens go before the bar that holds their items.
    for (const auto& viewController : std::as_const(m_stack))
        delete viewController.data();
}

// Moves the screen into the page area and its item into the bar, both hidden; showTop decides
// which of them is visible.
void BaseNavigationController::adopt(BaseViewController* viewController) {
    viewController->setNavigationController(this);
    viewController->setParent(m_pages);
    viewController->setGeometry(pageRect());
    viewController->hide();
    NavigationItem* item = viewController->navigationItem();
    item->setParent(m_bar);
    item->setGeometry(m_bar->rect());
    item->hide();
    // The back button pops only while its screen still exists and is on top, so a click on a stale
    // item does nothing.
    const QPointer<BaseViewController> guard(viewController);
    connect(item->backButton(), &QPushButton::clicked, this, [this, guard] {
        if (guard && topViewController() == guard)
            popViewControllerAnimated(true);
    });
}

void BaseNavigationController::pushViewController(BaseViewController* viewController,
                                                  bool animated) {
    // A null screen or one already on the stack is ignored, so no screen is ever stacked twice.
    if (!viewController || m_stack.contains(viewController))
        return;
    // Any running slide jumps to its end before the stack changes.
    finishTransition();
    BaseViewController* previous = topViewController();
    m_stack.append(viewController);
    adopt(viewController);
    // A left button of the screen's own, made when it loads, takes the back control's place.
    viewController->navigationItem()->setBackButtonVisible(
        m_stack.size() > 1 && !viewController->navigationItem()->hasLeftButton());
    // Before the first show, a push only stacks and adopts the screen; showEvent later presents
    // whatever is on top.
    if (!m_appeared)
        return;
    viewController->loadViewIfNeeded();
    if (previous)
        previous->viewWillDisappear();
    viewController->viewWillAppear();
    showTop(animated, true);
}

void BaseNavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped.
    if (m_stack.size() < 2)
        return;
    finishTransition();
    BaseViewController* leaving = m_stack.takeLast();
    BaseViewController* revealed = topViewController();
    if (m_appeared) {
        leaving->viewWillDisappear();
        revealed->loadViewIfNeeded();
        revealed->viewWillAppear();
    }
    // The leaving screen waits for its slide only when the pop is animated and the controller has
    // already appeared.
    release({leaving}, m_appeared && animated);
    showTop(animated, false);
}

void BaseNavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2)
        return;
    finishTransition();
    QList<BaseViewController*> leaving;
    // prepend keeps the screens in stack order, so last() is the old top, the only one told it
    // disappears; the others already had viewWillDisappear when they were covered.
    while (m_stack.size() > 1)
        leaving.prepend(m_stack.takeLast());
    if (m_appeared) {
        leaving.last()->viewWillDisappear();
        topViewController()->loadViewIfNeeded();
        topViewController()->viewWillAppear();
    }
    release(leaving, m_appeared && animated);
    showTop(animated, false);
}

void BaseNavigationController::release(const QList<BaseViewController*>& removed,
                                       bool afterTransition) {
    for (BaseViewController* viewController : removed) {
        viewController->navigationItem()->hide();
        // A screen may be popped from inside its own handlers: delete it from the event loop.
        if (afterTransition && viewController == m_visible)
            m_leaving.append(viewController);
        else {
            // Screens not on view, or removed without a slide, are hidden now and deleted from the
            // event loop.
            viewController->hide();
            viewController->deleteLater();
        }
    }
}

BaseViewController* BaseNavigationController::topViewController() const {
    // data() is null for a screen that has already been deleted.
    return m_stack.isEmpty() ? nullptr : m_stack.last().data();
}

QList<BaseViewController*> BaseNavigationController::viewControllers() const {
    QList<BaseViewController*> list;
    for (const auto& viewController : m_stack)
        list << viewController.data();
    return list;
}

void BaseNavigationController::setNavigationBarHidden(bool hidden) {
    m_bar->setVisible(!hidden);
    // The pages start below the bar while it shows and at the top when it is hidden, and each
    // stacked screen fills them.
    m_pages->setGeometry(pageRect().translated(0, hidden ? 0 : kNavigationBarHeight));
    const QRect page(QPoint(0, 0), m_pages->size());
    for (const auto& viewController : std::as_const(m_stack))
        if (viewController)
            viewController->setGeometry(page);
}

bool BaseNavigationController::isNavigationBarHidden() const {
    return m_bar->isHidden();
}

QRect BaseNavigationController::pageRect() const {
    const int top = m_bar->isHidden() ? 0 : kNavigationBarHeight;
    // For a 375×667 window with the bar shown, the pages are 375 px wide and 667 px minus the bar
    // height tall.
    return QRect(0, 0, width(), height() - top);
}

void BaseNavigationController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads and presents the top screen; showing again after a hide does
    // nothing more.
    if (m_appeared)
        return;
    m_appeared = true;
    if (BaseViewController* top = topViewController()) {
        top->loadViewIfNeeded();
        top->viewWillAppear();
    }
    showTop(false, true);
}

void BaseNavigationController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBar();
    // Reapplying the bar's current state resizes the pages and every screen to the new width.
    setNavigationBarHidden(isNavigationBarHidden());
}

void BaseNavigationController::layoutBar() {
    m_bar->setGeometry(0, 0, width(), kNavigationBarHeight);
    for (QObject* child : m_bar->children())
        if (auto* item = qobject_cast<NavigationItem*>(child))
            item->setGeometry(m_bar->rect());
}

void BaseNavigationController::showTop(bool animated, bool forward) {
    BaseViewController* top = topViewController();
    // Returns when the top screen is already on view or the controller has not appeared yet.
    if (!top || !m_appeared || top == m_visible)
        return;
    BaseViewController* from = m_visible;
    m_visible = top;
    // Only the top screen's item stays visible in the bar.
    for (QObject* child : m_bar->children())
        if (auto* item = qobject_cast<NavigationItem*>(child))
            item->setVisible(item == top->navigationItem());
    top->navigationItem()->setGeometry(m_bar->rect());

    const QRect page(QPoint(0, 0), m_pages->size());
    top->setGeometry(page);
    top->show();
    top->raise();
    // The switch is instant when it is not animated, when there is no previous screen or when the
    // controller is hidden; screens held back for a slide are deleted now.
    if (!animated || !from || !isVisible()) {
        if (from)
            from->hide();
        for (const auto& leaving : std::exchange(m_leaving, {}))
            if (leaving)
                leaving->deleteLater();
        emit topViewControllerChanged(top);
        return;
    }

    // Push: the new screen slides in from the right. Pop: the old one slides out.
    BaseViewController* moving = forward ? top : from;
    // On a pop, the old screen is raised above the revealed one so it slides off over it.
    if (!forward)
        from->raise();
    const QPointer<BaseViewController> fromGuard(from);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kTransitionMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // A push moves the new screen from the page width to 0, and a pop moves the old one from 0 to
    // the width; on a 375 px page that is 375 → 0 or 0 → 375.
    animation->setStartValue(forward ? page.width() : 0);
    animation->setEndValue(forward ? 0 : page.width());
    const QPointer<BaseViewController> movingGuard(moving);
    connect(animation, &QVariantAnimation::valueChanged, this, [movingGuard](const QVariant& x) {
        if (movingGuard)
            movingGuard->move(x.toInt(), 0);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, fromGuard, movingGuard] {
        // At the end, the moving screen is set back to 0, the old screen is hidden unless it
        // became visible again, and the screens held for the slide are deleted.
        if (movingGuard)
            movingGuard->move(0, 0);
        if (fromGuard && fromGuard != m_visible)
            fromGuard->hide();
        for (const auto& leaving : std::exchange(m_leaving, {}))
            if (leaving)
                leaving->deleteLater();
    });
    // The animation is kept so finishTransition can jump it to its end, and DeleteWhenStopped
    // frees it once it stops.
    m_transition = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Listeners hear of the new top screen as the slide starts, not when it ends.
    emit topViewControllerChanged(top);
}

void BaseNavigationController::finishTransition() {
    // Setting the time to the full duration ends the animation and runs its finished handler, so
    // the screens are in place before the stack changes again.
    if (m_transition)
        m_transition->setCurrentTime(m_transition->duration());
}
