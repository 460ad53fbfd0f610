/*
 * Runs the two-tab points screen. A selector bar with the tabs and a date button sits above a
 * scroll area that holds both pages side by side in one widget twice the viewport's width.
 * Switching tabs only changes the scroll offset in layOutPages. The contest tab loads in
 * viewDidLoad; the new-member tab loads the first time it is shown. Each tab has its own date
 * alert, and a chosen range refetches only that tab. Every request records its range, and its
 * reply is applied only while that range is still the latest one asked for.
 */
#include "screens/shop/MyIntegralViewController.h"

#include "frame/Palette.h"
#include "screens/shop/IntegralContestView.h"
#include "screens/shop/NewMemberIntegralView.h"
#include "state/Tools.h"
#include "widgets/RangeSelectorBar.h"
#include "widgets/SegmentedControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

MyIntegralViewController::MyIntegralViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_selectorBar(new RangeSelectorBar({QStringLiteral("积分排名"), QStringLiteral("新客统计")}))
    , m_myIntegralStyleSegmented(m_selectorBar->segments())
    , m_dateSelectedButton(m_selectorBar->dateButton())
    , m_contentScrollView(new QScrollArea)
    , m_pages(new QWidget)
    , m_integralContestView(new IntegralContestView(m_pages))
    , m_newMemberIntegralView(new NewMemberIntegralView(m_pages)) {
    setObjectName(QStringLiteral("myIntegralViewController"));
    setTitle(QStringLiteral("我的积分"));

    m_myIntegralStyleSegmented->setObjectName(QStringLiteral("myIntegralStyleSegmented"));
    connect(m_myIntegralStyleSegmented, &SegmentedControl::valueChanged, this,
            [this] { myIntegralStyleSegmentedAction(); });
    m_dateSelectedButton->setObjectName(QStringLiteral("dateSelectedButton"));
    connect(m_dateSelectedButton, &QPushButton::clicked, this, [this] { dateSelectedAction(); });

    m_selectorBar->setObjectName(QStringLiteral("integralSelectorBar"));
    m_selectorBar->setFixedHeight(kSelectorBarHeight);

    // Two pages side by side; only the selector moves between them.
    m_contentScrollView->setObjectName(QStringLiteral("contentScrollView"));
    m_contentScrollView->setFrameShape(QFrame::NoFrame);
    m_contentScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentScrollView->setWidget(m_pages);
    // Watches the viewport for Resize events, which eventFilter handles.
    m_contentScrollView->viewport()->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_selectorBar);
    column->addWidget(m_contentScrollView, 1);
}

MyIntegralViewController::~MyIntegralViewController() = default;

void MyIntegralViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The pages are laid out before the alerts are made; the alerts stay null until this point.
    layOutPages();
    m_contestDateAlertView = new DateAlertView(this);
    m_contestDateAlertView->setObjectName(QStringLiteral("contestDateAlertView"));
    m_contestDateAlertView->setDelegate(this);
    m_newMemberDateAlertView = new DateAlertView(this);
    m_newMemberDateAlertView->setObjectName(QStringLiteral("newMemberDateAlertView"));
    m_newMemberDateAlertView->setDelegate(this);
    // The contest tab loads at once, with both dates left empty.
    getContestDataWithUserPhone(Tools::getUserPhoneFromUserInfo(), QString(), QString());
}

bool MyIntegralViewController::eventFilter(QObject* watched, QEvent* event) {
    // Each page is as large as the area that shows it, whenever the area changes size.
    if (watched == m_contentScrollView->viewport() && event->type() == QEvent::Resize)
        layOutPages();
    return BaseViewController::eventFilter(watched, event);
}

void MyIntegralViewController::layOutPages() {
    const QSize page = m_contentScrollView->viewport()->size();
    // The floor of 1 keeps sizes positive before the area has been shown.
    const int width = std::max(page.width(), 1);
    const int height = std::max(page.height(), 1);
    // For example, a 375x600 viewport gives m_pages 750x600, the contest page at x 0, the
    // new-member page at x 375, and a scroll value of 375 on tab 1.
    m_pages->resize(2 * width, height);
    m_integralContestView->setGeometry(0, 0, width, height);
    m_newMemberIntegralView->setGeometry(width, 0, width, height);
    m_contentScrollView->horizontalScrollBar()->setValue(
        m_myIntegralStyleSegmented->selectedSegmentIndex() == 1 ? width : 0);
}

void MyIntegralViewController::getContestDataWithUserPhone(const QString& phone,
                                                           const QString& startTime,
                                                           const QString& endTime) {
    // The range is captured by value in the reply callback and compared with the latest one
    // recorded.
    const Range range{startTime, endTime};
    m_contestRange = range;
    callService({.method = QStringLiteral("integralOrder"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("starttime"), startTime},
                            {QStringLiteral("endtime"), endTime}},
                 .progressText = QStringLiteral("正在加载..."),
                 .logLabel = QStringLiteral("积分排名：")},
                [this, range](const QVariantMap& reply) {
                    // A reply for a range the page no longer shows would mislabel it.
                    if (range == m_contestRange)
                        getContestDataFinished(reply);
                });
}

void MyIntegralViewController::getContestDataFinished(const QVariantMap& reply) {
    const QVariant order = reply.value(QStringLiteral("OrderResult"));
    // A missing or non-list OrderResult shows "没有记录" and empties the list, so entries from another
    // range do not stay on screen. An empty list passes this check and hides the HUD.
    if (order.typeId() != QMetaType::QVariantList) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("没有记录"));
        m_integralContestView->setContestArray({});
        return;
    }
    hideHUD();
    m_integralContestView->setContestArray(order.toList());
}

void MyIntegralViewController::getNewVipsDataWithUserPhone(const QString& phone,
                                                           const QString& startTime,
                                                           const QString& endTime) {
    const Range range{startTime, endTime};
    m_newMemberRange = range;
    // Marked before the reply arrives; together with m_newMembersReceived, this gates the fetch in
    // myIntegralStyleSegmentedAction.
    m_newMembersRequested = true;
    callService({.method = QStringLiteral("getNewVips"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("starttime"), startTime},
                            {QStringLiteral("endtime"), endTime}},
                 .progressText = QStringLiteral("正在加载..."),
                 .logLabel = QStringLiteral("新客统计："),
                 .afterFailure =
                     [this, range] {
                         // Showing the page again asks again while nothing has arrived.
                         if (range == m_newMemberRange)
                             m_newMembersRequested = m_newMembersReceived;
                     }},
                [this, range](const QVariantMap& reply) {
                    if (range == m_newMemberRange)
                        getNewVipsDataFinished(reply);
                });
}

void MyIntegralViewController::getNewVipsDataFinished(const QVariantMap& reply) {
    // This flag never resets, so later tab switches do not refetch; only a date choice does.
    m_newMembersReceived = true;
    hideHUD();
    m_newMemberIntegralView->setDataDic(reply);
}

void MyIntegralViewController::myIntegralStyleSegmentedAction() {
    // The layout runs first, so the scroll position follows the tab whether or not a fetch
    // follows.
    layOutPages();
    if (m_myIntegralStyleSegmented->selectedSegmentIndex() != 1)
        return;
    // The new members load on their first showing; a call already on its way is enough.
    if (!m_newMembersReceived && !m_newMembersRequested)
        getNewVipsDataWithUserPhone(Tools::getUserPhoneFromUserInfo(), QString(), QString());
}

void MyIntegralViewController::dateSelectedAction() {
    DateAlertView* alert = m_myIntegralStyleSegmented->selectedSegmentIndex() == 1
                               ? m_newMemberDateAlertView
                               : m_contestDateAlertView;
    // Before viewDidLoad the alerts are null, and a tap does nothing.
    if (alert)
        alert->showInView(this);
}

void MyIntegralViewController::didSelectedDateAlert(DateAlertView* alert, const QString& startDate,
                                                    const QString& endDate) {
    const QString phone = Tools::getUserPhoneFromUserInfo();
    // The reporting alert decides which tab reloads; any other alert is ignored.
    if (alert == m_contestDateAlertView)
        getContestDataWithUserPhone(phone, startDate, endDate);
    else if (alert == m_newMemberDateAlertView)
        getNewVipsDataWithUserPhone(phone, startDate, endDate);
}
