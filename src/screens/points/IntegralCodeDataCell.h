#pragma once

#include "screens/points/IntegralCodeDataModel.h"

#include <QWidget>

class QLabel;
class QPushButton;

// A row of the desk's checked-code table: the product picture (the default product picture
// while it loads or when it cannot be had), the product name on as many lines as it needs,
// the code, and the delete action.
class IntegralCodeDataCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralCodeDataCell)

public:
    static constexpr int kHeight = 75;

    explicit IntegralCodeDataCell(const IntegralCodeDataModel& record, QWidget* parent = nullptr);
    ~IntegralCodeDataCell() override;

    QString productName() const;
    QString barCode() const;

signals:
    void deleteRequested();

private:
    QLabel* m_picture;
    QLabel* m_name;
    QLabel* m_code;
    QPushButton* m_delete;
};
