/*
 * Tests for the form helpers, run inside a shown and activated 375×667 window built on the
 * platform fixture. The tests cover the uneditable text field and the value it reports, the checks
 * that move focus to a failing field, password fields, and a button kept at the right end of a
 * field. They also cover the code field whose button is gated by a countdown, driven by the
 * fixture's scheduler, and the scroll view that shrinks its viewport for the keyboard. The scroll
 * view also clears focus on a touch outside the fields.
 */
#include "widgets/FormKit.h"
#include "support/PlatformFixture.h"
#include "widgets/FormScrollView.h"
#include "widgets/SmsCodeCountdown.h"
#include "widgets/SmsCodeField.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

class FormKitTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The window is shown and made active so that setFocus calls inside it are reported by
        // QApplication::focusWidget().
        window.resize(375, 667);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Parent of most widgets made in a test, so they are deleted with it when the fixture ends.
    QWidget window;
};

TEST_F(FormKitTest, anUneditableFieldShowsTheDecorationAndSendsTheStoredValue) {
    QLineEdit* field = FormKit::textField(QStringLiteral("userPhoneTextFiled"), {}, &window);
    EXPECT_FALSE(FormKit::isUneditable(field));
    field->setText(QStringLiteral("typed"));
    EXPECT_EQ(FormKit::fieldValue(field), "typed");

    // After this call, fieldValue must return the stored number, not the text with the suffix that
    // is displayed.
    FormKit::showUneditable(field, QStringLiteral("13800000002"));
    EXPECT_EQ(field->text(), "13800000002(不可编辑)");
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(FormKit::fieldValue(field), "13800000002") << "never the decorated text";
}

TEST_F(FormKitTest, checksMoveTheFocusToTheFieldThatFails) {
    // Text counts as legal when it is not empty and not only whitespace. A mobile number must be
    // exactly eleven digits with no padding, so the leading-space and ten-digit cases fail.
    const struct {
        const char* text;
        bool legal;
        bool mobile;
    } cases[] = {
        {"", false, false},          {"   ", false, false},         {"a b", true, false},
        {"13912345678", true, true}, {" 13912345678", true, false}, {"1391234567", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* other = FormKit::textField(QStringLiteral("other"), {}, &window);
        QLineEdit* field = FormKit::textField(QStringLiteral("field"), {}, &window);
        field->setText(QString::fromUtf8(c.text));
        other->show();
        field->show();
        // Focus starts on the other field, so focus landing on the checked field can only come
        // from a failed check.
        other->setFocus();
        EXPECT_EQ(FormKit::requireLegalText(field), c.legal);
        EXPECT_EQ(QApplication::focusWidget() == field, !c.legal);
        other->setFocus();
        EXPECT_EQ(FormKit::requireMobileNumber(field), c.mobile);
        EXPECT_EQ(QApplication::focusWidget() == field, !c.mobile);
        // Both fields are deleted each round, so fields from earlier cases do not pile up in the
        // window.
        delete other;
        delete field;
    }
}

TEST_F(FormKitTest, passwordFieldsHideWhatIsTyped) {
    QLineEdit* field = FormKit::passwordField(QStringLiteral("newPasswordTextFiled"), {}, &window);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->height(), 44);
}

TEST_F(FormKitTest, anEmbeddedButtonStaysAtTheRightEndAsTheFieldResizes) {
    QLineEdit* field = FormKit::textField(QStringLiteral("codeTextFiled"), {}, &window);
    QPushButton* button = FormKit::fieldButton(QStringLiteral("addCodeButton"), "确认");
    FormKit::embedButton(field, button, 70);
    field->show();
    EXPECT_EQ(button->parentWidget(), field);
    for (const int width : {345, 200, 600}) {
        SCOPED_TRACE(width);
        field->setGeometry(15, 15, width, 44);
        // The button's right edge stays 4 px inside the field's last pixel. At width 345 that edge
        // is 340, whatever the width.
        EXPECT_EQ(button->geometry().right(), width - 1 - 4);
        EXPECT_EQ(button->width(), 70);
        EXPECT_GE(field->textMargins().right(), 70) << "text never runs under the button";
    }
}

TEST_F(FormKitTest, theCodeFieldAsksForACodeOnlyWhenNoCountdownRuns) {
    auto* field =
        new SmsCodeField(QStringLiteral("checkCodeTextFiled"), "请输入验证码", 120, &window);
    field->setGeometry(15, 15, 345, 44);
    field->show();
    QSignalSpy requested(field, &SmsCodeField::codeRequested);
    QPushButton* button = field->getCodeButton();
    EXPECT_EQ(button->objectName(), "getCodeButton");
    EXPECT_EQ(button->text(), "获取验证码");
    button->click();
    EXPECT_EQ(requested.count(), 1);

    field->countdown().start();
    // One simulated second after a 120 s start, the button shows the 119 seconds left.
    scheduler->advance(1000);
    EXPECT_EQ(button->text(), "119秒");
    button->click();
    EXPECT_EQ(requested.count(), 1) << "a tap during the countdown asks for nothing";
    // The last 119 s run the count to zero, and the button changes back to its resend title and
    // accepts taps again.
    scheduler->advance(119000);
    EXPECT_EQ(button->text(), "重新获取");
    button->click();
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(FormKitTest, theFormScrollViewKeepsTheFocusedFieldAboveTheKeyboard) {
    auto* form = new FormScrollView(&window);
    form->setGeometry(0, 0, 375, 600);
    QList<QLineEdit*> fields;
    for (int i = 0; i < 10; ++i) {
        fields << FormKit::textField(QStringLiteral("field%1").arg(i), {});
        form->addRow(fields.last());
    }
    form->formLayout()->addStretch();
    form->show();
    QApplication::processEvents();
    // Each row is inset 15 px on both sides of the 375 px form, leaving 345.
    EXPECT_EQ(fields.first()->width(), 375 - 2 * 15) << "rows take the form's width";

    fields.last()->setFocus();
    form->setKeyboardHeight(300);
    QApplication::processEvents(); // the form scrolls once its layout has settled
    // A 300 px keyboard over the 600 px form leaves a 300 px viewport.
    EXPECT_EQ(form->viewport()->height(), 300);
    const QPoint top = fields.last()->mapTo(form->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + fields.last()->height(), form->viewport()->height())
        << "the focused field is in view above the keyboard";

    form->setKeyboardHeight(0);
    EXPECT_EQ(form->viewport()->height(), 600);

    // A touch on the form outside the fields closes the keyboard.
    fields.first()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), fields.first());
    const QPointF outside(5, 5);
    // The point (5, 5) in the content lies in the 15 px margin left of the rows, so the press hits
    // no field.
    QMouseEvent press(QEvent::MouseButtonPress, outside, form->formContent()->mapToGlobal(outside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->formContent(), &press);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

} // namespace
