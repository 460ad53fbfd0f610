/*
 * Draws the ranking's bar chart. The constructor builds one QChart and its QChartView, reached
 * through the Chart struct, and starts the widget hidden. Each setTotals call keeps the first
 * kMaxBars totals and clears the previous series and axes. It then either hides the widget or
 * rebuilds a single bar set, a category axis of shortened names and a value axis without labels.
 * titleText reads the count stored by the latest setTotals.
 */
#include "screens/shop/RankingChart.h"

#include "frame/Palette.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// The chart is created with the struct; the view is attached in the constructor as a child of the
// widget, and the layout holds it.
struct RankingChart::Chart {
    QChart* chart = new QChart;
    QChartView* view = nullptr;
};

namespace {

// With 3, a name of four or more characters keeps two characters and an ellipsis ("abcdef" shows
// as "ab…"); names of up to three characters show whole.
constexpr int kNameChars = 3;

// Long names would crowd the axis: the first few characters stand for them.
QString shortName(const QString& name) {
    return name.size() > kNameChars ? name.left(kNameChars - 1) + QStringLiteral("…") : name;
}

// A default font with only its size set, in pixels rather than points.
QFont chartFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// The chart is set up once here; setTotals only swaps series and axes. The widget starts hidden,
// so nothing shows until a setTotals call has a total above zero.
RankingChart::RankingChart(const QString& unit, QWidget* parent)
    : QWidget(parent)
    , m_chart(std::make_unique<Chart>())
    , m_unit(unit) {
    setObjectName(QStringLiteral("rankingChart"));
    setFixedHeight(kHeight);
    QChart* chart = m_chart->chart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setTitleFont(chartFont(Metrics::smallFontPx));
    chart->setTitleBrush(Palette::secondaryText);
    chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->view = new QChartView(chart, this);
    m_chart->view->setObjectName(QStringLiteral("rankingChartView"));
    m_chart->view->setRenderHint(QPainter::Antialiasing);
    m_chart->view->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chart->view);
    hide();
}

// Defined here, where Chart is a complete type, so the unique_ptr can delete it.
RankingChart::~RankingChart() = default;

// m_count keeps the full number of totals so the title can tell when bars were cut: with 9 totals,
// m_shown holds the first 6 and m_count is 9.
void RankingChart::setTotals(const Totals& totals) {
    m_shown = totals.mid(0, kMaxBars);
    m_count = int(totals.size());
    QChart* chart = m_chart->chart;
    // Old series and axes are cleared before the hidden check, so a chart hidden by an empty
    // update keeps nothing stale. removeAxis only detaches an axis, so each axis is deleted as
    // well.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Only the shown totals are checked: when every shown total is zero or below, the chart hides,
    // even if a total beyond kMaxBars is positive.
    const bool anything = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                      [](const auto& total) { return total.second > 0; });
    if (!anything) {
        hide();
        return;
    }

    auto* bars = new QBarSet(m_unit);
    bars->setColor(Palette::accent);
    bars->setBorderColor(Palette::accent);
    bars->setLabelColor(Palette::text);
    bars->setLabelFont(chartFont(11));
    QStringList names;
    qreal top = 0;
    // top tracks the tallest bar, which sets the value axis range below.
    for (const auto& [name, total] : std::as_const(m_shown)) {
        *bars << total;
        names << shortName(name);
        top = std::max(top, total);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(0.6);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setLabelsFont(chartFont(10));
    categories->setLabelsColor(Palette::secondaryText);
    categories->setGridLineVisible(false);
    categories->setLinePenColor(Palette::separator);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    // With a tallest bar of 7, the range is 0 to 9 (7 × 1.25 = 8.75, rounded up), which leaves
    // room for the label above the bar.
    auto* values = new QValueAxis;
    // Room above the tallest bar for its label.
    values->setRange(0, top > 0 ? std::ceil(top * 1.25) : 1);
    // Each bar carries its figure; the axis only gives the baseline.
    values->setLabelsVisible(false);
    values->setTickCount(2);
    values->setGridLineVisible(false);
    values->setLineVisible(false);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    chart->setTitle(titleText());
    show();
}

// Reads m_count from the latest setTotals. With more accounts than kMaxBars the title is
// "<unit>前6名"; otherwise it is "各账号<unit>", and that includes the state before any call.
QString RankingChart::titleText() const {
    if (m_count > kMaxBars)
        return QStringLiteral("%1前%2名").arg(m_unit).arg(kMaxBars);
    return QStringLiteral("各账号%1").arg(m_unit);
}
