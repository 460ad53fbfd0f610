/*
 * Builds one goods-list row from a shared GiftProductModel: a fixed-size picture loaded through
 * ImageLoader with the default product image as placeholder, the name in a label that measures and
 * paints its own wrapped text, and the points cost aligned right. The row height is fixed, and the
 * getters return the label texts as the constructor set them.
 */
#include "screens/exchange/ExchangeGiftTableViewCell.h"

#include "frame/ImageLoader.h"
#include "frame/Palette.h"
#include "state/Tools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Side of the square picture; with the row's 7-pixel top and bottom margins it fills kHeight
// exactly: 7 + 56 + 7 = 70.
constexpr int kPictureSize = 56;
// Wraps its text at any character where a word does not fit, so that long names without
// spaces (model numbers, Latin names) still break inside the row. The text stays exactly the
// product's name.
class AnywhereWrapLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Lets the row's layout ask heightForWidth, so the name gets as many lines as its width needs.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QMargins margins = contentsMargins();
        // Width left for text after the margins, kept at least 1 so a zero or negative width can
        // still be measured.
        const int room = qMax(1, width - margins.left() - margins.right());
        return textRect(room).height() + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        // The natural width is the whole name on one line; the layout can shrink it from there
        // because the minimum is far smaller.
        const int natural = fontMetrics().horizontalAdvance(text());
        return {natural + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }
    QSize minimumSizeHint() const override {
        // Any width will do: the text breaks where it must.
        return {fontMetrics().averageCharWidth(), fontMetrics().height()};
    }

protected:
    // Painted here rather than by QLabel so that the same kWrap flags used to measure also draw,
    // and lines break where heightForWidth expected them to.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(alignment()) | kWrap, text());
    }

private:
    static constexpr int kWrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;

    // Measures against a 100000-pixel-tall box so the height is never clipped; only the width
    // bounds the lines.
    QRect textRect(int width) const {
        return fontMetrics().boundingRect(QRect(0, 0, width, 100000), kWrap, text());
    }
};

} // namespace

ExchangeGiftTableViewCell::ExchangeGiftTableViewCell(
    std::shared_ptr<GiftProductModel> giftProductModel, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(giftProductModel))
    , m_picture(new QLabel(this))
    , m_name(new AnywhereWrapLabel(this))
    , m_cost(new QLabel(this)) {
    setObjectName(QStringLiteral("ExchangeGiftTableViewCell"));
    setFixedHeight(kHeight);

    m_picture->setObjectName(QStringLiteral("pictureView"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setScaledContents(true);
    // The placeholder shows while a remote picture loads, and alone when Picture gives no usable
    // URL, such as an empty string or one QUrl rejects.
    const QPixmap placeholder = QPixmap::fromImage(Tools::defaultProductImage());
    const QUrl url(m_model->Picture.toString());
    if (url.isValid() && !url.isEmpty())
        ImageLoader::shared().setImage(m_picture, url, placeholder);
    else
        m_picture->setPixmap(placeholder);

    m_name->setObjectName(QStringLiteral("productNameLabel"));
    m_name->setText(m_model->ProName.toString());
    m_name->setWordWrap(true);
    // Plain text, so a name containing markup characters shows exactly as stored.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                              .arg(Palette::css(Palette::text))
                              .arg(Metrics::labelFontPx));

    m_cost->setObjectName(QStringLiteral("costLabel"));
    // The cost is the model's Idot as text with the points suffix appended, e.g. an Idot of 200
    // shows "200分".
    m_cost->setText(QStringLiteral("%1分").arg(m_model->Idot.toString()));
    m_cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cost->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                              .arg(Palette::css(Palette::accent))
                              .arg(Metrics::labelFontPx));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 7, Metrics::margin, 7);
    row->setSpacing(10);
    row->addWidget(m_picture);
    // Stretch 1 gives the name whatever width the picture and cost leave, so only the name's line
    // count changes with the row width.
    row->addWidget(m_name, 1);
    row->addWidget(m_cost);
}

ExchangeGiftTableViewCell::~ExchangeGiftTableViewCell() = default;

QString ExchangeGiftTableViewCell::productName() const {
    return m_name->text();
}

QString ExchangeGiftTableViewCell::cost() const {
    return m_cost->text();
}
