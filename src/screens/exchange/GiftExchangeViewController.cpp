/*
 * Runs the member exchange form in two modes chosen by a segmented control. Goods mode looks up a
 * member by phone, fetches the member's points and the exchangeable goods, then pushes the goods
 * list; voucher mode sends the points, phone and an SMS check code to exchange points for a
 * voucher. layoutFields places every field from a single share between 0 (goods) and 1 (voucher);
 * an animation drives that share during a switch and finishModeChange settles it afterwards.
 * Service calls go through callService with handlers keyed by reply code, a missing member leads
 * to offerRegistration, and submitted phones feed the autocompletion list under the phone field.
 */
#include "screens/exchange/GiftExchangeViewController.h"

#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/exchange/MemberIntegralAndGiftViewController.h"
#include "state/Tools.h"
#include "widgets/AutocompletionTableView.h"
#include "widgets/EditingEnd.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/SegmentedControl.h"
#include "widgets/SmsCodeCountdown.h"
#include "widgets/SmsCodeField.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <limits>

namespace {

// The mode control's strip above the form.
constexpr int kModeBarHeight = 51;
// The widest the mode control gets; a wider bar leaves it centred.
constexpr int kModeBarMaxWidth = 345;
constexpr int kCodeButtonWidth = 120;
constexpr int kCodeButtonFontPx = 16;
constexpr int kSubmitGap = 26;
constexpr int kHintHeight = 40;
constexpr int kTitleWidth = 80;

// The ExchangeStyle default that starts the screen in goods mode; any other stored value starts it
// in voucher mode.
const QString kGoodsStyle = QStringLiteral("Kovira");
// The type sent with the goods list request; it also picks the exchangeable-list log label.
const QString kCoveredType = QStringLiteral("1");

QLabel* fieldTitle(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(Palette::css(Palette::secondaryText))
                             .arg(Metrics::labelFontPx));
    return label;
}

// Resizing the fields area places its fields again.
class ResizeWatcher final : public QObject {
public:
    // Parented to the watched widget, so it is deleted along with it.
    ResizeWatcher(QWidget* watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_resized();
        // Returns false so the resize still reaches the watched widget.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

GiftExchangeViewController::GiftExchangeViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("GiftExchangeViewController"));
}

GiftExchangeViewController::~GiftExchangeViewController() = default;

// Reads a leading integer leniently: it skips leading whitespace, takes one optional sign, then
// reads digits up to the first non-digit. For example, "  -12abc" gives -12, "007" gives 7, and
// "abc" or "" gives 0.
qint64 GiftExchangeViewController::integerValueOf(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Saturates instead of overflowing: only whether it is 0 matters to the screen.
    constexpr qint64 most = std::numeric_limits<qint64>::max() / 10 - 1;
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = qMin(most, value * 10 + (text.at(i).unicode() - u'0'));
    return negative ? -value : value;
}

GiftExchangeViewController::Mode GiftExchangeViewController::mode() const {
    // Until buildContent creates the control, this reports GoodsMode.
    return m_giftExchangeTypeSegmentedControl &&
                   m_giftExchangeTypeSegmentedControl->selectedSegmentIndex() == VoucherMode
               ? VoucherMode
               : GoodsMode;
}

AutocompletionTableView* GiftExchangeViewController::autoCompleter() {
    // Created on first use and tied to the phone field; raise puts it above the sibling widgets
    // created before it.
    if (!m_autoCompleter) {
        m_autoCompleter =
            new AutocompletionTableView(m_memberPhoneTextFiled, this,
                                        {{AutocompletionTableView::ACOCaseSensitive, true},
                                         {AutocompletionTableView::ACOUseSourceFont, false}});
        m_autoCompleter->raise();
    }
    return m_autoCompleter;
}

void GiftExchangeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("会员兑换"));
    buildContent();

    // A phone passed in through the route fills the field before the mode is chosen.
    if (!m_memberPhone.isEmpty())
        m_memberPhoneTextFiled->setText(m_memberPhone);

    // The voucher arrangement with the first segment selected; the stored style picks the
    // mode.
    m_giftExchangeTypeSegmentedControl->setSelectedSegmentIndex(GoodsMode);
    // In goods mode, giftExchangeTypeAction starts the slide and schedules the finish;
    // finishModeChange then cancels both at once and places the fields at share 0.
    if (Platform::userDefaults().stringValue(DefaultsKey::ExchangeStyle) == kGoodsStyle) {
        giftExchangeTypeAction(GoodsMode);
        // Not drawn yet: nothing to animate.
        finishModeChange();
    } else {
        // Voucher mode only switches the index and the texts; the fields are placed when the
        // resize watcher or viewWillAppear calls layoutFields with the current share.
        m_giftExchangeTypeSegmentedControl->setSelectedSegmentIndex(VoucherMode);
        showModeTexts(VoucherMode);
    }
}

void GiftExchangeViewController::buildContent() {
    m_modeBar = new QWidget(this);
    QWidget* modeBar = m_modeBar;
    modeBar->setObjectName(QStringLiteral("modeBar"));
    modeBar->setAutoFillBackground(true);
    QPalette palette = modeBar->palette();
    palette.setColor(QPalette::Window, Palette::fieldBackground);
    modeBar->setPalette(palette);
    m_giftExchangeTypeSegmentedControl =
        new SegmentedControl({QStringLiteral("礼品兑换"), QStringLiteral("代金券兑换")}, modeBar);
    m_giftExchangeTypeSegmentedControl->setObjectName(
        QStringLiteral("giftExchangeTypeSegmentedControl"));
    connect(m_giftExchangeTypeSegmentedControl, &SegmentedControl::valueChanged, this,
            &GiftExchangeViewController::giftExchangeTypeAction);
    // Centres the mode control in the bar, capped at kModeBarMaxWidth. On a 600-wide bar with a
    // margin under 127, the control is 345 wide at x = (600 − 345) / 2 = 127; vertically it sits
    // at (51 − SegmentedControl::kHeight) / 2.
    new ResizeWatcher(modeBar, [this, modeBar] {
        const int width = qMin(kModeBarMaxWidth, modeBar->width() - 2 * Metrics::margin);
        m_giftExchangeTypeSegmentedControl->setGeometry(
            (modeBar->width() - width) / 2, (kModeBarHeight - SegmentedControl::kHeight) / 2, width,
            SegmentedControl::kHeight);
    });

    m_scrollView = new FormScrollView(this);
    m_fieldsArea = new QWidget;
    m_fieldsArea->setObjectName(QStringLiteral("fieldsArea"));
    // Tall enough for the voucher arrangement and the suggestions under the phone field.
    m_fieldsArea->setFixedHeight(2 * kRowStep + Metrics::fieldHeight + kSubmitGap +
                                 Metrics::fieldHeight + kHintHeight + Metrics::margin);
    m_scrollView->addRow(m_fieldsArea);

    m_deductionIntegralTextFiled =
        FormKit::textField(QStringLiteral("deductionIntegralTextFiled"),
                           QStringLiteral("请输入兑换积分"), m_fieldsArea);
    m_deductionIntegralTextFiled->setInputMethodHints(Qt::ImhDigitsOnly);
    // The opacity effects let layoutFields fade the points row in and out with the mode share.
    m_deductionOpacity = new QGraphicsOpacityEffect(m_deductionIntegralTextFiled);
    m_deductionOpacity->setOpacity(1.0);
    m_deductionIntegralTextFiled->setGraphicsEffect(m_deductionOpacity);
    m_deductionTitle = fieldTitle(QStringLiteral("兑换积分"), m_fieldsArea);
    m_deductionTitleOpacity = new QGraphicsOpacityEffect(m_deductionTitle);
    m_deductionTitle->setGraphicsEffect(m_deductionTitleOpacity);
    m_memberPhoneTitle = fieldTitle(QStringLiteral("会员手机"), m_fieldsArea);
    m_checkCodeTitle = fieldTitle(QStringLiteral("验证码"), m_fieldsArea);
    m_memberPhoneTextFiled = FormKit::textField(QStringLiteral("memberPhoneTextFiled"),
                                                QStringLiteral("请输入会员手机号"), m_fieldsArea);
    m_memberPhoneTextFiled->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_checkCodeTextFiled =
        new SmsCodeField(QStringLiteral("checkCodeTextFiled"), QStringLiteral("请输入验证码"),
                         kCodeButtonWidth, m_fieldsArea);
    QPushButton* codeButton = m_checkCodeTextFiled->getCodeButton();
    // Appends to the button's existing style so that only the font size changes.
    codeButton->setStyleSheet(
        codeButton->styleSheet() +
        QStringLiteral("QPushButton { font-size: %1px; }").arg(kCodeButtonFontPx));
    m_submitButton = FormKit::submitButton(QStringLiteral("submitButton"),
                                           QStringLiteral("确认兑换"), m_fieldsArea);
    m_hintLabel = new QLabel(m_fieldsArea);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_hintLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(Palette::css(Palette::hintText))
                                   .arg(Metrics::smallFontPx));
    // Each resize of the fields area places the fields again at the current share, so a resize
    // during a slide keeps the in-between positions.
    new ResizeWatcher(m_fieldsArea, [this] { layoutFields(m_voucherShare); });

    m_modeAnimation = new QVariantAnimation(this);
    // The finish is scheduled for the same kModeChangeMs, so the drawn slide and the settled
    // arrangement end together.
    m_modeAnimation->setDuration(kModeChangeMs);
    // Each animation frame feeds its current share straight into layoutFields.
    connect(m_modeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& share) { layoutFields(share.toReal()); });

    // Only user edits drive suggestions; setText, as used for a route phone, does not emit
    // textEdited.
    connect(m_memberPhoneTextFiled, &QLineEdit::textEdited, this,
            [this] { autoCompleter()->textFieldValueChanged(m_memberPhoneTextFiled); });
    whenEditingEnds(m_memberPhoneTextFiled, [this] {
        // A completer that was never created has nothing to be told.
        if (m_autoCompleter)
            m_autoCompleter->textFieldDidEndEditing(m_memberPhoneTextFiled);
    });
    whenEditingEnds(m_deductionIntegralTextFiled, [this] { deductionDidEndEditing(); });
    connect(m_checkCodeTextFiled, &SmsCodeField::codeRequested, this,
            &GiftExchangeViewController::getCheckCodeAction);
    connect(m_submitButton, &QPushButton::clicked, this, &GiftExchangeViewController::submitAction);

    // Placed once here from the current size; later sizes come through resizeEvent.
    modeBar->setGeometry(0, 0, width(), kModeBarHeight);
    m_scrollView->setGeometry(0, kModeBarHeight, width(), qMax(0, height() - kModeBarHeight));
}

void GiftExchangeViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the content, and then there is nothing to
    // place.
    if (!m_scrollView)
        return;
    m_modeBar->setGeometry(0, 0, width(), kModeBarHeight);
    m_scrollView->setGeometry(0, kModeBarHeight, width(), qMax(0, height() - kModeBarHeight));
}

void GiftExchangeViewController::layoutFields(qreal voucherShare) {
    // Remembered so that resizes and viewWillAppear place the fields at the same share.
    m_voucherShare = voucherShare;
    const int width = m_fieldsArea->width();
    // Step is how far the rows below the points row move. At share 0 the phone row sits at y 0 on
    // top of the points row; at 1 it sits one kRowStep lower; at 0.5 it sits kRowStep / 2,
    // rounded.
    const int step = qRound(kRowStep * voucherShare);
    // Titles on the left, fields beside them.
    const int fieldLeft = kTitleWidth + Metrics::fieldSpacing;
    const int fieldWidth = qMax(0, width - fieldLeft);
    m_deductionTitle->setGeometry(0, 0, kTitleWidth, Metrics::fieldHeight);
    m_deductionTitleOpacity->setOpacity(voucherShare);
    m_memberPhoneTitle->setGeometry(0, step, kTitleWidth, Metrics::fieldHeight);
    m_checkCodeTitle->setGeometry(0, kRowStep + step, kTitleWidth, Metrics::fieldHeight);
    // Under the member phone field in goods mode, under the check-code field in voucher mode.
    const int submitTop = Metrics::fieldHeight + kSubmitGap + 2 * step;
    m_deductionIntegralTextFiled->setGeometry(fieldLeft, 0, fieldWidth, Metrics::fieldHeight);
    m_deductionOpacity->setOpacity(voucherShare);
    m_memberPhoneTextFiled->setGeometry(fieldLeft, step, fieldWidth, Metrics::fieldHeight);
    m_checkCodeTextFiled->setGeometry(fieldLeft, kRowStep + step, fieldWidth, Metrics::fieldHeight);
    m_submitButton->setGeometry(0, submitTop, width, Metrics::fieldHeight);
    // The hint sits 12 pixels under the submit button and moves with it.
    m_hintLabel->setGeometry(0, submitTop + Metrics::fieldHeight + 12, width, kHintHeight);
    if (m_autoCompleter) {
        // Keeps the suggestion list aligned horizontally with the phone field, leaves its vertical
        // place and height to the completer, then lets it refresh from the field.
        m_autoCompleter->setGeometry(m_memberPhoneTextFiled->x(), m_autoCompleter->y(),
                                     m_memberPhoneTextFiled->width(), m_autoCompleter->height());
        m_autoCompleter->refreshUIWithTextFiled(m_memberPhoneTextFiled);
        m_autoCompleter->raise();
    }
}

void GiftExchangeViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    // The suggestions are reloaded on every appearance, so phones saved by earlier submits show
    // up; this call also creates the completer on the first appearance.
    autoCompleter()->setSuggestionsDictionary(Tools::getAutoUserPhone());
    layoutFields(m_voucherShare);
}

void GiftExchangeViewController::closeKeyboard() {
    FormKit::closeKeyboard(this);
}

void GiftExchangeViewController::giftExchangeTypeAction(int segment) {
    closeKeyboard();
    // segment is the control's index, compared directly with the Mode values.
    const bool voucher = segment == VoucherMode;
    showModeTexts(Mode(segment));
    if (voucher) {
        // Shown before the slide so that the points row fades in and the code row slides down into
        // view.
        m_deductionIntegralTextFiled->show();
        m_deductionTitle->show();
        m_checkCodeTextFiled->show();
        m_checkCodeTitle->show();
    } else {
        // Gone at once: it would slide under the member phone field.
        m_checkCodeTextFiled->hide();
        m_checkCodeTitle->hide();
    }
    m_modeAnimation->stop();
    // Starting from the current share lets a switch made during a slide reverse from where the
    // fields are, instead of jumping.
    m_modeAnimation->setStartValue(m_voucherShare);
    m_modeAnimation->setEndValue(voucher ? 1.0 : 0.0);
    m_modeAnimation->start();
    // The arrangement the mode ends in is the scheduler's; the slide is only drawn.
    m_modeChange.startOnce(kModeChangeMs, [this] { finishModeChange(); });
}

void GiftExchangeViewController::showModeTexts(Mode mode) {
    const bool voucher = mode == VoucherMode;
    m_submitButton->setText(voucher ? QStringLiteral("确认兑换") : QStringLiteral("查询积分"));
    m_hintLabel->setText(voucher ? QStringLiteral("验证码将以短信发送到会员手机，请向会员索取")
                                 : QStringLiteral("输入会员手机号，查询会员积分及可兑换的礼品"));
}

void GiftExchangeViewController::finishModeChange() {
    // Also called directly from viewDidLoad, so the pending finish and the animation are both
    // stopped first.
    m_modeChange.cancel();
    m_modeAnimation->stop();
    // Reads the mode from the control rather than from the segment that started the change, so the
    // settled arrangement matches what the control finally shows.
    const bool voucher = mode() == VoucherMode;
    m_deductionIntegralTextFiled->setVisible(voucher);
    m_deductionTitle->setVisible(voucher);
    m_checkCodeTextFiled->setVisible(voucher);
    m_checkCodeTitle->setVisible(voucher);
    layoutFields(voucher ? 1.0 : 0.0);
}

void GiftExchangeViewController::deductionDidEndEditing() {
    // Goods mode has no points row to check.
    if (mode() != VoucherMode)
        return;
    const QString text = m_deductionIntegralTextFiled->text();
    // Empty text is left for submit to reject. Only text that reads as zero clears the field, e.g.
    // "0", "00" or "abc"; "-5" reads as -5 and is kept.
    if (text.isEmpty() || integerValueOf(text) != 0)
        return;
    showHUDResultStatus(ResultOutTime, QStringLiteral("请输入大于0的正整数"));
    m_deductionIntegralTextFiled->clear();
}

void GiftExchangeViewController::getCheckCodeAction() {
    // The code request needs both the points and the phone; the keyboard closes only after both
    // checks pass.
    if (!FormKit::requireLegalText(m_deductionIntegralTextFiled) ||
        !FormKit::requireMobileNumber(m_memberPhoneTextFiled))
        return;
    closeKeyboard();
    getCheckCodeWithMemberPhone(m_memberPhoneTextFiled->text(),
                                m_deductionIntegralTextFiled->text());
}

void GiftExchangeViewController::submitAction() {
    FormKit::closeKeyboard(m_memberPhoneTextFiled);
    // Goods mode needs only the phone, which is saved for autocompletion before the lookup starts.
    if (mode() == GoodsMode) {
        if (!FormKit::requireMobileNumber(m_memberPhoneTextFiled))
            return;
        Tools::updateAutoUserPhoneWithUserPhone(m_memberPhoneTextFiled->text());
        getMemberIntegralWithMemberPhone(m_memberPhoneTextFiled->text());
        return;
    }
    if (!FormKit::requireLegalText(m_deductionIntegralTextFiled) ||
        !FormKit::requireMobileNumber(m_memberPhoneTextFiled) ||
        !FormKit::requireLegalText(m_checkCodeTextFiled))
        return;
    // The phone is saved only after all three fields pass their checks.
    Tools::updateAutoUserPhoneWithUserPhone(m_memberPhoneTextFiled->text());
    doVoucherExchangeWithDeduction(m_deductionIntegralTextFiled->text(),
                                   m_memberPhoneTextFiled->text(), m_checkCodeTextFiled->text());
}

void GiftExchangeViewController::pushToMemberRegisterVC() {
    // Opens the registration screen with whatever is currently in the phone field.
    openScreen(Route::MemberRegister{.memberPhone = m_memberPhoneTextFiled->text()});
}

void GiftExchangeViewController::offerRegistration(const QString& title) {
    const QString message = QStringLiteral("会员不存在，是否前往会员注册？");
    const AlertButton cancel{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, {}};
    // The way to registration shows once the app has a registration screen.
    if (!ScreenRegistry::has<Route::MemberRegister>()) {
        showAlert(title, message, {cancel});
        return;
    }
    // The alert can outlive the screen; the guarded pointer makes the register action do nothing
    // if the screen is gone by the time of the tap.
    const QPointer<GiftExchangeViewController> self(this);
    showAlert(title, message,
              {cancel, {QStringLiteral("前往注册"), AlertView::ButtonStyle::Default, [self] {
                            if (self)
                                self->pushToMemberRegisterVC();
                        }}});
}

void GiftExchangeViewController::getMemberIntegralWithMemberPhone(const QString& phone) {
    callService({.method = QStringLiteral("getVipIntegral"),
                 .params = {{QStringLiteral("phone"), phone}},
                 .progressText = QStringLiteral("会员登录..."),
                 .logLabel = QStringLiteral("会员登录:"),
                 .submit = true},
                {{QStringLiteral("0"),
                  [this](const QVariantMap&) {
                      // Reply code 0 is answered with the registration offer.
                      hideHUD();
                      offerRegistration(QStringLiteral("登录失败"));
                  }},
                 {QStringLiteral("1"),
                  [this](const QVariantMap& reply) {
                      hideHUD();
                      // Kept for the goods screen that showExchangeList builds after the second
                      // request.
                      m_memberIntegralInfo = reply;
                      // Uses the field's current text rather than the phone argument, and always
                      // asks for the kCoveredType list.
                      getExchangeGiftDataWithMemberPhone(m_memberPhoneTextFiled->text(),
                                                         kCoveredType);
                  }}},
                [this](const QVariantMap&) { hideHUD(); });
}

void GiftExchangeViewController::getExchangeGiftDataWithMemberPhone(const QString& phone,
                                                                    const QString& type) {
    // Part of the member login's submit: a second tap never opens a second goods list.
    callService({.method = QStringLiteral("getExchangeList"),
                 .params = {{QStringLiteral("phone"), phone}, {QStringLiteral("type"), type}},
                 .progressText = QStringLiteral("获取可兑换列表..."),
                 .logLabel = type == kCoveredType ? QStringLiteral("可兑换列表：")
                                                  : QStringLiteral("不可兑换列表："),
                 .submit = true},
                [this, phone](const QVariantMap& reply) { showExchangeList(phone, reply); });
}

void GiftExchangeViewController::showExchangeList(const QString& phone, const QVariantMap& reply) {
    hideHUD();
    // The goods list receives the phone, the products parsed from this reply and the points reply
    // stored by the member lookup, so it depends on that lookup having finished first.
    auto* goods = new MemberIntegralAndGiftViewController;
    goods->setMemberPhone(phone);
    goods->canExchangeGiftData() = giftProductsOf(reply);
    goods->setMemberIntegralInfo(m_memberIntegralInfo);
    pushScreen(goods);
}

void GiftExchangeViewController::getCheckCodeWithMemberPhone(const QString& phone,
                                                             const QString& idot) {
    // One code request at a time: a double tap never sends the member two codes.
    callService(
        {.method = QStringLiteral("getExcashCode"),
         .params = staffParams({{QStringLiteral("phone"), phone}, {QStringLiteral("idot"), idot}}),
         .progressText = QStringLiteral("正在获取..."),
         .logLabel = QStringLiteral("获取验证码："),
         .submit = true},
        {{QStringLiteral("0"),
          [this](const QVariantMap&) {
              // Code 0 leads to the registration offer; codes 1, -1 and -2 each show their own
              // result.
              hideHUD();
              offerRegistration(QStringLiteral("获取失败"));
          }},
         {QStringLiteral("1"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultSuccess, QStringLiteral("获取成功"));
              // The field's countdown starts only after the service has accepted the request.
              m_checkCodeTextFiled->countdown().start();
          }},
         {QStringLiteral("-1"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultOutTime, QStringLiteral("会员积分不够兑换"));
          }},
         {QStringLiteral("-2"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultOutTime, QStringLiteral("会员积分被冻结,请咨询400客服"));
          }}},
        [this](const QVariantMap&) { showHUDResultStatus(ResultError, kSystemErrorText); });
}

void GiftExchangeViewController::doVoucherExchangeWithDeduction(const QString& deduction,
                                                                const QString& memberPhone,
                                                                const QString& checkCode) {
    // Every reply goes to voucherExchangeFinished, which branches on the reply's msg.
    callService({.method = QStringLiteral("exchangeCash"),
                 .params = staffParams({{QStringLiteral("idot"), deduction},
                                        {QStringLiteral("phone"), memberPhone},
                                        {QStringLiteral("identcode"), checkCode}}),
                 .progressText = QStringLiteral("提交兑换..."),
                 .logLabel = QStringLiteral("代金券兑换:"),
                 .submit = true},
                [this](const QVariantMap& reply) { voucherExchangeFinished(reply); });
}

void GiftExchangeViewController::voucherExchangeFinished(const QVariantMap& reply) {
    hideHUD();
    const QString msg = replyMsg(reply);
    const AlertButton cancel{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, {}};
    // "-1" leads to the registration offer and "1" is success; any other msg shows the reply's
    // MarkWord as the failure text.
    if (msg == QLatin1String("-1")) {
        offerRegistration(QStringLiteral("兑换失败"));
    } else if (msg == QLatin1String("1")) {
        // The success message fills in the reply's ExIdot as the points deducted and Idot as the
        // points left.
        showAlert(QStringLiteral("兑换成功"),
                  QStringLiteral("扣除积分:-%1\n剩余积分:+%2\n请与门店联系并获取兑换产品。")
                      .arg(reply.value(QStringLiteral("ExIdot")).toString(),
                           reply.value(QStringLiteral("Idot")).toString()),
                  {cancel});
    } else {
        showAlert(QStringLiteral("兑换失败"), reply.value(QStringLiteral("MarkWord")).toString(),
                  {cancel});
    }
}
