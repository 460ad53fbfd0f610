#include "widgets/GroupedTableView.h"

#include <QHeaderView>

GroupedTableView::GroupedTableView(QWidget* parent)
    : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setUniformRowHeights(false);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

QTreeWidgetItem* GroupedTableView::addSection(const QString& header, int headerHeight) {
    auto* section = new QTreeWidgetItem(this, {header});
    section->setFlags(Qt::ItemIsEnabled);
    section->setFirstColumnSpanned(true);
    section->setSizeHint(0, QSize(0, headerHeight));
    section->setForeground(0, QColor(0x88, 0x88, 0x88));
    section->setBackground(0, QColor(0xee, 0xee, 0xee));
    section->setExpanded(true);
    return section;
}

void GroupedTableView::addRow(QTreeWidgetItem* section, const QString& title,
                              const QString& value) {
    auto* row = new QTreeWidgetItem(section, {title, value});
    row->setFlags(Qt::ItemIsEnabled);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setSizeHint(0, QSize(0, kRowHeight));
    section->setExpanded(true);
}

QString GroupedTableView::figure(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    return format.arg(value.toString());
}
