#pragma once

#include "screens/exchange/GiftProductModel.h"

#include <QWidget>

#include <memory>

class QLabel;

// A row of the goods list: the product picture (the default product picture while it loads
// or when it cannot be had), the name on as many lines as it needs, broken anywhere, and
// what it costs in points.
class ExchangeGiftTableViewCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeGiftTableViewCell)

public:
    static constexpr int kHeight = 70;

    explicit ExchangeGiftTableViewCell(std::shared_ptr<GiftProductModel> giftProductModel,
                                       QWidget* parent = nullptr);
    ~ExchangeGiftTableViewCell() override;

    const std::shared_ptr<GiftProductModel>& giftProductModel() const { return m_model; }
    // The texts as shown.
    QString productName() const;
    QString cost() const;
    QLabel* pictureView() const { return m_picture; }

private:
    std::shared_ptr<GiftProductModel> m_model;
    QLabel* m_picture;
    QLabel* m_name;
    QLabel* m_cost;
};
