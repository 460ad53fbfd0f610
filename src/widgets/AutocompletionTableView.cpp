/*
 * A list under a line edit that offers the dictionary entries containing the typed text; clicking
 * a row puts it in the field and hides the list. The owner forwards the field's text changes and
 * end of editing to textFieldValueChanged and textFieldDidEndEditing, and the list otherwise only
 * sets the field's text when a row is chosen.
 */
#include "widgets/AutocompletionTableView.h"

#include <QLineEdit>

const QString AutocompletionTableView::ACOCaseSensitive = QStringLiteral("ACOCaseSensitive");
const QString AutocompletionTableView::ACOUseSourceFont = QStringLiteral("ACOUseSourceFont");

// The field must not be null. The list shares the field's parent so the field's geometry is in the
// list's own coordinates, and it falls back to viewController when the field has no parent.
AutocompletionTableView::AutocompletionTableView(QLineEdit* textField, QWidget* viewController,
                                                 const QVariantMap& options)
    : QListWidget(textField->parentWidget() ? textField->parentWidget() : viewController)
    , m_textField(textField)
    , m_options(options) {
    setObjectName(QStringLiteral("autoCompleter"));
    // A font given in the options wins; anything else (absent, or a flag) means the field's.
    const QVariant sourceFont = options.value(ACOUseSourceFont);
    setFont(sourceFont.typeId() == QMetaType::QFont ? sourceFont.value<QFont>()
                                                    : textField->font());
    setStyleSheet(QStringLiteral("QListWidget#autoCompleter { border: 0.5px solid lightgray; "
                                 "border-radius: 3px; background: white; }"));
    // Taking the focus would end the field's editing, which hides the table before the tap
    // on a row arrives.
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textField->setInputMethodHints(textField->inputMethodHints() | Qt::ImhNoPredictiveText |
                                   Qt::ImhNoAutoUppercase);
    connect(this, &QListWidget::itemClicked, this, &AutocompletionTableView::chooseRow);
    // Placed under the field at once and kept hidden until text matches.
    placeUnder(textField);
    hide();
}

AutocompletionTableView::~AutocompletionTableView() = default;

void AutocompletionTableView::setSuggestionsDictionary(const QStringList& suggestions) {
    m_suggestionsDictionary = suggestions;
}

void AutocompletionTableView::placeUnder(QLineEdit* textField) {
    const QRect field = textField->geometry();
    // The list starts one pixel below the field's bottom edge, with the field's width and the
    // fixed kHeight.
    setGeometry(field.left(), field.bottom() + 1, field.width(), kHeight);
}

void AutocompletionTableView::refreshUIWithTextFiled(QLineEdit* textField) {
    const QRect field = textField->geometry();
    // Keeps the list's x and size and only follows the field's bottom edge; placeUnder sets the
    // whole rectangle.
    move(x(), field.bottom() + 1);
}

QStringList AutocompletionTableView::substringIsInDictionary(const QString& text) const {
    // Matching is case-sensitive only when the option converts to the integer 1; an absent option
    // gives case-insensitive matching.
    const Qt::CaseSensitivity sensitivity =
        m_options.value(ACOCaseSensitive).toInt() == 1 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList matches;
    // Any substring counts, not just a prefix: "ana" matches "banana", and matches keep the
    // dictionary's order.
    for (const QString& entry : m_suggestionsDictionary)
        if (entry.contains(text, sensitivity))
            matches << entry;
    return matches;
}

void AutocompletionTableView::textFieldValueChanged(QLineEdit* textField) {
    m_textField = textField;
    const QString text = textField->text();
    if (text.isEmpty()) {
        hideOptionsView();
        return;
    }
    const QStringList matches = substringIsInDictionary(text);
    if (matches.isEmpty()) {
        // The previous list stays in place, unseen.
        hideOptionsView();
        return;
    }
    m_suggestionOptions = matches;
    // clear() deletes the previous items before the new rows are added.
    clear();
    for (const QString& entry : matches) {
        auto* item = new QListWidgetItem(entry, this);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    showOptionsView();
}

void AutocompletionTableView::textFieldDidEndEditing(QLineEdit*) {
    hideOptionsView();
}

void AutocompletionTableView::hideOptionsView() {
    hide();
}

void AutocompletionTableView::showOptionsView() {
    show();
    raise();
}

// Without a field the click only hides the list.
void AutocompletionTableView::chooseRow(QListWidgetItem* item) {
    if (m_textField && item)
        m_textField->setText(item->text());
    hideOptionsView();
}
