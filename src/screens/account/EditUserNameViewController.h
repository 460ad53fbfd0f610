#pragma once

#include "frame/BaseViewController.h"

#include <QVariantMap>

class FormScrollView;
class QLineEdit;
class QPushButton;

// Changes the logged-in user's own name. After the service has taken it, the session record
// is refreshed, and the editor closes once that has succeeded.
class EditUserNameViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditUserNameViewController)

public:
    explicit EditUserNameViewController(QWidget* parent = nullptr);
    ~EditUserNameViewController() override;

    // A copy of the session record; the name field starts with its "UserName".
    void setUserInfo(const QVariantMap& userInfo) { m_userInfo = userInfo; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    void viewDidLoad() override;

    void submitAction();
    void doEditUserNameWithPhone(const QString& phone, const QString& userName);
    void doEditUserNameFinished(const QVariantMap& reply);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVariantMap m_userInfo;
    FormScrollView* m_scrollView;
    QLineEdit* m_userNameTextFiled;
    QPushButton* m_submitButton;
};
