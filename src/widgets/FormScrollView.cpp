/*
 * Keeps a form's scrolling body clear of the on-screen keyboard. The platform input method reports
 * the keyboard's height, setKeyboardHeight turns it into a bottom viewport margin, and
 * revealFocusedField scrolls the focused field into the area that is left. The event filter on the
 * content widget and resizeEvent call revealFocusedField again when focus, layout or the visible
 * area change. Presses on the content and slider releases close the keyboard through FormKit.
 */
#include "widgets/FormScrollView.h"

#include "frame/Palette.h"
#include "widgets/FormKit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>
#include <QVBoxLayout>

// m_content starts without a parent; setWidget below hands it to the scroll area, and the layout
// belongs to m_content.
FormScrollView::FormScrollView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content)) {
    setObjectName(QStringLiteral("scrollView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget with the horizontal bar off keeps the content exactly the viewport's
    // width, so rows never scroll sideways.
    setWidgetResizable(true);
    m_content->setObjectName(QStringLiteral("contentView"));
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_layout->setContentsMargins(Metrics::margin, Metrics::margin, Metrics::margin,
                                 Metrics::margin);
    m_layout->setSpacing(Metrics::fieldSpacing);
    // Rows stay packed at the top instead of spreading out when the form is shorter than the
    // viewport.
    m_layout->setAlignment(Qt::AlignTop);
    setWidget(m_content);
    // Lets eventFilter see presses, focus changes and layout requests sent to the content widget.
    m_content->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { FormKit::closeKeyboard(m_content); });
    followInputMethod();
}

FormScrollView::~FormScrollView() = default;

void FormScrollView::addRow(QWidget* row) {
    m_layout->addWidget(row);
}

void FormScrollView::setKeyboardHeight(int height) {
    // Negative heights count as no keyboard.
    m_keyboardHeight = qMax(0, height);
    // The margin is capped at the view's own height, so the viewport never gets a negative height:
    // a 300-point keyboard over a 250-high view gives a margin of 250.
    setViewportMargins(0, 0, 0, qMin(m_keyboardHeight, this->height()));
    // The scroll range follows the new visible height once the content's layout has run.
    QMetaObject::invokeMethod(
        this, [this] { revealFocusedField(); }, Qt::QueuedConnection);
}

void FormScrollView::followInputMethod() {
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    // Without an input method, only explicit setKeyboardHeight calls move the visible area.
    if (!inputMethod)
        return;
    // A hidden keyboard reports 0 even if its rectangle still has a height.
    const auto changed = [this, inputMethod] {
        const int height = qRound(inputMethod->keyboardRectangle().height());
        setKeyboardHeight(inputMethod->isVisible() ? height : 0);
    };
    connect(inputMethod, &QInputMethod::visibleChanged, this, changed);
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, changed);
}

void FormScrollView::revealFocusedField() {
    QWidget* focused = QApplication::focusWidget();
    // Focus outside this form's content leaves the scroll position alone.
    if (!focused || !m_content->isAncestorOf(focused))
        return;
    // The whole field, not only its text cursor, with a little room around it.
    const QRect field(focused->mapTo(m_content, QPoint(0, 0)), focused->size());
    // A y margin of half the field's height plus fieldSpacing around its center keeps the whole
    // field visible, with fieldSpacing to spare above and below: a 44-high field gets 22 plus
    // fieldSpacing.
    ensureVisible(field.center().x(), field.center().y(), 0,
                  field.height() / 2 + Metrics::fieldSpacing);
}

void FormScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The visible area changed (the keyboard came or went): keep the field being edited in it.
    if (m_keyboardHeight > 0)
        revealFocusedField();
}

bool FormScrollView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content) {
        // Only events sent to the content widget itself arrive here, so this is a press on the
        // form's background.
        if (event->type() == QEvent::MouseButtonPress)
            FormKit::closeKeyboard(m_content);
        else if (event->type() == QEvent::FocusIn || event->type() == QEvent::LayoutRequest)
            revealFocusedField();
    }
    // The base class still gets every event.
    return QScrollArea::eventFilter(watched, event);
}
