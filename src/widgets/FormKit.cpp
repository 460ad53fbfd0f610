/*
 * Shared builders for form fields, buttons and labelled rows, styled from the palette and metrics.
 * showUneditable() keeps a field's real value in a dynamic property and shows it with a suffix;
 * isUneditable() and fieldValue() read that property, so callers should read values through
 * fieldValue(). The require helpers check a field's text and give it the focus when the text
 * fails. embedButton() leaves button placement to a filter object that the field owns.
 */
#include "widgets/FormKit.h"

#include "frame/Palette.h"
#include "state/Utility.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Name of the dynamic property holding an uneditable field's real value.
const char* const kKeptValue = "formKitKeptValue";

// The readOnly selector gives uneditable fields their own text colour.
QString fieldStyle() {
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: %4px; padding: 0 8px; font-size: %5px; }"
                          "QLineEdit[readOnly=\"true\"] { color: %6; }")
        .arg(Palette::css(Palette::fieldBackground), Palette::css(Palette::text),
             Palette::css(Palette::fieldBorder))
        .arg(Metrics::cornerRadius)
        .arg(Metrics::fieldFontPx)
        .arg(Palette::css(Palette::uneditableText));
}

QString accentButtonStyle(int fontPx) {
    return QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                          "border-radius: %2px; font-size: %3px; padding: 0 4px; }"
                          "QPushButton:pressed { background: %4; }"
                          "QPushButton:disabled { background: %5; }")
        .arg(Palette::css(Palette::accent))
        .arg(Metrics::cornerRadius)
        .arg(fontPx)
        .arg(Palette::css(Palette::accentPressed), Palette::css(Palette::accentDisabled));
}

// Keeps an embedded button at the right end of its field.
class EmbeddedButtonPlacer final : public QObject {
public:
    // Parented to the field, so it goes away with it.
    EmbeddedButtonPlacer(QLineEdit* field, QPushButton* button, int width)
        : QObject(field)
        , m_field(field)
        , m_button(button)
        , m_width(width) {
        field->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show too, since the field's final size may only be known when it appears.
        if (watched == m_field &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

private:
    // Right end, inset 4 px: a 300×44 field with width 60 puts the button at (236, 4, 60, 36); the
    // height never goes below 0.
    void place() {
        const int inset = 4;
        m_button->setGeometry(m_field->width() - m_width - inset, inset, m_width,
                              qMax(0, m_field->height() - 2 * inset));
    }

    QLineEdit* m_field;
    QPushButton* m_button;
    int m_width;
};

} // namespace

namespace FormKit {

void styleField(QLineEdit* field) {
    field->setFixedHeight(Metrics::fieldHeight);
    field->setStyleSheet(fieldStyle());
    // The return key closes the keyboard, as on the phone.
    QObject::connect(field, &QLineEdit::returnPressed, field, &QLineEdit::clearFocus);
}

QLineEdit* textField(const QString& objectName, const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    styleField(field);
    return field;
}

QLineEdit* passwordField(const QString& objectName, const QString& placeholder, QWidget* parent) {
    QLineEdit* field = textField(objectName, placeholder, parent);
    field->setEchoMode(QLineEdit::Password);
    // Hides the text and turns off prediction for the input method.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return field;
}

QPushButton* submitButton(const QString& objectName, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // The button never takes focus, so tapping it leaves the keyboard on the field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(Metrics::fieldHeight);
    button->setStyleSheet(accentButtonStyle(Metrics::buttonFontPx));
    return button;
}

QPushButton* fieldButton(const QString& objectName, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(accentButtonStyle(Metrics::labelFontPx));
    return button;
}

void embedButton(QLineEdit* field, QPushButton* button, int width) {
    button->setParent(field);
    // Keeps the text clear of the button: its width plus the 4 px inset and 2 px of room.
    field->setTextMargins(0, 0, width + 6, 0);
    new EmbeddedButtonPlacer(field, button, width);
    button->show();
}

QWidget* labeledRow(const QString& title, QWidget* field, int labelWidth, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::fieldSpacing);
    auto* label = new QLabel(title, row);
    // The label's name is derived from the field's name, so it can be found from the field.
    label->setObjectName(field->objectName() + QStringLiteral("Title"));
    label->setFixedWidth(labelWidth);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(Palette::css(Palette::secondaryText))
                             .arg(Metrics::labelFontPx));
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return row;
}

void showUneditable(QLineEdit* field, const QString& value) {
    // The real value is kept apart from the text because the shown text carries a suffix.
    field->setProperty(kKeptValue, value);
    field->setText(QStringLiteral("%1(不可编辑)").arg(value));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // The read-only colour of the style sheet follows the property.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

bool isUneditable(const QLineEdit* field) {
    return field->property(kKeptValue).isValid();
}

QString fieldValue(const QLineEdit* field) {
    const QVariant kept = field->property(kKeptValue);
    // Returns the kept value for an uneditable field, so the suffix never reaches callers.
    return kept.isValid() ? kept.toString() : field->text();
}

bool requireLegalText(QLineEdit* field) {
    if (Utility::isLegalText(field->text()))
        return true;
    // On failure the field gets the focus, so the user sees what to correct.
    field->setFocus();
    return false;
}

bool requireMobileNumber(QLineEdit* field) {
    if (Utility::isMobileNumber(field->text()))
        return true;
    field->setFocus();
    return false;
}

// Clears the focus only when it lies in within or is within itself; a null within does nothing.
void closeKeyboard(QWidget* within) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && within && (focused == within || within->isAncestorOf(focused)))
        focused->clearFocus();
}

} // namespace FormKit
