/*
 * Builds one fixed-height row from a checked-code record: a round product picture, the name and
 * code stacked in the middle, and a delete button. A click on that button is passed on as
 * deleteRequested. The name and code accessors read the labels back, so they return what the
 * record held when the row was made.
 */
#include "screens/points/IntegralCodeDataCell.h"

#include "frame/ImageLoader.h"
#include "state/Tools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSize = 55;

} // namespace

IntegralCodeDataCell::IntegralCodeDataCell(const IntegralCodeDataModel& record, QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_name(new QLabel(record.ProName.toString(), this))
    , m_code(new QLabel(record.BarCode.toString(), this))
    , m_delete(new QPushButton(QStringLiteral("删除"), this)) {
    setObjectName(QStringLiteral("IntegralCodeDataCell"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The height stays at kHeight, 75 pixels; a long name wraps inside it rather than making the
    // row taller.
    setFixedHeight(kHeight);

    m_picture->setObjectName(QStringLiteral("pictureView"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setScaledContents(true);
    // The elliptical mask over the 55-by-55 square clips the picture to a circle.
    m_picture->setMask(QRegion(0, 0, kPictureSize, kPictureSize, QRegion::Ellipse));
    const QPixmap placeholder = QPixmap::fromImage(Tools::defaultProductImage());
    const QUrl url(record.Picture.toString());
    // An empty or malformed picture address skips the loader and shows the default product picture
    // directly; a valid one is handed to the loader along with that picture as its placeholder.
    if (url.isValid() && !url.isEmpty())
        ImageLoader::shared().setImage(m_picture, url, placeholder);
    else
        m_picture->setPixmap(placeholder);

    m_name->setObjectName(QStringLiteral("productNameLabel"));
    m_name->setWordWrap(true);
    m_code->setObjectName(QStringLiteral("barCodeLabel"));
    m_code->setStyleSheet(QStringLiteral("color: gray;"));
    // The code can be selected with the mouse, for example to copy it.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #ff3b30; border: none; border-radius: 3px; "
        "padding: 4px 10px; }"));
    connect(m_delete, &QPushButton::clicked, this, &IntegralCodeDataCell::deleteRequested);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_code);
    auto* row = new QHBoxLayout(this);
    // Room for a product name over two lines above its code.
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(10);
    row->addWidget(m_picture);
    row->addLayout(texts, 1);
    row->addWidget(m_delete);
}

IntegralCodeDataCell::~IntegralCodeDataCell() = default;

QString IntegralCodeDataCell::productName() const {
    return m_name->text();
}

QString IntegralCodeDataCell::barCode() const {
    return m_code->text();
}
