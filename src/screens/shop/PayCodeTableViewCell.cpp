/*
 * Builds one account row: three plain-text lines in a column beside the tick button, all inside
 * the swipe row's content view. The label texts and the tick's icon and accessible name are set
 * from the account record once, at construction. A tap on the tick only hands the record to the
 * selected block, and the row shows a new state only when the list builds it again.
 */
#include "screens/shop/PayCodeTableViewCell.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// bankType and isChoose are compared as strings against these values.
const QString kBankCard = QStringLiteral("1");
const QString kChosen = QStringLiteral("1");
constexpr int kTickSize = 24;
constexpr int kTickTouchSize = 44;

// Plain text, so a name or account number is never read as markup.
QLabel* line(const QString& objectName, const QString& text, int fontPx, const QColor& colour,
             QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(Palette::css(colour)).arg(fontPx));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The label initializers read m_payCodeEntity, which works only because it is declared before
// them. The account must not be null, since it is dereferenced here.
PayCodeTableViewCell::PayCodeTableViewCell(std::shared_ptr<PayCodeEntity> payCodeEntity,
                                           QWidget* parent)
    : SwipeToDeleteRow(parent)
    , m_payCodeEntity(std::move(payCodeEntity))
    , m_nameLabel(line(QStringLiteral("nameLabel"), m_payCodeEntity->userName, Metrics::fieldFontPx,
                       Palette::text, contentView()))
    , m_payCodeTypeLabel(line(QStringLiteral("payCodeTypeLabel"), payCodeTypeText(*m_payCodeEntity),
                              Metrics::labelFontPx, Palette::secondaryText, contentView()))
    , m_accountLabel(line(QStringLiteral("accountLabel"), m_payCodeEntity->bankCode,
                          Metrics::labelFontPx, Palette::secondaryText, contentView()))
    , m_selectedButton(new QPushButton(contentView())) {
    setObjectName(QStringLiteral("PayCodeTableViewCell"));
    setFixedHeight(kHeight);
    m_payCodeTypeLabel->setWordWrap(true);

    m_selectedButton->setObjectName(QStringLiteral("selectedButton"));
    m_selectedButton->setFocusPolicy(Qt::NoFocus);
    m_selectedButton->setCursor(Qt::PointingHandCursor);
    m_selectedButton->setFlat(true);
    // A 44-px touch area around the 24-px tick.
    m_selectedButton->setFixedSize(kTickTouchSize, kTickTouchSize);
    m_selectedButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The tick follows the record, not the tap: the list redraws once the service agrees.
    connect(m_selectedButton, &QPushButton::clicked, this, [this] { defaultPayCodeAction(); });
    m_selectedButton->setIcon(UIImage::iconNamed(isDefault(*m_payCodeEntity)
                                                     ? QStringLiteral("payCode_check_h")
                                                     : QStringLiteral("payCode_check_n"),
                                                 {kTickSize, kTickSize}));
    m_selectedButton->setIconSize({kTickSize, kTickSize});
    m_selectedButton->setAccessibleName(
        isDefault(*m_payCodeEntity) ? QStringLiteral("默认账户") : QStringLiteral("设为默认账户"));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    // Three lines in the 96-point row: tight enough that none is cut.
    texts->setSpacing(4);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_payCodeTypeLabel);
    texts->addWidget(m_accountLabel);
    auto* row = new QHBoxLayout(contentView());
    // The right margin is 10 less because the tick sits centred in its 44-px button, (44 - 24) / 2
    // = 10 px in from the edge, which lines the glyph up with the usual margin.
    row->setContentsMargins(Metrics::margin, 8, Metrics::margin - 10, 8);
    row->setSpacing(Metrics::fieldSpacing);
    row->addLayout(texts, 1);
    row->addWidget(m_selectedButton, 0, Qt::AlignVCenter);
}

PayCodeTableViewCell::~PayCodeTableViewCell() = default;

void PayCodeTableViewCell::defaultPayCodeAction() {
    // Does nothing while no block is set.
    if (const auto block = m_selectedBlock)
        block(m_payCodeEntity);
}

QString PayCodeTableViewCell::payCodeTypeText(const PayCodeEntity& payCode) {
    // For example, bankType "1" with bankName "X" and bankAddress "Y" gives "X (Y)"; any other
    // type gives "X".
    if (payCode.bankType == kBankCard)
        return QStringLiteral("%1 (%2)").arg(payCode.bankName, payCode.bankAddress);
    return payCode.bankName;
}

bool PayCodeTableViewCell::isDefault(const PayCodeEntity& payCode) {
    return payCode.isChoose == kChosen;
}
