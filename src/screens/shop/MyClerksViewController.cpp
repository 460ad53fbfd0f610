/*
 * Drives the clerk screen. ClerkPages tracks the page and round and writes each reply into the
 * ClerkEntityManager store, while the table only ever shows that list filtered by the segmented
 * control. A pull-down or pull-up sends getClerk with a Request, and the reply or failure comes
 * back with that same Request so ClerkPages can drop stale ones. After a current reply the refresh
 * ends and the filter rebuilds the shown rows. The add button and row taps open
 * AddClerkViewController, and its finish triggers a reload of page 1.
 */
#include "screens/shop/MyClerksViewController.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "frame/refresh/TovoRefresh.h"
#include "screens/shop/AddClerkViewController.h"
#include "screens/shop/MyClerkTableView.h"
#include "state/Tools.h"
#include "widgets/SegmentedControl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFilterWidth = 220;

} // namespace

MyClerksViewController::MyClerksViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_clerkEntityManager(std::make_unique<ClerkEntityManager>())
    , m_pages(*m_clerkEntityManager)
    , m_clerkStyleSegmentedControl(
          new SegmentedControl({QStringLiteral("已启用"), QStringLiteral("已停用")}))
    , m_myClerkTableView(new MyClerkTableView) {
    setObjectName(QStringLiteral("myClerksViewController"));
    setTitle(QStringLiteral("我的店员"));
    setIsRightItem(true);

    m_clerkStyleSegmentedControl->setObjectName(QStringLiteral("clerkStyleSegmentedControl"));
    m_clerkStyleSegmentedControl->setFixedWidth(kFilterWidth);
    // Switching the filter only filters the stored list again; no request is sent.
    connect(m_clerkStyleSegmentedControl, &SegmentedControl::valueChanged, this,
            [this] { clerkStyleSegmentedControlAction(); });

    // The filter sits on a white strip above the list.
    auto* filterBar = new QWidget;
    filterBar->setObjectName(QStringLiteral("clerkFilterBar"));
    filterBar->setAutoFillBackground(true);
    QPalette white = filterBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    filterBar->setPalette(white);
    auto* filterRow = new QHBoxLayout(filterBar);
    filterRow->setContentsMargins(Metrics::margin, 10, Metrics::margin, 10);
    filterRow->addWidget(m_clerkStyleSegmentedControl, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(filterBar);
    column->addWidget(m_myClerkTableView, 1);

    // This makes the controller the receiver of pullDown, pullUp and row taps.
    m_myClerkTableView->setEventDelegate(this);
}

MyClerksViewController::~MyClerksViewController() = default;

void MyClerksViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (QPushButton* add = rightBarButton()) {
        add->setObjectName(QStringLiteral("addClerkButton"));
        add->setIcon(UIImage::iconNamed(QStringLiteral("nav_add_item_n"), {24, 24}));
        add->setToolTip(QStringLiteral("新增店员"));
        add->show();
    }
    // What the store holds from an earlier visit shows while page 1 is fetched.
    m_pages.loadStored();
    // The filter is applied to the stored list, so rows show before any reply arrives.
    clerkStyleSegmentedControlAction();
    reloadMyClerks();
}

void MyClerksViewController::reloadMyClerks() {
    TovoRefresh::headerBeginRefreshing(m_myClerkTableView);
}

void MyClerksViewController::pullDown(BaseTableView*) {
    // firstPage starts a new round, so replies to earlier pages still on their way are ignored.
    getMyClerkDataWithPhone(Tools::getUserPhoneFromUserInfo(), m_pages.firstPage(),
                            ClerkPages::kRowsPerPage);
}

void MyClerksViewController::pullUp(BaseTableView*) {
    // nextPage asks for the page after the last one; if this call fails, ClerkPages gives the page
    // back.
    getMyClerkDataWithPhone(Tools::getUserPhoneFromUserInfo(), m_pages.nextPage(),
                            ClerkPages::kRowsPerPage);
}

void MyClerksViewController::getMyClerkDataWithPhone(const QString& phone,
                                                     const ClerkPages::Request& page, int row) {
    // The page and the row count are sent as strings; the row count is kRowsPerPage (20).
    callService({.method = QStringLiteral("getClerk"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("page"), QString::number(page.page)},
                            {QStringLiteral("row"), QString::number(row)}},
                 .logLabel = QStringLiteral("我的店员："),
                 .afterFailure =
                     [this, page] {
                         // The list keeps what it shows; the refresh ends so the user can try
                         // again.
                         if (m_pages.failed(page))
                             m_myClerkTableView->doneLoadingTableViewData();
                     }},
                [this, page](const QVariantMap& reply) { getMyClerkDataFinished(reply, page); });
}

void MyClerksViewController::getMyClerkDataFinished(const QVariantMap& reply,
                                                    const ClerkPages::Request& page) {
    // A stale reply leaves the refresh running: the current request's own reply or failure ends
    // it.
    if (!m_pages.received(page, reply.value(QStringLiteral("MyClerk"))))
        return;
    m_myClerkTableView->doneLoadingTableViewData();
    // received has changed the stored list, so the shown rows are rebuilt with the current filter.
    clerkStyleSegmentedControlAction();
}

void MyClerksViewController::clerkStyleSegmentedControlAction() {
    // Index 0 (已启用) selects isUse "1"; any other index selects "0".
    const bool enabled = m_clerkStyleSegmentedControl->selectedSegmentIndex() == 0;
    m_myClerkTableView->showClerks(
        m_pages.withIsUse(enabled ? QStringLiteral("1") : QStringLiteral("0")));
}

void MyClerksViewController::tableView(BaseTableView*, int row) {
    // The row is looked up among the filtered rows on show, so it matches what the user tapped.
    if (std::shared_ptr<ClerkEntity> clerk = m_myClerkTableView->clerkAt(row))
        openClerkForm(clerk);
}

void MyClerksViewController::rightItemAction(QAbstractButton*) {
    openClerkForm(nullptr);
}

void MyClerksViewController::openClerkForm(const std::shared_ptr<ClerkEntity>& clerk) {
    auto* form = new AddClerkViewController;
    // A null clerk opens the form for adding; otherwise the form opens for editing that account.
    form->setStyle(clerk ? AddClerkViewController::EditStyle : AddClerkViewController::AddStyle);
    form->setClerkEntity(clerk);
    // The form may finish after this screen is gone; QPointer then turns the reload into nothing.
    const QPointer<MyClerksViewController> self(this);
    form->setFinishedBlock([self] {
        if (self)
            self->reloadMyClerks();
    });
    pushScreen(form);
}
