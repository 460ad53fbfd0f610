/*
 * Shows the result of one exchange of products by code in a grouped table. The opener sets
 * exchangeCompleteDic before the view loads, because viewDidLoad is the only place that reads it.
 * viewDidLoad pulls out the two point figures, the product records and the refused codes, then
 * reloadTable builds three sections from them: the figures, the valid exchanges and the refused
 * codes. The home button on the right returns to the root screen.
 */
#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/UIImage.h"
#include "widgets/GroupedTableView.h"

#include <QPushButton>

namespace {

constexpr int kSectionHeaderHeight = 30;

} // namespace

KoviraGiftExchangeCompleteViewController::KoviraGiftExchangeCompleteViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("KoviraGiftExchangeCompleteViewController"));
    // Asks the base for a right bar button, which viewDidLoad then gives the home icon.
    setIsRightItem(true);
}

KoviraGiftExchangeCompleteViewController::~KoviraGiftExchangeCompleteViewController() = default;

void KoviraGiftExchangeCompleteViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("兑换成功"));
    if (QPushButton* home = rightBarButton())
        home->setIcon(UIImage::iconNamed(QStringLiteral("right_item_home"), {24, 24}));

    m_tableView = new GroupedTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));

    // When the value is not a map, both figures stay null QVariants and both lists stay empty, so
    // the table still shows all three sections, with counts of 0.
    if (exchangeCompleteDic.typeId() == QMetaType::QVariantMap) {
        const QVariantMap exchange = exchangeCompleteDic.toMap();
        m_exIdot = exchange.value(QStringLiteral("ExIdot"));
        m_idot = exchange.value(QStringLiteral("Idot"));
        // A space next to a comma stays part of the code; an empty piece is a row too.
        const QString errorCode = exchange.value(QStringLiteral("ErrorCode")).toString();
        // The check matters because splitting an empty string yields one empty piece, which would
        // show as a refused code. With "12,,34" the split gives "12", "" and "34", so the refused
        // section reads (3).
        if (!errorCode.isEmpty())
            m_errorCodes = errorCode.split(u',');
        const QVariant proList = exchange.value(QStringLiteral("ProList"));
        // A ProList entry that is not a map becomes a record built from an empty map, since toMap
        // returns an empty map for it.
        if (proList.typeId() == QMetaType::QVariantList) {
            for (const QVariant& entry : proList.toList())
                m_products.push_back(makeRecord<ExchangeSuccessModel>(entry.toMap()));
        }
    }
    reloadTable();
}

void KoviraGiftExchangeCompleteViewController::reloadTable() {
    // The table is cleared first so the rebuild never adds rows twice.
    m_tableView->clear();
    // The figures section has no title and a header height of 0, so its two rows sit at the top
    // with no header strip.
    const int figures = m_tableView->addSection(QString(), 0);
    m_tableView->addRow(figures, QStringLiteral("剩余可用积分:"),
                        GroupedTableView::figure(m_idot, QStringLiteral("%1分")));
    m_tableView->addRow(figures, QStringLiteral("扣除总积分:"),
                        GroupedTableView::figure(m_exIdot, QStringLiteral("%1分")));

    // The count in the header is the number of product records, so two products give "(2)".
    const int exchanged = m_tableView->addSection(
        QStringLiteral("有效兑换(%1)").arg(m_products.size()), kSectionHeaderHeight);
    for (const auto& product : m_products)
        m_tableView->addRow(exchanged, product->ProName.toString(),
                            GroupedTableView::figure(product->NeedIdot, QStringLiteral("-%1分")));

    const int refused = m_tableView->addSection(
        QStringLiteral("无效兑换(%1)").arg(m_errorCodes.size()), kSectionHeaderHeight);
    for (const QString& code : m_errorCodes)
        m_tableView->addRow(refused, QStringLiteral("积分码:"), code);
}

void KoviraGiftExchangeCompleteViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The check is needed because a resize can arrive before viewDidLoad has created the table.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void KoviraGiftExchangeCompleteViewController::rightItemAction(QAbstractButton*) {
    // Without a navigation controller the tap does nothing.
    if (navigationController())
        navigationController()->popToRootViewControllerAnimated(true);
}
