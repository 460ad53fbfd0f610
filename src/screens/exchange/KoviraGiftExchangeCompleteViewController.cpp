#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/UIImage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kSectionHeaderHeight = 30;
constexpr int kRowHeight = 44;

// The figure as the service sent it, then the suffix; nothing without a figure.
QString figure(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    return format.arg(value.toString());
}

QTreeWidgetItem* addSection(QTreeWidget* table, const QString& header, int headerHeight) {
    auto* section = new QTreeWidgetItem(table, {header});
    section->setFlags(Qt::ItemIsEnabled);
    section->setFirstColumnSpanned(true);
    section->setSizeHint(0, QSize(0, headerHeight));
    section->setForeground(0, QColor(0x88, 0x88, 0x88));
    section->setBackground(0, QColor(0xee, 0xee, 0xee));
    return section;
}

void addRow(QTreeWidgetItem* section, const QString& title, const QString& value) {
    auto* row = new QTreeWidgetItem(section, {title, value});
    row->setFlags(Qt::ItemIsEnabled);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setSizeHint(0, QSize(0, kRowHeight));
}

} // namespace

KoviraGiftExchangeCompleteViewController::KoviraGiftExchangeCompleteViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("KoviraGiftExchangeCompleteViewController"));
    setIsRightItem(true);
}

KoviraGiftExchangeCompleteViewController::~KoviraGiftExchangeCompleteViewController() = default;

void KoviraGiftExchangeCompleteViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("兑换成功"));
    if (QPushButton* home = rightBarButton())
        home->setIcon(UIImage::iconNamed(QStringLiteral("right_item_home"), {24, 24}));

    m_tableView = new QTreeWidget(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setColumnCount(2);
    m_tableView->setHeaderHidden(true);
    m_tableView->setRootIsDecorated(false);
    m_tableView->setItemsExpandable(false);
    m_tableView->setIndentation(0);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setWordWrap(true);
    m_tableView->setUniformRowHeights(false);
    m_tableView->header()->setStretchLastSection(true);
    m_tableView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    if (exchangeCompleteDic.typeId() == QMetaType::QVariantMap) {
        const QVariantMap exchange = exchangeCompleteDic.toMap();
        m_exIdot = exchange.value(QStringLiteral("ExIdot"));
        m_idot = exchange.value(QStringLiteral("Idot"));
        // A space next to a comma stays part of the code; an empty piece is a row too.
        const QString errorCode = exchange.value(QStringLiteral("ErrorCode")).toString();
        if (!errorCode.isEmpty())
            m_errorCodes = errorCode.split(u',');
        const QVariant proList = exchange.value(QStringLiteral("ProList"));
        if (proList.typeId() == QMetaType::QVariantList) {
            for (const QVariant& entry : proList.toList())
                m_products.push_back(makeRecord<ExchangeSuccessModel>(entry.toMap()));
        }
    }
    reloadTable();
}

void KoviraGiftExchangeCompleteViewController::reloadTable() {
    m_tableView->clear();
    QTreeWidgetItem* figures = addSection(m_tableView, QString(), 0);
    addRow(figures, QStringLiteral("剩余可用积分:"), figure(m_idot, QStringLiteral("%1分")));
    addRow(figures, QStringLiteral("扣除总积分:"), figure(m_exIdot, QStringLiteral("%1分")));

    QTreeWidgetItem* exchanged = addSection(
        m_tableView, QStringLiteral("有效兑换(%1)").arg(m_products.size()), kSectionHeaderHeight);
    for (const auto& product : m_products)
        addRow(exchanged, product->ProName.toString(),
               figure(product->NeedIdot, QStringLiteral("-%1分")));

    QTreeWidgetItem* refused = addSection(
        m_tableView, QStringLiteral("无效兑换(%1)").arg(m_errorCodes.size()), kSectionHeaderHeight);
    for (const QString& code : m_errorCodes)
        addRow(refused, QStringLiteral("积分码:"), code);

    m_tableView->expandAll();
}

void KoviraGiftExchangeCompleteViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void KoviraGiftExchangeCompleteViewController::rightItemAction(QAbstractButton*) {
    if (navigationController())
        navigationController()->popToRootViewControllerAnimated(true);
}
