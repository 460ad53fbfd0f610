#pragma once

#include "frame/BaseViewController.h"
#include "screens/points/IntegralSuccessModel.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class QPushButton;
class GroupedTableView;

// The outcome of one crediting: the member's totals, the products that earned points now,
// the codes credited before, and the codes the service found invalid.
class IntegralCompleteViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralCompleteViewController)

public:
    explicit IntegralCompleteViewController(QWidget* parent = nullptr);
    ~IntegralCompleteViewController() override;

    // Set by the desk: the "Integral" dictionary of the crediting reply, and the member.
    QVariantMap integralResult;
    QString memberPhone;

    // Pieces of a comma-joined code text, in order and unchanged; none for an empty text.
    static QStringList splitCodes(const QVariant& text);

    void viewDidLoad() override;
    // Home: back to the main screen.
    void rightItemAction(QAbstractButton* button) override;

    const std::vector<std::shared_ptr<IntegralSuccessModel>>& products() const {
        return m_products;
    }
    QStringList usedCodes() const { return m_usedCodes; }
    QStringList errorCodes() const { return m_errorCodes; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTable();

    std::vector<std::shared_ptr<IntegralSuccessModel>> m_products;
    QStringList m_usedCodes;
    QStringList m_errorCodes;
    GroupedTableView* m_tableView = nullptr;
    QPushButton* m_exchangeButton = nullptr;
    QPushButton* m_updateMemberInfoButton = nullptr;
};
