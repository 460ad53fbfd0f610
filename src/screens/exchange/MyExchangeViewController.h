#pragma once

#include "frame/BaseViewController.h"
#include "screens/exchange/MyIntegralModel.h"
#include "screens/exchange/ProductModel.h"
#include "widgets/DateAlertView.h"

#include <optional>

class QPushButton;
class SectionTableView;
class RangeSelectorBar;
class SegmentedControl;

// The shop's own exchange record over a date range, in a goods tab and a voucher tab, each
// with its own range: a points summary per tab, and product lists that open under their
// section headers and are fetched the first time they open for a range.
class MyExchangeViewController final : public BaseViewController, public DateAlertDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyExchangeViewController)

public:
    static constexpr int GoodsTab = 0;
    static constexpr int VoucherTab = 1;

    explicit MyExchangeViewController(QWidget* parent = nullptr);
    ~MyExchangeViewController() override;

    void viewDidLoad() override;

    // The summaries (getProIdot, getCashIdot) and the lists (getExgProducts, getExgedProducts,
    // getExgedCashes) for a range.
    void getGiftIntegralDataWithUserPhone(const QString& phone, const QString& startDate,
                                          const QString& endDate);
    void getVoucherIntegralDataWithUserPhone(const QString& phone, const QString& startDate,
                                             const QString& endDate);
    void getExgProductsDataWithPhone(const QString& phone, const QString& startDate,
                                     const QString& endDate);
    void getExgedProductsDataWithPhone(const QString& phone, const QString& startDate,
                                       const QString& endDate);
    void getExgedCashesDataWithUserPhone(const QString& phone, const QString& startDate,
                                         const QString& endDate);

    // Tab change: redraws, and fetches the tab's summary when it has none for its range.
    void integralStyleSegmentedControl();
    // Shows the selected tab's dialog.
    void dateAction();
    void didSelectedDateAlert(DateAlertView* alert, const QString& startDate,
                              const QString& endDate) override;
    // A section header's tap.
    void headerTapped(int section);

    int selectedTab() const;
    SegmentedControl* integralStyleSegmented() const { return m_integralStyleSegmented; }
    QPushButton* dateButton() const { return m_dateButton; }
    SectionTableView* tableView() const { return m_tableView; }
    DateAlertView* giftExchangeDateAlert() const { return m_giftExchangeDateAlert; }
    DateAlertView* cashExchangeDateAlert() const { return m_cashExchangeDateAlert; }
    const std::shared_ptr<MyIntegralModel>& giftIntegralModel() const {
        return m_giftIntegralModel;
    }
    const std::shared_ptr<MyIntegralModel>& voucherIntegralModel() const {
        return m_voucherIntegralModel;
    }
    const ProductList& canExchangeData() const { return m_lists[CanExchange].data; }
    const ProductList& exchangedData() const { return m_lists[Exchanged].data; }
    const ProductList& cashExchangedData() const { return m_lists[CashExchanged].data; }
    bool canExchangeIsOpen() const { return m_lists[CanExchange].isOpen; }
    bool exchangedIsOpen() const { return m_lists[Exchanged].isOpen; }
    bool cashExchangedIsOpen() const { return m_lists[CashExchanged].isOpen; }

private:
    struct Range {
        QString start;
        QString end;
        bool operator==(const Range&) const = default;
    };
    enum ListKind { CanExchange = 0, Exchanged = 1, CashExchanged = 2 };
    struct SectionList {
        ProductList data;
        bool isOpen = false;
        // The range of the fetch on its way, if any: a second tap does not fetch again.
        std::optional<Range> fetching;
        // The range last asked for since the tab's range changed: only its reply is shown.
        std::optional<Range> requested;
    };
    struct Summary {
        std::optional<Range> fetching;
        // The range last asked for: a reply for an earlier one is not shown.
        std::optional<Range> requested;
    };

    void getSummary(int tab, const QString& phone, const Range& range);
    void getSummaryFinished(int tab, const QVariantMap& reply);
    void getList(ListKind kind, const QString& phone, const Range& range);
    void getListFinished(ListKind kind, const QVariantMap& reply);
    const Range& rangeOf(int tab) const { return tab == VoucherTab ? m_cashRange : m_giftRange; }
    static int tabOf(ListKind kind) { return kind == CashExchanged ? VoucherTab : GoodsTab; }
    static int sectionOf(ListKind kind) { return kind == CanExchange ? 1 : 2; }
    // The list of the selected tab's section, if it has one.
    std::optional<ListKind> listAt(int section) const;
    QWidget* headerFor(SectionTableView* table, int section);

    RangeSelectorBar* m_selectorBar;
    SegmentedControl* m_integralStyleSegmented;
    QPushButton* m_dateButton;
    SectionTableView* m_tableView;
    DateAlertView* m_giftExchangeDateAlert = nullptr;
    DateAlertView* m_cashExchangeDateAlert = nullptr;
    std::shared_ptr<MyIntegralModel> m_giftIntegralModel;
    std::shared_ptr<MyIntegralModel> m_voucherIntegralModel;
    SectionList m_lists[3];
    Summary m_summaries[2];
    Range m_giftRange;
    Range m_cashRange;
};
