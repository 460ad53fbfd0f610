#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of the app's web screens: reports every main-document navigation before it
// starts and lets the screen keep one from loading, and turns the page's alert, confirm and
// prompt boxes into the app's own non-blocking alerts (the web engine's would block the event
// loop).
class CommonWebPage final : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommonWebPage)

public:
    // Decides about a main-document navigation to url: true loads it.
    using NavigationFilter = std::function<bool(const QUrl& url)>;
    // Shows a page's alert text.
    using AlertPresenter = std::function<void(const QString& message)>;

    explicit CommonWebPage(QObject* parent = nullptr);
    ~CommonWebPage() override;

    void setNavigationFilter(NavigationFilter filter) { m_navigationFilter = std::move(filter); }
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    NavigationFilter m_navigationFilter;
    AlertPresenter m_alertPresenter;
};
