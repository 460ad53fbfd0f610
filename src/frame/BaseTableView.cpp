/*
 * Builds a scrolling list whose rows are widgets made by a cell factory from tableData, stacked in
 * a vertical layout above a trailing stretch. reloadData deletes and rebuilds every row, giving
 * each a one-pixel separator and this view as its event filter. The filter keeps each separator
 * sized to its row and turns a left-button release inside a row into the delegate's tableView
 * call. The refresh controls reach the delegate through sendPullDown and sendPullUp.
 */
#include "frame/BaseTableView.h"

#include "frame/BaseTableViewEventDelegate.h"
#include "frame/refresh/TovoRefresh.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

void BaseTableViewEventDelegate::pullDown(BaseTableView*) {}

void BaseTableViewEventDelegate::pullUp(BaseTableView*) {}

void BaseTableViewEventDelegate::tableView(BaseTableView*, int) {}

BaseTableView::BaseTableView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_rows(new QVBoxLayout(m_content)) {
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setObjectName(QStringLiteral("tableContent"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Rows stack from the top; the space below the last row stays empty.
    m_rows->addStretch(1);
    setWidget(m_content);
    TovoRefresh::attachToTableView(this);
}

BaseTableView::~BaseTableView() = default;

void BaseTableView::reloadData() {
    // Rows are deleted through their guarded pointers, so a row already destroyed elsewhere reads
    // as null and the delete does nothing.
    for (const auto& cell : std::as_const(m_cells))
        delete cell.data();
    m_cells.clear();
    // Without a factory the list stays empty even when tableData holds records.
    if (!m_cellFactory)
        return;
    for (int row = 0; row < m_tableData.size(); ++row) {
        QWidget* cell = m_cellFactory(this, row);
        // A null cell is skipped, so indexes in m_cells can then differ from tableData indexes:
        // with 3 records and row 1 returning null, the second cell answers to row 1 but was built
        // for record 2.
        if (!cell)
            continue;
        cell->setParent(m_content);
        cell->installEventFilter(this);
        // Separators run edge to edge under every row.
        auto* separator = new QFrame(cell);
        separator->setObjectName(QStringLiteral("rowSeparator"));
        separator->setStyleSheet(QStringLiteral("background: #dcdcdc;"));
        separator->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Placed from the cell's size at this moment; the Resize branch of eventFilter moves it
        // once the layout gives the cell its real size.
        separator->setGeometry(0, cell->height() - 1, cell->width(), 1);
        // Inserting at count() - 1 keeps the stretch as the layout's last item, so rows stay in
        // tableData order.
        m_rows->insertWidget(m_rows->count() - 1, cell);
        m_cells.append(cell);
    }
}

QWidget* BaseTableView::cellForRow(int row) const {
    return row >= 0 && row < m_cells.size() ? m_cells.at(row).data() : nullptr;
}

void BaseTableView::setIsRefreshFooter(bool on) {
    m_isRefreshFooter = on;
    emit refreshFooterChanged(on);
}

void BaseTableView::doneLoadingTableViewData() {
    m_reloading = false;
    emit loadingDone();
}

void BaseTableView::sendPullDown() {
    if (m_eventDelegate)
        m_eventDelegate->pullDown(this);
}

void BaseTableView::sendPullUp() {
    if (m_eventDelegate)
        m_eventDelegate->pullUp(this);
}

bool BaseTableView::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Resize && m_cells.contains(cell)) {
        if (auto* separator = cell->findChild<QFrame*>(QStringLiteral("rowSeparator"),
                                                       Qt::FindDirectChildrenOnly))
            separator->setGeometry(0, cell->height() - 1, cell->width(), 1);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The cell's index in m_cells is the row reported to the delegate.
        const int row = m_cells.indexOf(cell);
        if (row >= 0 && mouse->button() == Qt::LeftButton &&
            cell->rect().contains(mouse->position().toPoint()) && m_eventDelegate) {
            m_eventDelegate->tableView(this, row);
            // A handled tap is consumed, so the cell does not also receive the release.
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
