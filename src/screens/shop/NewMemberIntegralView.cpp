/*
 * Builds the new-member page: a chart above a one-section table whose only header holds the total
 * and a fold button. setDataDic turns a reply into account records, gives their names and counts
 * to the chart in list order, and reloads the table. The table's data source reads m_accounts and
 * the button's checked state on every reload, so rows appear only while the button is checked. The
 * header widget is built once and handed back for its section on each reload rather than rebuilt.
 */
#include "screens/shop/NewMemberIntegralView.h"

#include "frame/Palette.h"
#include "screens/shop/IntegralContestCell.h"
#include "screens/shop/RankingChart.h"
#include "widgets/SectionTableView.h"
#include "widgets/TurnedIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used for both the button and its icon, so the arrow fills the whole tap area.
constexpr int kMoreSize = 30;

} // namespace

NewMemberIntegralView::NewMemberIntegralView(QWidget* parent)
    : QWidget(parent)
    , m_chart(new RankingChart(QStringLiteral("新客数")))
    , m_tableView(new SectionTableView)
    , m_header(new QWidget)
    , m_headerLabel(new QLabel)
    , m_moreButton(new QPushButton) {
    setObjectName(QStringLiteral("newMemberIntegralView"));
    m_tableView->setObjectName(QStringLiteral("newMemberTableView"));

    m_header->setObjectName(QStringLiteral("newMemberHeader"));
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setStyleSheet(QStringLiteral("#newMemberHeader { background: white;"
                                           " border-bottom: 1px solid %1; }")
                                .arg(Palette::css(Palette::separator)));
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setTextFormat(Qt::RichText);
    m_headerLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                     .arg(Palette::css(Palette::text))
                                     .arg(Metrics::labelFontPx + 1));
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    // The checked state is the fold state: unchecked gives zero rows, checked gives one row per
    // account.
    m_moreButton->setCheckable(true);
    m_moreButton->setFocusPolicy(Qt::NoFocus);
    m_moreButton->setCursor(Qt::PointingHandCursor);
    m_moreButton->setFixedSize(kMoreSize, kMoreSize);
    m_moreButton->setIconSize({kMoreSize, kMoreSize});
    m_moreButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // Hidden until a reply brings at least one account.
    m_moreButton->hide();
    showMoreButtonState();
    connect(m_moreButton, &QPushButton::clicked, this, [this] {
        // moreButtonAction flips the state itself, so this first undoes the flip the checkable
        // button made on the click; each click ends with a single flip.
        m_moreButton->setChecked(!m_moreButton->isChecked());
        moreButtonAction();
    });
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(Metrics::margin, 0, 8, 0);
    headerRow->addWidget(m_headerLabel, 1);
    headerRow->addWidget(m_moreButton);
    m_tableView->registerReusableHeader(m_header, QStringLiteral("header"));

    m_tableView->setDataSource(
        {.numberOfSections = [] { return 1; },
         .headerForSection = [this](SectionTableView* table, int) -> QWidget* {
             // The one header: out of the pool the last reload put it in.
             table->dequeueReusableHeader(QStringLiteral("header"));
             return m_header;
         },
         .numberOfRows =
             [this](int) { return m_moreButton->isChecked() ? int(m_accounts.size()) : 0; },
         .cellForRow = [this](SectionTableView*, int, int row) -> QWidget* {
             // A new cell for each row, filled from the record at the same index, so row 0 is the
             // first entry of NewVips.
             auto* cell = new IntegralContestCell;
             cell->setVipIntegralModel(m_accounts.at(row));
             return cell;
         }});
    // Before any reply the total reads 0.
    setHeaderLabelContent(QStringLiteral("0"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(m_chart);
    column->addWidget(m_tableView, 1);
    // The first reload draws the header with the 0 total and no rows.
    m_tableView->reloadData();
}

NewMemberIntegralView::~NewMemberIntegralView() = default;

// kNumberIndex marks where %1 lands in the text. For total "12" the prefix is everything before
// index 9, the green part is "12" (mid(9, 2)) and the tail is "人". An empty total leaves the green
// span empty. Each part is escaped because the label renders rich text.
void NewMemberIntegralView::setHeaderLabelContent(const QString& total) {
    const QString text = QStringLiteral("全品项新客总数: %1人").arg(total);
    const QString number = text.mid(kNumberIndex, total.size());
    m_headerLabel->setText(QStringLiteral("%1<span style=\"color:%2\">%3</span>%4")
                               .arg(text.left(kNumberIndex).toHtmlEscaped(),
                                    Palette::css(Palette::rankGreen), number.toHtmlEscaped(),
                                    text.mid(kNumberIndex + total.size()).toHtmlEscaped()));
}

void NewMemberIntegralView::setDataDic(const QVariantMap& dataDic) {
    m_dataDic = dataDic;
    m_accounts.clear();
    // A missing ShopVips gives an empty string, so the header then shows no number.
    setHeaderLabelContent(dataDic.value(QStringLiteral("ShopVips")).toString());
    const QVariant list = dataDic.value(QStringLiteral("NewVips"));
    RankingChart::Totals totals;
    // Anything other than a list counts as no accounts: the chart gets no totals and the button
    // hides.
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : list.toList()) {
            auto account = makeRecord<NewVipsIntegralModel>(item.toMap());
            // A count that does not parse as a number is charted as 0.
            totals.append({account->UserName.toString(), account->Vips.toString().toDouble()});
            m_accounts.append(std::move(account));
        }
    }
    // The checked state is left as it is, so an unfolded list stays unfolded across replies.
    m_moreButton->setVisible(!m_accounts.isEmpty());
    m_chart->setTotals(totals);
    m_tableView->reloadData();
}

void NewMemberIntegralView::moreButtonAction() {
    m_moreButton->setChecked(!m_moreButton->isChecked());
    // The icon and then the row count follow the new state.
    showMoreButtonState();
    m_tableView->reloadData();
}

void NewMemberIntegralView::showMoreButtonState() {
    // The same arrow, turned 180 degrees while the list is unfolded.
    m_moreButton->setIcon(turnedIcon(QStringLiteral("cell_open"), {kMoreSize, kMoreSize},
                                     m_moreButton->isChecked() ? 180 : 0));
}
