#pragma once

#include "frame/BaseViewController.h"
#include "screens/exchange/GiftProductModel.h"

#include <QVariantMap>

class ExchangeGiftTableViewCell;
class QLabel;
class QListWidget;
class QPushButton;

// The member's points and the programme's goods in two sections: those the member's
// exchangeable points cover now and those they do not cover yet. The exchange of a product
// starts here, by scanning its code.
class MemberIntegralAndGiftViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemberIntegralAndGiftViewController)

public:
    static constexpr int kSectionHeaderHeight = 30;

    explicit MemberIntegralAndGiftViewController(QWidget* parent = nullptr);
    ~MemberIntegralAndGiftViewController() override;

    // Set by the opener before the push: the member, the whole reply of the member login,
    // and the goods the member can exchange now.
    void setMemberPhone(const QString& phone) { m_memberPhone = phone; }
    QString memberPhone() const { return m_memberPhone; }
    void setMemberIntegralInfo(const QVariantMap& info) { m_memberIntegralInfo = info; }
    QVariantMap memberIntegralInfo() const { return m_memberIntegralInfo; }
    GiftProductList& canExchangeGiftData() { return m_canExchangeGiftData; }
    const GiftProductList& notEnoughGiftData() const { return m_notEnoughGiftData; }

    void viewDidLoad() override;

    void getExchangeGiftDataWithMemberPhone(const QString& phone, const QString& type);
    void getExchangeGiftDataFinished(const QVariantMap& reply, const QString& type);
    // The scan-to-exchange button.
    void scanningExchangeAction();

    // The table's sections and rows are rebuilt from the two lists.
    void reloadTable();
    // What the table shows: a section's header and its rows (0 affordable, 1 not yet).
    QString sectionHeader(int section) const;
    QList<ExchangeGiftTableViewCell*> sectionRows(int section) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void addSection(int section, const QString& title, const GiftProductList& products);

    QString m_memberPhone;
    QVariantMap m_memberIntegralInfo;
    GiftProductList m_canExchangeGiftData;
    GiftProductList m_notEnoughGiftData;
    QWidget* m_header = nullptr;
    QListWidget* m_tableView = nullptr;
    QPushButton* m_scanningExchangeButton = nullptr;
};
