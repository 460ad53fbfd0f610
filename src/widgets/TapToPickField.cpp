/*
 * A read-only line edit that takes no focus and turns a left press followed by a left release
 * inside its own rect into the tapped signal. The press only sets m_pressed, and the release
 * checks the flag and clears it. A drag that ends outside the field, or a press or release with
 * another button, emits nothing.
 */
#include "widgets/TapToPickField.h"

#include "frame/Palette.h"
#include "widgets/FormKit.h"

#include <QMouseEvent>

TapToPickField::TapToPickField(const QString& objectName, const QString& placeholder,
                               QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(objectName);
    setPlaceholderText(placeholder);
    FormKit::styleField(this);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Read-only here means "picked, not typed": drawn like any other field.
    setStyleSheet(styleSheet() + QStringLiteral("QLineEdit[readOnly=\"true\"] { color: %1; }")
                                     .arg(Palette::css(Palette::text)));
}

TapToPickField::~TapToPickField() = default;

void TapToPickField::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    // Accepting the press stops it from going on to the parent widget.
    event->accept();
}

void TapToPickField::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}
