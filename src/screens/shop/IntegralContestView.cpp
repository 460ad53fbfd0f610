/*
 * Turns the contest reply into one shared IntegralContestModel per account and feeds a
 * SectionTableView through callbacks that all read m_entries. Each entry becomes a section whose
 * header is a reused HeaderView, with rows only while the entry is open. The view is every
 * header's delegate: a header flips isOpen, then calls clickHeadView, which reloads just the
 * sections whose row count no longer matches. setContestArray also hands the chart each account's
 * name and points.
 */
#include "screens/shop/IntegralContestView.h"

#include "frame/Palette.h"
#include "screens/shop/RankingChart.h"
#include "widgets/ProductLineCell.h"
#include "widgets/SectionTableView.h"

#include <QVBoxLayout>

IntegralContestView::IntegralContestView(QWidget* parent)
    : QWidget(parent)
    , m_chart(new RankingChart(QStringLiteral("积分")))
    , m_tableView(new SectionTableView) {
    setObjectName(QStringLiteral("integralContestView"));
    m_tableView->setObjectName(QStringLiteral("contestTableView"));
    m_tableView->setDataSource(
        {.numberOfSections = [this] { return int(m_entries.size()); },
         .headerForSection = [this](SectionTableView* table, int section) -> QWidget* {
             HeaderView* header = HeaderView::headViewWithTableView(table);
             header->setDelegate(this);
             header->setContestModel(m_entries.at(section));
             return header;
         },
         .numberOfRows =
             [this](int section) {
                 const auto& entry = m_entries.at(section);
                 // An open entry whose ProList is not a list also yields 0 rows, because proList
                 // returns an empty list.
                 return entry->isOpen ? int(entry->proList().size()) : 0;
             },
         .cellForRow = [this](SectionTableView*, int section, int row) -> QWidget* {
             // Rows are built afresh on each call, not reused. A line missing ProName or Amount
             // shows empty text for it.
             const QVariantMap line = m_entries.at(section)->proList().at(row).toMap();
             auto* cell = new ProductLineCell;
             cell->setLine(line.value(QStringLiteral("ProName")).toString(),
                           line.value(QStringLiteral("Amount")).toString());
             return cell;
         }});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(m_chart);
    column->addWidget(m_tableView, 1);
}

IntegralContestView::~IntegralContestView() = default;

void IntegralContestView::setContestArray(const QVariantList& contestArray) {
    m_contestArray = contestArray;
    m_entries.clear();
    RankingChart::Totals totals;
    for (const QVariant& item : contestArray) {
        auto entry = makeRecord<IntegralContestModel>(item.toMap());
        // Every entry starts closed, so a new date range never opens with sections unfolded.
        entry->isOpen = false;
        totals.append({entry->UserName.toString(), entry->Idot.toString().toDouble()});
        m_entries.append(std::move(entry));
    }
    m_chart->setTotals(totals);
    m_tableView->reloadData();
}

void IntegralContestView::clickHeadView() {
    // Only the sections whose entry opened or closed are drawn again: the others keep their
    // rows, however many are unfolded.
    QList<int> changed;
    for (int section = 0; section < m_entries.size(); ++section) {
        const auto& entry = m_entries.at(section);
        // For example, an entry just opened with 3 lines gives shown 0 and wanted 3, so its
        // section is reloaded.
        const int shown = m_tableView->numberOfRowsInSection(section);
        const int wanted = entry->isOpen ? int(entry->proList().size()) : 0;
        if (shown != wanted)
            changed.append(section);
    }
    m_tableView->reloadSections(changed);
}
