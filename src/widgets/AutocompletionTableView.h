#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QLineEdit;

// Suggestions under a text field: the recent member phones that contain what was typed.
// The owning screen passes every edit of the field to textFieldValueChanged() and sets the
// collection to search with setSuggestionsDictionary() each time it appears.
class AutocompletionTableView final : public QListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutocompletionTableView)

public:
    static const QString ACOCaseSensitive; // number, 1: case-sensitive matching
    static const QString ACOUseSourceFont; // a QFont for the rows; otherwise the field's font

    static constexpr int kHeight = 100;
    static constexpr int kRowHeight = 33;

    // Placed under textField, with its left edge and width, in the field's parent; hidden at
    // first. viewController is the owning screen.
    AutocompletionTableView(QLineEdit* textField, QWidget* viewController,
                            const QVariantMap& options);
    ~AutocompletionTableView() override;

    // The collection searched, newest first (despite the name, a list).
    void setSuggestionsDictionary(const QStringList& suggestions);
    QStringList suggestionsDictionary() const { return m_suggestionsDictionary; }
    // The entries shown by the latest successful search.
    QStringList suggestionOptions() const { return m_suggestionOptions; }

    void textFieldValueChanged(QLineEdit* textField);
    // Moves the table's top edge to the field's bottom edge after the field moved.
    void refreshUIWithTextFiled(QLineEdit* textField);
    void textFieldDidEndEditing(QLineEdit* textField);
    void hideOptionsView();
    void showOptionsView();

    // Entries of the collection containing text, in the collection's order.
    QStringList substringIsInDictionary(const QString& text) const;

private:
    void chooseRow(QListWidgetItem* item);
    void placeUnder(QLineEdit* textField);

    QPointer<QLineEdit> m_textField;
    QVariantMap m_options;
    QStringList m_suggestionsDictionary;
    QStringList m_suggestionOptions;
};
