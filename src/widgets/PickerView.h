#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class PickerWheel;

// A phone's picker of several wheels side by side (components), equally wide, with the
// chosen rows between two lines across the middle.
class PickerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerView)

public:
    explicit PickerView(int numberOfComponents, QWidget* parent = nullptr);
    ~PickerView() override;

    int numberOfComponents() const { return int(m_wheels.size()); }
    PickerWheel* wheel(int component) const;

    // Replaces the rows of a component.
    void reloadComponent(int component, const QStringList& titles);
    int numberOfRowsInComponent(int component) const;
    QString titleForRow(int row, int component) const;
    // Chooses a row without reporting it, as code does; -1 for a component without rows.
    void selectRow(int row, int component, bool animated);
    int selectedRowInComponent(int component) const;

    // Called after the user turned a wheel to another row.
    void setDidSelectRowHandler(std::function<void(int row, int component)> handler) {
        m_didSelectRow = std::move(handler);
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PickerWheel*> m_wheels;
    std::function<void(int, int)> m_didSelectRow;
};
