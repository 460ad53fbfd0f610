#pragma once

#include "frame/BaseViewController.h"

class QPushButton;
class QVBoxLayout;
class SectionStackView;
class SegmentedControl;
class SettingCell;
class SwitchControl;

// The points desk's device-local preferences (the scanner's default code type, the default
// exchange mode), the way to the about page and to the web gateway's emergency channel, and
// the logout. Nothing here calls the service.
class SettingViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingViewController)

public:
    explicit SettingViewController(QWidget* parent = nullptr);
    ~SettingViewController() override;

    void viewWillAppear() override;

    void scanningStyleSwitchAction();
    void exchangeStyleAction();
    void loginOutAction();
    // A tap on a row that opens something: (1, 0) the about page, (2, 0) the emergency
    // channel.
    void didSelectRowAtIndexPath(int section, int row);

    // The stored preference values.
    static const QString kBarCode; // "BarCode"
    static const QString kQrCode;  // "QrCode"
    static const QString kKovira;  // "Kovira"
    static const QString kVoucher; // "Voucher"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the stored preferences in section 0.
    void reloadPreferences();
    void showScanningStyle(bool barCode);
    QVBoxLayout* addSection(int headerHeight);
    void logOut();

    SectionStackView* m_tableView;
    QVBoxLayout* m_sections;
    SettingCell* m_scanningStyleCell = nullptr;
    SwitchControl* m_scanningStyleSwitch = nullptr;
    SettingCell* m_exchangeStyleCell = nullptr;
    SegmentedControl* m_exchangeStyleSegment = nullptr;
    SettingCell* m_aboutCell = nullptr;
    SettingCell* m_emergencyCell = nullptr;
    QPushButton* m_loginOutButton = nullptr;
};
