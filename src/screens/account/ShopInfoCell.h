#pragma once

#include <QWidget>

class QLabel;

// A row of the personal-information screen: a title sized to its text, the value 8 points
// to its right, and a disclosure mark on rows that open something. A row whose value may be
// long grows with it: the value's wrapped height plus 22 points, never under 44.
class ShopInfoCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShopInfoCell)

public:
    static constexpr int kMinimumHeight = 44;
    static constexpr int kValuePadding = 22;
    static constexpr int kTitleGap = 8;

    explicit ShopInfoCell(const QString& title, QWidget* parent = nullptr);
    ~ShopInfoCell() override;

    void setValue(const QString& value);
    QString value() const;
    // A row that opens something shows the disclosure mark and reports taps.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    // The row's height follows its value (else it is 44 points).
    void setHeightFollowsValue(bool follows);

    // The height of a row whose value is set in font within width points.
    static int heightForValue(const QString& value, const QFont& font, int width);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subLabel() const { return m_subLabel; }

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutRow();

    QLabel* m_titleLabel;
    QLabel* m_subLabel;
    QLabel* m_disclosure;
    bool m_selectable = false;
    bool m_heightFollowsValue = false;
    bool m_pressed = false;
};
