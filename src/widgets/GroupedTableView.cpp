/*
 * Builds a read-only grouped table in a scroll area. A single vertical layout holds section header
 * labels, row widgets each followed by a one-pixel separator, and a final stretch that keeps the
 * list at the top. Sections exist only in m_sections. A row is inserted just before the stretch
 * whatever its section, so rows sit under their own header only when sections are filled in order.
 * sectionHeader and rows read back from what was stored.
 */
#include "widgets/GroupedTableView.h"

#include "frame/Palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Vertical room above and below a row's labels.
constexpr int kRowPadding = 10;
// A longer value (a long code) wraps rather than squeeze the title away.
constexpr int kLongestOneLineValue = 200;

// A one-pixel widget painted by its palette's Window colour, since autoFillBackground is on.
QFrame* separatorLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("separator"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Palette::separator);
    line->setPalette(palette);
    return line;
}

QLabel* rowLabel(const QString& name, const QString& text, QWidget* row) {
    auto* label = new QLabel(text, row);
    label->setObjectName(name);
    // Plain text, so titles and values containing markup show literally.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(Metrics::labelFontPx);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::text);
    label->setPalette(palette);
    return label;
}

} // namespace

GroupedTableView::GroupedTableView(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("tableContent"));
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Palette::screenBackground);
    m_content->setPalette(palette);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays the last item: inserts go at count() - 1, just before it, and clear()
    // removes everything but it.
    m_layout->addStretch(1);
    setWidget(m_content);
}

GroupedTableView::~GroupedTableView() = default;

void GroupedTableView::clear() {
    // Takes item 0 until only the stretch is left, deleting each header, row and separator widget
    // with its layout item; the stretch has no widget.
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        delete item->widget();
        delete item;
    }
    // The stored label pointers belong to rows deleted above, so the sections go with them.
    m_sections.clear();
}

int GroupedTableView::addSection(const QString& header, int headerHeight) {
    // The header is stored even when no label is shown (headerHeight 0); the first section returns
    // 0.
    m_sections.append({header, {}});
    if (headerHeight > 0) {
        auto* label = new QLabel(header, m_content);
        label->setObjectName(QStringLiteral("sectionHeader"));
        label->setFixedHeight(headerHeight);
        label->setContentsMargins(Metrics::margin, 0, Metrics::margin, 0);
        QFont font = label->font();
        font.setPixelSize(Metrics::smallFontPx);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0x88, 0x88, 0x88));
        label->setPalette(palette);
        // Before the stretch, so the header follows everything added so far.
        m_layout->insertWidget(m_layout->count() - 1, label);
    }
    return int(m_sections.size()) - 1;
}

void GroupedTableView::addRow(int section, const QString& title, const QString& value) {
    // A section that was never added, negative or too large, is ignored.
    if (section < 0 || section >= m_sections.size())
        return;
    auto* row = new QWidget(m_content);
    row->setObjectName(QStringLiteral("tableRow"));
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, Palette::fieldBackground);
    row->setPalette(palette);
    row->setMinimumHeight(kRowHeight);

    auto* titleLabel = rowLabel(QStringLiteral("rowTitle"), title, row);
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleLabel->setWordWrap(true); // after the policy: it marks the height as width-bound
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The value keeps to one line unless it is long (a long code); the title takes what is
    // left and wraps.
    auto* valueLabel = rowLabel(QStringLiteral("rowValue"), value, row);
    // Wraps only when the value is wider than kLongestOneLineValue in the label's own font.
    valueLabel->setWordWrap(valueLabel->fontMetrics().horizontalAdvance(value) >
                            kLongestOneLineValue);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(Metrics::margin, kRowPadding, Metrics::margin, kRowPadding);
    rowLayout->setSpacing(Metrics::fieldSpacing);
    // The title takes all spare width (stretch 1); the value keeps its own width.
    rowLayout->addWidget(titleLabel, 1);
    rowLayout->addWidget(valueLabel, 0);

    // at is the stretch's index: the row takes it, pushing the stretch to at + 1, and the
    // separator then goes at at + 1, still before the stretch.
    const int at = m_layout->count() - 1;
    m_layout->insertWidget(at, row);
    m_layout->insertWidget(at + 1, separatorLine(m_content));
    // Kept so rows() can read the texts back.
    m_sections[section].rows.append(qMakePair(titleLabel, valueLabel));
}

QString GroupedTableView::sectionHeader(int section) const {
    // An unknown section gives a default section, so the header is empty.
    return m_sections.value(section).header;
}

QList<QPair<QString, QString>> GroupedTableView::rows(int section) const {
    QList<QPair<QString, QString>> texts;
    // An unknown section gives an empty list.
    for (const auto& [title, value] : m_sections.value(section).rows)
        texts.append(qMakePair(title->text(), value->text()));
    return texts;
}

// No value, or a null one, gives an empty string; otherwise the value fills format: figure(12, "%1
// kg") gives "12 kg".
QString GroupedTableView::figure(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    return format.arg(value.toString());
}
