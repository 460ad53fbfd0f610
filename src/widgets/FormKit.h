#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces every form of the app is made of, so forms look and behave alike: fields,
// buttons, rows with a title, uneditable values, and the checks that move the focus to a
// field instead of showing a message.
namespace FormKit {

// Gives field the kit's look and behaviour: white, 44 points high, 16-point text, the return
// key closing the keyboard.
void styleField(QLineEdit* field);
// A new field styled so.
QLineEdit* textField(const QString& objectName, const QString& placeholder,
                     QWidget* parent = nullptr);
// As textField, with the text hidden as it is typed.
QLineEdit* passwordField(const QString& objectName, const QString& placeholder,
                         QWidget* parent = nullptr);
// A form's main button: accent background, white 17-point title, full width of its row.
QPushButton* submitButton(const QString& objectName, const QString& title,
                          QWidget* parent = nullptr);
// The small accent button that sits inside a field ("获取验证码", "确认").
QPushButton* fieldButton(const QString& objectName, const QString& title,
                         QWidget* parent = nullptr);
// Places button inside field at its right end, width points wide, and keeps it there as the
// field changes size; the text never runs under the button.
void embedButton(QLineEdit* field, QPushButton* button, int width);
// A row of a form: a title on the left, labelWidth points wide, and the field beside it.
QWidget* labeledRow(const QString& title, QWidget* field, int labelWidth = 90,
                    QWidget* parent = nullptr);

// An edit form's field whose value must not change: shows "value(不可编辑)", cannot be
// edited, and keeps value for fieldValue().
void showUneditable(QLineEdit* field, const QString& value);
// What a form sends for field: the kept value of an uneditable field, the text otherwise.
QString fieldValue(const QLineEdit* field);
bool isUneditable(const QLineEdit* field);

// The form checks: false, with the focus moved to the field and no message, when the field
// is blank (empty or only blanks), or not a mobile number.
bool requireLegalText(QLineEdit* field);
bool requireMobileNumber(QLineEdit* field);

// Ends editing in any field inside within (the keyboard closes).
void closeKeyboard(QWidget* within);

} // namespace FormKit
