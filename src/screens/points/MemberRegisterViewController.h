#pragma once

#include "frame/BaseViewController.h"
#include "widgets/VellDatePickerView.h"

class FormScrollView;
class QLineEdit;
class QPushButton;
class TapToPickField;

// Registers a new member of the loyalty programme: mobile number, password twice, the baby's
// birthday (from the date picker) and an optional name. A number that is already a member's
// is caught as soon as the clerk leaves the field, with the way to crediting or exchanging
// for that member instead.
class MemberRegisterViewController final : public BaseViewController,
                                           public VellDatePickerViewDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemberRegisterViewController)

public:
    explicit MemberRegisterViewController(QWidget* parent = nullptr);
    ~MemberRegisterViewController() override;

    // A number to start with (the desk's unregistered member); set before the push.
    void setMemberPhone(const QString& phone) { m_memberPhone = phone; }
    QString memberPhone() const { return m_memberPhone; }

    void viewDidLoad() override;

    // User actions.
    void birthdayTapped();
    void memberPhoneDidEndEditing();
    void submitAction();

    // Service calls.
    void checkVipWithMemberPhone(const QString& phone);
    void doRegisterRequestWithMemberPhone(const QString& phone, const QString& password,
                                          const QString& birthday, const QString& name);

    // The date picker's "确定".
    void datePicker(VellDatePickerView* picker, const QString& dateText) override;
    VellDatePickerView* datePickerView() const { return m_datePickerView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void checkVipFinished(const QVariantMap& reply);
    void registerFailed(const QString& message);
    void openMemberPointsScan(const QString& phone);
    void closeKeyboard();

    QString m_memberPhone;
    FormScrollView* m_scrollView;
    QLineEdit* m_memberPhoneField;
    QLineEdit* m_passwordField;
    QLineEdit* m_passwordAgainField;
    TapToPickField* m_birthdayField;
    QLineEdit* m_memberNameField;
    QPushButton* m_submitButton;
    VellDatePickerView* m_datePickerView;
    // The number of the registration in flight: the one the service registered.
    QString m_sentPhone;
};
