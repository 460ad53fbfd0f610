#pragma once

#include <QList>
#include <QPair>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

// A read-only table of titled sections with "title  value" rows, as the result screens show
// their figures and codes. The title takes the width its text needs and wraps a long text
// over lines; the value keeps to the right. Rows are parted by lines across the whole width.
class GroupedTableView final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupedTableView)

public:
    explicit GroupedTableView(QWidget* parent = nullptr);
    ~GroupedTableView() override;

    void clear();
    // A section whose header is the given height; 0: the section has no header. Returns the
    // section's number for addRow().
    int addSection(const QString& header, int headerHeight);
    void addRow(int section, const QString& title, const QString& value);

    // What the table shows, section by section.
    int sectionCount() const { return int(m_sections.size()); }
    QString sectionHeader(int section) const;
    QList<QPair<QString, QString>> rows(int section) const;

    // format with "%1" filled from a reply value, numbers and texts alike; empty for an
    // absent value.
    static QString figure(const QVariant& value, const QString& format);

    static constexpr int kRowHeight = 44;

private:
    struct Section {
        QString header;
        QList<QPair<QLabel*, QLabel*>> rows;
    };

    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<Section> m_sections;
};
