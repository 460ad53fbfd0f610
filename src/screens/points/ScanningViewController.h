#pragma once

#include "frame/BaseViewController.h"
#include "frame/ScreenRoutes.h"
#include "platform/Scheduler.h"
#include "platform/camera/CameraFrame.h"
#include "platform/camera/CodeRecognizer.h"
#include "screens/points/IntegralCodeDataModel.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Camera;
class CodeReader;
class QLabel;
class QPushButton;
class ScanDimView;
class ScanPreviewView;

// The camera screen through which crediting and exchanging by code start: it reads one QR
// code or bar code, turns the text into a points code and, by style, opens the desk, checks
// and collects the code itself (multi-scan), or hands the raw text to a web page. Manual
// input opens the desk without a code. Without a camera, a picture of a code can be read
// from a file instead.
class ScanningViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanningViewController)

public:
    enum Style {
        PointsScan = Route::Scanner::PointsScan,
        MemberPointsScan = Route::Scanner::MemberPointsScan,
        ExchangeScan = Route::Scanner::ExchangeScan,
        MultiScan = Route::Scanner::MultiScan,
        WebScan = Route::Scanner::WebScan,
    };

    static constexpr int kLineIntervalMs = 5;
    static constexpr int kResumeAfterAcceptMs = 1000;
    static constexpr int kResumeAfterRefusalMs = 1500;

    explicit ScanningViewController(QWidget* parent = nullptr);
    ~ScanningViewController() override;

    // Set by the opener before the screen is shown.
    int style = PointsScan;
    QString memberPhone;
    // Entered-code and checked-code lists; in multi-scan the desk's own lists.
    std::shared_ptr<QStringList> codeArray = std::make_shared<QStringList>();
    std::shared_ptr<IntegralCodeDataList> codeDataArray = std::make_shared<IntegralCodeDataList>();
    // Multi-scan: receives the checked-code list when the clerk presses the done button.
    std::function<void(const IntegralCodeDataList&)> finishedBlock;
    // Web scan: receives the scanned text, unless its receiver is gone by then.
    void setScanningResultDelegate(ScanningResultDelegate* delegate) {
        m_scanningResultDelegate = delegate;
        m_scanningResultReceiver = delegate ? delegate->scanningResultReceiver() : nullptr;
    }
    ScanningResultDelegate* scanningResultDelegate() const {
        return m_scanningResultReceiver ? m_scanningResultDelegate : nullptr;
    }

    // The points code in a scanned text: after the first "b=" of a web address, the whole
    // text otherwise; nullopt for a web address without "b=" or with nothing after it.
    static std::optional<QString> codeFromScannedText(const QString& text);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void rightItemAction(QAbstractButton* button) override;

    // Control actions.
    void barCodeAction();
    void qrCodeAction();
    void manualInputAction();
    void doneAction();
    // Opens the picker for a picture of a code (non-modal).
    void choosePictureAction();
    // Reads a code from a picture file through the same recognition as the camera.
    void readPictureFile(const QString& path);
    // Where the picker opens: the folder of the last picture read, at first the one named by
    // KOVIRA_CODE_PICTURES, else the user's pictures.
    static QString pictureFolder();

    ScanSymbology symbology() const { return m_symbology; }
    bool isCapturing() const { return m_capturing; }
    bool isTorchSwitchOn() const { return m_torchSwitchOn; }
    QRect scanWindow() const { return m_window; }
    // The moving line's offset from the top of the scan window.
    int scanLineOffset() const { return m_lineOffset; }
    CodeReader* codeReader() const { return m_reader; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void checkCameraAccess();
    void layoutScanWindow();
    void updateCountBadge();
    void selectSymbology(ScanSymbology symbology);

    void startCapture();
    void stopCapture();
    void resumeScanning();
    void resumeScanningAfter(int ms);
    void moveScanLine();

    void frameCaptured(const CameraFrame& frame);
    void codeRecognized(const RecognizedCode& code);
    void handleScannedText(const QString& text);
    void multiScanCode(const QString& code);
    void pictureWithoutCode(bool holdsOtherFamily);
    // The desk for this scan style, holding code unless it is empty.
    void openDesk(const QString& code);

    std::shared_ptr<Camera> m_camera;
    CodeReader* m_reader = nullptr;
    ScanningResultDelegate* m_scanningResultDelegate = nullptr;
    QPointer<QObject> m_scanningResultReceiver;
    ScanSymbology m_symbology = ScanSymbology::QrCode;
    bool m_capturing = false;
    bool m_awaitingPicture = false;
    bool m_torchSwitchOn = false;
    QRect m_window;
    int m_lineOffset = 0;
    ScheduledTask m_lineTimer;
    ScheduledTask m_resume;

    ScanPreviewView* m_preview = nullptr;
    ScanDimView* m_dimView = nullptr;
    QLabel* m_frameImage = nullptr;
    QLabel* m_line = nullptr;
    QLabel* m_hintLabel = nullptr;
    QWidget* m_noCameraView = nullptr;
    QLabel* m_noCameraLabel = nullptr;
    QPushButton* m_pictureButton = nullptr;
    QLabel* m_pictureStatusLabel = nullptr;
    QWidget* m_controlBar = nullptr;
    QPushButton* m_barCodeButton = nullptr;
    QPushButton* m_qrCodeButton = nullptr;
    QPushButton* m_manualInputButton = nullptr;
    QWidget* m_doneArea = nullptr;
    QPushButton* m_doneButton = nullptr;
    QLabel* m_countBadge = nullptr;
};
