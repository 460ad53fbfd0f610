#pragma once

#include "state/store/ClerkEntity.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

// A row of the clerk list: the account's name ("(店长)" after the owner's), its phone, and
// the edit button. A tap on the button or anywhere else on the row asks to edit the account.
class MyClerkTableViewCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyClerkTableViewCell)

public:
    static constexpr int kHeight = 63;

    explicit MyClerkTableViewCell(std::shared_ptr<ClerkEntity> clerkEntity,
                                  QWidget* parent = nullptr);
    ~MyClerkTableViewCell() override;

    const std::shared_ptr<ClerkEntity>& clerkEntity() const { return m_clerkEntity; }
    // The edit button's action.
    void clerkEditAction();

    // "王芳(店长)" for the owner, the name alone for a clerk.
    static QString nameText(const ClerkEntity& clerk);

signals:
    void editRequested();

private:
    std::shared_ptr<ClerkEntity> m_clerkEntity;
    QLabel* m_nameLabel;
    QLabel* m_phoneLabel;
    QPushButton* m_editButton;
};
