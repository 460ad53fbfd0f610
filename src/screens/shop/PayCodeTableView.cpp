/*
 * Lays out the payout-account list as one flat run of rows and builds each row on demand through
 * the cell factory. setPayCodes keeps the accounts, gives the base table one entry per row (the
 * add and gap markers, a map per account, the footer marker) and reloads. makeRow then maps a row
 * number back to the add row, the gap, an account cell or the hint. Taps in account cells are
 * passed on through the delete and selected blocks, which are read when the tap happens.
 */
#include "screens/shop/PayCodeTableView.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Accounts start after the add row and the gap; payCodeAtRow and payCodeCell both offset by this.
constexpr int kFirstPayCodeRow = 2;
constexpr int kIconSize = 22;

// The add row has no delete button: it does not swipe, but a drag on it is no tap either.
QWidget* addRow() {
    auto* row = new SwipeToDeleteRow;
    row->setObjectName(QStringLiteral("addPayCodeRow"));
    // With swiping off, no delete button can be uncovered on this row.
    row->setSwipeEnabled(false);
    row->setFixedHeight(PayCodeTableView::kAddRowHeight);
    row->setCursor(Qt::PointingHandCursor);
    QWidget* content = row->contentView();
    auto* icon = new QLabel(content);
    icon->setPixmap(UIImage::imageNamed(QStringLiteral("payCode_add"), {kIconSize, kIconSize}));
    auto* title = new QLabel(PayCodeTableView::kAddRowText, content);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(Palette::css(Palette::text))
                             .arg(Metrics::fieldFontPx));
    auto* disclosure = new QLabel(content);
    disclosure->setObjectName(QStringLiteral("disclosureIndicator"));
    disclosure->setPixmap(UIImage::imageNamed(QStringLiteral("cell_arrow"), {8, 14}));
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(Metrics::margin, 0, Metrics::margin, 0);
    layout->setSpacing(Metrics::fieldSpacing);
    layout->addWidget(icon);
    layout->addWidget(title, 1);
    layout->addWidget(disclosure);
    return row;
}

// An empty fixed-height row that closes the first section.
QWidget* spacerRow(int height) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sectionGap"));
    row->setFixedHeight(height);
    return row;
}

QWidget* footerRow() {
    auto* footer = new QLabel(PayCodeTableView::kFooterText);
    footer->setObjectName(QStringLiteral("footerLabel"));
    footer->setFixedHeight(PayCodeTableView::kFooterHeight);
    footer->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                              .arg(Palette::css(Palette::hintText))
                              .arg(Metrics::smallFontPx));
    footer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return footer;
}

} // namespace

const QString PayCodeTableView::kAddRowText = QStringLiteral("新增资金账号");
const QString PayCodeTableView::kFooterText =
    QStringLiteral("  ※点击一行后面的勾选框可将该行设置为默认账户");

PayCodeTableView::PayCodeTableView(QWidget* parent)
    : BaseTableView(parent) {
    setObjectName(QStringLiteral("userPayCodeTableView"));
    setCellFactory([this](BaseTableView*, int row) { return makeRow(row); });
    // Starts out with the add row, the gap and the hint before any account is known.
    setPayCodes({});
}

PayCodeTableView::~PayCodeTableView() = default;

void PayCodeTableView::setPayCodes(const PayCodeEntityList& payCodes) {
    m_payCodes = payCodes;
    // The base table needs one entry per row; the account maps copy the entity fields, while
    // makeRow reads the accounts from m_payCodes.
    QVariantList rows{QStringLiteral("add"), QStringLiteral("gap")};
    for (const auto& payCode : payCodes)
        rows.append(QVariantMap{{QStringLiteral("BankType"), payCode->bankType},
                                {QStringLiteral("UserName"), payCode->userName},
                                {QStringLiteral("BankCode"), payCode->bankCode},
                                {QStringLiteral("IsChoose"), payCode->isChoose},
                                {QStringLiteral("BankName"), payCode->bankName},
                                {QStringLiteral("BankAddress"), payCode->bankAddress}});
    rows.append(QStringLiteral("footer"));
    setTableData(rows);
    reloadData();
    // Only rows carry separators; the gap and the hint belong to the background.
    for (const int row : {1, int(rows.size()) - 1}) {
        // With two accounts rows has 5 entries, so rows 1 and 4 lose their separator; with none,
        // rows 1 and 2 do. A row with no built cell is skipped.
        if (QWidget* cell = cellForRow(row))
            if (auto* separator = cell->findChild<QFrame*>(QStringLiteral("rowSeparator")))
                separator->hide();
    }
}

QWidget* PayCodeTableView::makeRow(int row) {
    if (row == kAddRow)
        return addRow();
    // Row 1.
    if (row == kFirstPayCodeRow - 1)
        return spacerRow(kSectionGap);
    const std::shared_ptr<PayCodeEntity> payCode = payCodeAtRow(row);
    // Any row past the last account is the hint; with two accounts that is row 4.
    if (!payCode)
        return footerRow();
    auto* cell = new PayCodeTableViewCell(payCode);
    // The block is read when the tick is tapped, not when the row is built, so a block set after
    // setPayCodes still runs; while none is set the tap does nothing.
    cell->setSelectedBlock([this](const std::shared_ptr<PayCodeEntity>& chosen) {
        if (const auto block = m_selectedBlock)
            block(chosen);
    });
    // The row's own account is captured, so the delete block gets the record this row was built
    // for.
    connect(cell, &PayCodeTableViewCell::deleteRequested, this, [this, payCode] {
        if (const auto block = m_deleteBlock)
            block(payCode);
    });
    return cell;
}

std::shared_ptr<PayCodeEntity> PayCodeTableView::payCodeAtRow(int row) const {
    const int index = row - kFirstPayCodeRow;
    return index >= 0 && index < m_payCodes.size() ? m_payCodes.at(index) : nullptr;
}

PayCodeTableViewCell* PayCodeTableView::payCodeCell(int index) const {
    // The cast gives null for a row that is not an account cell or has no built cell.
    return qobject_cast<PayCodeTableViewCell*>(cellForRow(kFirstPayCodeRow + index));
}

void PayCodeTableView::closeDeleteButtons() {
    // Closes every account row, whichever one is open.
    for (int index = 0; index < m_payCodes.size(); ++index)
        if (PayCodeTableViewCell* cell = payCodeCell(index))
            cell->setOpen(false);
}
