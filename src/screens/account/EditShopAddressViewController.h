#pragma once

#include "frame/BaseViewController.h"
#include "widgets/GeoAreaPickerDelegate.h"

class FormScrollView;
class GeoAreaPickerView;
class QLineEdit;
class QPushButton;

// The shop owner changes the shop's address: province, city and district from the area
// picker, then the street and number typed in. After the service has taken it, the session
// record is refreshed, and the editor closes once that has succeeded.
class EditShopAddressViewController final : public BaseViewController,
                                            public GeoAreaPickerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditShopAddressViewController)

public:
    explicit EditShopAddressViewController(QWidget* parent = nullptr);
    ~EditShopAddressViewController() override;

    // The address sent: the area immediately followed by the detail, every blank removed.
    static QString composeAddress(const QString& area, const QString& detail);

    void submitAction();
    void doEditShopAddressWithUserPhone(const QString& userPhone, const QString& address);

    // GeoAreaPickerDelegate: "province city district".
    void pickerArea(GeoAreaPickerView* picker, const QString& areaString) override;

    GeoAreaPickerView* areaPickerView() const { return m_areaPickerView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicker();

    FormScrollView* m_scrollView;
    QLineEdit* m_areaTextFiled;
    QLineEdit* m_detailTextFiled;
    QPushButton* m_submitButton;
    GeoAreaPickerView* m_areaPickerView;
};
