/*
 * Routes the web engine's page callbacks to two hooks that the screen installs. Main-frame
 * navigations go to the navigation filter, and alert, confirm and prompt texts go to the alert
 * presenter. Console output goes to the log. With no hook set, every navigation loads and the
 * boxes show nothing.
 */
#include "screens/news/web/CommonWebPage.h"

#include "platform/Log.h"

CommonWebPage::CommonWebPage(QObject* parent)
    : QWebEnginePage(parent) {}

CommonWebPage::~CommonWebPage() = default;

bool CommonWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // Subframe navigations load without being asked, and so does every navigation while no filter
    // is set.
    if (!isMainFrame || !m_navigationFilter)
        return true;
    return m_navigationFilter(url);
}

void CommonWebPage::javaScriptAlert(const QUrl&, const QString& msg) {
    if (m_alertPresenter)
        m_alertPresenter(msg);
}

bool CommonWebPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    // A confirmation cannot wait for an answer without blocking: the page is told no.
    if (m_alertPresenter)
        m_alertPresenter(msg);
    return false;
}

bool CommonWebPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*) {
    if (m_alertPresenter)
        m_alertPresenter(msg);
    return false;
}

void CommonWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                             int lineNumber, const QString& sourceID) {
    kLog() << "web:" << sourceID << ':' << lineNumber << ' ' << message;
}
