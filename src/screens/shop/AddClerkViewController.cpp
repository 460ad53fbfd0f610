/*
 * One form both adds a clerk and edits one: phone, password, name and an enable switch in a scroll
 * view. viewDidLoad picks the mode: edit only when the style is EditStyle and a clerk entity is
 * set, otherwise add, which also resets the style to AddStyle. In edit mode the phone is shown
 * fixed and the password row hidden; the name is editable only when the clerk is the logged-in
 * user's own account, whose switch is then locked. submitAction checks the visible fields and
 * sends addClerk or updateClerk with the logged-in user's phone as keeperphone; a "1" reply shows
 * success and, 1500 ms later, calls the finished block.
 */
#include "screens/shop/AddClerkViewController.h"

#include "frame/Palette.h"
#include "state/Tools.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/SwitchControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title column width shared by all four labeled rows.
constexpr int kLabelWidth = 72;

// Turns the switch state into the text the service takes for isuse, the same "1" that
// setUpEditMode reads back as on.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

AddClerkViewController::AddClerkViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_bgScrollView(new FormScrollView(this))
    , m_userPhoneTextFiled(
          FormKit::textField(QStringLiteral("userPhoneTextFiled"), QStringLiteral("店员手机号码")))
    , m_userPasswordTextFiled(FormKit::passwordField(QStringLiteral("userPasswordTextFiled"),
                                                     QStringLiteral("店员登录密码")))
    , m_userNameTextFiled(
          FormKit::textField(QStringLiteral("userNameTextFiled"), QStringLiteral("店员姓名")))
    , m_isUseBgView(new QWidget)
    , m_isUserSwitch(new SwitchControl)
    , m_submitButton(
          FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("确定添加"))) {
    setObjectName(QStringLiteral("addClerkViewController"));
    m_bgScrollView->setObjectName(QStringLiteral("bgScrollView"));
    // Only a keyboard hint; the number itself is checked at submit by requireMobileNumber.
    m_userPhoneTextFiled->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    m_isUseBgView->setObjectName(QStringLiteral("isUseBgView"));
    m_isUseBgView->setFixedHeight(Metrics::fieldHeight);
    // A plain QWidget paints its stylesheet background and border only with this attribute set.
    m_isUseBgView->setAttribute(Qt::WA_StyledBackground);
    m_isUseBgView->setStyleSheet(
        QStringLiteral(
            "#isUseBgView { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(Palette::css(Palette::fieldBackground), Palette::css(Palette::fieldBorder))
            .arg(Metrics::cornerRadius));
    m_isUseLabel = new QLabel(QStringLiteral("启用此账号"), m_isUseBgView);
    m_isUseLabel->setObjectName(QStringLiteral("isUseLabel"));
    m_isUseLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; border: none;")
                                    .arg(Palette::css(Palette::text))
                                    .arg(Metrics::fieldFontPx));
    m_isUserSwitch->setObjectName(QStringLiteral("isUserSwitch"));
    // The label takes the spare width, so the switch sits at the right edge at its own size.
    auto* isUseRow = new QHBoxLayout(m_isUseBgView);
    isUseRow->setContentsMargins(8, 0, 8, 0);
    isUseRow->addWidget(m_isUseLabel, 1);
    isUseRow->addWidget(m_isUserSwitch, 0, Qt::AlignVCenter);

    QVBoxLayout* form = m_bgScrollView->formLayout();
    form->setContentsMargins(Metrics::margin, 20, Metrics::margin, Metrics::margin);
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("手机号码"), m_userPhoneTextFiled, kLabelWidth));
    // Kept in a member so edit mode can hide the whole row, title included, not just the field.
    m_passwordRow =
        FormKit::labeledRow(QStringLiteral("登录密码"), m_userPasswordTextFiled, kLabelWidth);
    form->addWidget(m_passwordRow);
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("店员姓名"), m_userNameTextFiled, kLabelWidth));
    form->addWidget(FormKit::labeledRow(QStringLiteral("账号状态"), m_isUseBgView, kLabelWidth));
    form->addSpacing(20);
    form->addWidget(m_submitButton);

    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitAction(); });
}

AddClerkViewController::~AddClerkViewController() = default;

void AddClerkViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Edit mode reads the entity's fields, so EditStyle without an entity falls back to add mode.
    if (m_style == EditStyle && m_clerkEntity)
        setUpEditMode();
    else
        setUpAddMode();
}

void AddClerkViewController::setUpAddMode() {
    // Resetting the style makes submitAction take the add branch even when EditStyle was set
    // without an entity.
    m_style = AddStyle;
    setTitle(QStringLiteral("新增店员"));
    // A new clerk normally starts working at once.
    m_isUserSwitch->setOn(true);
}

void AddClerkViewController::setUpEditMode() {
    setTitle(QStringLiteral("修改店员"));
    m_submitButton->setText(QStringLiteral("确定修改"));
    // The phone identifies the clerk; the edit request sends it from the entity, not from this
    // field.
    FormKit::showUneditable(m_userPhoneTextFiled, m_clerkEntity->userPhone);
    // The password is not changed here; its row leaves no gap.
    m_passwordRow->hide();
    // The switch shows the account's state in both cases; the owner cannot move it.
    m_isUserSwitch->setOn(m_clerkEntity->isUse == QLatin1String("1"));
    // Own account: name editable, switch locked. Any other clerk: name shown uneditable, switch
    // movable, so only the account state can change.
    if (isOwnAccount()) {
        m_userNameTextFiled->setText(m_clerkEntity->userName);
        m_isUserSwitch->setEnabled(false);
        m_isUseLabel->setText(QStringLiteral("店长账号不可停用"));
    } else {
        FormKit::showUneditable(m_userNameTextFiled, m_clerkEntity->userName);
    }
}

bool AddClerkViewController::isOwnAccount() const {
    return m_clerkEntity && m_clerkEntity->userPhone == Tools::getUserPhoneFromUserInfo();
}

void AddClerkViewController::submitAction() {
    // Checks run phone, password, name, and the first failure stops the submit; the keyboard is
    // closed only once all three pass.
    if (m_style == AddStyle) {
        if (!FormKit::requireMobileNumber(m_userPhoneTextFiled) ||
            !FormKit::requireLegalText(m_userPasswordTextFiled) ||
            !FormKit::requireLegalText(m_userNameTextFiled))
            return;
        FormKit::closeKeyboard(this);
        doAddClerkRequestWithUserPhone(m_userPhoneTextFiled->text(),
                                       m_userPasswordTextFiled->text(), m_userNameTextFiled->text(),
                                       m_isUserSwitch->isOn());
        return;
    }
    // Edit mode checks only the name, since the password row is hidden and the phone fixed.
    if (!FormKit::requireLegalText(m_userNameTextFiled))
        return;
    FormKit::closeKeyboard(this);
    // A clerk's name field shows the decorated text; the stored name is what is sent.
    doEditClerkWithUserName(FormKit::fieldValue(m_userNameTextFiled), m_isUserSwitch->isOn());
}

void AddClerkViewController::doAddClerkRequestWithUserPhone(const QString& userPhone,
                                                            const QString& password,
                                                            const QString& userName, bool isUse) {
    // keeperphone is read from the stored user info at the time of each call.
    callService({.method = QStringLiteral("addClerk"),
                 .params = {{QStringLiteral("keeperphone"), Tools::getUserPhoneFromUserInfo()},
                            {QStringLiteral("clerkphone"), userPhone},
                            {QStringLiteral("pwd"), password},
                            {QStringLiteral("name"), userName},
                            {QStringLiteral("isuse"), flag(isUse)}},
                 .progressText = QStringLiteral("正在添加..."),
                 .logLabel = QStringLiteral("添加店员："),
                 .submit = true},
                {{QStringLiteral("1"),
                  [this](const QVariantMap&) { finishAfterSuccess(QStringLiteral("添加成功")); }},
                 {QStringLiteral("0"),
                  [this](const QVariantMap&) {
                      // On "0" or "-1" the screen stays with the form as filled, so the entries
                      // can be corrected and sent again.
                      showHUDResultStatus(ResultError, QStringLiteral("店长不存在"));
                  }},
                 {QStringLiteral("-1"), [this](const QVariantMap&) {
                      showHUDResultStatus(ResultOutTime, QStringLiteral("该店员已存在"));
                  }}});
}

void AddClerkViewController::doEditClerkWithUserName(const QString& userName, bool isUse) {
    // Reached only from edit mode; without an entity there is no clerk phone to send, so it
    // returns quietly.
    if (!m_clerkEntity)
        return;
    callService({.method = QStringLiteral("updateClerk"),
                 .params = {{QStringLiteral("keeperphone"), Tools::getUserPhoneFromUserInfo()},
                            {QStringLiteral("clerkphone"), m_clerkEntity->userPhone},
                            {QStringLiteral("name"), userName},
                            // The form never changes a password; the service ignores this.
                            {QStringLiteral("pwd"), QStringLiteral("379")},
                            {QStringLiteral("isuse"), flag(isUse)}},
                 .progressText = QStringLiteral("正在提交..."),
                 .logLabel = QStringLiteral("修改店员："),
                 .submit = true},
                {{QStringLiteral("1"),
                  [this](const QVariantMap&) { finishAfterSuccess(QStringLiteral("修改成功")); }},
                 {QStringLiteral("0"), [this](const QVariantMap&) {
                      showHUDResultStatus(ResultError, QStringLiteral("店长不存在"));
                  }}});
}

void AddClerkViewController::finishAfterSuccess(const QString& text) {
    showHUDResultStatus(ResultSuccess, text);
    // The 1500 ms wait leaves the success HUD on screen. The block is copied to a local before the
    // call, so it stays callable even if running it releases this screen; an unset block is
    // skipped.
    leaveAfter(1500, [this] {
        if (const auto block = m_finishedBlock)
            block();
    });
}

void AddClerkViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The scroll view covers the whole screen and is resized with it.
    m_bgScrollView->setGeometry(rect());
}
