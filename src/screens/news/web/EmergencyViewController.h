#pragma once

#include "frame/BaseViewController.h"

class QPushButton;

// The emergency channel: the way into the brand's web gateway page, for when the app's own
// functions cannot serve the shop. The page opens with the logged-in user's phone.
class EmergencyViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmergencyViewController)

public:
    explicit EmergencyViewController(QWidget* parent = nullptr);
    ~EmergencyViewController() override;

    void putInAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QPushButton* m_putInButton;
};
