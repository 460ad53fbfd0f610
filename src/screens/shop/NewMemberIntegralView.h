#pragma once

#include "screens/shop/NewVipsIntegralModel.h"

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class RankingChart;
class SectionTableView;

// The new-member page: the shop's total of new members in the range under a header whose
// button unfolds each account's count with its rank. A chart of the accounts' counts sits
// above the list.
class NewMemberIntegralView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewMemberIntegralView)

public:
    static constexpr int kHeaderHeight = 50;
    // Where the number starts in "全品项新客总数: %1人".
    static constexpr int kNumberIndex = 9;

    explicit NewMemberIntegralView(QWidget* parent = nullptr);
    ~NewMemberIntegralView() override;

    // Takes a getNewVips reply: the total from "ShopVips", one account per "NewVips" entry;
    // the button shows only when there is a list to unfold. Whether the list is unfolded
    // survives new replies.
    void setDataDic(const QVariantMap& dataDic);
    const QVariantMap& dataDic() const { return m_dataDic; }
    const NewVipsIntegralList& accounts() const { return m_accounts; }

    // "全品项新客总数: <total>人" with the number in the accent green.
    void setHeaderLabelContent(const QString& total);
    void moreButtonAction();

    QLabel* headerLabel() const { return m_headerLabel; }
    QPushButton* moreButton() const { return m_moreButton; }
    SectionTableView* tableView() const { return m_tableView; }
    RankingChart* chart() const { return m_chart; }

private:
    void showMoreButtonState();

    QVariantMap m_dataDic;
    NewVipsIntegralList m_accounts;
    RankingChart* m_chart;
    SectionTableView* m_tableView;
    QWidget* m_header;
    QLabel* m_headerLabel;
    QPushButton* m_moreButton;
};
