/*
 * Drives the activity screen: a two-segment control above an ActivityTableView, with each tab's
 * list mirrored in its own entity store. viewDidLoad creates the stores, shows what they hold and
 * starts the header refresh. pullDown and the past tab call the service, and each reply replaces
 * its store, hands the new list to the table and reloads it. The stores exist only from
 * viewDidLoad on, and the fetch and reply methods use them, so viewDidLoad must run first. Tapping
 * a row pushes a detail screen for that row's activity.
 */
#include "screens/news/ActivityViewController.h"

#include "frame/Palette.h"
#include "frame/refresh/TovoRefresh.h"
#include "screens/news/ActivityDetailViewController.h"
#include "screens/news/ActivityTableView.h"
#include "state/Tools.h"
#include "widgets/SegmentedControl.h"

#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kTabsWidth = 220;

template <typename Manager> ActivityList listed(Manager& store) {
    ActivityList activities;
    // Copies the store's entities into a list the table can hold.
    for (const auto& activity : store.activitys())
        activities.append(activity);
    return activities;
}

// A reply's list replaces the stored one, saved once. Any reply of the kind empties the
// store; nullopt when the reply carries no list (the list on show then stays).
template <typename Manager>
std::optional<ActivityList> replaceStored(Manager& store, const QVariant& activities) {
    store.removeAllActivityEnities();
    if (activities.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    ActivityList stored;
    // Example: a list of a map, a string and a map makes two entities.
    for (const QVariant& item : activities.toList()) {
        // Only a dictionary is an activity.
        if (item.typeId() == QMetaType::QVariantMap)
            stored.append(store.makeEntityWithActivityDic(item.toMap()));
    }
    store.saveContext();
    return stored;
}

} // namespace

ActivityViewController::ActivityViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_activityStyleSegmented(
          new SegmentedControl({QStringLiteral("最新活动"), QStringLiteral("往期活动")}))
    , m_activityTableView(new ActivityTableView) {
    setObjectName(QStringLiteral("activityViewController"));
    setTitle(QStringLiteral("禾悦资讯"));

    m_activityStyleSegmented->setObjectName(QStringLiteral("activityStyleSegmented"));
    m_activityStyleSegmented->setFixedWidth(kTabsWidth);
    // Every segment change goes through activityStyleSegmentedAction.
    connect(m_activityStyleSegmented, &SegmentedControl::valueChanged, this,
            [this] { activityStyleSegmentedAction(); });

    auto* tabBar = new QWidget;
    tabBar->setObjectName(QStringLiteral("activityTabBar"));
    tabBar->setAutoFillBackground(true);
    QPalette white = tabBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    tabBar->setPalette(white);
    auto* tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(Metrics::margin, 10, Metrics::margin, 10);
    tabRow->addWidget(m_activityStyleSegmented, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // One pixel of gap separates the white tab bar from the list.
    column->setSpacing(1);
    column->addWidget(tabBar);
    column->addWidget(m_activityTableView, 1);
}

ActivityViewController::~ActivityViewController() = default;

void ActivityViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    m_newActivityEntityManager = std::make_unique<NewActivityEntityManager>();
    m_oldActivityEntityManager = std::make_unique<OldActivityEntityManager>();
    m_activityTableView->setEventDelegate(this);
    // The lists of the last visit show while the current ones are fetched.
    m_activityTableView->setActivityData(listed(*m_newActivityEntityManager));
    m_activityTableView->setOldActivityData(listed(*m_oldActivityEntityManager));
    m_activityTableView->reloadActivities();
    TovoRefresh::headerBeginRefreshing(m_activityTableView);
}

void ActivityViewController::pullDown(BaseTableView*) {
    // The fetch is chosen by the control's segment rather than by the table's style;
    // activityStyleSegmentedAction keeps the two in step.
    if (m_activityStyleSegmented->selectedSegmentIndex() == 0)
        getActivityDataWithUserPhone(Tools::getUserPhoneFromUserInfo());
    else
        getHistoryActivityWithUserPhone(Tools::getUserPhoneFromUserInfo());
}

void ActivityViewController::activityStyleSegmentedAction() {
    if (m_activityStyleSegmented->selectedSegmentIndex() == 0) {
        // The current tab only switches to the list already held, and nothing is fetched.
        m_activityTableView->setActivityStyle(ActivityTableView::CurrentStyle);
    } else {
        // The past tab shows its held list at once, and the table is reloaded again when the reply
        // lands.
        getHistoryActivityWithUserPhone(Tools::getUserPhoneFromUserInfo());
        m_activityTableView->setActivityStyle(ActivityTableView::PastStyle);
    }
    m_activityTableView->reloadActivities();
}

void ActivityViewController::getActivityDataWithUserPhone(const QString& userPhone) {
    // A failed call still ends the pull-down refresh.
    callService({.method = QStringLiteral("getActivity"),
                 .params = {{QStringLiteral("phone"), userPhone}},
                 .logLabel = QStringLiteral("最新活动:"),
                 .afterFailure = [this] { m_activityTableView->doneLoadingTableViewData(); }},
                [this](const QVariantMap& reply) { getActivityDataFinished(reply); });
}

void ActivityViewController::getHistoryActivityWithUserPhone(const QString& userPhone) {
    callService({.method = QStringLiteral("getActHistory"),
                 .params = {{QStringLiteral("phone"), userPhone}},
                 .logLabel = QStringLiteral("历史活动："),
                 .afterFailure = [this] { m_activityTableView->doneLoadingTableViewData(); }},
                [this](const QVariantMap& reply) { getHistoryActivityFinished(reply); });
}

void ActivityViewController::getActivityDataFinished(const QVariantMap& reply) {
    // Ends the refresh first, whatever the reply holds.
    m_activityTableView->doneLoadingTableViewData();
    const std::optional<ActivityList> activities =
        replaceStored(*m_newActivityEntityManager, reply.value(QStringLiteral("Activity")));
    // Copied before the call, so the block runs intact even if it resets m_finishedBlock. It runs
    // whether or not the reply carried a list.
    if (const auto block = m_finishedBlock)
        block();
    // Without a list, the table keeps the list it had and an error shows; the reload below runs
    // either way.
    if (activities)
        m_activityTableView->setActivityData(*activities);
    else
        showHUDResultStatus(ResultError, QStringLiteral("没有最新活动"));
    m_activityTableView->reloadActivities();
}

void ActivityViewController::getHistoryActivityFinished(const QVariantMap& reply) {
    m_activityTableView->doneLoadingTableViewData();
    const std::optional<ActivityList> activities =
        replaceStored(*m_oldActivityEntityManager, reply.value(QStringLiteral("Activity")));
    if (activities)
        m_activityTableView->setOldActivityData(*activities);
    else
        showHUDResultStatus(ResultError, QStringLiteral("暂无通告"));
    m_activityTableView->reloadActivities();
}

void ActivityViewController::tableView(BaseTableView*, int row) {
    std::shared_ptr<ActivityEntity> activity = m_activityTableView->activityAt(row);
    if (!activity)
        return;
    auto* detail = new ActivityDetailViewController;
    // The table's style tells which store the entity came from. The cast yields null if the entity
    // is not of that type.
    if (m_activityTableView->activityStyle() == ActivityTableView::PastStyle)
        detail->setOldActivityEntity(std::dynamic_pointer_cast<OldActivityEntity>(activity));
    else
        detail->setActivityEntity(std::dynamic_pointer_cast<NewActivityEntity>(activity));
    pushScreen(detail);
}
