#pragma once

#include <QWidget>

class QLabel;

// A product line under a record: the product's name on the left and "数量:x<amount>" on the
// right, both wrapping onto as many lines as they need, on the records' grey-green ground.
class ProductLineCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductLineCell)

public:
    static constexpr int kMinimumHeight = 40;
    static constexpr int kTitleFontPx = 14;
    // The name wraps within the screen width less this (margins and the amount's column).
    static constexpr int kTitleInset = 104;

    explicit ProductLineCell(QWidget* parent = nullptr);
    ~ProductLineCell() override;

    void setLine(const QString& title, const QString& amount);
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* valueLabel() const { return m_valueLabel; }

    // The name's height in the title font within the screen width less kTitleInset, plus 16,
    // and at least kMinimumHeight.
    static int heightForTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titleLabel;
    QLabel* m_valueLabel;
};
