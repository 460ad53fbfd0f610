#pragma once

#include "frame/BaseViewController.h"

class FormScrollView;
class QLineEdit;
class QPushButton;

// Changes the logged-in user's password: the current one, then the new one twice. A changed
// password ends the session: the user logs in again with the new one.
class EditPasswordViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditPasswordViewController)

public:
    explicit EditPasswordViewController(QWidget* parent = nullptr);
    ~EditPasswordViewController() override;

    void submitAction();
    void doEditPasswordWithPassword(const QString& password, const QString& newPassword);
    void doEditPasswordFinished(const QVariantMap& reply);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The "again" field was left: it must match the new password when that is filled in.
    void againPasswordDidEndEditing();
    // Ends the session and returns to the main screen, which asks for a login.
    void logOut();

    FormScrollView* m_scrollView;
    QLineEdit* m_oldPasswordTextFiled;
    QLineEdit* m_newPasswordTextFiled;
    QLineEdit* m_againPasswordTextFiled;
    QPushButton* m_submitButton;
    bool m_changed = false;
};
