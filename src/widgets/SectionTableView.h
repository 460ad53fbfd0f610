#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

// A plain list of sections, each a header over its rows, as the record screens show their
// accounts and products. Headers are reused across reloads under an identifier, so a long
// ranking redrawn after a tap builds no new headers; whoever fills a reused header sets all of
// it. Rows are built afresh for the sections that have any.
class SectionTableView final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionTableView)

public:
    struct DataSource {
        std::function<int()> numberOfSections;
        std::function<QWidget*(SectionTableView* tableView, int section)> headerForSection;
        std::function<int(int section)> numberOfRows;
        std::function<QWidget*(SectionTableView* tableView, int section, int row)> cellForRow;
    };

    explicit SectionTableView(QWidget* parent = nullptr);
    ~SectionTableView() override;

    void setDataSource(DataSource dataSource) { m_dataSource = std::move(dataSource); }

    // A header put back by the last reload under identifier, or null: the caller makes one
    // and hands it to registerReusableHeader().
    QWidget* dequeueReusableHeader(const QString& identifier);
    void registerReusableHeader(QWidget* header, const QString& identifier);

    // Redraws every section; the scroll position is kept.
    void reloadData();
    // Redraws one section (its header and rows), or several at once.
    void reloadSection(int section);
    void reloadSections(const QList<int>& sections);

    int numberOfSections() const { return int(m_sections.size()); }
    QWidget* headerForSection(int section) const;
    int numberOfRowsInSection(int section) const;
    QWidget* cellForRow(int section, int row) const;
    // Headers made since the view was created, for checking their reuse.
    int headersMade() const { return m_headersMade; }

private:
    struct Section {
        QWidget* header = nullptr;
        QList<QWidget*> rows;
    };
    class Rebuild;
    void buildSection(int section);
    void rebuildSection(int section);
    void clearRows(Section& section);

    DataSource m_dataSource;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QList<Section> m_sections;
    QHash<QString, QList<QWidget*>> m_reusable;
    int m_headersMade = 0;
};
