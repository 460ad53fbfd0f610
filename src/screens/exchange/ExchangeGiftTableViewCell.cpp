#include "screens/exchange/ExchangeGiftTableViewCell.h"

#include "frame/ImageLoader.h"
#include "frame/Palette.h"
#include "state/Tools.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kPictureSize = 56;
constexpr QChar kBreakAnywhere(0x200B); // zero-width space: a line may break here

// Long names without spaces (model numbers, Latin names) still wrap inside the row.
QString breakableAnywhere(const QString& text) {
    QString breakable;
    breakable.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        breakable += text.at(i);
        // Never between the halves of a surrogate pair.
        if (!text.at(i).isHighSurrogate() && i + 1 < text.size())
            breakable += kBreakAnywhere;
    }
    return breakable;
}

} // namespace

ExchangeGiftTableViewCell::ExchangeGiftTableViewCell(
    std::shared_ptr<GiftProductModel> giftProductModel, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(giftProductModel))
    , m_picture(new QLabel(this))
    , m_name(new QLabel(this))
    , m_cost(new QLabel(this)) {
    setObjectName(QStringLiteral("ExchangeGiftTableViewCell"));
    setFixedHeight(kHeight);

    m_picture->setObjectName(QStringLiteral("pictureView"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setScaledContents(true);
    const QPixmap placeholder = QPixmap::fromImage(Tools::defaultProductImage());
    const QUrl url(m_model->Picture.toString());
    if (url.isValid() && !url.isEmpty())
        ImageLoader::shared().setImage(m_picture, url, placeholder);
    else
        m_picture->setPixmap(placeholder);

    m_name->setObjectName(QStringLiteral("productNameLabel"));
    m_name->setText(breakableAnywhere(m_model->ProName.toString()));
    m_name->setWordWrap(true);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                              .arg(Palette::css(Palette::text))
                              .arg(Metrics::labelFontPx));

    m_cost->setObjectName(QStringLiteral("costLabel"));
    m_cost->setText(QStringLiteral("%1分").arg(m_model->Idot.toString()));
    m_cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cost->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                              .arg(Palette::css(Palette::accent))
                              .arg(Metrics::labelFontPx));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 7, Metrics::margin, 7);
    row->setSpacing(10);
    row->addWidget(m_picture);
    row->addWidget(m_name, 1);
    row->addWidget(m_cost);
}

ExchangeGiftTableViewCell::~ExchangeGiftTableViewCell() = default;

QString ExchangeGiftTableViewCell::productName() const {
    return m_name->text().remove(kBreakAnywhere);
}

QString ExchangeGiftTableViewCell::cost() const {
    return m_cost->text();
}
