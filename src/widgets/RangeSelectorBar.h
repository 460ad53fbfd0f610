#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;
class SegmentedControl;

// The white strip above a list shown by date range: the page or tab segments in the middle
// and the "选择日期" button that opens the range dialog on the right.
class RangeSelectorBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RangeSelectorBar)

public:
    static constexpr int kHeight = 52;
    static constexpr int kSegmentsWidth = 200;

    explicit RangeSelectorBar(const QStringList& segmentTitles, QWidget* parent = nullptr);
    ~RangeSelectorBar() override;

    SegmentedControl* segments() const { return m_segments; }
    QPushButton* dateButton() const { return m_dateButton; }

private:
    SegmentedControl* m_segments;
    QPushButton* m_dateButton;
};
