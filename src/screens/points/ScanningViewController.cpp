/*
 * Runs the camera scan screen in its styles: points, member points, exchange, multi-scan and web.
 * Camera frames pass through frameCaptured to the preview and the CodeReader. A recognized code,
 * or one read from a chosen picture, stops capture and goes to handleScannedText, which opens the
 * points desk, checks the code for the multi-scan list, or hands the text to a web delegate.
 * Capture starts in viewWillAppear and stops in viewWillDisappear. A file-wide set tracks the
 * scanners that are capturing, so the shared camera stops only when the last of them stops.
 * selectSymbology styles buttons that buildControls creates, so viewDidLoad calls them in that
 * order.
 */
#include "screens/points/ScanningViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CodeReader.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/ScanPreviewView.h"
#include "screens/points/ScanResultCheck.h"
#include "state/Tools.h"
#include "state/UIUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>

namespace {

// The folder of the last picture of a code read from a file.
const QString kPictureFolderKey = QStringLiteral("PictureFolder");
// Scan window in pixels: 240 wide, 240 tall for QR codes and 120 for barcodes, centred
// horizontally with its middle 220 from the top. On a 360-wide screen a barcode window starts at x
// 60, y 160.
constexpr int kWindowWidth = 240;
constexpr int kQrWindowHeight = 240;
constexpr int kBarWindowHeight = 120;
constexpr int kWindowCentreY = 220;
constexpr int kWindowCornerRadius = 6;
// The bottom bar's height; the no-camera area and the done area are laid out above it.
constexpr int kControlBarHeight = 70;

// Scanners that want camera frames right now. Several scanners can sit on one stack (the
// points scan under the desk under a multi-scan); the one camera runs while any of them
// captures, whatever order their appear and disappear calls come in.
QSet<const ScanningViewController*>& capturingScanners() {
    // A function-local static, shared by every scanner instance in the process.
    static QSet<const ScanningViewController*> scanners;
    return scanners;
}

// The selected symbology's button text is in the accent colour; the other is white.
QString buttonStyle(bool selected) {
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                          "font-size: 15px; }")
        .arg(selected ? Palette::css(Palette::accent) : QStringLiteral("white"));
}

} // namespace

ScanningViewController::ScanningViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_camera(Camera::current())
    , m_reader(new CodeReader(this)) {
    setObjectName(QStringLiteral("ScanningViewController"));
    setIsRightItem(true);
    // Every scanner receives every frame; frameCaptured drops frames unless this scanner is
    // capturing.
    connect(m_camera.get(), &Camera::frameArrived, this, &ScanningViewController::frameCaptured);
    connect(m_reader, &CodeReader::codeRecognized, this, &ScanningViewController::codeRecognized);
    connect(m_reader, &CodeReader::pictureWithoutCode, this, [this](bool holdsOtherFamily) {
        // Only a picture this screen asked to read is reported. The flag is cleared first, so a
        // second signal for the same picture is ignored.
        if (!m_awaitingPicture)
            return;
        m_awaitingPicture = false;
        pictureWithoutCode(holdsOtherFamily);
    });
}

ScanningViewController::~ScanningViewController() {
    // remove() is true only if this scanner was still capturing, so a scanner that already stopped
    // does not stop the camera for others.
    if (capturingScanners().remove(this) && capturingScanners().isEmpty())
        m_camera->stop();
}

std::optional<QString> ScanningViewController::codeFromScannedText(const QString& text) {
    // Any text not starting with "http" is the code itself, unchanged.
    if (!text.startsWith(QLatin1String("http")))
        return text;
    const qsizetype marker = text.indexOf(QLatin1String("b="));
    if (marker < 0)
        return std::nullopt;
    // A link ending in "b=" carries no code; an empty code would only be refused later.
    const QString code = text.mid(marker + 2);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

void ScanningViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    checkCameraAccess();
    buildControls();
    // The saved scanning style picks the symbology; any value other than "BarCode", including
    // none, selects QR.
    if (Platform::userDefaults().stringValue(DefaultsKey::ScanningStyle) ==
        QLatin1String("BarCode"))
        barCodeAction();
    else
        qrCodeAction();
}

void ScanningViewController::checkCameraAccess() {
    UserDefaults& defaults = Platform::userDefaults();
    // Only the first opening ever is recorded here; every later opening checks the permission.
    if (!defaults.boolValue(DefaultsKey::firstStart)) {
        // The first opening ever asks nothing: the system asks for the camera by itself.
        defaults.setValue(DefaultsKey::firstStart, true);
        defaults.synchronize();
        kLog() << "第一次启动";
        return;
    }
    if (m_camera->authorizationStatus() == Camera::Authorization::Authorized) {
        kLog() << "允许";
        return;
    }
    kLog() << "不允许";
    // When the app is not authorized, the alert's button opens the system settings, if the screen
    // still exists.
    const QPointer<ScanningViewController> self(this);
    showAlert(QStringLiteral("温馨提示"),
              QStringLiteral("请前往“设置-隐私-相机”里允许禾悦妈妈使用相机。"),
              {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [self] {
                    if (self)
                        self->m_camera->openSystemSettings();
                }}});
}

void ScanningViewController::buildControls() {
    // Exchange and multi-scan have their own titles; every other style uses the points-scan title.
    switch (style) {
    case ExchangeScan:
        setTitle(QStringLiteral("兑换扫码"));
        break;
    case MultiScan:
        setTitle(QStringLiteral("多次扫码"));
        break;
    default:
        setTitle(QStringLiteral("积分扫码"));
        break;
    }

    // The right bar button is the torch switch; its taps go to rightItemAction.
    if (QPushButton* torch = rightBarButton()) {
        torch->setIcon(UIImage::iconNamed(QStringLiteral("flashlight_n"), {24, 24}));
        torch->setToolTip(QStringLiteral("闪光灯"));
    }

    // Created first so they lie under everything else; the later widgets are raised explicitly in
    // layoutScanWindow.
    m_preview = new ScanPreviewView(this);
    m_dimView = new ScanDimView(this);

    m_frameImage = new QLabel(this);
    m_frameImage->setObjectName(QStringLiteral("scanFrameImage"));
    m_frameImage->setScaledContents(true);
    // Taps pass through the frame image and the moving line to the widgets below.
    m_frameImage->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("scanLine"));
    m_line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::css(Palette::accent)));
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_hintLabel = new QLabel(QStringLiteral("若无法扫描请点击手动输入"), this);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));

    // Without a usable camera the screen says so and offers a picture of the code instead.
    m_noCameraView = new QWidget(this);
    m_noCameraView->setObjectName(QStringLiteral("noCameraView"));
    m_noCameraLabel = new QLabel(m_noCameraView);
    m_noCameraLabel->setObjectName(QStringLiteral("noCameraLabel"));
    m_noCameraLabel->setAlignment(Qt::AlignCenter);
    m_noCameraLabel->setWordWrap(true);
    m_noCameraLabel->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    auto* pictureButton = new QPushButton(QStringLiteral("从图片读取"), m_noCameraView);
    m_pictureButton = pictureButton;
    pictureButton->setObjectName(QStringLiteral("pictureButton"));
    pictureButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; "
                                                "border-radius: 3px; font-size: 15px; }")
                                     .arg(Palette::css(Palette::accent)));
    connect(pictureButton, &QPushButton::clicked, this,
            &ScanningViewController::choosePictureAction);
    // An undetermined permission counts as usable, so the no-camera panel appears only when the
    // camera is missing, denied or restricted.
    const bool cameraUsable = m_camera->isAvailable() &&
                              m_camera->authorizationStatus() != Camera::Authorization::Denied &&
                              m_camera->authorizationStatus() != Camera::Authorization::Restricted;
    // Two lines, each whole, so that no window width leaves a lone character on a line.
    m_noCameraLabel->setText(m_camera->isAvailable()
                                 ? QStringLiteral("未获得相机权限，无法扫描。\n可从图片读取条码，"
                                                  "或点击手动输入。")
                                 : QStringLiteral("未检测到摄像头，无法扫描。\n可从图片读取条码，"
                                                  "或点击手动输入。"));
    // What became of the last picture, under its button: a popup would cover the hint.
    m_pictureStatusLabel = new QLabel(m_noCameraView);
    m_pictureStatusLabel->setObjectName(QStringLiteral("pictureStatusLabel"));
    m_pictureStatusLabel->setAlignment(Qt::AlignCenter);
    m_pictureStatusLabel->setWordWrap(true);
    m_pictureStatusLabel->setStyleSheet(QStringLiteral("color: #ffd666; font-size: 15px;"));
    m_noCameraView->setVisible(!cameraUsable);

    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("controlBar"));
    m_controlBar->setAutoFillBackground(true);
    m_controlBar->setStyleSheet(
        QStringLiteral("QWidget#controlBar { background: rgba(0,0,0,180); }"));
    const auto makeButton = [this](const QString& name, const QString& title) {
        auto* button = new QPushButton(title, m_controlBar);
        button->setObjectName(name);
        // The bar buttons never take focus from the rest of the screen.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(buttonStyle(false));
        return button;
    };
    m_barCodeButton = makeButton(QStringLiteral("barCodeButton"), QStringLiteral("条形码"));
    m_qrCodeButton = makeButton(QStringLiteral("qrCodeButton"), QStringLiteral("二维码"));
    m_manualInputButton =
        makeButton(QStringLiteral("manualInputButton"), QStringLiteral("手动输入"));
    connect(m_barCodeButton, &QPushButton::clicked, this, &ScanningViewController::barCodeAction);
    connect(m_qrCodeButton, &QPushButton::clicked, this, &ScanningViewController::qrCodeAction);
    connect(m_manualInputButton, &QPushButton::clicked, this,
            &ScanningViewController::manualInputAction);

    m_doneArea = new QWidget(this);
    m_doneArea->setObjectName(QStringLiteral("doneArea"));
    m_doneButton = new QPushButton(QStringLiteral("完成"), m_doneArea);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; "
                                               "border-radius: 3px; font-size: 16px; }")
                                    .arg(Palette::css(Palette::accent)));
    connect(m_doneButton, &QPushButton::clicked, this, &ScanningViewController::doneAction);
    m_countBadge = new QLabel(m_doneArea);
    m_countBadge->setObjectName(QStringLiteral("countBadge"));
    m_countBadge->setAlignment(Qt::AlignCenter);
    m_countBadge->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: red; border-radius: 10px; font-size: 12px; }"));
    // The done button and its count exist in every style but are shown only in multi-scan.
    m_doneArea->setVisible(style == MultiScan);

    m_controlBar->raise();
    m_doneArea->raise();
    updateCountBadge();
    m_lineOffset = 0;
    layoutScanWindow();
}

void ScanningViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Before viewDidLoad the widgets do not exist yet, so there is nothing to lay out.
    if (isViewLoaded())
        layoutScanWindow();
}

void ScanningViewController::layoutScanWindow() {
    // Also guards calls made before buildControls has run.
    if (!m_preview)
        return;
    const int w = width();
    const int h = height();
    m_preview->setGeometry(rect());
    m_dimView->setGeometry(rect());
    const int windowHeight =
        m_symbology == ScanSymbology::BarCode ? kBarWindowHeight : kQrWindowHeight;
    m_window = QRect((w - kWindowWidth) / 2, kWindowCentreY - windowHeight / 2, kWindowWidth,
                     windowHeight);
    m_dimView->setClearWindow(m_window, kWindowCornerRadius);
    m_frameImage->setGeometry(m_window);
    m_frameImage->setPixmap(UIImage::imageNamed(m_symbology == ScanSymbology::BarCode
                                                    ? QStringLiteral("barCode_scan_bg")
                                                    : QStringLiteral("scan_bg"),
                                                m_window.size()));
    // Clamps the line when the window shrinks: offset 200 in the 240-tall QR window becomes 118 in
    // the 120-tall barcode window.
    m_lineOffset = qMin(m_lineOffset, m_window.height() - 2);
    m_line->setGeometry(m_window.x() + 10, m_window.y() + m_lineOffset, m_window.width() - 20, 2);
    // The hint sits in a 30-pixel strip whose top is 50 above the window.
    m_hintLabel->setGeometry(0, m_window.top() - 50, w, 30);
    // The no-camera area runs from 20 below the window down to the bottom bar; on a very short
    // screen its height is held at zero.
    m_noCameraView->setGeometry(0, m_window.bottom() + 20, w,
                                qMax(0, h - kControlBarHeight - m_window.bottom() - 20));
    m_noCameraLabel->setGeometry(20, 0, w - 40, 60);
    m_pictureButton->setGeometry((w - 140) / 2, 70, 140, 36);
    m_pictureStatusLabel->setGeometry(20, 114, w - 40, qMax(0, m_noCameraView->height() - 114));
    m_pictureStatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_controlBar->setGeometry(0, h - kControlBarHeight, w, kControlBarHeight);
    // The last button takes the remainder, so a 361-wide screen gives widths 120, 120 and 121.
    const int third = w / 3;
    m_barCodeButton->setGeometry(0, 0, third, kControlBarHeight);
    m_qrCodeButton->setGeometry(third, 0, third, kControlBarHeight);
    m_manualInputButton->setGeometry(2 * third, 0, w - 2 * third, kControlBarHeight);
    // 56 tall, ending 4 pixels above the bottom bar.
    m_doneArea->setGeometry(0, h - kControlBarHeight - 60, w, 56);
    m_doneButton->setGeometry((w - 200) / 2, 8, 200, 40);
    // Centres the 24-wide badge on the done button's right edge, at its top.
    m_countBadge->setGeometry((w + 200) / 2 - 12, 0, 24, 20);

    const QList<QWidget*> onTop = {m_frameImage,   m_line,       m_hintLabel,
                                   m_noCameraView, m_controlBar, m_doneArea};
    // Raised in this order on every layout, so these widgets stay above the preview and the dim
    // layer.
    for (QWidget* top : onTop)
        top->raise();
}

void ScanningViewController::updateCountBadge() {
    if (!m_countBadge)
        return;
    // With no record list the count is 0. The badge shows only in multi-scan, and only when the
    // count is above 0.
    const qsizetype count = codeDataArray ? codeDataArray->size() : 0;
    m_countBadge->setText(QString::number(count));
    m_countBadge->setVisible(style == MultiScan && count > 0);
}

void ScanningViewController::selectSymbology(ScanSymbology symbology) {
    m_symbology = symbology;
    m_barCodeButton->setStyleSheet(buttonStyle(symbology == ScanSymbology::BarCode));
    m_qrCodeButton->setStyleSheet(buttonStyle(symbology == ScanSymbology::QrCode));
    // The reader follows the button whatever the camera permission: a picture read from a
    // file uses it too.
    m_reader->setSymbology(symbology);
    if (m_pictureStatusLabel)
        m_pictureStatusLabel->clear();
    // The line restarts at the top of the new window.
    m_lineOffset = 0;
    layoutScanWindow();
}

void ScanningViewController::barCodeAction() {
    selectSymbology(ScanSymbology::BarCode);
}

void ScanningViewController::qrCodeAction() {
    selectSymbology(ScanSymbology::QrCode);
}

void ScanningViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    startCapture();
}

void ScanningViewController::viewWillDisappear() {
    BaseViewController::viewWillDisappear();
    // A pending resume is cancelled so that a hidden screen does not start capturing from its
    // timer.
    m_resume.cancel();
    stopCapture();
}

void ScanningViewController::startCapture() {
    m_capturing = true;
    const bool wasIdle = capturingScanners().isEmpty();
    capturingScanners().insert(this);
    // The camera is also started when it is inactive, even if other scanners are still registered
    // as capturing.
    if (wasIdle || !m_camera->isActive())
        m_camera->start();
    // The line moves one step every kLineIntervalMs while capturing.
    m_lineTimer.startRepeating(kLineIntervalMs, [this] { moveScanLine(); });
}

void ScanningViewController::stopCapture() {
    m_capturing = false;
    m_lineTimer.cancel();
    // A frame still being decoded belongs to the capture that just ended.
    m_reader->discardPending();
    // A picture read still in progress is no longer awaited either.
    m_awaitingPicture = false;
    if (capturingScanners().remove(this) && capturingScanners().isEmpty())
        m_camera->stop();
    m_lineOffset = 0;
    // The line goes back to the window's top edge.
    if (m_line)
        m_line->move(m_line->x(), m_window.y());
}

void ScanningViewController::resumeScanning() {
    // Only the screen on top scans; one covered meanwhile starts again when it reappears.
    if (!navigationController() || navigationController()->topViewController() == this)
        startCapture();
}

void ScanningViewController::resumeScanningAfter(int ms) {
    m_resume.startOnce(ms, [this] { resumeScanning(); });
}

void ScanningViewController::moveScanLine() {
    if (!m_line)
        return;
    ++m_lineOffset;
    // The line steps one pixel per tick and wraps: in a 240-tall window it runs through offsets 0
    // to 238.
    if (m_lineOffset > m_window.height() - 2)
        m_lineOffset = 0;
    m_line->move(m_line->x(), m_window.y() + m_lineOffset);
}

void ScanningViewController::frameCaptured(const CameraFrame& frame) {
    // Frames that arrive while this scanner is not capturing are neither shown nor decoded.
    if (!m_capturing)
        return;
    if (m_preview)
        m_preview->setFrame(frame);
    m_reader->offerFrame(frame);
}

QString ScanningViewController::pictureFolder() {
    // The folder of the last picture; at first the one the app was pointed at (the demo's
    // codes with scripts/run), else the user's pictures.
    const QStringList candidates = {
        Platform::userDefaults().stringValue(kPictureFolderKey),
        qEnvironmentVariable("KOVIRA_CODE_PICTURES"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)};
    // Returns the first candidate that is non-empty and exists; if none does, the home folder.
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    return QDir::homePath();
}

void ScanningViewController::choosePictureAction() {
    // Laid over the window as the app's own panels are: a desktop's file dialog would be a
    // second, much wider window.
    QWidget* window = navigationController() ? static_cast<QWidget*>(navigationController())
                                             : static_cast<QWidget*>(this);
    auto* dialog = new QFileDialog(window, QStringLiteral("选择条码图片"), pictureFolder(),
                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setObjectName(QStringLiteral("pictureDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // With Qt::Widget the dialog is an embedded child of the window rather than a separate
    // top-level window.
    dialog->setWindowFlags(Qt::Widget);
    // Deleted when it closes; the finished connection below closes it on accept and on cancel
    // alike.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::List);
    dialog->setAutoFillBackground(true);
    if (QLayout* layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    dialog->setMinimumSize(0, 0);
    // The places list takes half a phone's width, and the view and new-folder buttons leave the
    // folder box above the files too little room to name the folder.
    for (const char* name : {"sidebar", "newFolderButton", "listModeButton", "detailModeButton"})
        if (auto* part = dialog->findChild<QWidget*>(QLatin1String(name)))
            part->hide();
    dialog->setGeometry(window->rect());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // The chosen file's folder is saved, so the next dialog opens there.
        Platform::userDefaults().setValue(kPictureFolderKey, QFileInfo(path).absolutePath());
        Platform::userDefaults().synchronize();
        readPictureFile(path);
    });
    connect(dialog, &QDialog::finished, dialog, &QWidget::close);
    dialog->show();
    dialog->raise();
}

void ScanningViewController::readPictureFile(const QString& path) {
    QImageReader reader(path);
    // Photos carry their orientation separately; the code must be read upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // The old status is cleared before each new read, whatever its outcome.
    m_pictureStatusLabel->clear();
    if (picture.isNull()) {
        kLog() << "图片读取失败：" << path << " " << reader.errorString();
        m_pictureStatusLabel->setText(QStringLiteral("无法读取该图片"));
        return;
    }
    // Set before readPicture, so that an answer is accepted even when the camera is not capturing.
    m_awaitingPicture = true;
    m_reader->readPicture(picture);
}

void ScanningViewController::pictureWithoutCode(bool holdsOtherFamily) {
    // The picture may hold the other kind of code than the one selected below.
    if (!holdsOtherFamily)
        m_pictureStatusLabel->setText(QStringLiteral("未能识别图片中的条码"));
    else if (m_symbology == ScanSymbology::BarCode)
        m_pictureStatusLabel->setText(
            QStringLiteral("图片中是二维码。请先点下方“二维码”，再从图片读取。"));
    else
        m_pictureStatusLabel->setText(
            QStringLiteral("图片中是条形码。请先点下方“条形码”，再从图片读取。"));
}

void ScanningViewController::codeRecognized(const RecognizedCode& code) {
    // A picture's code counts even while the camera is stopped (or absent).
    if (!m_capturing && !m_awaitingPicture)
        return;
    kLog() << "扫描的类型：" << code.type;
    // Capture stops before the code is handled, so later frames cannot produce a second code.
    stopCapture();
    // A resume that was already pending would otherwise restart scanning under the desk or the
    // check.
    m_resume.cancel();
    kLog() << "-----------ios7result：" << code.text;
    handleScannedText(code.text);
}

void ScanningViewController::handleScannedText(const QString& text) {
    // An empty read shows an alert, and scanning resumes only when it is confirmed.
    if (text.isEmpty()) {
        const QPointer<ScanningViewController> self(this);
        showAlert(QStringLiteral("请扫描正确的二维码"), QString(),
                  {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [self] {
                        if (self)
                            self->resumeScanning();
                    }}});
        return;
    }
    const std::optional<QString> code = codeFromScannedText(text);
    // A link that carries no code shows an error and scanning resumes at once.
    if (!code) {
        showHUDResultStatus(ResultError, QStringLiteral("请扫描正确的二维码"));
        resumeScanning();
        return;
    }
    if (text.startsWith(QLatin1String("http")))
        kLog() << "codeString:" << *code;

    switch (style) {
    case PointsScan:
    case MemberPointsScan:
    case ExchangeScan:
        openDesk(*code);
        break;
    case MultiScan:
        multiScanCode(*code);
        break;
    case WebScan: {
        // The web delegate gets the full scanned text, not the extracted code, and the screen then
        // closes.
        if (m_scanningResultReceiver && m_scanningResultDelegate)
            m_scanningResultDelegate->scanningResult(text);
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    }
    default:
        // An unknown style does nothing with the code; scanning stays stopped.
        break;
    }
}

void ScanningViewController::openDesk(const QString& code) {
    auto* desk = new IntegralViewController;
    // An empty code, as from manual input, opens the desk with no code filled in.
    if (!code.isEmpty()) {
        desk->codeArray->append(code);
        desk->integralCode = code;
    }
    // Only member-points and exchange scans pass the member's phone to the desk.
    if (style == MemberPointsScan || style == ExchangeScan)
        desk->memberPhone = memberPhone;
    if (style == ExchangeScan)
        desk->style = IntegralViewController::ExchangeMode;
    // Without a navigation controller the desk cannot be shown and is deleted at once.
    if (navigationController())
        navigationController()->pushViewController(desk, true);
    else
        delete desk;
}

void ScanningViewController::multiScanCode(const QString& code) {
    // Duplicates are caught by their text first. A repeat is refused, and scanning resumes after
    // the refusal delay.
    if (codeArray->contains(code)) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("该条积分码已验证过"));
        resumeScanningAfter(kResumeAfterRefusalMs);
        return;
    }
    // Entered before the service answers, so scanning the same code again during the check counts
    // as a repeat. A check that gets no answer removes the code again.
    codeArray->append(code);
    const QPointer<ScanningViewController> self(this);
    checkScanResult(
        *this, code,
        [this](std::shared_ptr<IntegralCodeDataModel> record) {
            const QString barCode = record->BarCode.toString();
            // A second check by BarCode catches a code that was accepted under another text, such
            // as a link and the bare code it carries.
            const bool known = std::any_of(
                codeDataArray->cbegin(), codeDataArray->cend(),
                [&barCode](const auto& checked) { return checked->BarCode.toString() == barCode; });
            if (known) {
                showHUDResultStatus(ResultOutTime, QStringLiteral("该条码已验证过"));
            } else {
                codeDataArray->append(record);
                updateCountBadge();
            }
            resumeScanningAfter(kResumeAfterAcceptMs);
        },
        [this](const QVariantMap&) { resumeScanningAfter(kResumeAfterRefusalMs); },
        [entered = codeArray, code] { forgetUncheckedCode(*entered, code); });
}

void ScanningViewController::manualInputAction() {
    // In multi-scan and web styles, manual input just goes back to the previous screen.
    if (style == MultiScan || style == WebScan) {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        return;
    }
    // Typing instead of scanning: the desk opens without a code.
    openDesk(QString());
}

void ScanningViewController::doneAction() {
    // finishedBlock receives every record accepted during this multi-scan.
    if (finishedBlock)
        finishedBlock(*codeDataArray);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void ScanningViewController::rightItemAction(QAbstractButton* button) {
    // The state and icon change even on a device without a torch; there the change is only logged.
    m_torchSwitchOn = !m_torchSwitchOn;
    if (button)
        button->setIcon(UIImage::iconNamed(m_torchSwitchOn ? QStringLiteral("flashlight_h")
                                                           : QStringLiteral("flashlight_n"),
                                           {24, 24}));
    if (m_camera->hasTorch())
        m_camera->setTorchOn(m_torchSwitchOn);
    else
        kLog() << "no torch";
}
