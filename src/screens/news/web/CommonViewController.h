#pragma once

#include "frame/BaseViewController.h"
#include "frame/ScreenRoutes.h"

#include <QUrl>

class CommonWebPage;
class QPushButton;
class QWebEngineLoadingInfo;
class QWebEngineView;

// A web page inside the app, with back, forward, refresh and the way home to the main
// screen. The page is opened with the user's phone in its query ("<urlString>userphone=<phone>")
// and may ask for a code scan by navigating to "/scan" on the site it was opened on: the scanner
// opens, and the code it reads is handed to the page's getCode function.
class CommonViewController final : public BaseViewController, public ScanningResultDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommonViewController)

public:
    static const QString kLoadingTitle; // "载入中..."
    static const QString kScanPath;     // "/scan"

    explicit CommonViewController(const QString& urlString, QWidget* parent = nullptr);
    ~CommonViewController() override;

    const QString& urlString() const { return m_urlString; }
    // The phone appended to the query; set before the screen is shown.
    void setUserphone(const QString& userphone) { m_userphone = userphone; }
    const QString& userphone() const { return m_userphone; }
    // "<urlString>userphone=<phone, percent-encoded>"
    QUrl requestUrl() const;

    void viewDidLoad() override;

    void backAction();
    void goAction();
    void refreshAction();
    void rightItemAction(QAbstractButton* button) override;

    // ScanningResultDelegate: a scanned code for the page.
    void scanningResult(const QString& text) override;
    QObject* scanningResultReceiver() override { return this; }

    QWebEngineView* webView() const { return m_webView; }
    CommonWebPage* page() const { return m_page; }

    // The path of url asks the app for a scan: exactly "/scan" on site's scheme, host and port.
    static bool isScanRequest(const QUrl& url, const QUrl& site);

signals:
    // A load ended, after the title was read from a page that loaded.
    void pageLoadEnded(bool succeeded);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool shouldStartLoad(const QUrl& url);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void pageDidFinishLoad();
    void openScanner();
    void updateHistoryButtons();
    void setNetworkActivity(bool on);

    QString m_urlString;
    QString m_userphone;
    QWebEngineView* m_webView = nullptr;
    CommonWebPage* m_page = nullptr;
    QWidget* m_toolBar = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_goButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
};
