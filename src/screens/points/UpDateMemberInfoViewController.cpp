/*
 * Builds and runs the profile form for an existing member: a read-only phone row, a birthday field
 * filled only through the date picker, a name field and a submit button, stacked in a scroll view
 * that follows the screen's size. Tapping the birthday field closes the keyboard and shows the
 * picker, and the name field taking focus dismisses the picker, so the two are not up together.
 * The picker's confirm writes its date text into the birthday field. Submitting requires a
 * birthday, reopening the picker when there is none, then sends phone, birthday and name to the
 * updateVipInfo service and shows the reply in the HUD.
 */
#include "screens/points/UpDateMemberInfoViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "state/Utility.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/TapToPickField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width of the title column in every labeled row, so the phone label and both fields start at the
// same x.
constexpr int kTitleWidth = 80;

} // namespace

UpDateMemberInfoViewController::UpDateMemberInfoViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_memberPhoneLabel(new QLabel)
    , m_birthdayField(
          new TapToPickField(QStringLiteral("birthdayTextFiled"), QStringLiteral("请选择宝宝生日")))
    , m_memberNameField(FormKit::textField(QStringLiteral("memberNameTextFiled"),
                                           QStringLiteral("请输入会员姓名")))
    , m_submitButton(FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("提交")))
    , m_datePickerView(new VellDatePickerView(this)) {
    setObjectName(QStringLiteral("UpDateMemberInfoViewController"));
    // Turns on the right bar button, which viewDidLoad gives the home icon and rightItemAction
    // handles.
    setIsRightItem(true);
    // The picker's confirm reaches datePicker below only through this delegate link.
    m_datePickerView->setDelegate(this);
}

UpDateMemberInfoViewController::~UpDateMemberInfoViewController() = default;

void UpDateMemberInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("完善资料"));
    if (QPushButton* home = rightBarButton())
        home->setIcon(UIImage::iconNamed(QStringLiteral("right_item_home"), {24, 24}));

    // Whose profile this is, for the clerk to check with the member.
    m_memberPhoneLabel->setObjectName(QStringLiteral("memberPhoneLabel"));
    // The phone is read once, here; a setMemberPhone call after the view has loaded leaves the
    // label unchanged.
    m_memberPhoneLabel->setText(m_memberPhone);
    m_memberPhoneLabel->setFixedHeight(Metrics::fieldHeight);
    // Lined up with the text inside the fields below.
    m_memberPhoneLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; padding-left: 7px;")
            .arg(Palette::css(Palette::text))
            .arg(Metrics::fieldFontPx));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("会员手机"), m_memberPhoneLabel, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("宝宝生日"), m_birthdayField, kTitleWidth));
    m_scrollView->addRow(
        FormKit::labeledRow(QStringLiteral("会员姓名"), m_memberNameField, kTitleWidth));
    m_scrollView->formLayout()->addSpacing(Metrics::fieldSpacing);
    m_scrollView->addRow(m_submitButton);

    connect(m_birthdayField, &TapToPickField::tapped, this,
            &UpDateMemberInfoViewController::birthdayTapped);
    // The name field's events pass through eventFilter, where only its FocusIn is acted on.
    m_memberNameField->installEventFilter(this);
    connect(m_submitButton, &QPushButton::clicked, this,
            &UpDateMemberInfoViewController::submitAction);
}

bool UpDateMemberInfoViewController::eventFilter(QObject* watched, QEvent* event) {
    // The name field taking the keyboard sends the picker away.
    if (watched == m_memberNameField && event->type() == QEvent::FocusIn)
        m_datePickerView->cancelDatePicker();
    // The event is always passed on, so the name field still takes focus as usual.
    return BaseViewController::eventFilter(watched, event);
}

void UpDateMemberInfoViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The scroll view covers the whole screen and is resized with it.
    m_scrollView->setGeometry(rect());
}

void UpDateMemberInfoViewController::rightItemAction(QAbstractButton*) {
    // Without a navigation controller the home button does nothing.
    if (BaseNavigationController* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void UpDateMemberInfoViewController::birthdayTapped() {
    // The keyboard goes first, so the picker does not open while the name field is still being
    // typed in.
    FormKit::closeKeyboard(this);
    m_datePickerView->showInView(this);
}

void UpDateMemberInfoViewController::datePicker(VellDatePickerView*, const QString& dateText) {
    m_birthdayField->setText(dateText);
}

void UpDateMemberInfoViewController::submitAction() {
    FormKit::closeKeyboard(this);
    // The birthday is the only checked input; the name is sent as typed, even empty. A birthday
    // that fails isLegalText reopens the picker and nothing is sent.
    if (!Utility::isLegalText(m_birthdayField->text())) {
        m_datePickerView->showInView(this);
        return;
    }
    // A picker still open is dismissed before the request goes out.
    m_datePickerView->cancelDatePicker();
    doUpdateRequestWithMemberPhone(m_memberPhone, m_birthdayField->text(),
                                   m_memberNameField->text());
}

// The request is keyed by the phone set for this screen, not by anything typed; status "1" shows a
// success HUD and status "0" an error HUD.
void UpDateMemberInfoViewController::doUpdateRequestWithMemberPhone(const QString& phone,
                                                                    const QString& birthday,
                                                                    const QString& name) {
    // The profile never changes the member's password: "pwd" goes empty.
    callService({.method = QStringLiteral("updateVipInfo"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("birthday"), birthday},
                            {QStringLiteral("pwd"), QStringLiteral("")},
                            {QStringLiteral("name"), name}},
                 .progressText = QStringLiteral("正在提交..."),
                 .logLabel = QStringLiteral("完善资料:"),
                 .submit = true},
                {{QStringLiteral("1"),
                  [this](const QVariantMap&) {
                      showHUDResultStatus(ResultSuccess, QStringLiteral("完善成功"));
                  }},
                 {QStringLiteral("0"), [this](const QVariantMap&) {
                      showHUDResultStatus(ResultError, QStringLiteral("会员不存"));
                  }}});
}
