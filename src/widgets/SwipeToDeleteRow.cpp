#include "widgets/SwipeToDeleteRow.h"

#include "frame/Palette.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariantAnimation>

#include <functional>

namespace {

// Hands the application's events to a function; the row's own filter stays for its content.
class ApplicationFilter final : public QObject {
public:
    using Filter = std::function<bool(QObject*, QEvent*)>;
    ApplicationFilter(Filter filter, QObject* parent)
        : QObject(parent)
        , m_filter(std::move(filter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    Filter m_filter;
};

} // namespace

SwipeToDeleteRow::SwipeToDeleteRow(QWidget* parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_deleteButton(new QPushButton(QStringLiteral("删除"), this))
    , m_slide(new QVariantAnimation(this))
    , m_applicationFilter(new ApplicationFilter(
          [this](QObject* watched, QEvent* event) { return pointerElsewhere(watched, event); },
          this)) {
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    m_deleteButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                       " font-size: %2px; }")
            .arg(Palette::css(Palette::warning))
            .arg(Metrics::buttonFontPx));
    m_deleteButton->hide();
    connect(m_deleteButton, &QPushButton::clicked, this, &SwipeToDeleteRow::deleteRequested);

    // The content covers the button until it is slid aside.
    m_content->setObjectName(QStringLiteral("swipeContentView"));
    m_content->setAutoFillBackground(true);
    QPalette white = m_content->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(white);
    m_content->installEventFilter(this);
    m_content->raise();

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& x) { placeContent(x.toInt()); });
}

SwipeToDeleteRow::~SwipeToDeleteRow() {
    if (m_watchingApplication)
        qApp->removeEventFilter(m_applicationFilter);
}

void SwipeToDeleteRow::setSwipeEnabled(bool enabled) {
    m_swipeEnabled = enabled;
    if (!enabled)
        setOpen(false);
}

int SwipeToDeleteRow::contentOffset() const {
    return m_content->x();
}

void SwipeToDeleteRow::setOpen(bool open) {
    const bool changed = open != m_open;
    m_open = open;
    if (open)
        m_deleteButton->show();
    slideTo(open ? -kDeleteButtonWidth : 0);
    watchWholeApplication();
    if (changed)
        emit openChanged(open);
}

void SwipeToDeleteRow::slideTo(int x) {
    m_slide->stop();
    if (isVisible() && contentOffset() != x) {
        m_slide->setStartValue(contentOffset());
        m_slide->setEndValue(x);
        m_slide->start();
    }
    // Where the content ends up is decided on the scheduler; the animation only draws the
    // way there.
    m_slideEnd.startOnce(kSlideMs, [this] {
        m_slide->stop();
        placeContent(m_open ? -kDeleteButtonWidth : 0);
        if (!m_open)
            m_deleteButton->hide();
    });
}

void SwipeToDeleteRow::placeContent(int x) {
    m_content->setGeometry(x, 0, width(), height());
}

void SwipeToDeleteRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_deleteButton->setGeometry(width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, height());
    placeContent(m_slide->state() == QAbstractAnimation::Running ? contentOffset()
                 : m_open                                        ? -kDeleteButtonWidth
                                                                 : 0);
}

// While the row is open, and until the release of the tap that closed it, every press of the
// application is looked at first: one outside the row closes it.
void SwipeToDeleteRow::watchWholeApplication() {
    const bool watch = m_open || m_swallowRelease;
    if (watch == m_watchingApplication)
        return;
    m_watchingApplication = watch;
    if (watch)
        qApp->installEventFilter(m_applicationFilter);
    else
        qApp->removeEventFilter(m_applicationFilter);
}

bool SwipeToDeleteRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && contentPointer(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SwipeToDeleteRow::contentPointer(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_tracking = true;
        m_swiping = false;
        m_moved = false;
        m_pressGlobal = global;
        m_pressOffset = contentOffset();
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!m_tracking || !mouse->buttons().testFlag(Qt::LeftButton))
            return false;
        const int dx = global.x() - m_pressGlobal.x();
        const int dy = global.y() - m_pressGlobal.y();
        if (!m_swiping) {
            const int distance = QApplication::startDragDistance();
            if (m_swipeEnabled && qAbs(dx) >= distance && qAbs(dx) > qAbs(dy)) {
                m_swiping = true;
                m_slide->stop();
                m_slideEnd.cancel();
                m_deleteButton->show();
            } else {
                // Any other drag (the list's own, or sideways on a row that does not swipe)
                // leaves the row as it is, and is no tap.
                if (qMax(qAbs(dx), qAbs(dy)) >= distance)
                    m_moved = true;
                return false;
            }
        }
        placeContent(qBound(-kDeleteButtonWidth, m_pressOffset + dx, 0));
        return true;
    }
    // Release.
    if (mouse->button() != Qt::LeftButton || !m_tracking)
        return false;
    m_tracking = false;
    if (m_swiping) {
        m_swiping = false;
        setOpen(contentOffset() < -kDeleteButtonWidth / 2);
        return true;
    }
    if (m_open) {
        // A tap on an open row only closes it.
        setOpen(false);
        return true;
    }
    return m_moved;
}

bool SwipeToDeleteRow::pointerElsewhere(QObject* watched, QEvent* event) {
    // Widgets only: the window hands each press on to the widget under it, and that is the
    // one that tells whether the press is on this row.
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    bool onRow = widget == m_deleteButton || m_deleteButton->isAncestorOf(widget);
    if (widget == m_content || m_content->isAncestorOf(widget)) {
        // The row's content may be dragged back; its buttons do nothing while it is open.
        onRow = true;
        for (const QWidget* w = widget; w && w != m_content; w = w->parentWidget())
            if (qobject_cast<const QAbstractButton*>(w))
                onRow = false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (onRow || !m_open)
            return false;
        setOpen(false);
        m_swallowRelease = true;
        watchWholeApplication();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        watchWholeApplication();
        return true;
    }
    return false;
}
