/*
 * Drives the member registration form. viewDidLoad puts five labelled rows and the submit button
 * into the scroll view and wires the fields. Leaving the phone field with a valid mobile number
 * sends checkVip, and a "1" reply offers crediting or exchanging for that existing member instead
 * of registering. submitAction checks the fields in form order, opening the date picker if no
 * birthday is chosen, then sends Register: a "1" reply pushes the completion screen, and a "0"
 * reply offers the points scan. Alert button callbacks hold a QPointer, so a tap that comes after
 * the screen is gone does nothing.
 */
#include "screens/points/MemberRegisterViewController.h"

#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "screens/points/MemberRegisterCompleteViewController.h"
#include "state/Tools.h"
#include "state/Utility.h"
#include "widgets/EditingEnd.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/TapToPickField.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One label column width for every row, so the five fields start at the same x.
constexpr int kTitleWidth = 80;

} // namespace

MemberRegisterViewController::MemberRegisterViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_memberPhoneField(FormKit::textField(QStringLiteral("memberPhoneTextFiled"),
                                            QStringLiteral("请输入会员手机号")))
    , m_passwordField(FormKit::passwordField(QStringLiteral("passwordTextFiled"),
                                             QStringLiteral("请设置会员密码")))
    , m_passwordAgainField(FormKit::passwordField(QStringLiteral("passwordAgainTextFiled"),
                                                  QStringLiteral("请再次输入密码")))
    , m_birthdayField(
          new TapToPickField(QStringLiteral("birthdayTextFiled"), QStringLiteral("请选择宝宝生日")))
    , m_memberNameField(
          FormKit::textField(QStringLiteral("memberNameTextFiled"), QStringLiteral("选填")))
    , m_submitButton(
          FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("确认注册")))
    , m_datePickerView(new VellDatePickerView(this)) {
    setObjectName(QStringLiteral("MemberRegisterViewController"));
    // Asks for a keyboard limited to dialable characters, since only a mobile number passes the
    // later checks.
    m_memberPhoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Without the delegate, the picker's confirm would never reach datePicker() and the birthday
    // field would stay empty.
    m_datePickerView->setDelegate(this);
}

MemberRegisterViewController::~MemberRegisterViewController() = default;

void MemberRegisterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("会员注册"));

    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("手机号码"), m_memberPhoneField, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("会员密码"), m_passwordField, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("确认密码"), m_passwordAgainField, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("宝宝生日"), m_birthdayField, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("会员姓名"), m_memberNameField, kTitleWidth));
    // Extra gap between the last field row and the submit button.
    m_scrollView->formLayout()->addSpacing(Metrics::fieldSpacing);
    m_scrollView->addRow(m_submitButton);

    // A number handed in before the push pre-fills the field; an empty one leaves the placeholder
    // showing.
    if (!m_memberPhone.isEmpty())
        m_memberPhoneField->setText(m_memberPhone);

    // The birthday is never typed; a tap on its field opens the picker instead.
    connect(m_birthdayField, &TapToPickField::tapped, this,
            &MemberRegisterViewController::birthdayTapped);
    // A field that takes the keyboard sends the picker away.
    for (QLineEdit* field :
         {m_memberPhoneField, m_passwordField, m_passwordAgainField, m_memberNameField})
        field->installEventFilter(this);
    // The lookup runs once, when editing ends, not on every keystroke, so a half-typed number
    // sends nothing.
    whenEditingEnds(m_memberPhoneField, [this] { memberPhoneDidEndEditing(); });
    connect(m_submitButton, &QPushButton::clicked, this,
            &MemberRegisterViewController::submitAction);
}

bool MemberRegisterViewController::eventFilter(QObject* watched, QEvent* event) {
    // The check against the birthday field keeps the picker open if that field itself gains focus.
    // The event is always passed on, never consumed.
    if (event->type() == QEvent::FocusIn && watched != m_birthdayField)
        m_datePickerView->cancelDatePicker();
    return BaseViewController::eventFilter(watched, event);
}

void MemberRegisterViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The scroll view covers the whole screen again on each resize.
    m_scrollView->setGeometry(rect());
}

void MemberRegisterViewController::closeKeyboard() {
    FormKit::closeKeyboard(this);
}

void MemberRegisterViewController::birthdayTapped() {
    // The keyboard goes away first, so it and the picker are never up together.
    closeKeyboard();
    m_datePickerView->showInView(this);
}

void MemberRegisterViewController::datePicker(VellDatePickerView*, const QString& dateText) {
    // The picker's text goes into the field unchanged, and submitAction sends it as the birthday.
    m_birthdayField->setText(dateText);
}

void MemberRegisterViewController::memberPhoneDidEndEditing() {
    const QString phone = m_memberPhoneField->text();
    // Incomplete or malformed numbers are not looked up at all.
    if (Utility::isMobileNumber(phone))
        checkVipWithMemberPhone(phone);
}

void MemberRegisterViewController::checkVipWithMemberPhone(const QString& phone) {
    callService({.method = QStringLiteral("checkVip"),
                 .params = staffParams({{QStringLiteral("phone"), phone}}),
                 .logLabel = QStringLiteral("验证：")},
                [this](const QVariantMap& reply) { checkVipFinished(reply); });
}

void MemberRegisterViewController::checkVipFinished(const QVariantMap& reply) {
    // Every reply other than "1" ends here silently, and the clerk goes on registering the number.
    if (replyMsg(reply) != QLatin1String("1"))
        return;
    // The number is read from the field when the reply arrives and copied into each button's
    // callback.
    const QString phone = m_memberPhoneField->text();
    const QPointer<MemberRegisterViewController> self(this);
    showAlert(QStringLiteral("温馨提示"),
              QStringLiteral("该手机号已经是禾悦妈妈会员，是否直接前往积分或兑换？"),
              {{QStringLiteral("前往积分"), AlertView::ButtonStyle::Default,
                [self, phone] {
                    if (self)
                        self->openMemberPointsScan(phone);
                }},
               {QStringLiteral("前往兑换"), AlertView::ButtonStyle::Default,
                [self, phone] {
                    if (self)
                        self->openScreen(Route::GiftExchange{.memberPhone = phone});
                }},
               {QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, [self] {
                    // Cancel empties the field and puts the cursor back in it, so the clerk can
                    // type a different number.
                    if (!self)
                        return;
                    self->m_memberPhoneField->clear();
                    self->m_memberPhoneField->setFocus();
                }}});
}

// Both existing-member paths, after checkVip and after a "0" from Register, open the scanner
// through here.
void MemberRegisterViewController::openMemberPointsScan(const QString& phone) {
    openScreen(Route::Scanner{.style = Route::Scanner::MemberPointsScan, .memberPhone = phone});
}

void MemberRegisterViewController::submitAction() {
    // Leaving the phone field by tapping submit ends its editing too (and looks the member
    // up); both calls then run side by side.
    closeKeyboard();
    // The checks stop at the first field that fails, in form order: phone, then password, then its
    // repeat.
    if (!FormKit::requireMobileNumber(m_memberPhoneField) ||
        !FormKit::requireLegalText(m_passwordField) ||
        !FormKit::requireLegalText(m_passwordAgainField))
        return;
    // Both entries are already known to be legal text here; they must also match exactly.
    if (m_passwordField->text() != m_passwordAgainField->text()) {
        showHUDResultStatus(ResultError, QStringLiteral("两次密码输入不一致"));
        return;
    }
    // A missing birthday opens the picker instead of showing an error. The name is optional and is
    // never checked.
    if (!Utility::isLegalText(m_birthdayField->text())) {
        birthdayTapped();
        return;
    }
    // Closes the picker in case it was still open when submit was tapped.
    m_datePickerView->cancelDatePicker();
    const QString phone = m_memberPhoneField->text();
    Tools::updateAutoUserPhoneWithUserPhone(phone);
    // The name goes to the service even when it is empty.
    doRegisterRequestWithMemberPhone(phone, m_passwordField->text(), m_birthdayField->text(),
                                     m_memberNameField->text());
}

void MemberRegisterViewController::doRegisterRequestWithMemberPhone(const QString& phone,
                                                                    const QString& password,
                                                                    const QString& birthday,
                                                                    const QString& name) {
    // Replies are dispatched by their code: "1" and "0" have handlers, and every other code goes
    // to the last callback.
    const bool sent = callService(
        {.method = QStringLiteral("Register"),
         .params = staffParams({{QStringLiteral("phone"), phone},
                                {QStringLiteral("pwd"), password},
                                {QStringLiteral("birthday"), birthday},
                                {QStringLiteral("name"), name}}),
         .progressText = QStringLiteral("提交注册..."),
         .logLabel = QStringLiteral("会员注册："),
         .submit = true},
        {{QStringLiteral("1"),
          [this](const QVariantMap&) {
              hideHUD();
              // The completion screen gets m_sentPhone, the number that was sent, not whatever the
              // field holds now.
              auto* complete = new MemberRegisterCompleteViewController;
              complete->setMemberPhone(m_sentPhone);
              pushScreen(complete);
          }},
         {QStringLiteral("0"),
          [this](const QVariantMap&) {
              hideHUD();
              // The number is copied before the alert, so the button callback does not read the
              // member later.
              const QString phone = m_sentPhone;
              const QPointer<MemberRegisterViewController> self(this);
              showAlert(
                  QStringLiteral("注册失败"),
                  QStringLiteral("该手机号码已经是禾悦妈妈的会员，是否直接前往积分？"),
                  {{QStringLiteral("确认"), AlertView::ButtonStyle::Cancel, {}},
                   {QStringLiteral("前往积分"), AlertView::ButtonStyle::Default, [self, phone] {
                        if (self)
                            self->openMemberPointsScan(phone);
                    }}});
          }}},
        [this](const QVariantMap& reply) {
            // Any other reply shows the service's MarkWord text; registerFailed falls back to a
            // generic text when it is empty.
            registerFailed(reply.value(QStringLiteral("MarkWord")).toString());
        });
    // Recorded only when the request actually went out; if it did not, the handlers keep the
    // previous value.
    if (sent)
        m_sentPhone = phone;
}

void MemberRegisterViewController::registerFailed(const QString& message) {
    hideHUD();
    // An empty message is replaced by a generic system-error text, so the alert never has an empty
    // body.
    showAlert(QStringLiteral("注册失败"),
              message.isEmpty() ? QStringLiteral("系统错误，请联系技术支持。") : message,
              {{QStringLiteral("确认"), AlertView::ButtonStyle::Cancel, {}}});
}
