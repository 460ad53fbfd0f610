/*
 * Builds and drives the payout-account form. The constructor creates every widget and buildForm
 * lays them out, installs this form as event filter and applies the bank-card look; viewDidLoad
 * then settles add or edit style and, for an edit, fills the fields from the entity. applyKind is
 * where the kind switches titles, placeholders, keyboards, the bank row, the submit button and the
 * note. submitAction validates in a fixed order and calls the addPaycode or editPaycode service,
 * whose reply ends in a HUD message and, on success, a delayed leave. The bank list floats over
 * the rows and is re-placed from filtered geometry events of its slot.
 */
#include "screens/shop/AddPayCodeViewController.h"

#include "frame/Palette.h"
#include "state/AppResources.h"
#include "state/Tools.h"
#include "state/Utility.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PullDownView.h"
#include "widgets/SegmentedControl.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width of each row's title label, so all titles line up in one column.
constexpr int kLabelWidth = 80;

// What the kind selector changes.
struct KindLook {
    QString nameTitle;
    QString namePlaceholder;
    QString accountTitle;
    QString accountPlaceholder;
    // Latin text without auto-capitals or prediction for an Alipay account; digits only for a card
    // number.
    Qt::InputMethodHints accountKeyboard;
};

// Any segment other than AlipaySegment falls through to the bank-card look, so an unexpected index
// gets the bank-card texts.
KindLook kindLook(int segment) {
    if (segment == AddPayCodeViewController::AlipaySegment)
        return {QStringLiteral("姓名"), QStringLiteral("*姓名"), QStringLiteral("支付宝账号"),
                QStringLiteral("*支付宝账号"),
                Qt::ImhLatinOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText};
    return {QStringLiteral("持卡人"), QStringLiteral("*持卡人"), QStringLiteral("银行卡号"),
            QStringLiteral("*银行卡号"), Qt::ImhDigitsOnly};
}

// Finds a row's title among the row widget's children by the field's objectName plus "Title", e.g.
// "userNameTextFiledTitle"; the field must already sit in a row. It yields null when no such label
// exists, and applyKind checks for that.
QLabel* rowTitle(QWidget* field) {
    return field->parentWidget()->findChild<QLabel*>(field->objectName() + QStringLiteral("Title"));
}

} // namespace

const QString AddPayCodeViewController::kBankPlaceholder = QStringLiteral("请选择银行名称");
const QString AddPayCodeViewController::kAlipayNote =
    QStringLiteral("暂不支持在此添加支付宝账号，请添加银行卡。");
// Sent as "type" and compared with an entity's bankType; chosenType falls back to kBankCardType.
const QString AddPayCodeViewController::kBankCardType = QStringLiteral("1");
const QString AddPayCodeViewController::kAlipayType = QStringLiteral("2");

AddPayCodeViewController::AddPayCodeViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_contentScrollView(new FormScrollView(this))
    , m_payCodeTypeSegmented(
          new SegmentedControl({QStringLiteral("银行卡"), QStringLiteral("支付宝")}))
    , m_userNameTextFiled(FormKit::textField(QStringLiteral("userNameTextFiled"), {}))
    , m_idCardTextFiled(
          FormKit::textField(QStringLiteral("idCardTextFiled"), QStringLiteral("*身份证号")))
    , m_accountTextFiled(FormKit::textField(QStringLiteral("accountTextFiled"), {}))
    , m_bankListSlot(new QWidget)
    , m_bankListView(new PullDownView)
    , m_areaTextFiled(
          FormKit::textField(QStringLiteral("areaTextFiled"), QStringLiteral("*请选择省市")))
    , m_submitButton(FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("提交")))
    , m_alipayNoteLabel(new QLabel(kAlipayNote))
    , m_areaPickerView(new GeoAreaPickerView(GeoAreaPickerStyle::StateAndCity, this, this)) {
    setObjectName(QStringLiteral("addPayCodeViewController"));
    m_contentScrollView->setObjectName(QStringLiteral("contentScrollView"));
    m_payCodeTypeSegmented->setObjectName(QStringLiteral("payCodeTypeSegmented"));
    m_bankListView->setObjectName(QStringLiteral("bankListView"));
    m_areaPickerView->setObjectName(QStringLiteral("areaPickerView"));
    // Runs after every member is created, because it lays them out and installs the event filter
    // on them.
    buildForm();
}

// Qt deletes children only in the QObject base destructor, after this class's members and
// overrides are gone, so the picker is deleted here while the form is still whole.
AddPayCodeViewController::~AddPayCodeViewController() {
    // The picker tells this form; it goes first.
    delete m_areaPickerView;
}

// Rows go top to bottom: kind selector, name, identity card, account, bank, area, submit, note.
// Name and account rows get no title here because applyKind sets theirs per kind.
void AddPayCodeViewController::buildForm() {
    QVBoxLayout* form = m_contentScrollView->formLayout();
    form->addWidget(m_payCodeTypeSegmented);
    form->addSpacing(Metrics::fieldSpacing);
    form->addWidget(FormKit::labeledRow(QString(), m_userNameTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("身份证号"), m_idCardTextFiled, kLabelWidth));
    form->addWidget(FormKit::labeledRow(QString(), m_accountTextFiled, kLabelWidth));

    // The bank list's folded place: a field-like box the list covers exactly.
    m_bankListSlot->setObjectName(QStringLiteral("bankListSlot"));
    // The folded list takes the slot's size in placeBankList, so this height makes it look like
    // one field row.
    m_bankListSlot->setFixedHeight(Metrics::fieldHeight);
    m_bankListSlot->setAttribute(Qt::WA_StyledBackground);
    m_bankListSlot->setStyleSheet(
        QStringLiteral("#bankListSlot { background: %1; border: 1px solid %2;"
                       " border-radius: %3px; }")
            .arg(Palette::css(Palette::fieldBackground), Palette::css(Palette::fieldBorder))
            .arg(Metrics::cornerRadius));
    m_bankListSlot->setObjectName(QStringLiteral("bankListSlot"));
    // The row is kept so its geometry events can be filtered: when the row moves, the slot's
    // position in the form changes without the slot itself getting a Move event. applyKind also
    // hides this row to hide the bank choice.
    QWidget* bankRow = FormKit::labeledRow(QStringLiteral("开户银行"), m_bankListSlot, kLabelWidth);
    form->addWidget(bankRow);
    form->addWidget(FormKit::labeledRow(QStringLiteral("所在省市"), m_areaTextFiled, kLabelWidth));
    form->addSpacing(Metrics::fieldSpacing);
    form->addWidget(m_submitButton);
    m_alipayNoteLabel->setObjectName(QStringLiteral("alipayNoteLabel"));
    m_alipayNoteLabel->setWordWrap(true);
    m_alipayNoteLabel->setAlignment(Qt::AlignCenter);
    m_alipayNoteLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                         .arg(Palette::css(Palette::warning))
                                         .arg(Metrics::labelFontPx));
    // Stays hidden until applyKind sees the Alipay kind in add style.
    m_alipayNoteLabel->hide();
    form->addWidget(m_alipayNoteLabel);
    // The stretch keeps the rows packed at the top when the form is taller than its content.
    form->addStretch(1);

    // The list unfolds over the rows below it, so it lives outside the form's layout.
    m_bankListView->setParent(m_contentScrollView->formContent());
    m_bankListView->setListData(AppResources::bankList());
    m_bankListView->setTitle(kBankPlaceholder);
    m_bankListSlot->installEventFilter(this);
    bankRow->installEventFilter(this);
    // Puts the list above its sibling rows so an unfolded list covers them rather than being drawn
    // under them.
    m_bankListView->raise();

    // Never focused, it gets no keyboard; its text shows as a value, not greyed.
    m_areaTextFiled->setFocusPolicy(Qt::NoFocus);
    m_areaTextFiled->setContextMenuPolicy(Qt::NoContextMenu);
    m_areaTextFiled->setAcceptDrops(false);
    m_areaTextFiled->setCursor(Qt::PointingHandCursor);
    // The filter turns a press on this field into opening the area picker.
    m_areaTextFiled->installEventFilter(this);
    m_idCardTextFiled->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    // Filtering the text fields lets a press or focus on them fold the bank list and dismiss the
    // picker.
    for (QLineEdit* field : {m_userNameTextFiled, m_idCardTextFiled, m_accountTextFiled})
        field->installEventFilter(this);
    m_bankListView->installEventFilter(this);
    // Events sent to the fold button do not pass through the list's own filter, so it needs one
    // too; if no such child exists, this is skipped.
    if (auto* foldButton = m_bankListView->findChild<QWidget*>(QStringLiteral("foldButton")))
        foldButton->installEventFilter(this);
    // The bank-card look is the starting state; viewDidLoad may reapply another kind for an edit.
    applyKind(BankCardSegment);

    connect(m_payCodeTypeSegmented, &SegmentedControl::valueChanged, this,
            [this](int segment) { payCodeTypeSegmentedAction(segment); });
    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitAction(); });
}

void AddPayCodeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Edit style needs an entity; otherwise the style is reset to AddStyle, so the later style
    // checks in applyKind, submitAction and chosenType all see add.
    if (m_viewControllerStyle == EditStyle && m_payCodeEntity) {
        setTitle(QStringLiteral("编辑账号"));
        showPayCode(*m_payCodeEntity);
    } else {
        m_viewControllerStyle = AddStyle;
        setTitle(QStringLiteral("添加账号"));
    }
}

// The account field is filled through FormKit::showUneditable, and in edit style submitAction
// reads it back with FormKit::fieldValue. An empty bankName leaves kBankPlaceholder as the list's
// title.
void AddPayCodeViewController::showPayCode(const PayCodeEntity& payCode) {
    m_userNameTextFiled->setText(payCode.userName);
    m_idCardTextFiled->setText(payCode.cardNo);
    FormKit::showUneditable(m_accountTextFiled, payCode.bankCode);
    m_areaTextFiled->setText(payCode.bankAddress);
    if (!payCode.bankName.isEmpty())
        m_bankListView->setTitle(payCode.bankName);
    // The account's number stays, and with it its kind.
    const int segment = payCode.bankType == kAlipayType ? AlipaySegment : BankCardSegment;
    m_payCodeTypeSegmented->setSelectedSegmentIndex(segment);
    // The selector is disabled so an edit cannot change the account's kind; applyKind is then
    // called directly rather than relying on a selector signal.
    m_payCodeTypeSegmented->setEnabled(false);
    applyKind(segment);
}

void AddPayCodeViewController::payCodeTypeSegmentedAction(int segment) {
    applyKind(segment);
}

// Example: AlipaySegment in add style hides the bank row and list, disables submit and shows the
// note; the same segment in edit style keeps submit enabled and the note hidden.
void AddPayCodeViewController::applyKind(int segment) {
    const KindLook look = kindLook(segment);
    m_userNameTextFiled->setPlaceholderText(look.namePlaceholder);
    m_accountTextFiled->setPlaceholderText(look.accountPlaceholder);
    m_accountTextFiled->setInputMethodHints(look.accountKeyboard);
    if (QLabel* title = rowTitle(m_userNameTextFiled))
        title->setText(look.nameTitle);
    if (QLabel* title = rowTitle(m_accountTextFiled))
        title->setText(look.accountTitle);

    const bool bankCard = segment == BankCardSegment;
    // The open list is folded before it is hidden, so it does not reappear at its grown height.
    if (!bankCard && m_bankListView->isOpen())
        m_bankListView->foldButtonAction();
    // Hides the whole labeled row, title included, not just the slot.
    m_bankListSlot->parentWidget()->setVisible(bankCard);
    m_bankListView->setVisible(bankCard);
    // Only bank cards are added here; an Alipay account already on the list can be edited.
    const bool addingAlipay = !bankCard && m_viewControllerStyle == AddStyle;
    m_submitButton->setEnabled(!addingAlipay);
    m_alipayNoteLabel->setVisible(addingAlipay);
}

// After closing the keyboard and picker, checks run in this order: name, kind, identity card,
// bank, area, account; the first failure shows its message and stops the submit.
void AddPayCodeViewController::submitAction() {
    FormKit::closeKeyboard(this);
    m_areaPickerView->cancelPicker();
    if (!FormKit::requireLegalText(m_userNameTextFiled))
        return;
    const bool alipay = m_payCodeTypeSegmented->selectedSegmentIndex() == AlipaySegment;
    // Adding an Alipay account stops here silently; applyKind has already disabled the button for
    // that case.
    if (alipay && m_viewControllerStyle == AddStyle)
        return;
    // An Alipay account needs no identity card, but one that is given must be sound.
    const QString card = m_idCardTextFiled->text();
    // Alipay with an empty card skips the check; Alipay with a non-empty card, and any bank card,
    // even an empty one, goes through validateIdentityCard.
    if (!(alipay && card.isEmpty()) && !Utility::validateIdentityCard(card)) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("请输入正确的身份证号"));
        return;
    }
    // A bank counts as chosen once the list's title differs from the placeholder, whether picked
    // by the user or set from the entity.
    const bool bankChosen = m_bankListView->title() != kBankPlaceholder;
    if (!alipay && !bankChosen) {
        showHUDResultStatus(ResultOutTime, kBankPlaceholder);
        return;
    }
    if (!alipay && !Utility::isLegalText(m_areaTextFiled->text())) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("请选择银行所在省市"));
        return;
    }
    if (!FormKit::requireLegalText(m_accountTextFiled))
        return;

    // An empty bank name is sent while the placeholder is still showing, e.g. for an Alipay
    // account.
    const QString bankName = bankChosen ? m_bankListView->title() : QString();
    // An edit sends the account field's value through FormKit::fieldValue; an add sends the typed
    // text.
    if (m_viewControllerStyle == EditStyle)
        doEditPayCodeWithUserPhone(Tools::getUserPhoneFromUserInfo(), m_userNameTextFiled->text(),
                                   card, FormKit::fieldValue(m_accountTextFiled), chosenType(),
                                   bankName, m_areaTextFiled->text());
    else
        addPayCodeWithUserPhone(Tools::getUserPhoneFromUserInfo(), m_userNameTextFiled->text(),
                                card, m_accountTextFiled->text(), chosenType(), bankName,
                                m_areaTextFiled->text());
}

// Example: an edit whose entity has bankType "2" sends "2"; one with an empty bankType, and every
// add, sends "1".
QString AddPayCodeViewController::chosenType() const {
    // An edit sends the account's own kind back; a new account is a bank card.
    if (m_viewControllerStyle == EditStyle && m_payCodeEntity &&
        !m_payCodeEntity->bankType.isEmpty())
        return m_payCodeEntity->bankType;
    return kBankCardType;
}

// Add and edit share these request keys, so both calls carry the same seven fields.
QVariantMap AddPayCodeViewController::payCodeParams(const QString& userPhone, const QString& name,
                                                    const QString& card, const QString& code,
                                                    const QString& type, const QString& bankName,
                                                    const QString& bankAddress) const {
    return {{QStringLiteral("phone"), userPhone},    {QStringLiteral("name"), name},
            {QStringLiteral("card"), card},          {QStringLiteral("code"), code},
            {QStringLiteral("type"), type},          {QStringLiteral("bank"), bankName},
            {QStringLiteral("address"), bankAddress}};
}

void AddPayCodeViewController::addPayCodeWithUserPhone(const QString& userPhone,
                                                       const QString& name, const QString& card,
                                                       const QString& code, const QString& type,
                                                       const QString& bankName,
                                                       const QString& bankAddress) {
    // The same handler is registered under "1" and "0", so either reply reaches
    // addPayCodeFinished, which tells them apart with replyMsg.
    const auto finished = [this](const QVariantMap& reply) { addPayCodeFinished(reply); };
    callService({.method = QStringLiteral("addPaycode"),
                 .params = payCodeParams(userPhone, name, card, code, type, bankName, bankAddress),
                 .progressText = QStringLiteral("正在添加..."),
                 .submit = true},
                {{QStringLiteral("1"), finished}, {QStringLiteral("0"), finished}});
}

void AddPayCodeViewController::addPayCodeFinished(const QVariantMap& reply) {
    // Only a reply message of "1" counts as success; any other value shows the error HUD and the
    // form stays open for another try.
    if (replyMsg(reply) == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("添加成功"));
        _popToPayCodeListVC();
    } else {
        showHUDResultStatus(ResultError, QStringLiteral("用户不存在"));
    }
}

void AddPayCodeViewController::doEditPayCodeWithUserPhone(const QString& userPhone,
                                                          const QString& name, const QString& card,
                                                          const QString& code, const QString& type,
                                                          const QString& bankName,
                                                          const QString& bankAddress) {
    const auto finished = [this](const QVariantMap& reply) { doEditPaycodeFinished(reply); };
    callService({.method = QStringLiteral("editPaycode"),
                 .params = payCodeParams(userPhone, name, card, code, type, bankName, bankAddress),
                 .progressText = QStringLiteral("提交修改..."),
                 .submit = true},
                {{QStringLiteral("1"), finished}, {QStringLiteral("0"), finished}});
}

void AddPayCodeViewController::doEditPaycodeFinished(const QVariantMap& reply) {
    if (replyMsg(reply) == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("编辑成功"));
        _popToPayCodeListVC();
    } else {
        showHUDResultStatus(ResultError, QStringLiteral("用户不存在"));
    }
}

// Hands a 1500 ms delay and m_finishedBlock to leaveAfter, so the success HUD shows before the
// form goes.
void AddPayCodeViewController::_popToPayCodeListVC() {
    leaveAfter(1500, m_finishedBlock);
}

// The picked string becomes the field's text, which submitAction checks with isLegalText and sends
// as the address.
void AddPayCodeViewController::pickerArea(GeoAreaPickerView*, const QString& areaString) {
    m_areaTextFiled->setText(areaString);
}

void AddPayCodeViewController::areaFieldTouched() {
    FormKit::closeKeyboard(this);
    m_areaPickerView->showInView(this);
}

// Maps the slot's top-left into the content widget, the list's parent, so the list sits on the
// slot wherever layout or scrolling has put it.
void AddPayCodeViewController::placeBankList() {
    const QPoint at = m_bankListSlot->mapTo(m_contentScrollView->formContent(), QPoint(0, 0));
    m_bankListView->move(at);
    // An open list keeps its grown height; the slot gives the title row's.
    m_bankListView->resize(m_bankListSlot->width(), m_bankListView->isOpen()
                                                        ? m_bankListView->height()
                                                        : m_bankListSlot->height());
}

bool AddPayCodeViewController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Move, Resize and Show of the slot or its row all change where the slot sits, so each of them
    // re-places the list.
    if ((watched == m_bankListSlot || watched == m_bankListSlot->parentWidget()) &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show))
        placeBankList();

    // Whatever is touched, the bank list folds first; the area field takes no typing and
    // brings up the picker instead, any other field sends the picker away.
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
        // Counts the list and any of its children, such as the fold button; a watched object that
        // is not a widget casts to null and does not count.
        const bool onBankList = watched == m_bankListView ||
                                m_bankListView->isAncestorOf(qobject_cast<QWidget*>(watched));
        // A touch on the list itself does not fold it, leaving open and fold to the list's own
        // handling.
        if (onBankList) {
            FormKit::closeKeyboard(this);
            m_areaPickerView->cancelPicker();
        } else if (m_bankListView->isOpen()) {
            m_bankListView->foldButtonAction();
        }
        if (watched == m_areaTextFiled && type == QEvent::MouseButtonPress) {
            areaFieldTouched();
            // Returning true swallows the press, so the area field never starts editing and only
            // the picker opens.
            return true;
        }
        if (watched == m_userNameTextFiled || watched == m_idCardTextFiled ||
            watched == m_accountTextFiled)
            m_areaPickerView->cancelPicker();
    }
    // Other events, including presses on the text fields, go on to the base class so those fields
    // still take focus.
    return BaseViewController::eventFilter(watched, event);
}

void AddPayCodeViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The scroll view fills the whole screen; its relayout then moves the slot, whose events
    // re-place the bank list.
    m_contentScrollView->setGeometry(rect());
}
