/*
 * Lays sections out as one vertical column in a scroll area, asking the DataSource callbacks for
 * the section count, each header and each row; a missing callback counts as zero or none. Rows are
 * deleted on every rebuild, while headers go back into per-identifier pools that
 * dequeueReusableHeader() draws from as the callbacks run. Each rebuild runs inside a Rebuild
 * guard that hides the content and puts the scroll position back afterwards.
 */
#include "widgets/SectionTableView.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Property under which each registered header keeps its identifier, so a reload knows which pool
// to return it to.
const char* const kReuseIdentifier = "reuseIdentifier";

} // namespace

SectionTableView::SectionTableView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content)) {
    setObjectName(QStringLiteral("sectionTableView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setObjectName(QStringLiteral("sectionTableContent"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The trailing stretch keeps sections packed at the top; buildSection() inserts by index
    // before it, so it stays last.
    m_column->addStretch(1);
    setWidget(m_content);
}

SectionTableView::~SectionTableView() = default;

QWidget* SectionTableView::dequeueReusableHeader(const QString& identifier) {
    QList<QWidget*>& pool = m_reusable[identifier];
    return pool.isEmpty() ? nullptr : pool.takeLast();
}

// Only tags, parents and counts the header; it joins a pool the first time a reload or section
// rebuild hands it back.
void SectionTableView::registerReusableHeader(QWidget* header, const QString& identifier) {
    header->setProperty(kReuseIdentifier, identifier);
    header->setParent(m_content);
    ++m_headersMade;
}

void SectionTableView::clearRows(Section& section) {
    for (QWidget* row : std::as_const(section.rows)) {
        m_column->removeWidget(row);
        // removeWidget() leaves the row parented and visible, so it is hidden until deleteLater()
        // removes it.
        row->hide();
        row->deleteLater();
    }
    section.rows.clear();
}

// Showing a widget inside a shown parent lays the whole column out again, once per widget:
// while sections are built the column is out of sight, and laid out once when it comes back.
class SectionTableView::Rebuild {
public:
    explicit Rebuild(SectionTableView* table)
        : m_table(table)
        , m_scroll(table->verticalScrollBar()->value())
        , m_wasVisible(table->m_content->isVisible()) {
        if (m_wasVisible)
            m_table->m_content->hide();
    }
    ~Rebuild() {
        if (m_wasVisible)
            m_table->m_content->show();
        // The scroll value was read before the content changed and is set again once the content
        // is shown, because the rebuilt height may have moved it.
        m_table->verticalScrollBar()->setValue(m_scroll);
    }
    Q_DISABLE_COPY_MOVE(Rebuild)

private:
    SectionTableView* m_table;
    int m_scroll;
    bool m_wasVisible;
};

void SectionTableView::reloadData() {
    const Rebuild rebuild(this);
    // Every header goes back to its pool; the sections below take them out again in order.
    for (Section& section : m_sections) {
        clearRows(section);
        if (section.header) {
            m_column->removeWidget(section.header);
            // Prepending reverses the order: headers A, B, C of one identifier end as [C, B, A],
            // and takeLast() hands out A, B, C, so each section gets its own header back.
            m_reusable[section.header->property(kReuseIdentifier).toString()].prepend(
                section.header);
        }
    }
    m_sections.clear();
    const int count = m_dataSource.numberOfSections ? m_dataSource.numberOfSections() : 0;
    m_sections.resize(count);
    for (int section = 0; section < count; ++section)
        buildSection(section);
    // Headers no section took stay out of sight until a later reload wants them.
    for (const QList<QWidget*>& pool : std::as_const(m_reusable))
        for (QWidget* header : pool)
            header->hide();
}

void SectionTableView::buildSection(int section) {
    Section& entry = m_sections[section];
    // Items before this section: its place in the column.
    int index = 0;
    // With section 0 holding a header and 2 rows and section 1 holding 3 rows and no header,
    // section 2 starts at index 6; during a single-section rebuild the later sections sit after
    // this index and are pushed down.
    for (int before = 0; before < section; ++before)
        index += (m_sections[before].header ? 1 : 0) + int(m_sections[before].rows.size());
    if (m_dataSource.headerForSection)
        entry.header = m_dataSource.headerForSection(this, section);
    if (entry.header) {
        m_column->insertWidget(index++, entry.header);
        entry.header->show();
    }
    const int rows = m_dataSource.numberOfRows ? m_dataSource.numberOfRows(section) : 0;
    for (int row = 0; row < rows && m_dataSource.cellForRow; ++row) {
        QWidget* cell = m_dataSource.cellForRow(this, section, row);
        // Null cells are skipped, so a section may hold fewer rows than numberOfRows() reported.
        if (!cell)
            continue;
        m_column->insertWidget(index++, cell);
        cell->show();
        entry.rows.append(cell);
    }
}

void SectionTableView::reloadSection(int section) {
    reloadSections({section});
}

void SectionTableView::reloadSections(const QList<int>& sections) {
    if (sections.isEmpty())
        return;
    for (int section : sections) {
        // Any index outside the current sections falls back to a full reload.
        if (section < 0 || section >= m_sections.size()) {
            reloadData();
            return;
        }
    }
    const Rebuild rebuild(this);
    for (int section : sections)
        rebuildSection(section);
}

void SectionTableView::rebuildSection(int section) {
    Section& entry = m_sections[section];
    clearRows(entry);
    if (entry.header) {
        m_column->removeWidget(entry.header);
        // Appended rather than prepended, so the buildSection() call below takes this same header
        // back first.
        m_reusable[entry.header->property(kReuseIdentifier).toString()].append(entry.header);
        entry.header = nullptr;
    }
    buildSection(section);
}

QWidget* SectionTableView::headerForSection(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].header : nullptr;
}

int SectionTableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rows.size()) : 0;
}

QWidget* SectionTableView::cellForRow(int section, int row) const {
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    return m_sections[section].rows.value(row);
}
