/*
 * A line edit with an icon label at its left edge. The label is a child placed over the field's
 * left text margin. Each resize stretches the label to the field's full height, and
 * setTextFiledIcon keeps the pixmap and shows it in that label.
 */
#include "frame/CustomerTextFiled.h"

#include "frame/Palette.h"

#include <QLabel>

namespace {
constexpr int kIconWidth = 15;
constexpr int kIconInset = 10;
} // namespace

CustomerTextFiled::CustomerTextFiled(QWidget* parent)
    : QLineEdit(parent)
    , m_iconView(new QLabel(this)) {
    m_iconView->setObjectName(QStringLiteral("textFiledIcon"));
    m_iconView->setAlignment(Qt::AlignCenter);
    // Clicks pass through the icon to the line edit, so pressing on the icon still focuses the
    // field and places the cursor.
    m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The left margin is the inset plus the icon width plus 6, so 10 + 15 + 6 = 31 points, and the
    // text starts just right of the icon.
    setTextMargins(kIconInset + kIconWidth + 6, 0, 6, 0);
    QFont font = this->font();
    font.setPixelSize(15);
    setFont(font);
    setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid #d9d9d9; "
                       "border-radius: 3px; color: #333333; lineedit-password-character: 8226; }"
                       "QLineEdit:focus { border-color: %1; }")
            .arg(Palette::css(Palette::accent)));
}

CustomerTextFiled::~CustomerTextFiled() = default;

void CustomerTextFiled::setTextFiledIcon(const QPixmap& icon) {
    m_icon = icon;
    m_iconView->setPixmap(icon);
}

void CustomerTextFiled::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The base resize runs first. The icon then covers the field's full height, and its centre
    // alignment places the pixmap vertically in the middle.
    m_iconView->setGeometry(kIconInset, 0, kIconWidth, height());
}
