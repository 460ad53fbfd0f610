#pragma once

#include "frame/BaseViewController.h"
#include "widgets/VellDatePickerView.h"

class FormScrollView;
class QLabel;
class QLineEdit;
class QPushButton;
class TapToPickField;

// Completes an existing member's profile after a crediting: the baby's birthday (from the
// date picker) and the member's name. The screen stays after a success; the clerk leaves
// with back or the home button.
class UpDateMemberInfoViewController final : public BaseViewController,
                                             public VellDatePickerViewDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpDateMemberInfoViewController)

public:
    explicit UpDateMemberInfoViewController(QWidget* parent = nullptr);
    ~UpDateMemberInfoViewController() override;

    // The member whose profile this is; set before the push.
    void setMemberPhone(const QString& phone) { m_memberPhone = phone; }
    QString memberPhone() const { return m_memberPhone; }

    void viewDidLoad() override;
    // Home: back to the main screen.
    void rightItemAction(QAbstractButton* button) override;

    void birthdayTapped();
    void submitAction();
    void doUpdateRequestWithMemberPhone(const QString& phone, const QString& birthday,
                                        const QString& name);

    // The date picker's "确定".
    void datePicker(VellDatePickerView* picker, const QString& dateText) override;
    VellDatePickerView* datePickerView() const { return m_datePickerView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_memberPhone;
    FormScrollView* m_scrollView;
    QLabel* m_memberPhoneLabel;
    TapToPickField* m_birthdayField;
    QLineEdit* m_memberNameField;
    QPushButton* m_submitButton;
    VellDatePickerView* m_datePickerView;
};
