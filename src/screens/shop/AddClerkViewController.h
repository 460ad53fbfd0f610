#pragma once

#include "frame/BaseViewController.h"
#include "state/store/ClerkEntity.h"

#include <functional>
#include <memory>

class FormScrollView;
class QLabel;
class QLineEdit;
class QPushButton;
class SwitchControl;

// The clerk form. In add mode it creates a clerk account of the owner's shop (number,
// password, name, enabled); in edit mode it changes a clerk's enabled state, or the owner's
// own display name. The number, and a clerk's name, show as "(不可编辑)" and their stored
// values are sent. After a success the form runs finishedBlock and closes 1.5 seconds later.
class AddClerkViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddClerkViewController)

public:
    static constexpr int AddStyle = 0;
    static constexpr int EditStyle = 1;

    explicit AddClerkViewController(QWidget* parent = nullptr);
    ~AddClerkViewController() override;

    // Set before the form is shown.
    void setStyle(int style) { m_style = style; }
    int style() const { return m_style; }
    // The account being edited (edit mode).
    void setClerkEntity(std::shared_ptr<ClerkEntity> clerkEntity) {
        m_clerkEntity = std::move(clerkEntity);
    }
    const std::shared_ptr<ClerkEntity>& clerkEntity() const { return m_clerkEntity; }
    // Runs after a success, before the form closes.
    void setFinishedBlock(std::function<void()> block) { m_finishedBlock = std::move(block); }

    void viewDidLoad() override;

    void submitAction();
    void doAddClerkRequestWithUserPhone(const QString& userPhone, const QString& password,
                                        const QString& userName, bool isUse);
    void doEditClerkWithUserName(const QString& userName, bool isUse);

    // The logged-in owner is editing the own account.
    bool isOwnAccount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpAddMode();
    void setUpEditMode();
    void finishAfterSuccess(const QString& text);

    int m_style = AddStyle;
    std::shared_ptr<ClerkEntity> m_clerkEntity;
    std::function<void()> m_finishedBlock;

    FormScrollView* m_bgScrollView;
    QLineEdit* m_userPhoneTextFiled;
    QLineEdit* m_userPasswordTextFiled;
    QLineEdit* m_userNameTextFiled;
    QWidget* m_passwordRow;
    QWidget* m_isUseBgView;
    QLabel* m_isUseLabel = nullptr;
    SwitchControl* m_isUserSwitch;
    QPushButton* m_submitButton;
};
