#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class SectionTableView;

// A section header of the exchange records: icon, text, and the indicator that opens and
// closes the section's list. Tapping the header or the indicator hands its section to block.
class ExchangeHeaderView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeHeaderView)

public:
    static constexpr int kHeight = 50;

    explicit ExchangeHeaderView(QWidget* parent = nullptr);
    ~ExchangeHeaderView() override;

    // A header put back by the table's last reload, else a new one registered for reuse
    // under "header".
    static ExchangeHeaderView* headerWithTableView(SectionTableView* tableView);

    // Everything a section shows; a reused header is set whole again.
    void setSection(int section, const QString& imageName, const QString& text, bool hasMore,
                    bool isOpen);
    void setBlock(std::function<void(int section)> block) { m_block = std::move(block); }
    const std::function<void(int section)>& block() const { return m_block; }

    int section() const { return m_section; }
    bool isOpen() const { return m_isOpen; }
    // The indicator's turn in degrees: half a turn while open.
    qreal indicatorAngle() const { return m_isOpen ? 180 : 0; }

    void headerTapped();

    QLabel* headerImageView() const { return m_headerImageView; }
    QLabel* headerLabel() const { return m_headerLabel; }
    QPushButton* headerMoreButton() const { return m_headerMoreButton; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_headerImageView;
    QLabel* m_headerLabel;
    QPushButton* m_headerMoreButton;
    std::function<void(int)> m_block;
    int m_section = 0;
    bool m_isOpen = false;
};
