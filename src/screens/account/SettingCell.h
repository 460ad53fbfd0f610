#pragma once

#include <QWidget>

class QLabel;

// A row of the settings screen: a rounded white card 47 points high with an icon, a
// 14-point title and, at the right, either a control of the row's own or a disclosure mark
// on a row that opens something.
class SettingCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingCell)

public:
    static constexpr int kHeight = 47;
    static constexpr int kIconSize = 24;

    SettingCell(const QString& iconName, const QString& title, QWidget* parent = nullptr);
    ~SettingCell() override;

    void setTitle(const QString& title);
    QString title() const;
    void setIconName(const QString& iconName);
    const QString& iconName() const { return m_iconName; }
    // The control at the right end (a switch, segments); the row takes ownership.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessory; }
    // A row that opens something shows the disclosure mark and reports taps.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }

    QLabel* iconView() const { return m_iconView; }
    QLabel* titleLabel() const { return m_titleLabel; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutRow();

    QString m_iconName;
    QLabel* m_iconView;
    QLabel* m_titleLabel;
    QLabel* m_disclosure;
    QWidget* m_accessory = nullptr;
    bool m_selectable = false;
    bool m_pressed = false;
};
