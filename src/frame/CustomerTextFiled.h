#pragma once

#include <QLineEdit>
#include <QPixmap>

class QLabel;

// A text field with corners rounded by 3 points that always shows a 15-point-wide icon at
// its left.
class CustomerTextFiled final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomerTextFiled)

public:
    explicit CustomerTextFiled(QWidget* parent = nullptr);
    ~CustomerTextFiled() override;

    void setTextFiledIcon(const QPixmap& icon);
    QPixmap textFiledIcon() const { return m_icon; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_icon;
    QLabel* m_iconView;
};
