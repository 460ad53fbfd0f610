/*
 * Lets the shop owner change the shop's address on a scrolling form. The area field is read-only
 * and is filled only by a province-city-district picker; the detail field is typed. The controller
 * is the picker's delegate and filters both fields' events: a press on the area field opens the
 * picker, and focus on the detail field closes it. Submitting checks both fields and sends the
 * joined address to updateShopadress. On success the session record is refreshed, and the screen
 * leaves when that refresh runs the update block.
 */
#include "screens/account/EditShopAddressViewController.h"

#include "frame/Palette.h"
#include "state/Tools.h"
#include "state/Utility.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/GeoAreaPickerView.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLabelWidth = 72;
} // namespace

EditShopAddressViewController::EditShopAddressViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_areaTextFiled(
          FormKit::textField(QStringLiteral("areaTextFiled"), QStringLiteral("请选择省市区")))
    , m_detailTextFiled(
          FormKit::textField(QStringLiteral("detailTextFiled"), QStringLiteral("街道、门牌号")))
    , m_submitButton(FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("提交")))
    , m_areaPickerView(
          new GeoAreaPickerView(GeoAreaPickerStyle::StateCityAndDistrict, this, this)) {
    setObjectName(QStringLiteral("editShopAddressViewController"));
    setTitle(QStringLiteral("门店地址"));
    m_areaPickerView->setObjectName(QStringLiteral("areaPickerView"));

    QVBoxLayout* form = m_scrollView->formLayout();
    form->addWidget(FormKit::labeledRow(QStringLiteral("所在地区"), m_areaTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("详细地址"), m_detailTextFiled, kLabelWidth));
    form->addSpacing(Metrics::fieldSpacing);
    form->addWidget(m_submitButton);

    // The area comes from the picker only.
    // Never focused by a tap, it gets no keyboard; its text shows as a value, not greyed.
    m_areaTextFiled->setFocusPolicy(Qt::NoFocus);
    m_areaTextFiled->setReadOnly(true);
    m_areaTextFiled->setContextMenuPolicy(Qt::NoContextMenu);
    m_areaTextFiled->setAcceptDrops(false);
    m_areaTextFiled->setCursor(Qt::PointingHandCursor);
    m_areaTextFiled->installEventFilter(this);
    m_detailTextFiled->installEventFilter(this);
    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitAction(); });
}

EditShopAddressViewController::~EditShopAddressViewController() {
    // The picker tells this editor; it goes first.
    delete m_areaPickerView;
}

QString EditShopAddressViewController::composeAddress(const QString& area, const QString& detail) {
    // Joins the two parts with no separator and strips every space, so an area of "A B C" and a
    // detail of "No 5" give "ABCNo5".
    QString address = area + detail;
    return address.remove(QChar(u' '));
}

void EditShopAddressViewController::showPicker() {
    // The keyboard is closed first, so only the picker is up.
    FormKit::closeKeyboard(this);
    m_areaPickerView->showInView(this);
}

void EditShopAddressViewController::pickerArea(GeoAreaPickerView*, const QString& areaString) {
    // Called by the picker with the chosen area; the new text replaces whatever the field held.
    m_areaTextFiled->setText(areaString);
}

void EditShopAddressViewController::submitAction() {
    // While the change or the refresh after it is under way, a further tap does nothing.
    if (serviceCallsInFlight() > 0)
        return;
    // The area field takes no typing: a missing area gets the focus and brings up its picker.
    if (!Utility::isLegalText(m_areaTextFiled->text())) {
        // Focus is set after the picker opens. The field's NoFocus policy only stops a tap from
        // focusing it; it does not stop this call.
        showPicker();
        m_areaTextFiled->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!FormKit::requireLegalText(m_detailTextFiled))
        return;
    // An open picker is closed before sending, since its area is already in the field.
    m_areaPickerView->cancelPicker();
    FormKit::closeKeyboard(this);
    doEditShopAddressWithUserPhone(
        Tools::getUserPhoneFromUserInfo(),
        composeAddress(m_areaTextFiled->text(), m_detailTextFiled->text()));
}

void EditShopAddressViewController::doEditShopAddressWithUserPhone(const QString& userPhone,
                                                                   const QString& address) {
    // Reply 1 is success and reply 0 a refused change; the last handler is the catch-all and shows
    // the system error text.
    callService(
        {.method = QStringLiteral("updateShopadress"),
         .params = {{QStringLiteral("phone"), userPhone}, {QStringLiteral("address"), address}},
         .progressText = QStringLiteral("提交修改..."),
         .submit = true},
        {{QStringLiteral("1"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultSuccess, QStringLiteral("修改成功"));
              // Every screen shows the new address once the record is fresh; the
              // editor leaves then.
              setUpdateBlock([this] { leaveAfter(0); });
              updateUserInfo();
          }},
         {QStringLiteral("0"),
          [this](const QVariantMap&) {
              showHUDResultStatus(ResultError, QStringLiteral("修改失败"));
          }}},
        [this](const QVariantMap&) { showHUDResultStatus(ResultError, kSystemErrorText); });
}

bool EditShopAddressViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_areaTextFiled && event->type() == QEvent::MouseButtonPress) {
        showPicker();
        // The press is consumed, so the read-only field does not handle it as well.
        return true;
    }
    if (watched == m_detailTextFiled && event->type() == QEvent::FocusIn)
        m_areaPickerView->cancelPicker();
    return BaseViewController::eventFilter(watched, event);
}

void EditShopAddressViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(rect());
}
