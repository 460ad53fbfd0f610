/*
 * Builds on PlatformFixture for screen tests. SetUp adds a shared image loader fed by a scripted
 * fetcher, with its file work run from the virtual scheduler, and refills the screen registry.
 * showRoot puts a navigation controller on screen. The helpers then find widgets by objectName,
 * drive them with key and mouse events sent directly, and read the top screen's HUD and the newest
 * visible alert. TearDown deletes the window, flushes deferred deletes, then undoes the setup in
 * reverse order, ending with the platform reset.
 */
#include "support/ScreenHarness.h"

#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "frame/ImageLoader.h"
#include "frame/NavigationItem.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRegistry.h"
#include "screens/Screens.h"
#include "state/Tools.h"
#include "support/ScheduledImageWorkQueue.h"
#include "support/ScriptedImageFetcher.h"
#include "support/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

void ScreenHarness::SetUp() {
    // The platform seams come first because ScheduledImageWorkQueue takes the scheduler from
    // Platform when it is constructed.
    PlatformFixture::SetUp();
    imageFetcher = std::make_shared<ScriptedImageFetcher>();
    ImageLoader::setShared(
        std::make_shared<ImageLoader>(imageFetcher, tempPath("images"), ImageLoader::Limits{},
                                      std::make_unique<ScheduledImageWorkQueue>()));
    // Every test starts from the app's own screens; a test may serve a route with its own.
    ScreenRegistry::clear();
    // Clearing before registering drops routes a previous test served with its own screens.
    registerScreens();
}

void ScreenHarness::TearDown() {
    // m_navigation is a QPointer, so data() is null when no window was shown or it was already
    // destroyed, and deleting null does nothing.
    delete m_navigation.data();
    // Screens popped during the test are deleted from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ImageLoader::setShared(nullptr);
    imageFetcher.reset();
    ScreenRegistry::clear();
    PlatformFixture::TearDown();
}

BaseNavigationController* ScreenHarness::showRoot(BaseViewController* root) {
    // A second showRoot replaces the first window together with its screens.
    delete m_navigation.data();
    m_navigation = new BaseNavigationController(root);
    m_navigation->show();
    // Makes the window active so that focus, and with it focusedWidget(), can land on its
    // controls.
    QApplication::setActiveWindow(m_navigation);
    return m_navigation;
}

BaseViewController* ScreenHarness::topScreen() const {
    return m_navigation ? m_navigation->topViewController() : nullptr;
}

void ScreenHarness::push(BaseViewController* screen, bool animated) {
    m_navigation->pushViewController(screen, animated);
}

void ScreenHarness::pop(bool animated) {
    m_navigation->popViewControllerAnimated(animated);
}

void ScreenHarness::logIn(const QVariantMap& userInfo) {
    Tools::setUserInfo(userInfo);
}

void ScreenHarness::runDue() {
    scheduler->runDue();
}

void ScreenHarness::advance(qint64 ms) {
    scheduler->advance(ms);
}

QWidget* ScreenHarness::find(const QString& objectName) const {
    // Lookup order: the top screen itself, its descendants, its navigation item's descendants,
    // then the window's overlays.
    if (BaseViewController* top = topScreen()) {
        if (top->objectName() == objectName)
            return top;
        if (auto* widget = top->findChild<QWidget*>(objectName))
            return widget;
        if (auto* widget = top->navigationItem()->findChild<QWidget*>(objectName))
            return widget;
    }
    if (!m_navigation)
        return nullptr;
    // Overlays of the window (alerts, dialogs): the topmost visible one first.
    const QList<QWidget*> overlays =
        m_navigation->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        if (!(*it)->isVisible() || *it == m_navigation->navigationBar() ||
            (*it)->objectName() == QLatin1String("navigationPages"))
            continue;
        if ((*it)->objectName() == objectName)
            return *it;
        if (auto* widget = (*it)->findChild<QWidget*>(objectName))
            return widget;
    }
    return nullptr;
}

void ScreenHarness::type(const QString& objectName, const QString& text) {
    QWidget* field = find(objectName);
    // EXPECT rather than ASSERT: the missing control is reported and the test goes on.
    EXPECT_NE(field, nullptr) << "no control named " << objectName.toStdString();
    if (field)
        type(field, text);
}

void ScreenHarness::type(QWidget* field, const QString& text) {
    // Only a QLineEdit is cleared first; any other widget gets the characters added to what it
    // holds.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->clear();
    for (const QChar c : text) {
        // Key code 0 with the character as text, one press and one release per character, so "ab"
        // sends four events.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

void ScreenHarness::pressReturn(const QString& objectName) {
    QWidget* field = find(objectName);
    // ASSERT_NE in a void helper returns only from this helper; the calling test continues.
    ASSERT_NE(field, nullptr) << "no control named " << objectName.toStdString();
    // Only a press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
}

void ScreenHarness::tap(const QString& objectName) {
    QWidget* widget = find(objectName);
    ASSERT_NE(widget, nullptr) << "no control named " << objectName.toStdString();
    tap(widget);
}

void ScreenHarness::tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // A hidden widget is reported but still tapped.
    EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not shown";
    // click() fires the button's clicked signal without depending on its geometry. Other widgets
    // get a press and a release at their centre, in both local and global coordinates.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return;
    }
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // Buttons held after the release: none.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

QWidget* ScreenHarness::focusedWidget() const {
    return QApplication::focusWidget();
}

ProgressHUD* ScreenHarness::hud() const {
    BaseViewController* top = topScreen();
    return top ? top->hud() : nullptr;
}

bool ScreenHarness::hudShown() const {
    ProgressHUD* indicator = hud();
    return indicator && indicator->isShowing();
}

QString ScreenHarness::hudText() const {
    return hudShown() ? hud()->labelText() : QString();
}

// Indeterminate mode means Progress, and otherwise the custom image name decides. Any other image
// gives Other.
ScreenHarness::HUDKind ScreenHarness::hudKind() const {
    if (!hudShown())
        return HUDKind::None;
    ProgressHUD* indicator = hud();
    if (indicator->mode() == ProgressHUD::Mode::Indeterminate)
        return HUDKind::Progress;
    const QString image = indicator->customImageName();
    if (image == QLatin1String("request_sucesses"))
        return HUDKind::Success;
    if (image == QLatin1String("network_error"))
        return HUDKind::Error;
    if (image == QLatin1String("network_outtime"))
        return HUDKind::OutTime;
    return HUDKind::Other;
}

AlertView* ScreenHarness::visibleAlert() const {
    if (!m_navigation)
        return nullptr;
    // findChildren searches recursively. The last visible alert in its order counts as the
    // topmost.
    const QList<AlertView*> alerts = m_navigation->findChildren<AlertView*>();
    for (auto it = alerts.crbegin(); it != alerts.crend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}

QString ScreenHarness::alertTitle() const {
    AlertView* alert = visibleAlert();
    return alert ? alert->title() : QString();
}

QString ScreenHarness::alertMessage() const {
    AlertView* alert = visibleAlert();
    return alert ? alert->message() : QString();
}

QStringList ScreenHarness::alertButtons() const {
    AlertView* alert = visibleAlert();
    return alert ? alert->buttonTitles() : QStringList();
}

void ScreenHarness::tapAlertButton(const QString& title) {
    AlertView* alert = visibleAlert();
    ASSERT_NE(alert, nullptr) << "no alert is shown";
    // The first button whose text equals title is clicked. FAIL records a fatal failure and
    // returns from this helper only.
    for (QPushButton* button : alert->buttons()) {
        if (button->text() == title) {
            button->click();
            return;
        }
    }
    FAIL() << "the alert has no button " << title.toStdString();
}

QStringList ScreenHarness::unfitTexts() const {
    // Layouts settle from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return ::unfitTexts(m_navigation);
}

const char* toString(ScreenHarness::HUDKind kind) {
    switch (kind) {
    case ScreenHarness::HUDKind::None:
        return "none";
    case ScreenHarness::HUDKind::Progress:
        return "progress";
    case ScreenHarness::HUDKind::Success:
        return "success";
    case ScreenHarness::HUDKind::Error:
        return "error";
    case ScreenHarness::HUDKind::OutTime:
        return "out-time";
    case ScreenHarness::HUDKind::Other:
        return "other";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}
