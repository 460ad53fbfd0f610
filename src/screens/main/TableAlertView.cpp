/*
 * Builds an overlay that covers its parent, dims it, and centres a white box holding a title, a
 * scrolling column of row labels and one bottom button. The constructor builds everything hidden
 * and filters the parent's events, so the box is refitted on each parent resize while it shows.
 * setTableData and setWarningText both rebuild the rows, and show() lays out, raises and pops the
 * box in. Row taps reach the delegate through the same event filter, which is also installed on
 * each row label.
 */
#include "screens/main/TableAlertView.h"

#include "frame/Palette.h"

#include "screens/main/TableAlertViewDelegate.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Both hooks are empty so a delegate overrides only the ones it needs.
void TableAlertViewDelegate::tableAlert(TableAlertView*, int, const QString&) {}

void TableAlertViewDelegate::tableAlertCancelAction(TableAlertView*) {}

namespace {
// Fixed strips: the title on top, the button at the bottom, and the rows get the height between
// them; kRowHeight is only each row's minimum, since wrapped rows grow taller.
constexpr int kTitleHeight = 50;
constexpr int kButtonHeight = 46;
constexpr int kRowHeight = 40;
const QColor kRowColor = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
const QColor kWarningColor(0xe6, 0x3b, 0x3b);
} // namespace

// The requested size is an upper bound that layoutBox clamps to the overlay. m_rows starts without
// a parent; setWidget below hands it to the scroll area, which then owns it.
TableAlertView::TableAlertView(const QSize& size, const QString& title,
                               TableAlertViewDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_boxSize(size)
    , m_delegate(delegate)
    , m_box(new QWidget(this))
    , m_titleLabel(new QLabel(title, m_box))
    , m_rows(new QWidget)
    , m_rowLayout(new QVBoxLayout(m_rows))
    , m_button(new QPushButton(QStringLiteral("确定"), m_box)) {
    setObjectName(QStringLiteral("tableAlertView"));
    m_box->setObjectName(QStringLiteral("tableAlertBox"));
    // A plain QWidget paints its style-sheet background and rounded corners only with this
    // attribute set.
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(
        QStringLiteral("#tableAlertBox { background: white; border-radius: 5px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_box);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_box->setGraphicsEffect(shadow);

    m_titleLabel->setObjectName(QStringLiteral("tableAlertTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::accent)));

    auto* scroll = new QScrollArea(m_box);
    scroll->setObjectName(QStringLiteral("tableAlertRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_rows);
    m_rows->setStyleSheet(QStringLiteral("background: white;"));
    m_rowLayout->setContentsMargins(16, 0, 16, 0);
    m_rowLayout->setSpacing(0);

    m_button->setObjectName(QStringLiteral("cancelButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    QFont buttonFont = m_button->font();
    buttonFont.setPixelSize(17);
    m_button->setFont(buttonFont);
    m_button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                       "border-top: 1px solid %2; } QPushButton:pressed { background: %3; }")
            .arg(Palette::css(Palette::accent), Palette::css(Palette::separator),
                 Palette::css(Palette::screenBackground)));
    connect(m_button, &QPushButton::clicked, this, [this] { cancelButtonAction(); });

    // Watching the parent lets eventFilter refit the overlay when the window resizes; without a
    // parent, layoutBox keeps the overlay's current geometry.
    if (parent)
        parent->installEventFilter(this);
    QWidget::hide();
}

TableAlertView::~TableAlertView() = default;

void TableAlertView::setTableData(const QStringList& tableData) {
    m_tableData = tableData;
    reloadRows();
}

void TableAlertView::setWarningText(const QString& text) {
    m_warningText = text;
    reloadRows();
}

QString TableAlertView::title() const {
    return m_titleLabel->text();
}

// Only labels built by reloadRows carry this object name, and eventFilter takes a label's position
// in this list as its row index.
QList<QLabel*> TableAlertView::rowLabels() const {
    return m_rows->findChildren<QLabel*>(QStringLiteral("tableAlertRow"));
}

// Rows are rebuilt from scratch on each call: deleting the old labels also drops them from the
// layout, then one label is added per string. A row is red only when its text equals the warning
// text exactly.
void TableAlertView::reloadRows() {
    for (QLabel* label : rowLabels())
        delete label;
    for (int row = 0; row < m_tableData.size(); ++row) {
        auto* label = new QLabel(m_tableData.at(row), m_rows);
        label->setObjectName(QStringLiteral("tableAlertRow"));
        label->setWordWrap(true);
        // Plain text, so markup characters in a row are shown as they are.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumHeight(kRowHeight);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         m_tableData.at(row) == m_warningText ? kWarningColor : kRowColor);
        label->setPalette(palette);
        // The dialog filters each label's events, turning a mouse release into a row tap.
        label->installEventFilter(this);
        m_rowLayout->addWidget(label);
    }
    // The trailing stretch keeps the rows packed at the top. On a second load the layout holds
    // [old stretch, row0, row1, new stretch]; the loop below starts at index 2 and removes only
    // the old stretch.
    m_rowLayout->addStretch(1);
    // Stretches of earlier loads go; the one just added stays last.
    for (int i = m_rowLayout->count() - 2; i >= 0; --i)
        if (m_rowLayout->itemAt(i)->spacerItem())
            delete m_rowLayout->takeAt(i);
}

// The overlay takes the parent's whole rect. A 300×400 box in a 320×350 window becomes 300×350 at
// (10, 0), leaving 350 − 50 − 46 = 254 px for the rows.
void TableAlertView::layoutBox() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const QSize size = m_boxSize.boundedTo(this->size());
    m_box->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
    m_titleLabel->setGeometry(0, 0, size.width(), kTitleHeight);
    // The scroll area is found by its object name because no member holds it.
    if (auto* scroll = m_box->findChild<QScrollArea*>(QStringLiteral("tableAlertRows")))
        scroll->setGeometry(0, kTitleHeight, size.width(),
                            size.height() - kTitleHeight - kButtonHeight);
    m_button->setGeometry(0, size.height() - kButtonHeight, size.width(), kButtonHeight);
}

// Layout runs first so the animation's target is the final geometry. The start rect is inset by
// 1/20 of each dimension on every side, so a 300 px wide box starts 15 px in on each side; OutBack
// overshoots slightly before settling.
void TableAlertView::show() {
    layoutBox();
    raise();
    QWidget::show();
    // A short pop-in; the dialog is fully there whatever the animation does.
    auto* popIn = new QPropertyAnimation(m_box, "geometry", this);
    const QRect target = m_box->geometry();
    popIn->setDuration(150);
    popIn->setStartValue(target.adjusted(target.width() / 20, target.height() / 20,
                                         -target.width() / 20, -target.height() / 20));
    popIn->setEndValue(target);
    popIn->setEasingCurve(QEasingCurve::OutBack);
    popIn->start(QAbstractAnimation::DeleteWhenStopped);
}

// Stopping a pop-in deletes it, because it was started with DeleteWhenStopped. A box cut off
// mid-animation is reset by layoutBox on the next show().
void TableAlertView::hiden() {
    for (auto* animation : findChildren<QPropertyAnimation*>())
        animation->stop();
    QWidget::hide();
}

// The delegate is told while the dialog is still visible; hiding follows.
void TableAlertView::cancelButtonAction() {
    if (m_delegate)
        m_delegate->tableAlertCancelAction(this);
    hiden();
}

// One filter serves two sources. Resizes of the parent are acted on only while the dialog shows.
// For releases, any watched object that is not a row label gives index −1 and is ignored. Events
// are passed on, never consumed.
bool TableAlertView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        layoutBox();
    if (event->type() == QEvent::MouseButtonRelease && m_delegate) {
        const QList<QLabel*> labels = rowLabels();
        const int row = labels.indexOf(qobject_cast<QLabel*>(watched));
        if (row >= 0)
            m_delegate->tableAlert(this, row, m_tableData.value(row));
    }
    return QWidget::eventFilter(watched, event);
}

// Accepting presses on the dim backdrop keeps them from propagating to the parent; a press outside
// the box does not close the dialog.
void TableAlertView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Backdrop: black at alpha 77 of 255, roughly 30 % dimming.
void TableAlertView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}
