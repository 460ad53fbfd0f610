#pragma once

#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AlertView;
class BaseNavigationController;
class BaseViewController;
class ProgressHUD;
class ScriptedImageFetcher;

// A fixture for screen tests: the platform seams of PlatformFixture (virtual time, scripted
// transport, temporary user defaults, settable reachability), an image loader on a scripted
// fetcher with its cache in the temporary directory, the app's screens in the registry, and a
// phone-sized navigation controller on the offscreen platform. Helpers find controls by objectName,
// type, tap, and read the HUD, the visible alert and the top screen.
class ScreenHarness : public PlatformFixture {
public:
    enum class HUDKind { None, Progress, Success, Error, OutTime, Other };

protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a navigation controller with root as its root screen: the root loads and
    // appears as on start-up.
    BaseNavigationController* showRoot(BaseViewController* root);
    BaseNavigationController* navigation() const { return m_navigation; }
    BaseViewController* topScreen() const;
    template <typename T> T* topScreenAs() const { return qobject_cast<T*>(topScreen()); }
    void push(BaseViewController* screen, bool animated = false);
    void pop(bool animated = false);

    // Writes a session record, as a successful login would.
    void logIn(const QVariantMap& userInfo);

    // Time: runs what is due now (transport answers, zero delays), or moves virtual time.
    void runDue();
    void advance(qint64 ms);

    // Controls of the top screen, its navigation-bar item, then any overlay of the window.
    QWidget* find(const QString& objectName) const;
    template <typename T> T* find(const QString& objectName) const {
        return qobject_cast<T*>(find(objectName));
    }
    // Replaces the text of a line edit as typed: one key event per character.
    void type(const QString& objectName, const QString& text);
    void type(QWidget* field, const QString& text);
    void pressReturn(const QString& objectName);
    // Taps a button (clicks it) or any other widget (a press and release at its centre).
    void tap(const QString& objectName);
    void tap(QWidget* widget);
    QWidget* focusedWidget() const;

    // The top screen's indicator.
    ProgressHUD* hud() const;
    bool hudShown() const;
    QString hudText() const;
    HUDKind hudKind() const;

    // The topmost visible alert of the window, or null.
    AlertView* visibleAlert() const;
    QString alertTitle() const;
    QString alertMessage() const;
    QStringList alertButtons() const;
    void tapAlertButton(const QString& title);

    // Texts of the window a clerk cannot read whole: elided, or cut off by their box or a box
    // around them (support/TextFit.h). Empty when every text fits.
    QStringList unfitTexts() const;

    std::shared_ptr<ScriptedImageFetcher> imageFetcher;

private:
    QPointer<BaseNavigationController> m_navigation;
};

// Printable names of the HUD kinds for test messages.
const char* toString(ScreenHarness::HUDKind kind);
inline void PrintTo(ScreenHarness::HUDKind kind, std::ostream* os) {
    *os << toString(kind);
}
