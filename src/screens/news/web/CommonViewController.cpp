/*
 * Hosts a web page for a given address with the user's phone appended, takes its title from the
 * page, and adds a bottom bar of back, forward and reload buttons. viewDidLoad builds the view,
 * its CommonWebPage and the bar, then starts the load. From then on, the page's loading changes
 * drive the navigation bar's spinner, the history buttons and the pageLoadEnded signal. A
 * navigation to the scan path on the opening site is refused and opens the scanner instead, and
 * scanningResult passes the scanned code back into the page. The home button pops back to the root
 * screen.
 */
#include "screens/news/web/CommonViewController.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/BaseNavigationController.h"
#include "frame/NavigationItem.h"
#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "screens/news/web/CommonWebPage.h"
#include "screens/news/web/WebScript.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

namespace {

constexpr int kToolBarHeight = 44;
constexpr int kToolIconSize = 22;

// Builds one flat toolbar button. The tip doubles as its accessible name, and the pressed state
// shows the separator colour.
QPushButton* toolButton(const QString& objectName, const QString& icon, const QString& tip) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setIcon(UIImage::iconNamed(icon, {kToolIconSize, kToolIconSize}));
    button->setIconSize({kToolIconSize, kToolIconSize});
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(kToolBarHeight);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                         "QPushButton:pressed { background: %1; }")
                              .arg(Palette::css(Palette::separator)));
    return button;
}

} // namespace

const QString CommonViewController::kLoadingTitle = QStringLiteral("载入中...");
const QString CommonViewController::kScanPath = QStringLiteral("/scan");

CommonViewController::CommonViewController(const QString& urlString, QWidget* parent)
    : BaseViewController(parent)
    , m_urlString(urlString) {
    setObjectName(QStringLiteral("commonViewController"));
    // Asks the base for a right bar button, which viewDidLoad fetches with rightBarButton and
    // gives the home icon.
    setIsRightItem(true);
}

CommonViewController::~CommonViewController() {
    // The view goes before the page it shows.
    delete m_webView;
    delete m_page;
}

QUrl CommonViewController::requestUrl() const {
    // The phone is appended to the address as it ends ("...?"), percent-encoded so that no
    // character of it can end the parameter or start another.
    const QByteArray address =
        m_urlString.toUtf8() + "userphone=" + QUrl::toPercentEncoding(m_userphone);
    // fromEncoded keeps the bytes that are already percent-encoded instead of encoding them a
    // second time.
    return QUrl::fromEncoded(address);
}

bool CommonViewController::isScanRequest(const QUrl& url, const QUrl& site) {
    if (url.path() != kScanPath)
        return false;
    // Only the site the screen was opened on may ask: a page reached from it by a link
    // elsewhere gets no scanned codes.
    const auto defaultPort = [](const QUrl& u) {
        return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return url.scheme().compare(site.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(site.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort(url)) == site.port(defaultPort(site));
}

void CommonViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kLoadingTitle);
    if (QPushButton* home = rightBarButton())
        home->setIcon(UIImage::iconNamed(QStringLiteral("right_item_home"), {24, 24}));

    // Created here rather than in the constructor, so m_webView is null until viewDidLoad, and the
    // actions and resizeEvent return early until then.
    m_webView = new QWebEngineView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_page = new CommonWebPage(this);
    m_page->setNavigationFilter([this](const QUrl& url) { return shouldStartLoad(url); });
    const QPointer<CommonViewController> self(this);
    // The alert callback holds a QPointer, so an alert that arrives after the screen is gone does
    // nothing.
    m_page->setAlertPresenter([self](const QString& message) {
        if (self)
            self->showAlert(QStringLiteral("提示"), message,
                            {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, {}}});
    });
    m_webView->setPage(m_page);
    // All load progress reaches the screen through loadingChanged.
    connect(m_page, &QWebEnginePage::loadingChanged, this, &CommonViewController::loadingChanged);

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAttribute(Qt::WA_StyledBackground);
    m_toolBar->setStyleSheet(
        QStringLiteral("#toolBar { background: white; border-top: 1px solid %1; }")
            .arg(Palette::css(Palette::separator)));
    auto* buttons = new QHBoxLayout(m_toolBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_backButton = toolButton(QStringLiteral("backButton"), QStringLiteral("web_back"),
                              QStringLiteral("后退"));
    m_goButton = toolButton(QStringLiteral("goButton"), QStringLiteral("web_forward"),
                            QStringLiteral("前进"));
    m_refreshButton = toolButton(QStringLiteral("refreshButton"), QStringLiteral("web_refresh"),
                                 QStringLiteral("刷新"));
    for (QPushButton* button : {m_backButton, m_goButton, m_refreshButton})
        buttons->addWidget(button, 1);
    connect(m_backButton, &QPushButton::clicked, this, &CommonViewController::backAction);
    connect(m_goButton, &QPushButton::clicked, this, &CommonViewController::goAction);
    connect(m_refreshButton, &QPushButton::clicked, this, &CommonViewController::refreshAction);
    // Disables both history buttons before anything has loaded.
    updateHistoryButtons();
    // Lays out the view and the bar once now; the null event skips the base class handler.
    resizeEvent(nullptr);

    const QUrl url = requestUrl();
    kLog() << "request_url:" << url.toString(QUrl::FullyEncoded);
    setNetworkActivity(true);
    m_webView->load(url);
}

bool CommonViewController::shouldStartLoad(const QUrl& url) {
    kLog() << "request_url:" << url.path();
    // Compared with the address the screen was given, which has the same scheme, host and port as
    // the requested one.
    if (!isScanRequest(url, QUrl(m_urlString)))
        return true;
    // The page asks for a scan: it stays as it is, and the scanner opens once the engine is
    // done with this navigation.
    QMetaObject::invokeMethod(this, &CommonViewController::openScanner, Qt::QueuedConnection);
    return false;
}

void CommonViewController::openScanner() {
    BaseNavigationController* navigation = navigationController();
    // Skipped when another screen has been pushed over this one, or this one has left the
    // navigation stack in the meantime.
    if (!navigation || navigation->topViewController() != this)
        return;
    // This screen is the delegate, so the scanned code comes back through scanningResult.
    openScreen(Route::Scanner{.style = Route::Scanner::WebScan, .delegate = this});
}

void CommonViewController::loadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        setNetworkActivity(true);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        setNetworkActivity(false);
        pageDidFinishLoad();
        break;
    // A stopped load neither shows an error nor emits pageLoadEnded.
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        setNetworkActivity(false);
        updateHistoryButtons();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // The title stays as it was; the indicator must not spin on for a page that will
        // never come.
        setNetworkActivity(false);
        kLog() << "web_load_failed:" << info.errorCode() << ' ' << info.errorString();
        showHUDError();
        updateHistoryButtons();
        emit pageLoadEnded(false);
        break;
    }
}

void CommonViewController::pageDidFinishLoad() {
    updateHistoryButtons();
    const QPointer<CommonViewController> self(this);
    // pageLoadEnded(true) waits for the title, and the QPointer drops the reply if the screen is
    // gone by then.
    m_page->runJavaScript(QStringLiteral("document.title"), [self](const QVariant& title) {
        if (!self)
            return;
        self->setTitle(title.toString());
        emit self->pageLoadEnded(true);
    });
    m_page->runJavaScript(QStringLiteral("window.alert=null;"));
}

void CommonViewController::backAction() {
    if (m_webView && m_webView->history()->canGoBack())
        m_webView->back();
}

void CommonViewController::goAction() {
    if (m_webView && m_webView->history()->canGoForward())
        m_webView->forward();
}

void CommonViewController::refreshAction() {
    if (!m_webView)
        return;
    // The title goes back to the loading text until the reloaded page reports its own.
    setTitle(kLoadingTitle);
    setNetworkActivity(true);
    m_webView->reload();
}

void CommonViewController::rightItemAction(QAbstractButton*) {
    // Pops every screen above the root, not just this one.
    if (BaseNavigationController* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void CommonViewController::scanningResult(const QString& text) {
    // Empty results are dropped, as are results that arrive before the page exists.
    if (text.isEmpty() || !m_page)
        return;
    // The code goes to the page as a string literal: whatever a label carries stays text.
    m_page->runJavaScript(WebScript::getCodeCall(text));
}

void CommonViewController::updateHistoryButtons() {
    if (!m_webView)
        return;
    m_backButton->setEnabled(m_webView->history()->canGoBack());
    m_goButton->setEnabled(m_webView->history()->canGoForward());
}

void CommonViewController::setNetworkActivity(bool on) {
    ActivityIndicatorView* indicator = navigationItem()->activityIndicator();
    if (on)
        indicator->startAnimating();
    else
        indicator->stopAnimating();
}

void CommonViewController::resizeEvent(QResizeEvent* event) {
    if (event)
        BaseViewController::resizeEvent(event);
    if (!m_webView)
        return;
    // The bar takes the bottom 44 pixels, so at a height of 600 the web view gets 556. Below 44
    // the view gets no height and the bar starts at the top.
    const int toolTop = qMax(0, height() - kToolBarHeight);
    m_webView->setGeometry(0, 0, width(), toolTop);
    m_toolBar->setGeometry(0, toolTop, width(), kToolBarHeight);
}
