#pragma once

#include "frame/BaseViewController.h"

class QLabel;
class QPushButton;

// Follows a successful registration: the new member's number, and the ways on from here:
// crediting the member's first points, exchanging, or back to the main screen.
class MemberRegisterCompleteViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemberRegisterCompleteViewController)

public:
    explicit MemberRegisterCompleteViewController(QWidget* parent = nullptr);
    ~MemberRegisterCompleteViewController() override;

    // The registered number; set before the push.
    void setMemberPhone(const QString& phone) { m_memberPhone = phone; }
    QString memberPhone() const { return m_memberPhone; }

    void viewDidLoad() override;

    void goToIntegralAction();
    void goToExchangeAction();
    void backToMainAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_memberPhone;
    QWidget* m_content = nullptr;
};
