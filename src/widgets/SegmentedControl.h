#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// A phone's segmented control: a row of mutually exclusive segments, the selected one filled
// with the accent colour. valueChanged() reports a segment the user chose; setting the
// segment from code reports nothing, so a screen can show a record's state without running
// the action meant for the user's change.
class SegmentedControl final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedControl)

public:
    static constexpr int kHeight = 32;

    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    ~SegmentedControl() override;

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegment(int segment) const { return m_titles.value(segment); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int segment);
    // The segment's button ("segment0", "segment1", ...), for taps.
    QPushButton* segmentButton(int segment) const;

signals:
    void valueChanged(int segment);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QStringList m_titles;
    QButtonGroup* m_group;
    int m_selected = 0;
};
