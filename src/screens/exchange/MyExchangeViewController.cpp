/*
 * Shows the user's exchange history on two tabs, goods and voucher, each with its own date range.
 * Every tab has a points summary and a table of three sections: section 0 shows the total, and
 * sections 1 and 2 can hold lists. listAt maps a section to a list: on the goods tab, section 1 is
 * CanExchange and section 2 is Exchanged; on the voucher tab, only section 2 holds CashExchanged.
 * Lists are fetched when their header is opened. Each fetch records its range in "fetching", to
 * avoid sending it twice, and in "requested", so replies for a range that has since been replaced
 * are dropped. Picking new dates for a tab clears that tab's lists and fetches its summary again.
 */
#include "screens/exchange/MyExchangeViewController.h"

#include "frame/Palette.h"
#include "platform/Log.h"
#include "screens/exchange/ExchangeHeaderView.h"
#include "state/Tools.h"
#include "widgets/ProductLineCell.h"
#include "widgets/RangeSelectorBar.h"
#include "widgets/SectionTableView.h"
#include "widgets/SegmentedControl.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A summary figure in its header text; "0" while the summary or the figure is absent.
QString figure(const std::shared_ptr<MyIntegralModel>& model, QVariant MyIntegralModel::*field) {
    // With no summary yet, for example before the first reply, the header shows "0".
    if (!model)
        return QStringLiteral("0");
    // The field is a pointer to member, so figure(summary, &MyIntegralModel::IdotSure) reads that
    // summary's IdotSure.
    const QString text = ((*model).*field).toString();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

// The segmented control and the date button both come from m_selectorBar in this initialiser list,
// so m_selectorBar must be declared before them for it to be built first.
MyExchangeViewController::MyExchangeViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_selectorBar(
          new RangeSelectorBar({QStringLiteral("商品兑换"), QStringLiteral("代金券兑换")}))
    , m_integralStyleSegmented(m_selectorBar->segments())
    , m_dateButton(m_selectorBar->dateButton())
    , m_tableView(new SectionTableView) {
    setObjectName(QStringLiteral("myExchangeViewController"));
    setTitle(QStringLiteral("我的兑换"));

    m_integralStyleSegmented->setObjectName(QStringLiteral("integralStyleSegmented"));
    // Switching tabs rebuilds the table and fetches that tab's summary if it has none yet.
    connect(m_integralStyleSegmented, &SegmentedControl::valueChanged, this,
            [this] { integralStyleSegmentedControl(); });
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { dateAction(); });

    m_selectorBar->setObjectName(QStringLiteral("exchangeSelectorBar"));

    m_tableView->setObjectName(QStringLiteral("exchangeTableView"));
    m_tableView->setDataSource(
        {.numberOfSections = [] { return 3; },
         .headerForSection = [this](SectionTableView* table,
                                    int section) { return headerFor(table, section); },
         .numberOfRows =
             [this](int section) {
                 const auto kind = listAt(section);
                 // On the goods tab, with section 1 open and holding 4 products, this returns 4.
                 // On the voucher tab, section 1 has no list and returns 0.
                 return kind && m_lists[*kind].isOpen ? int(m_lists[*kind].data.size()) : 0;
             },
         .cellForRow = [this](SectionTableView*, int section, int row) -> QWidget* {
             // listAt is dereferenced without a check; this relies on numberOfRows returning 0 for
             // sections without a list, so no row is ever asked for there.
             const auto& product = m_lists[*listAt(section)].data.at(row);
             auto* cell = new ProductLineCell;
             cell->setLine(product->ProName.toString(), product->Amount.toString());
             return cell;
         }});

    // The selector bar sits on top with a 1px gap, and the table takes the remaining height.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(m_selectorBar);
    column->addWidget(m_tableView, 1);
}

MyExchangeViewController::~MyExchangeViewController() = default;

void MyExchangeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Each tab has its own date alert. Before viewDidLoad both are null, so dateAction does
    // nothing.
    m_giftExchangeDateAlert = new DateAlertView(this);
    m_giftExchangeDateAlert->setObjectName(QStringLiteral("giftExchangeDateAlert"));
    m_giftExchangeDateAlert->setDelegate(this);
    m_cashExchangeDateAlert = new DateAlertView(this);
    m_cashExchangeDateAlert->setObjectName(QStringLiteral("cashExchangeDateAlert"));
    m_cashExchangeDateAlert->setDelegate(this);
    // The first call builds the table and fetches the summary of the selected tab.
    integralStyleSegmentedControl();
}

int MyExchangeViewController::selectedTab() const {
    // Any index other than VoucherTab is treated as the goods tab.
    return m_integralStyleSegmented->selectedSegmentIndex() == VoucherTab ? VoucherTab : GoodsTab;
}

std::optional<MyExchangeViewController::ListKind>
MyExchangeViewController::listAt(int section) const {
    if (selectedTab() == GoodsTab) {
        if (section == 1)
            return CanExchange;
        if (section == 2)
            return Exchanged;
        return std::nullopt;
    }
    // On the voucher tab, sections 0 and 1 have no list, so they cannot be opened.
    return section == 2 ? std::optional<ListKind>(CashExchanged) : std::nullopt;
}

QWidget* MyExchangeViewController::headerFor(SectionTableView* table, int section) {
    // A new header is made for each request; its block sends the tapped section back to
    // headerTapped.
    ExchangeHeaderView* header = ExchangeHeaderView::headerWithTableView(table);
    header->setBlock([this](int tapped) { headerTapped(tapped); });
    // The images are indexed by section; numberOfSections is fixed at 3, so the index stays within
    // 0 to 2.
    static const QString images[] = {QStringLiteral("my_total_integral"),
                                     QStringLiteral("my_used_integral"),
                                     QStringLiteral("my_canused_integral")};
    const bool goods = selectedTab() == GoodsTab;
    const auto& summary = goods ? m_giftIntegralModel : m_voucherIntegralModel;
    QString text;
    switch (section) {
    case 0:
        text = (goods ? QStringLiteral("代垫禾悦商品总积分：%1分")
                      : QStringLiteral("代金券总积分：%1分"))
                   .arg(figure(summary, &MyIntegralModel::IdotCount));
        break;
    case 1:
        text = (goods ? QStringLiteral("可兑换产品(%1分)") : QStringLiteral("可兑换积分：%1分"))
                   .arg(figure(summary, &MyIntegralModel::IdotSure));
        break;
    // The exchanged line uses the same text on both tabs and reads IdotChanged from that tab's
    // summary.
    default:
        text =
            QStringLiteral("已兑换产品(%1分)").arg(figure(summary, &MyIntegralModel::IdotChanged));
        break;
    }
    const auto kind = listAt(section);
    // The header is told whether its section can open, and whether it is open now, so it can show
    // its indicator.
    header->setSection(section, images[section], text, kind.has_value(),
                       kind && m_lists[*kind].isOpen);
    return header;
}

void MyExchangeViewController::integralStyleSegmentedControl() {
    // The table is rebuilt first, so the headers show the new tab's figures, or "0" while its
    // summary is missing.
    m_tableView->reloadData();
    const int tab = selectedTab();
    const auto& summary = tab == GoodsTab ? m_giftIntegralModel : m_voucherIntegralModel;
    // The range of the tab now shown, used both to compare with a fetch in flight and to send with
    // a new one.
    const Range& range = rangeOf(tab);
    // Once per range: not again while one is on its way for it.
    if (!summary && m_summaries[tab].fetching != range)
        getSummary(tab, Tools::getUserPhoneFromUserInfo(), range);
}

void MyExchangeViewController::dateAction() {
    DateAlertView* alert =
        selectedTab() == VoucherTab ? m_cashExchangeDateAlert : m_giftExchangeDateAlert;
    if (alert)
        alert->showInView(this);
}

void MyExchangeViewController::didSelectedDateAlert(DateAlertView* alert, const QString& startDate,
                                                    const QString& endDate) {
    const Range range{startDate, endDate};
    const QString phone = Tools::getUserPhoneFromUserInfo();
    if (alert == m_giftExchangeDateAlert) {
        m_giftRange = range;
        // Resetting "requested" as well as the data makes any list reply still on its way for the
        // old range be dropped when it arrives.
        getGiftIntegralDataWithUserPhone(phone, startDate, endDate);
        for (ListKind kind : {CanExchange, Exchanged}) {
            m_lists[kind].data.clear();
            m_lists[kind].isOpen = false;
            m_lists[kind].fetching.reset();
            m_lists[kind].requested.reset();
        }
    } else if (alert == m_cashExchangeDateAlert) {
        m_cashRange = range;
        getVoucherIntegralDataWithUserPhone(phone, startDate, endDate);
        m_lists[CashExchanged].data.clear();
        m_lists[CashExchanged].isOpen = false;
        m_lists[CashExchanged].fetching.reset();
        m_lists[CashExchanged].requested.reset();
    } else {
        // An alert that belongs to neither tab changes nothing and does not rebuild the table.
        return;
    }
    m_tableView->reloadData();
}

void MyExchangeViewController::headerTapped(int section) {
    kLog() << QStringLiteral("section:%1").arg(section);
    const auto kind = listAt(section);
    // Taps on section 0, and on section 1 of the voucher tab, do nothing.
    if (!kind)
        return;
    SectionList& list = m_lists[*kind];
    list.isOpen = !list.isOpen;
    // The range comes from the list's own tab, which is the tab being shown, since only its
    // headers can be tapped.
    const Range& range = rangeOf(tabOf(*kind));
    // An empty list is fetched, unless its fetch for this range is on its way already; the
    // header turns its indicator now and the rows come with the reply.
    if (list.data.isEmpty() && list.fetching != range)
        getList(*kind, Tools::getUserPhoneFromUserInfo(), range);
    // Only the tapped section is rebuilt, so the other sections keep their rows.
    m_tableView->reloadSection(section);
}

void MyExchangeViewController::getGiftIntegralDataWithUserPhone(const QString& phone,
                                                                const QString& startDate,
                                                                const QString& endDate) {
    // The goods and voucher wrappers differ only in the tab they pass to getSummary.
    getSummary(GoodsTab, phone, {startDate, endDate});
}

void MyExchangeViewController::getVoucherIntegralDataWithUserPhone(const QString& phone,
                                                                   const QString& startDate,
                                                                   const QString& endDate) {
    getSummary(VoucherTab, phone, {startDate, endDate});
}

void MyExchangeViewController::getSummary(int tab, const QString& phone, const Range& range) {
    const bool goods = tab == GoodsTab;
    // "fetching" is cleared by the reply or by a failure; "requested" changes only when a later
    // request replaces it.
    m_summaries[tab].fetching = range;
    m_summaries[tab].requested = range;
    callService(
        {.method = goods ? QStringLiteral("getProIdot") : QStringLiteral("getCashIdot"),
         .params = {{QStringLiteral("phone"), phone},
                    {QStringLiteral("starttime"), range.start},
                    {QStringLiteral("endtime"), range.end}},
         .progressText = QStringLiteral("正在加载..."),
         .logLabel = goods ? QStringLiteral("代垫品积分：") : QStringLiteral("代金券积分："),
         .afterFailure =
             [this, tab, range] {
                 // Clearing only when the range still matches keeps the marker of a newer fetch
                 // for the same tab.
                 if (m_summaries[tab].fetching == range)
                     m_summaries[tab].fetching.reset();
             }},
        [this, tab, range](const QVariantMap& reply) {
            if (m_summaries[tab].fetching == range)
                m_summaries[tab].fetching.reset();
            // A summary of a range asked for before the last would show under the wrong range.
            if (m_summaries[tab].requested == range)
                getSummaryFinished(tab, reply);
        });
}

void MyExchangeViewController::getSummaryFinished(int tab, const QVariantMap& reply) {
    // The progress shown during the fetch ends here, on success only.
    hideHUD();
    // The summary is built from the whole reply; getSummaryFinished replaces the tab's earlier
    // summary rather than merging with it.
    auto summary = makeRecord<MyIntegralModel>(reply);
    if (tab == GoodsTab)
        m_giftIntegralModel = std::move(summary);
    else
        m_voucherIntegralModel = std::move(summary);
    m_tableView->reloadData();
}

void MyExchangeViewController::getExgProductsDataWithPhone(const QString& phone,
                                                           const QString& startDate,
                                                           const QString& endDate) {
    // The three wrappers each pick the list kind that getList fetches.
    getList(CanExchange, phone, {startDate, endDate});
}

void MyExchangeViewController::getExgedProductsDataWithPhone(const QString& phone,
                                                             const QString& startDate,
                                                             const QString& endDate) {
    getList(Exchanged, phone, {startDate, endDate});
}

void MyExchangeViewController::getExgedCashesDataWithUserPhone(const QString& phone,
                                                               const QString& startDate,
                                                               const QString& endDate) {
    getList(CashExchanged, phone, {startDate, endDate});
}

void MyExchangeViewController::getList(ListKind kind, const QString& phone, const Range& range) {
    // These tables are indexed by kind, so their order must follow the values of ListKind.
    static const QString methods[] = {QStringLiteral("getExgProducts"),
                                      QStringLiteral("getExgedProducts"),
                                      QStringLiteral("getExgedCashes")};
    static const QString progress[] = {QStringLiteral("获取可兑换..."),
                                       QStringLiteral("获取已兑换..."),
                                       QStringLiteral("获取已兑换...")};
    static const QString labels[] = {QStringLiteral("可兑换产品:"),
                                     QStringLiteral("禾悦商品已兑换："),
                                     QStringLiteral("代金券已兑换产品:")};
    // A new request replaces the range of any earlier one, so a reply for the earlier range is
    // dropped.
    m_lists[kind].fetching = range;
    m_lists[kind].requested = range;
    callService({.method = methods[kind],
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("starttime"), range.start},
                            {QStringLiteral("endtime"), range.end}},
                 .progressText = progress[kind],
                 .logLabel = labels[kind],
                 .afterFailure =
                     [this, kind, range] {
                         // Opening the section again fetches again.
                         if (m_lists[kind].fetching == range)
                             m_lists[kind].fetching.reset();
                     }},
                [this, kind, range](const QVariantMap& reply) {
                    // The marker is cleared before the check so the section can fetch again even
                    // when this reply is dropped.
                    if (m_lists[kind].fetching == range)
                        m_lists[kind].fetching.reset();
                    // The tab has a new range since: these lines belong to the old one.
                    if (m_lists[kind].requested == range)
                        getListFinished(kind, reply);
                });
}

void MyExchangeViewController::getListFinished(ListKind kind, const QVariantMap& reply) {
    const QVariant lines = reply.value(QStringLiteral("ExgProInfo"));
    SectionList& list = m_lists[kind];
    // With no list in the reply, the earlier rows stay and a status message is shown instead.
    if (lines.typeId() == QMetaType::QVariantList) {
        hideHUD();
        // The reply is the whole list for the range: it replaces what an earlier reply left.
        list.data.clear();
        for (const QVariant& item : lines.toList())
            list.data.append(makeRecord<ProductModel>(item.toMap()));
    } else {
        showHUDResultStatus(ResultOutTime, kind == CanExchange ? QStringLiteral("没有可兑换产品")
                                                               : QStringLiteral("没有已兑换产品"));
    }
    // A list belonging to the other tab is not drawn now; switching to that tab rebuilds the table
    // and shows it.
    if (selectedTab() == tabOf(kind))
        m_tableView->reloadSection(sectionOf(kind));
}
