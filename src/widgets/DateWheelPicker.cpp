/*
 * Keeps one date and shows it on three wheels whose rows are rebuilt from that date and the bounds
 * on every change. The year wheel spans the bounds, while the month and day wheels are trimmed
 * only in the bound year and month. m_firstYear, m_firstMonth and m_firstDay hold the value of
 * each wheel's first row, so a selected row converts back into a value. Turning a wheel clamps the
 * result, redraws and emits dateChanged() only for a new date; the setters redraw without
 * emitting.
 */
#include "widgets/DateWheelPicker.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "widgets/PickerWheel.h"

#include <QHBoxLayout>

namespace {

// The calendar's reach when the picker has no bound on a side.
const QDate kFirstDay(1, 1, 1);
const QDate kLastDay(9999, 12, 31);

// Returns an empty list when last < first; numbered(3, 5, "月") gives three titles, 3月 to 5月.
QStringList numbered(int first, int last, const QString& unit) {
    QStringList items;
    items.reserve(qMax(0, last - first + 1));
    for (int n = first; n <= last; ++n)
        items << QString::number(n) + unit;
    return items;
}

} // namespace

// Starts on today's local date with no bounds.
DateWheelPicker::DateWheelPicker(QWidget* parent)
    : QWidget(parent)
    , m_year(new PickerWheel(this))
    , m_month(new PickerWheel(this))
    , m_day(new PickerWheel(this))
    , m_date(Platform::clock().localNow().date()) {
    setObjectName(QStringLiteral("datePicker"));
    m_year->setObjectName(QStringLiteral("yearWheel"));
    m_month->setObjectName(QStringLiteral("monthWheel"));
    m_day->setObjectName(QStringLiteral("dayWheel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_year, 4);
    layout->addWidget(m_month, 3);
    layout->addWidget(m_day, 3);
    for (PickerWheel* wheel : {m_year, m_month, m_day})
        wheel->setRowSelectedHandler([this](int) { wheelTurned(); });
    showDate();
}

DateWheelPicker::~DateWheelPicker() = default;

QDate DateWheelPicker::earliest() const {
    return m_minimum.value_or(kFirstDay);
}

QDate DateWheelPicker::latest() const {
    return m_maximum.value_or(kLastDay);
}

QDate DateWheelPicker::bounded(const QDate& date) const {
    return qBound(earliest(), date, latest());
}

void DateWheelPicker::setDate(const QDate& date) {
    if (!date.isValid())
        return;
    m_date = bounded(date);
    showDate();
}

// An invalid date counts as no bound; a maximum before the new minimum is raised to it, and the
// current date is pulled inside and redrawn.
void DateWheelPicker::setMinimumDate(std::optional<QDate> date) {
    if (date && !date->isValid())
        date.reset();
    m_minimum = date;
    if (m_minimum && m_maximum && *m_maximum < *m_minimum)
        m_maximum = m_minimum;
    m_date = bounded(m_date);
    showDate();
}

// Mirrors setMinimumDate(): a minimum after the new maximum is lowered to it.
void DateWheelPicker::setMaximumDate(std::optional<QDate> date) {
    if (date && !date->isValid())
        date.reset();
    m_maximum = date;
    if (m_minimum && m_maximum && *m_minimum > *m_maximum)
        m_minimum = m_maximum;
    m_date = bounded(m_date);
    showDate();
}

// Reads all three wheels together, since one turn can change what the others mean.
void DateWheelPicker::wheelTurned() {
    const int year = m_firstYear + m_year->selectedRow();
    const int month = m_firstMonth + m_month->selectedRow();
    // The day stays when the new month has it, else becomes the month's last day.
    const int day = qMin(m_firstDay + m_day->selectedRow(), QDate(year, month, 1).daysInMonth());
    const QDate chosen = bounded(QDate(year, month, day));
    const bool changed = chosen != m_date;
    m_date = chosen;
    showDate();
    if (changed)
        emit dateChanged(m_date);
}

// The wheels are rebuilt from m_date each time, so the rows offered always follow the current year
// and month.
void DateWheelPicker::showDate() {
    const QDate first = earliest();
    const QDate last = latest();
    const int year = m_date.year();
    const int month = m_date.month();

    // Thousands of years: rebuilt only when the bounds moved.
    if (m_firstYear != first.year() || m_year->count() != last.year() - first.year() + 1) {
        m_firstYear = first.year();
        m_year->setTitles(numbered(first.year(), last.year(), QStringLiteral("年")));
    }
    m_year->selectRow(year - m_firstYear, false);

    // With a minimum of 2023-05-20, a date in 2023 offers months 5 to 12, and a date in May 2023
    // offers days 20 to 31.
    m_firstMonth = year == first.year() ? first.month() : 1;
    const int lastMonth = year == last.year() ? last.month() : 12;
    m_month->setTitles(numbered(m_firstMonth, lastMonth, QStringLiteral("月")));
    m_month->selectRow(month - m_firstMonth, false);

    const bool firstMonth = year == first.year() && month == first.month();
    const bool lastMonthOfRange = year == last.year() && month == last.month();
    m_firstDay = firstMonth ? first.day() : 1;
    const int lastDay = lastMonthOfRange ? last.day() : m_date.daysInMonth();
    m_day->setTitles(numbered(m_firstDay, lastDay, QStringLiteral("日")));
    m_day->selectRow(m_date.day() - m_firstDay, false);
}
