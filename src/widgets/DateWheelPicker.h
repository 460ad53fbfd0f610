#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class PickerWheel;

// A date-only picker: year, month and day wheels ("2024年", "6月", "15日"). It starts on
// today's date in the local time zone. An earliest and a latest date may bound it; the wheels
// then offer only the days between them, and a date set from outside is brought inside.
class DateWheelPicker final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateWheelPicker)

public:
    explicit DateWheelPicker(QWidget* parent = nullptr);
    ~DateWheelPicker() override;

    QDate date() const { return m_date; }
    // Sets the date, brought within the bounds; an invalid date is ignored.
    void setDate(const QDate& date);

    // nullopt: no bound on that side. A bound that crosses the other one moves it along, so
    // the earliest date is never after the latest.
    std::optional<QDate> minimumDate() const { return m_minimum; }
    std::optional<QDate> maximumDate() const { return m_maximum; }
    void setMinimumDate(std::optional<QDate> date);
    void setMaximumDate(std::optional<QDate> date);

    PickerWheel* yearWheel() const { return m_year; }
    PickerWheel* monthWheel() const { return m_month; }
    PickerWheel* dayWheel() const { return m_day; }

signals:
    // The user turned a wheel to another date.
    void dateChanged(const QDate& date);

private:
    QDate earliest() const;
    QDate latest() const;
    QDate bounded(const QDate& date) const;
    // The date the wheels show after the user turned one of them.
    void wheelTurned();
    void showDate();

    PickerWheel* m_year;
    PickerWheel* m_month;
    PickerWheel* m_day;
    QDate m_date;
    std::optional<QDate> m_minimum;
    std::optional<QDate> m_maximum;
    // The first entry of each wheel (year, month, day) as the wheels show them now.
    int m_firstYear = 0;
    int m_firstMonth = 0;
    int m_firstDay = 0;
};
