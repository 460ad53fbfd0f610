/*
 * Builds the alert as a translucent overlay that covers its window, with a 270 px box centred in
 * it: the labels on top and a row of buttons below. An event filter on the window lays the box out
 * again on every resize. Tapping a button, calling dismiss or destroying the context hides the
 * alert and schedules its deletion, so it is not used after it closes. The title and message are
 * plain text, and an empty one is hidden and takes no room.
 */
#include "frame/AlertView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
const QColor kButtonTextColor(0, 122, 255);
const QColor kSeparatorColor(219, 219, 223);
} // namespace

AlertView::AlertView(const QString& title, const QString& message, QWidget* window,
                     QObject* context)
    : QWidget(window)
    , m_box(new QWidget(this))
    , m_titleLabel(new QLabel(title, m_box))
    , m_messageLabel(new QLabel(message, m_box))
    , m_buttonRow(new QWidget(m_box))
    , m_buttonLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_buttonRow)) {
    setObjectName(QStringLiteral("alertView"));
    m_box->setObjectName(QStringLiteral("alertBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#alertBox { background: #f7f7f7; border-radius: 13px; }"));
    m_titleLabel->setObjectName(QStringLiteral("alertTitleLabel"));
    m_messageLabel->setObjectName(QStringLiteral("alertMessageLabel"));
    for (QLabel* label : {m_titleLabel, m_messageLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // With plain text, markup characters in a title or message show literally.
        label->setTextFormat(Qt::PlainText);
    }
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    QFont messageFont = m_messageLabel->font();
    messageFont.setPixelSize(13);
    m_messageLabel->setFont(messageFont);
    // layoutBox skips hidden labels, so an empty title or message adds no height.
    m_titleLabel->setVisible(!title.isEmpty());
    m_messageLabel->setVisible(!message.isEmpty());
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(0);

    // Watching the window lets eventFilter lay the overlay out again each time the window is
    // resized.
    if (window)
        window->installEventFilter(this);
    // dismiss sets m_closed, so once the context is gone, buttonTapped returns early and no
    // handler runs, even for a click already queued.
    if (context)
        connect(context, &QObject::destroyed, this, &AlertView::dismiss);
    // The alert stays hidden until show(), which lays it out first.
    QWidget::hide();
}

AlertView::~AlertView() = default;

void AlertView::addButton(const QString& title, ButtonStyle style, Handler handler) {
    auto* button = new QPushButton(title, m_buttonRow);
    // The index is the button's position in m_buttons; the click lambda captures it to find its
    // handler.
    const int index = int(m_buttons.size());
    button->setObjectName(QStringLiteral("alertButton%1").arg(index));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(kButtonHeight);
    QFont font = button->font();
    font.setPixelSize(17);
    // Here only the font weight depends on the style: Cancel buttons are bold.
    font.setBold(style == ButtonStyle::Cancel);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; border-top: 1px "
                                         "solid %2; background: transparent; }"
                                         "QPushButton:pressed { background: #e5e5e5; }")
                              .arg(kButtonTextColor.name(), kSeparatorColor.name()));
    connect(button, &QPushButton::clicked, this, [this, index] { buttonTapped(index); });
    m_buttons.push_back({button, style, std::move(handler)});
    // Two buttons sit side by side; more are stacked.
    m_buttonLayout->setDirection(m_buttons.size() > 2 ? QBoxLayout::TopToBottom
                                                      : QBoxLayout::LeftToRight);
    m_buttonLayout->addWidget(button);
}

void AlertView::show() {
    // The layout runs before showing so the box appears at its final size, and raise puts the
    // overlay above the window's other children.
    layoutBox();
    raise();
    QWidget::show();
    // The first button added gets the keyboard focus.
    if (!m_buttons.empty())
        m_buttons.front().widget->setFocus();
}

void AlertView::dismiss() {
    // Runs once, whether a tap, the context's destruction or the caller triggers it first.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    deleteLater();
}

void AlertView::buttonTapped(int index) {
    if (m_closed)
        return;
    // The handler is copied out before dismiss, so the alert has begun closing before the handler
    // runs, and the handler runs from a local copy.
    const Handler handler = m_buttons.at(size_t(index)).handler;
    dismiss();
    if (handler)
        handler();
}

QString AlertView::title() const {
    return m_titleLabel->text();
}

QString AlertView::message() const {
    return m_messageLabel->text();
}

QStringList AlertView::buttonTitles() const {
    QStringList titles;
    for (const Button& button : m_buttons)
        titles << button.widget->text();
    return titles;
}

QList<QPushButton*> AlertView::buttons() const {
    QList<QPushButton*> list;
    for (const Button& button : m_buttons)
        list << button.widget;
    return list;
}

void AlertView::layoutBox() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // The labels are 238 px wide, inside 16 px side margins.
    const int textWidth = kBoxWidth - 32;
    int y = 20;
    for (QLabel* label : {m_titleLabel, m_messageLabel}) {
        if (label->isHidden())
            continue;
        const int height = label->heightForWidth(textWidth);
        label->setGeometry(16, y, textWidth, height);
        y += height + 6;
    }
    y += 14;
    // No buttons give no rows, and one or two side by side give one row; otherwise each stacked
    // button is a row, so three buttons give 132 px.
    const int rows = m_buttons.size() > 2 ? int(m_buttons.size()) : (m_buttons.empty() ? 0 : 1);
    m_buttonRow->setGeometry(0, y, kBoxWidth, rows * kButtonHeight);
    const int boxHeight = y + rows * kButtonHeight;
    // The box is centred in the overlay. For example, a 22 px title and a 16 px message take y
    // from 20 to 48 to 70, then 84, so with one button row the box is 128 px tall.
    m_box->setGeometry((width() - kBoxWidth) / 2, (height() - boxHeight) / 2, kBoxWidth, boxHeight);
}

bool AlertView::eventFilter(QObject* watched, QEvent* event) {
    // Only the window's resizes matter here, and the event always goes on to the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutBox();
    return QWidget::eventFilter(watched, event);
}

void AlertView::mousePressEvent(QMouseEvent* event) {
    // The dimmed backdrop takes the touches meant for the screen below.
    event->accept();
}

void AlertView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 102 of 255 is 40% black, which dims the window behind the box.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}
