#pragma once

#include <QTreeWidget>

// A read-only table of titled sections with "title: value" rows, as the result screens show
// their figures and codes.
class GroupedTableView final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupedTableView)

public:
    explicit GroupedTableView(QWidget* parent = nullptr);

    // A section header of the given height (0 hides the header line).
    QTreeWidgetItem* addSection(const QString& header, int headerHeight);
    void addRow(QTreeWidgetItem* section, const QString& title, const QString& value);

    // format with "%1" filled from a reply value, numbers and texts alike; empty for an
    // absent value.
    static QString figure(const QVariant& value, const QString& format);

    static constexpr int kRowHeight = 44;
};
