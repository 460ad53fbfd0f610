#pragma once

#include <QWidget>

#include <memory>

class IntegralContestModel;
class QLabel;
class QPushButton;
class SectionTableView;

// Told when a contest header opened or closed its account's product lines.
class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    virtual void clickHeadView() = 0;
};

// The header of one account in the points contest: rank badge, name, points, and the button
// that unfolds the products behind the points when the entry has any. Tapping the header or
// the button flips the entry's isOpen.
class HeaderView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderView)

public:
    static constexpr int kHeight = 60;
    static constexpr int kRankRadius = 20;

    explicit HeaderView(QWidget* parent = nullptr);
    ~HeaderView() override;

    // A header put back by the table's last reload, else a new one registered for reuse
    // under "header".
    static HeaderView* headViewWithTableView(SectionTableView* tableView);

    // Shows model; every part of the header is set again, whatever it showed before.
    void setContestModel(const std::shared_ptr<IntegralContestModel>& model);
    std::shared_ptr<IntegralContestModel> contestModel() const { return m_contestModel; }
    // Weak: the contest view that owns the table.
    void setDelegate(HeadViewDelegate* delegate) { m_delegate = delegate; }
    HeadViewDelegate* delegate() const { return m_delegate; }

    void moreAction();
    void headerViewTapAction();

    QPushButton* moreButton() const { return m_moreButton; }
    QLabel* rankImageView() const { return m_rankImageView; }
    QLabel* rankLabel() const { return m_rankLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* integralLabel() const { return m_integralLabel; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showOpenState();

    std::shared_ptr<IntegralContestModel> m_contestModel;
    HeadViewDelegate* m_delegate = nullptr;
    QLabel* m_rankImageView;
    QLabel* m_rankLabel;
    QLabel* m_nameLabel;
    QLabel* m_integralLabel;
    QPushButton* m_moreButton;
};
