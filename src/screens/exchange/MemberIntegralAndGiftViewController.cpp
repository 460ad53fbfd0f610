/*
 * Shows a member's point figures in a coloured header above a list split into two sections: goods
 * the member can exchange now and goods they cannot yet afford. The opener sets the phone, the
 * login reply and the affordable goods before the push. buildHeader reads the login reply once, so
 * changes made after the view loads are not shown. viewDidLoad shows what the opener gave, then
 * fetches only the not-yet-affordable list. Each reply is appended to its list and the whole list
 * widget is rebuilt. sectionHeader and sectionRows read the sections back through the object names
 * that addSection gives the widgets. The scan button appears only when a scanner screen is
 * registered, and it opens the scanner for this member.
 */
#include "screens/exchange/MemberIntegralAndGiftViewController.h"

#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "screens/exchange/ExchangeGiftTableViewCell.h"
#include "widgets/FormKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// The header strip's height; resizeEvent places the header at the top with this height and starts
// the table just below it.
constexpr int kHeaderHeight = 80;

// These are the "type" values sent to getExchangeList. Replies for "1" are appended to
// m_canExchangeGiftData and replies for "0" to m_notEnoughGiftData.
const QString kCoveredType = QStringLiteral("1");
const QString kNotCoveredType = QStringLiteral("0");

} // namespace

MemberIntegralAndGiftViewController::MemberIntegralAndGiftViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("MemberIntegralAndGiftViewController"));
}

MemberIntegralAndGiftViewController::~MemberIntegralAndGiftViewController() = default;

void MemberIntegralAndGiftViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("查询积分"));
    // The header labels are built once from m_memberIntegralInfo, so setMemberIntegralInfo must be
    // called before the view loads.
    buildHeader();

    m_tableView = new QListWidget(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows' separators run edge to edge.
    m_tableView->setStyleSheet(
        QStringLiteral("QListWidget { background: white; } QListWidget::item { border-bottom: "
                       "1px solid %1; }")
            .arg(Palette::css(Palette::separator)));

    m_scanningExchangeButton = FormKit::submitButton(QStringLiteral("scanningExchangeButton"),
                                                     QStringLiteral("扫码兑换"), this);
    // When the button is hidden, resizeEvent gives the table the full height below the header.
    m_scanningExchangeButton->setVisible(ScreenRegistry::has<Route::Scanner>());
    connect(m_scanningExchangeButton, &QPushButton::clicked, this,
            &MemberIntegralAndGiftViewController::scanningExchangeAction);

    // The first build shows the affordable goods the opener set and an empty second section; the
    // fetch below fills the second section when it returns.
    reloadTable();
    // Only type "0" is requested here. Replies are appended rather than replacing the list, so
    // every call adds its goods again.
    getExchangeGiftDataWithMemberPhone(m_memberPhone, kNotCoveredType);
}

void MemberIntegralAndGiftViewController::buildHeader() {
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("headerView"));
    m_header->setAutoFillBackground(true);
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, Palette::accent);
    m_header->setPalette(palette);
    auto* grid = new QGridLayout(m_header);
    grid->setContentsMargins(Metrics::margin, 10, Metrics::margin, 10);
    grid->setVerticalSpacing(4);
    // One entry per column of the grid: the object name, the title under the figure, and the key
    // read from the login reply.
    const struct {
        const char* objectName;
        const char* title;
        const char* key;
    } figures[] = {
        {"totalIntegralLabel", "总积分", "IdotCount"},
        {"exchangeableIntegralLabel", "可兑换积分", "IdotSure"},
        {"exchangedIntegralLabel", "已兑换积分", "IdotExchange"},
    };
    int column = 0;
    for (const auto& figure : figures) {
        // Shown as the service gives it: no unit, no formatting.
        auto* value =
            new QLabel(m_memberIntegralInfo.value(QLatin1String(figure.key)).toString(), m_header);
        value->setObjectName(QLatin1String(figure.objectName));
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
        auto* title = new QLabel(QString::fromUtf8(figure.title), m_header);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(
            QStringLiteral("color: white; font-size: %1px;").arg(Metrics::smallFontPx));
        grid->addWidget(value, 0, column);
        grid->addWidget(title, 1, column);
        // Equal stretch on each column gives the three figures the same width.
        grid->setColumnStretch(column, 1);
        ++column;
    }
}

void MemberIntegralAndGiftViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Checking the table is enough, because viewDidLoad creates the header before the table; a
    // resize before viewDidLoad finds neither.
    if (!m_tableView)
        return;
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    // isHidden rather than isVisible is used because isVisible is false whenever the screen itself
    // is not shown, whereas isHidden only reflects the setVisible call made in viewDidLoad.
    const bool scan = !m_scanningExchangeButton->isHidden();
    // For example, with a height of 600, a margin of 15 and a field height of 44, the button's top
    // is at 541, the table ends at 526, and the table's height is 526 - 80 = 446.
    const int buttonTop = height() - Metrics::margin - Metrics::fieldHeight;
    const int tableBottom = scan ? buttonTop - Metrics::margin : height();
    // qMax keeps the table's height from going negative when the view is shorter than the header
    // plus the button.
    m_tableView->setGeometry(0, kHeaderHeight, width(), qMax(0, tableBottom - kHeaderHeight));
    m_scanningExchangeButton->setGeometry(Metrics::margin, buttonTop, width() - 2 * Metrics::margin,
                                          Metrics::fieldHeight);
}

void MemberIntegralAndGiftViewController::getExchangeGiftDataWithMemberPhone(const QString& phone,
                                                                             const QString& type) {
    // The type is captured with the reply so the finisher knows which list to append to. The log
    // label also depends on it.
    callService(
        {.method = QStringLiteral("getExchangeList"),
         .params = {{QStringLiteral("phone"), phone}, {QStringLiteral("type"), type}},
         .logLabel = type == kCoveredType ? QStringLiteral("可兑换列表：")
                                          : QStringLiteral("不可兑换列表：")},
        [this, type](const QVariantMap& reply) { getExchangeGiftDataFinished(reply, type); });
}

void MemberIntegralAndGiftViewController::getExchangeGiftDataFinished(const QVariantMap& reply,
                                                                      const QString& type) {
    // A reply without a list leaves both lists and the table as they were.
    if (reply.value(QStringLiteral("ExchangeList")).typeId() != QMetaType::QVariantList)
        return;
    const GiftProductList products = giftProductsOf(reply);
    // A type other than "0" or "1" adds nothing, but the table is still rebuilt.
    if (type == kCoveredType)
        m_canExchangeGiftData.append(products);
    else if (type == kNotCoveredType)
        m_notEnoughGiftData.append(products);
    reloadTable();
}

void MemberIntegralAndGiftViewController::reloadTable() {
    // Until viewDidLoad creates the table, only the lists are kept; viewDidLoad's own reload shows
    // them.
    if (!m_tableView)
        return;
    // The rebuild always gives section 0 the affordable goods and section 1 the others. Each
    // section gets a header even when it has no rows.
    m_tableView->clear();
    addSection(0, QStringLiteral("可兑换产品(%1)").arg(m_canExchangeGiftData.size()),
               m_canExchangeGiftData);
    addSection(1, QStringLiteral("积分不够兑换的产品(%1)").arg(m_notEnoughGiftData.size()),
               m_notEnoughGiftData);
}

QString MemberIntegralAndGiftViewController::sectionHeader(int section) const {
    // The table's own rows: widgets of a previous reload may still wait for their deletion.
    const QString name = QStringLiteral("sectionHeader%1").arg(section);
    // With no table, the loop does not run and the result is an empty string.
    for (int i = 0; m_tableView && i < m_tableView->count(); ++i) {
        auto* header = qobject_cast<QLabel*>(m_tableView->itemWidget(m_tableView->item(i)));
        // The header is matched by the object name addSection set, for example "sectionHeader1".
        if (header && header->objectName() == name)
            return header->text();
    }
    return {};
}

QList<ExchangeGiftTableViewCell*>
MemberIntegralAndGiftViewController::sectionRows(int section) const {
    QList<ExchangeGiftTableViewCell*> rows;
    if (!m_tableView)
        return rows;
    // The counter starts at -1 so the first header makes it 0. For rows H0, cell, cell, H1, cell,
    // section 0 returns two cells and section 1 returns one.
    int current = -1;
    for (int i = 0; i < m_tableView->count(); ++i) {
        QWidget* widget = m_tableView->itemWidget(m_tableView->item(i));
        if (widget && widget->objectName().startsWith(QLatin1String("sectionHeader")))
            ++current;
        else if (auto* cell = qobject_cast<ExchangeGiftTableViewCell*>(widget);
                 cell && current == section)
            rows << cell;
    }
    return rows;
}

void MemberIntegralAndGiftViewController::addSection(int section, const QString& title,
                                                     const GiftProductList& products) {
    auto* headerItem = new QListWidgetItem(m_tableView);
    // Enabled but not selectable, so tapping a header or a row selects nothing.
    headerItem->setFlags(Qt::ItemIsEnabled);
    headerItem->setSizeHint(QSize(0, kSectionHeaderHeight));
    // The label is created without a parent; setItemWidget hands it to the list, and the list is
    // what gets it deleted after a clear.
    auto* header = new QLabel(title);
    header->setObjectName(QStringLiteral("sectionHeader%1").arg(section));
    header->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; font-size: %3px; "
                       "padding-left: %4px; }")
            .arg(Palette::css(Palette::screenBackground), Palette::css(Palette::secondaryText))
            .arg(Metrics::smallFontPx)
            .arg(Metrics::margin));
    m_tableView->setItemWidget(headerItem, header);
    for (const auto& product : products) {
        auto* row = new QListWidgetItem(m_tableView);
        row->setFlags(Qt::ItemIsEnabled);
        // The row's height comes from the cell class, so the item and its widget stay the same
        // size.
        row->setSizeHint(QSize(0, ExchangeGiftTableViewCell::kHeight));
        m_tableView->setItemWidget(row, new ExchangeGiftTableViewCell(product));
    }
}

void MemberIntegralAndGiftViewController::scanningExchangeAction() {
    // The member's phone goes with the scanner route so the scanned exchange is made for this
    // member.
    openScreen(Route::Scanner{.style = Route::Scanner::ExchangeScan, .memberPhone = m_memberPhone});
}
