#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QVariantList>

#include <functional>

class BaseTableViewEventDelegate;
class QVBoxLayout;

// The list of the screens that refresh by pulling. Rows are built from tableData by the
// owning screen's cell factory, one widget per record, in order; a tap on a row reaches the
// event delegate. The pull-down and pull-up controls attach to the scroll area, call
// sendPullDown() / sendPullUp() when they start refreshing, and end their animation on
// loadingDone().
class BaseTableView : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseTableView)

public:
    using CellFactory = std::function<QWidget*(BaseTableView* tableView, int row)>;

    explicit BaseTableView(QWidget* parent = nullptr);
    ~BaseTableView() override;

    // The rows' records; the row count is its count. Call reloadData() after a change.
    QVariantList& tableData() { return m_tableData; }
    const QVariantList& tableData() const { return m_tableData; }
    void setTableData(const QVariantList& data) { m_tableData = data; }

    void setEventDelegate(BaseTableViewEventDelegate* delegate) { m_eventDelegate = delegate; }
    BaseTableViewEventDelegate* eventDelegate() const { return m_eventDelegate; }

    void setCellFactory(CellFactory factory) { m_cellFactory = std::move(factory); }
    // Rebuilds every row from tableData.
    void reloadData();
    int numberOfRows() const { return int(m_cells.size()); }
    QWidget* cellForRow(int row) const;

    // Flags kept for the owning screen.
    void setIsRefreshHeader(bool on) { m_isRefreshHeader = on; }
    bool isRefreshHeader() const { return m_isRefreshHeader; }
    void setIsMore(bool on) { m_isMore = on; }
    bool isMore() const { return m_isMore; }
    // Attaches (true) or hides (false) the pull-up control.
    void setIsRefreshFooter(bool on);
    bool isRefreshFooter() const { return m_isRefreshFooter; }

    void reloadTableViewDataSource() { m_reloading = true; }
    bool isReloading() const { return m_reloading; }
    // The owning screen has handled a list reply: both controls end their refresh.
    void doneLoadingTableViewData();

    // Entry points of the refresh controls.
    void sendPullDown();
    void sendPullUp();

signals:
    void loadingDone();
    void refreshFooterChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariantList m_tableData;
    BaseTableViewEventDelegate* m_eventDelegate = nullptr;
    CellFactory m_cellFactory;
    QWidget* m_content;
    QVBoxLayout* m_rows;
    QList<QPointer<QWidget>> m_cells;
    bool m_isRefreshHeader = false;
    bool m_isMore = false;
    bool m_isRefreshFooter = false;
    bool m_reloading = false;
};
