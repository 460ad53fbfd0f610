/*
 * Runs the points desk, where the clerk enters or scans codes and submits them for a member. Each
 * code is checked with the service before its record joins codeDataArray, and a submit sends every
 * listed code with the member's phone, either to credit points or, after an SMS code, to exchange
 * products. codeArray and codeDataArray are shared pointers handed to the scanner screen, so both
 * screens edit the same lists, and reloadTable redraws the table from codeDataArray after each
 * change. viewDidLoad builds the widgets, so it must run before any layout or service call. When a
 * submit gets no answer, recheckAfterUnknownOutcome checks the listed codes again and drops those
 * already used.
 */
#include "screens/points/IntegralViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"
#include "screens/points/IntegralCodeDataCell.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralGuideView.h"
#include "screens/points/ScanResultCheck.h"
#include "state/Tools.h"
#include "state/UIUtils.h"
#include "state/Utility.h"
#include "widgets/AutocompletionTableView.h"
#include "widgets/FormKit.h"
#include "widgets/SmsCodeCountdown.h"
#include "widgets/SmsCodeField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

IntegralViewController::IntegralViewController(QWidget* parent)
    : BaseViewController(parent) {
    setObjectName(QStringLiteral("IntegralViewController"));
    // Asks the base class for a right bar button; viewDidLoad labels it when one exists, and
    // rightItemAction handles its taps.
    setIsRightItem(true);
}

IntegralViewController::~IntegralViewController() = default;

// Builds the procode value from BarCode in list order. For example, records A1 and B2 give
// "A1,B2", and an empty list gives an empty string.
QString IntegralViewController::joinedBarCodes(const IntegralCodeDataList& records) {
    QStringList codes;
    codes.reserve(records.size());
    for (const auto& record : records)
        codes << record->BarCode.toString();
    return codes.join(u',');
}

// The completer is built on the first call and anchored to the member phone field. It is held by a
// QPointer, so a deleted completer is built again on the next call, and layoutContent only
// positions it once it exists.
AutocompletionTableView* IntegralViewController::autoCompleter() {
    if (!m_autoCompleter) {
        m_autoCompleter = new AutocompletionTableView(
            m_memberPhoneField, this, {{AutocompletionTableView::ACOCaseSensitive, 1}});
    }
    return m_autoCompleter;
}

void IntegralViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    buildContent();

    // The title, button text and field visibility follow style only here, so the opener must set
    // style before the screen loads.
    const bool exchange = style == ExchangeMode;
    setTitle(exchange ? QStringLiteral("会员兑换") : QStringLiteral("会员积分"));
    m_submitButton->setText(exchange ? QStringLiteral("确认兑换") : QStringLiteral("确认积分"));
    m_checkCodeField->setVisible(exchange);
    // In exchange mode the opener fixes the phone. The field is read-only and greyed and shows the
    // phone with a suffix, so submit and the SMS request use memberPhone rather than the field's
    // text.
    if (exchange) {
        m_memberPhoneField->setReadOnly(true);
        m_memberPhoneField->setStyleSheet(m_memberPhoneField->styleSheet() +
                                          QStringLiteral("QLineEdit { color: gray; }"));
    }
    if (QPushButton* right = rightBarButton())
        right->setText(QStringLiteral("多次扫码"));

    if (!memberPhone.isEmpty())
        m_memberPhoneField->setText(exchange ? QStringLiteral("%1(不可编辑)").arg(memberPhone)
                                             : memberPhone);
    // The layout is done before a code from the opener is checked, so any row the check adds lands
    // in a table that is already placed.
    layoutContent();
    if (!integralCode.isEmpty())
        getScanResultWithCode(integralCode);
}

void IntegralViewController::buildContent() {
    // Widget resizing is off because layoutContent sizes the content itself, at least 420 high. A
    // short window then scrolls the content instead of squeezing the fields.
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("contentView"));
    m_scrollView->setWidget(m_content);
    m_scrollView->viewport()->setAutoFillBackground(false);
    // The end of a drag of the content closes the keyboard, as a touch outside the fields does.
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::sliderReleased, this,
            &IntegralViewController::closeKeyboard);
    m_content->setAutoFillBackground(false);

    m_memberPhoneField = FormKit::textField(QStringLiteral("memberPhoneTextFiled"),
                                            QStringLiteral("请输入会员手机号"), m_content);
    m_memberPhoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_codeField = FormKit::textField(QStringLiteral("codeTextFiled"),
                                     QStringLiteral("请输入积分码"), m_content);
    m_addCodeButton = FormKit::fieldButton(QStringLiteral("addCodeButton"), QStringLiteral("确认"));
    FormKit::embedButton(m_codeField, m_addCodeButton, 70);
    m_checkCodeField = new SmsCodeField(QStringLiteral("checkCodeTextFiled"),
                                        QStringLiteral("请输入验证码"), 110, m_content);
    m_getCodeButton = m_checkCodeField->getCodeButton();

    m_tableView = new QListWidget(m_content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Rows can't be selected or focused; a cell acts only through its own delete request.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));

    m_submitButton = FormKit::submitButton(QStringLiteral("submitButton"), QString(), m_content);

    connect(m_addCodeButton, &QPushButton::clicked, this, &IntegralViewController::addCodeAction);
    connect(m_checkCodeField, &SmsCodeField::codeRequested, this,
            &IntegralViewController::getCheckCodeAction);
    connect(m_submitButton, &QPushButton::clicked, this, &IntegralViewController::submitAction);

    m_memberPhoneField->installEventFilter(this);
    // textEdited fires only on user typing, so the text viewDidLoad sets never opens suggestions
    // or marks the field as being edited.
    connect(m_memberPhoneField, &QLineEdit::textEdited, this, [this] {
        m_memberPhoneEditing = true;
        autoCompleter()->textFieldValueChanged(m_memberPhoneField);
    });
    // Return ends the edit through a focus change, which the event filter turns into
    // memberPhoneDidEndEditing. If the field has already lost focus while the edit is still open,
    // Return ends it directly. The flag keeps the member lookup from running twice.
    connect(m_memberPhoneField, &QLineEdit::returnPressed, this, [this] {
        if (m_memberPhoneField->hasFocus())
            m_memberPhoneField->clearFocus(); // ends the editing through the focus change
        else if (m_memberPhoneEditing)
            memberPhoneDidEndEditing();
    });
}

void IntegralViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Resizes that arrive before viewDidLoad find no widgets to lay out.
    if (m_scrollView)
        layoutContent();
}

void IntegralViewController::layoutContent() {
    // The scroll area gives up the keyboard's height at its bottom. For example, a 600-high window
    // with a 250-high keyboard leaves a 350-high viewport over 600 of content, so the lower fields
    // can be scrolled into view.
    m_scrollView->setGeometry(0, 0, width(), qMax(0, height() - m_keyboardHeight));
    const int w = width();
    // The content is never less than 420 high; in a 300-high window it stays 420 and scrolls.
    const int h = qMax(height(), 420);
    m_content->resize(w, h);
    const int fieldWidth = w - 2 * Metrics::margin;
    int y = Metrics::margin;
    m_memberPhoneField->setGeometry(Metrics::margin, y, fieldWidth, Metrics::fieldHeight);
    y += Metrics::fieldHeight + Metrics::fieldSpacing;
    m_codeField->setGeometry(Metrics::margin, y, fieldWidth, Metrics::fieldHeight);
    y += Metrics::fieldHeight + Metrics::fieldSpacing;
    // The SMS code row takes space only in exchange mode; in points mode the table starts right
    // under the code field.
    if (style == ExchangeMode) {
        m_checkCodeField->setGeometry(Metrics::margin, y, fieldWidth, Metrics::fieldHeight);
        y += Metrics::fieldHeight + Metrics::fieldSpacing;
    }
    // The submit button is pinned to the content's bottom, and the table fills the gap above it.
    // The table's height is clamped at 0 when the fields leave no room.
    const int submitTop = h - Metrics::margin - Metrics::fieldHeight;
    m_tableView->setGeometry(0, y, w, qMax(0, submitTop - Metrics::fieldSpacing - y));
    m_submitButton->setGeometry(Metrics::margin, submitTop, fieldWidth, Metrics::fieldHeight);
    // Only the completer's x and width follow the phone field; its y and height stay as the
    // completer set them. raise keeps it above the table.
    if (m_autoCompleter) {
        m_autoCompleter->setGeometry(m_memberPhoneField->x(), m_autoCompleter->y(),
                                     m_memberPhoneField->width(), m_autoCompleter->height());
        m_autoCompleter->refreshUIWithTextFiled(m_memberPhoneField);
        m_autoCompleter->raise();
    }
    if (m_guideView)
        m_guideView->relayout();
}

void IntegralViewController::viewWillDisappear() {
    // The flag is cleared before the base call, so a service failure that arrives while another
    // screen is on top does not start a recheck here.
    m_onScreen = false;
    BaseViewController::viewWillDisappear();
}

void IntegralViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    m_onScreen = true;
    // The suggestions are read again on each appearance, so a phone stored by a submit shows up
    // when the clerk comes back.
    autoCompleter()->setSuggestionsDictionary(Tools::getAutoUserPhone());
    // Codes a multi-scan added are in the lists already, also after leaving it with back.
    reloadTable();
    applyGuideRule();
}

void IntegralViewController::applyGuideRule() {
    // The guide shows only in points mode and only while the stored flag is false. A true flag
    // means the clerk chose not to see it again.
    const bool show =
        style == PointsMode && !Platform::userDefaults().boolValue(DefaultsKey::IsShowIntegralTip);
    if (!show) {
        // deleteLater leaves m_guideView pointing at the guide until the guide is deleted. The
        // QPointer then turns null, and a later call builds a new guide.
        if (m_guideView) {
            m_guideView->hide();
            m_guideView->deleteLater();
        }
        return;
    }
    if (!m_guideView) {
        // The guide is built once, with the two fields it outlines. The filter installed on it
        // turns a click into guideTapped.
        m_guideView = new IntegralGuideView({m_memberPhoneField, m_codeField}, this);
        m_guideView->installEventFilter(this);
    }
    m_guideView->relayout();
    m_guideView->show();
    m_guideView->raise();
}

void IntegralViewController::guideTapped() {
    // Both answers close the guide now, but only "不再显示" stores true; after "显示" the guide comes
    // back on the next viewWillAppear. The setting is written even if the controller is gone, and
    // self is checked before the guide is touched.
    const QPointer<IntegralViewController> self(this);
    const auto answer = [self](bool hideForGood) {
        UserDefaults& defaults = Platform::userDefaults();
        defaults.setValue(DefaultsKey::IsShowIntegralTip, hideForGood);
        defaults.synchronize();
        if (self && self->m_guideView) {
            self->m_guideView->hide();
            self->m_guideView->deleteLater();
        }
    };
    showAlert(
        QString(), QStringLiteral("是否不再显示引导页？"),
        {{QStringLiteral("不再显示"), AlertView::ButtonStyle::Cancel, [answer] { answer(true); }},
         {QStringLiteral("显示"), AlertView::ButtonStyle::Default, [answer] { answer(false); }}});
}

bool IntegralViewController::eventFilter(QObject* watched, QEvent* event) {
    // The guide's click is consumed here so that nothing beneath the guide receives it.
    if (watched == m_guideView && event->type() == QEvent::MouseButtonRelease) {
        guideTapped();
        return true;
    }
    if (watched == m_memberPhoneField) {
        if (event->type() == QEvent::FocusIn) {
            // Any focus gain opens an edit; the matching end runs memberPhoneDidEndEditing once.
            m_memberPhoneEditing = true;
        } else if (event->type() == QEvent::FocusOut) {
            // Switching windows does not end the editing; the keyboard stays with the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                m_memberPhoneEditing)
                memberPhoneDidEndEditing();
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void IntegralViewController::mousePressEvent(QMouseEvent* event) {
    // A press on the desk's own background, one that no child takes, closes the keyboard before
    // the base class handles the event.
    closeKeyboard();
    BaseViewController::mousePressEvent(event);
}

void IntegralViewController::closeKeyboard() {
    FormKit::closeKeyboard(this);
}

void IntegralViewController::keyboardWillShow(int height) {
    // Keep the verification-code field above the keyboard.
    if (m_checkCodeField && m_checkCodeField->hasFocus()) {
        m_keyboardHeight = height;
        layoutContent();
    }
}

void IntegralViewController::keyboardWillHide() {
    // Any hide restores the full viewport, whichever field had shrunk it.
    m_keyboardHeight = 0;
    if (m_scrollView)
        layoutContent();
}

void IntegralViewController::memberPhoneDidEndEditing() {
    // The flag is cleared first, so a Return press followed by the focus loss ends the edit only
    // once.
    m_memberPhoneEditing = false;
    if (m_autoCompleter)
        m_autoCompleter->textFieldDidEndEditing(m_memberPhoneField);
    const QString phone = m_memberPhoneField->text();
    // Only a valid mobile number is looked up; any other text ends the edit without a call.
    if (Utility::isMobileNumber(phone))
        checkVipWithMemberPhone(phone);
}

void IntegralViewController::reloadTable() {
    if (!m_tableView)
        return;
    // The rows are rebuilt from scratch, so the table always shows codeDataArray as it is now.
    m_tableView->clear();
    for (const auto& record : *codeDataArray) {
        auto* item = new QListWidgetItem(m_tableView);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, IntegralCodeDataCell::kHeight));
        auto* cell = new IntegralCodeDataCell(*record);
        // The delete handler holds the record weakly and looks up its row at click time, because
        // rows shift after earlier deletes. A record that was already removed or destroyed gives
        // no row, and nothing is deleted.
        const std::weak_ptr<IntegralCodeDataModel> weak = record;
        connect(cell, &IntegralCodeDataCell::deleteRequested, this, [this, weak] {
            const auto target = weak.lock();
            const qsizetype row = codeDataArray->indexOf(target);
            if (target && row >= 0)
                deleteRowAtIndex(int(row));
        });
        m_tableView->setItemWidget(item, cell);
    }
}

void IntegralViewController::deleteRowAtIndex(int row) {
    // A row index out of range is ignored.
    if (row < 0 || row >= codeDataArray->size())
        return;
    const auto record = codeDataArray->takeAt(row);
    // The code also leaves codeArray so that it can be entered again; every entry equal to the
    // record's BarCode is removed.
    codeArray->removeAll(record->BarCode.toString());
    reloadTable();
}

void IntegralViewController::rightItemAction(QAbstractButton*) {
    const QPointer<IntegralViewController> self(this);
    // The scanner gets the same shared lists, so codes it adds are already in codeDataArray when
    // it returns.
    openScreen(Route::Scanner{.style = Route::Scanner::MultiScan,
                              .codeArray = codeArray,
                              .codeDataArray = codeDataArray,
                              .finishedBlock = [self](const IntegralCodeDataList& checked) {
                                  if (!self)
                                      return;
                                  // A list other than this screen's own is copied in; when the
                                  // scanner hands back the shared list itself, the copy is
                                  // skipped. Either way the table is redrawn.
                                  if (&checked != self->codeDataArray.get())
                                      *self->codeDataArray = checked;
                                  self->reloadTable();
                              }});
}

void IntegralViewController::addCodeAction() {
    kLog() << "点击添加积分码";
    closeKeyboard();
    // The text is read before requireLegalText, which gets the field itself.
    const QString code = m_codeField->text();
    if (!FormKit::requireLegalText(m_codeField))
        return;
    // codeArray holds every code entered, so a code checked before, or one whose check is still
    // running, is refused.
    if (codeArray->contains(code)) {
        showHUDResultStatus(ResultError, QStringLiteral("该条积分码已验证过"));
        m_codeField->clear();
        return;
    }
    // The code is recorded before the check, so a second tap during the check counts as a
    // duplicate.
    codeArray->append(code);
    getScanResultWithCode(code);
}

void IntegralViewController::getScanResultWithCode(const QString& code) {
    // The failure callback holds the list by shared_ptr rather than through this, so it can still
    // reach the list after the desk is gone.
    const std::shared_ptr<QStringList> entered = codeArray;
    checkScanResult(
        *this, code,
        [this](std::shared_ptr<IntegralCodeDataModel> record) {
            // Each accepted record is appended, so the list keeps the order in which checks
            // succeeded.
            codeDataArray->append(std::move(record));
            reloadTable();
        },
        {}, [entered, code] { forgetUncheckedCode(*entered, code); });
}

void IntegralViewController::checkVipWithMemberPhone(const QString& phone) {
    callService({.method = QStringLiteral("checkVip"),
                 .params = staffParams({{QStringLiteral("phone"), phone}}),
                 .logLabel = QStringLiteral("验证：")},
                [this](const QVariantMap& reply) { checkVipFinished(reply); });
}

void IntegralViewController::checkVipFinished(const QVariantMap& reply) {
    // Only a "0" reply leads to an alert, worded as an unregistered phone; any other reply shows
    // nothing.
    if (replyMsg(reply) != QLatin1String("0"))
        return;
    const QString title = QStringLiteral("温馨提示");
    const QString message = QStringLiteral("该手机号还未注册为禾悦妈妈会员。");
    const AlertButton keepCrediting{QStringLiteral("继续积分"), AlertView::ButtonStyle::Cancel, {}};
    // The way to registration shows once the app has a registration screen.
    if (!ScreenRegistry::has<Route::MemberRegister>()) {
        showAlert(title, message, {keepCrediting});
        return;
    }
    // The phone is taken when the alert opens, so later edits to the field don't change what the
    // registration screen gets.
    const QString phone = m_memberPhoneField->text();
    const QPointer<IntegralViewController> self(this);
    showAlert(title, message,
              {keepCrediting,
               {QStringLiteral("前往注册"), AlertView::ButtonStyle::Default, [self, phone] {
                    if (self)
                        self->openScreen(Route::MemberRegister{.memberPhone = phone});
                }}});
}

void IntegralViewController::submitAction() {
    closeKeyboard();
    // Exchange mode checks the codes and the SMS code but not the phone field, whose text carries
    // a suffix; the phone comes from memberPhone instead.
    if (style == ExchangeMode) {
        if (codeDataArray->isEmpty()) {
            showHUDResultStatus(ResultOutTime, QStringLiteral("请扫描或添加积分码"));
            return;
        }
        if (!FormKit::requireLegalText(m_checkCodeField))
            return;
        doExchangeRequestWithMemberPhone(memberPhone, m_checkCodeField->text());
        return;
    }
    // Points mode checks the phone before the list, so a bad phone is reported even when the list
    // is also empty.
    if (!FormKit::requireMobileNumber(m_memberPhoneField))
        return;
    const QString phone = m_memberPhoneField->text();
    if (codeDataArray->isEmpty()) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("请扫描或添加积分码"));
        return;
    }
    // The phone joins the suggestions before the request is sent, whatever the outcome.
    Tools::updateAutoUserPhoneWithUserPhone(phone);
    doIntegralRequestWithMemberPhone(phone);
}

void IntegralViewController::doIntegralRequestWithMemberPhone(const QString& phone) {
    // The request is sent as a submit. If it fails with no answer, afterFailure runs the recheck,
    // because the crediting may still have happened.
    callService(
        {.method = QStringLiteral("Integral"),
         .params = staffParams({{QStringLiteral("phone"), phone},
                                {QStringLiteral("procode"), joinedBarCodes(*codeDataArray)}}),
         .progressText = QStringLiteral("正在积分..."),
         .logLabel = QStringLiteral("积分结果："),
         .submit = true,
         .afterFailure = [this] { recheckAfterUnknownOutcome(); }},
        [this](const QVariantMap& reply) { integralFinished(reply); });
}

void IntegralViewController::integralFinished(const QVariantMap& reply) {
    // A reply of "1" means the points were credited: the reply's "Integral" map and the field's
    // phone go to the result screen. Any other value shows MarkWord in an alert and keeps the list
    // as it is.
    hideHUD();
    if (replyMsg(reply) == QLatin1String("1")) {
        auto* result = new IntegralCompleteViewController;
        result->integralResult = reply.value(QStringLiteral("Integral")).toMap();
        result->memberPhone = m_memberPhoneField->text();
        pushScreen(result);
        return;
    }
    showAlert(QStringLiteral("积分失败"), reply.value(QStringLiteral("MarkWord")).toString(),
              {{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, {}}});
}

void IntegralViewController::getCheckCodeAction() {
    // SmsCodeField can refuse the request through canAskForCode, and then nothing is sent.
    if (!m_checkCodeField->canAskForCode())
        return;
    if (codeDataArray->isEmpty()) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("请扫描或添加积分码"));
        return;
    }
    getExproCodeWithMemberPhone(memberPhone);
}

void IntegralViewController::getExproCodeWithMemberPhone(const QString& phone) {
    // The replies "1", "0" and "-1" each get their own message, and the countdown starts only on
    // "1".
    callService(
        {.method = QStringLiteral("getExproCode"),
         .params = staffParams({{QStringLiteral("phone"), phone},
                                {QStringLiteral("procode"), joinedBarCodes(*codeDataArray)}}),
         .progressText = QStringLiteral("获取兑换验证码..."),
         .logLabel = QStringLiteral("兑换验证码：")},
        {{QStringLiteral("1"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultSuccess, QStringLiteral("验证码获取成功"));
              m_checkCodeField->countdown().start();
          }},
         {QStringLiteral("0"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultError, QStringLiteral("会员账号不存在"));
          }},
         {QStringLiteral("-1"), [this](const QVariantMap&) {
              showHUDResultStatus(ResultOutTime, QStringLiteral("会员积分被冻结,请咨询400客服"));
          }}});
}

void IntegralViewController::doExchangeRequestWithMemberPhone(const QString& phone,
                                                              const QString& identCode) {
    callService({.method = QStringLiteral("exchangeProducts"),
                 .params = staffParams({{QStringLiteral("phone"), phone},
                                        {QStringLiteral("procode"), joinedBarCodes(*codeDataArray)},
                                        {QStringLiteral("identcode"), identCode}}),
                 .progressText = QStringLiteral("提交兑换..."),
                 .logLabel = QStringLiteral("兑换结果："),
                 .submit = true,
                 .afterFailure = [this] { recheckAfterUnknownOutcome(); }},
                [this](const QVariantMap& reply) { exchangeFinished(reply); });
}

void IntegralViewController::exchangeFinished(const QVariantMap& reply) {
    hideHUD();
    // This follows the same pattern as integralFinished, with the "Exchange" value handed to the
    // exchange result screen.
    if (replyMsg(reply) == QLatin1String("1")) {
        auto* result = new KoviraGiftExchangeCompleteViewController;
        result->exchangeCompleteDic = reply.value(QStringLiteral("Exchange"));
        pushScreen(result);
        return;
    }
    showAlert(QStringLiteral("兑换失败"), reply.value(QStringLiteral("MarkWord")).toString(),
              {{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, {}}});
}

void IntegralViewController::recheckAfterUnknownOutcome() {
    // There is no recheck when the desk is not on top or has no codes left to check.
    if (!m_onScreen || codeDataArray->isEmpty())
        return;
    const bool exchange = style == ExchangeMode;
    const QString progress = exchange ? QStringLiteral("网络异常，兑换结果未知，正在重新核对…")
                                      : QStringLiteral("网络异常，积分结果未知，正在重新核对…");
    const QPointer<IntegralViewController> self(this);
    // self guards against the desk closing before the recheck ends.
    recheckCodes(*this, *codeDataArray, progress, [self, exchange](const RecheckOutcome& outcome) {
        if (!self)
            return;
        self->hideHUD();
        // Codes used meanwhile were credited or exchanged by the call that got no answer: they
        // leave the list so nobody submits them twice. They stay entered.
        for (const auto& done : outcome.used + outcome.invalid)
            self->codeDataArray->removeAll(done);
        self->reloadTable();

        // Produces one line per record, holding its ProName and BarCode.
        const auto describe = [](const IntegralCodeDataList& records) {
            QStringList lines;
            for (const auto& record : records)
                lines << QStringLiteral("%1 %2").arg(record->ProName.toString(),
                                                     record->BarCode.toString());
            return lines.join(u'\n');
        };
        // Only non-empty groups get a section, each headed with its count, and sections are
        // separated by a blank line. For example, one used code and two open ones give a used
        // section with (1) and an open section with (2).
        QStringList parts;
        if (!outcome.used.isEmpty())
            parts << (exchange ? QStringLiteral("已兑换成功(%1)，请勿重复兑换：\n%2")
                               : QStringLiteral("已积分成功(%1)，请勿重复积分：\n%2"))
                         .arg(outcome.used.size())
                         .arg(describe(outcome.used));
        if (!outcome.open.isEmpty())
            parts << (exchange ? QStringLiteral("未兑换(%1)，仍在列表中，可再次提交：\n%2")
                               : QStringLiteral("未积分(%1)，仍在列表中，可再次提交：\n%2"))
                         .arg(outcome.open.size())
                         .arg(describe(outcome.open));
        if (!outcome.invalid.isEmpty())
            parts << QStringLiteral("无效的积分码(%1)，已移出列表：\n%2")
                         .arg(outcome.invalid.size())
                         .arg(describe(outcome.invalid));
        if (!outcome.unknown.isEmpty())
            parts << QStringLiteral("无法核对(%1)，仍在列表中，请稍后重试：\n%2")
                         .arg(outcome.unknown.size())
                         .arg(describe(outcome.unknown));
        // If every group is empty, the alert body is empty.
        self->showAlert(exchange ? QStringLiteral("兑换结果核对") : QStringLiteral("积分结果核对"),
                        parts.join(QStringLiteral("\n\n")),
                        {{QStringLiteral("知道了"), AlertView::ButtonStyle::Cancel, {}}});
    });
}
