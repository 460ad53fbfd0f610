/*
 * Finds texts that do not fit on screen under a root widget. Visible labels are checked first,
 * then buttons, then the cells of item views. Each check measures the room the text needs and
 * compares it with the room it has, allowing one pixel of slack. A label or button that fits its
 * own box is then walked up through its ancestors to see whether one of them cuts it off. Item
 * view cells are checked against their view's viewport only. Every fault becomes one line of text,
 * and the faults are returned in the order found.
 */
#include "support/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>

namespace {

// Rounding of text metrics against whole pixels.
constexpr int kSlack = 1;

// Names the widget by its object name, or by its class name when it has none, so every fault line
// identifies something.
QString describe(const QWidget* widget, const QString& text, const QSize& needed,
                 const QSize& room) {
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(name, text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// With one pixel of slack, a text needing 101 pixels fits 100 pixels of room, while 102 does not;
// either direction alone is enough to exceed.
bool exceeds(const QSize& needed, const QSize& room) {
    return needed.width() > room.width() + kSlack || needed.height() > room.height() + kSlack;
}

// The size text takes laid out in width as a view's cell lays it out: wrapped anywhere when
// it must be, else on one line.
QSize laidOutSize(const QString& text, const QFont& font, int width, bool wrap) {
    // ManualWrap breaks lines only at explicit separators, so an unwrapped cell text measures as
    // the lines it holds.
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // An unwrapped line gets a practically unbounded width, so its natural width is what gets
        // measured; a wrapped one is kept at least one pixel wide so a zero or negative room still
        // lays out.
        line.setLineWidth(wrap ? qMax(1, width) : 1e6);
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounds the fractional metrics up, so a 99.2-pixel line counts as 100.
    return {qCeil(widest), qCeil(height)};
}

// Whether rect (in widget's coordinates) is cut off by one of the boxes around widget up to
// root. The viewport of a scroll area cuts nothing along a direction its content scrolls in.
bool clippedByAncestors(const QWidget* widget, QRect rect, const QWidget* root) {
    // Steps from the widget towards root, carrying rect into each parent's coordinates, so every
    // box is compared in its own frame.
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent && child != root;
         child = parent, parent = parent->parentWidget()) {
        rect.translate(child->pos());
        bool scrollsAcross = false;
        bool scrollsDown = false;
        // A parent is treated as a scroll area's viewport only when its own parent is that area
        // and the area reports it as its viewport.
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent) {
            // Lists scroll up and down by dragging, with a scroll bar or without one; sideways
            // only where a scroll bar says so.
            scrollsAcross = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                            area->horizontalScrollBar()->maximum() > 0;
            // Scrolling up and down counts whenever there is a range, whatever the scroll bar
            // policy.
            scrollsDown = area->verticalScrollBar()->maximum() > 0;
        }
        const QRect box = parent->rect();
        // Wholly outside (a list's pull-down header waiting above it): not shown, not cut.
        if (!rect.intersects(box) && !scrollsAcross && !scrollsDown)
            return false;
        // Sideways, a box that does not scroll cuts the text once it sticks out more than the
        // slack on either side.
        if (!scrollsAcross &&
            (rect.left() < box.left() - kSlack || rect.right() > box.right() + kSlack))
            return true;
        if (!scrollsDown &&
            (rect.top() < box.top() - kSlack || rect.bottom() > box.bottom() + kSlack))
            return true;
        // Scrolled into view, the text lies within what the scroll area shows.
        if (scrollsAcross)
            rect.moveLeft(
                qBound(box.left(), rect.left(), qMax(box.left(), box.right() - rect.width() + 1)));
        // Clamping moves the rect to where scrolling would show it. For example, with box rows 0
        // to 399 and a 30-pixel rect at row 500, the rect moves to row 370, so outer boxes judge
        // the scrolled-in position.
        if (scrollsDown)
            rect.moveTop(
                qBound(box.top(), rect.top(), qMax(box.top(), box.bottom() - rect.height() + 1)));
    }
    // Reaching root, or a widget with no parent, without a cut means the text is shown whole.
    return false;
}

void checkLabel(const QLabel* label, const QWidget* root, QStringList& faults) {
    const QString text = label->text();
    // Labels showing a picture are skipped along with empty ones.
    if (text.isEmpty() || !label->pixmap().isNull())
        return;
    const int margin = label->margin();
    // The room is the contents rect shrunk by the label's margin on all four sides.
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    QSize needed;
    // Rich text is measured through the label's own layout, because font metrics would count the
    // markup.
    if (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
        const int height = label->heightForWidth(label->width());
        // A wrapped rich label is given the room's width by definition, so only its height can
        // fail; a negative height-for-width falls back to the size hint.
        needed = {label->wordWrap() ? room.width() : label->sizeHint().width(),
                  height < 0 ? label->sizeHint().height() : height};
    } else {
        // A label with a buddy shows "&N" as an underlined N.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                          (label->buddy() ? Qt::TextShowMnemonic : 0);
        // The measuring box is 100000 pixels tall, so only the width limits the layout, and it is
        // kept at least one pixel wide.
        needed = label->fontMetrics()
                     .boundingRect(QRect(0, 0, qMax(1, room.width()), 100000), flags, text)
                     .size();
    }
    // Returning after the first fault keeps it to one line per label, with no second "cut off"
    // entry.
    if (exceeds(needed, room.size())) {
        faults << describe(label, text, needed, room.size());
        return;
    }
    // The text's own rect is placed inside the room by the label's alignment, so only the part
    // actually painted is tested against the ancestors.
    const QRect textRect =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), needed, room);
    if (clippedByAncestors(label, textRect, root))
        faults << describe(label, text, needed, room.size()) + QStringLiteral(" (cut off)");
}

void checkButton(const QAbstractButton* button, const QWidget* root, QStringList& faults) {
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // Measuring with mnemonics shown keeps an "&" marker from counting as a character.
    const QSize textSize = button->fontMetrics().size(Qt::TextShowMnemonic, text);
    QSize needed = textSize;
    // The icon only adds width when it sits beside the text: always on a push button, and on a
    // tool button only in the text-beside-icon style.
    const bool iconBeside =
        !button->icon().isNull() && (qobject_cast<const QPushButton*>(button) ||
                                     (qobject_cast<const QToolButton*>(button) &&
                                      static_cast<const QToolButton*>(button)->toolButtonStyle() ==
                                          Qt::ToolButtonTextBesideIcon));
    // An icon adds its width plus 4 pixels of spacing; a 16-pixel icon next to 60 pixels of text
    // needs 80.
    if (iconBeside)
        needed.rwidth() += button->iconSize().width() + 4;
    const QRect room = button->contentsRect();
    if (exceeds(needed, room.size())) {
        faults << describe(button, text, needed, room.size());
        return;
    }
    // Unlike labels, the text is centred in the whole button rect before the ancestor walk.
    const QRect textRect =
        QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, needed, button->rect());
    if (clippedByAncestors(button, textRect, root))
        faults << describe(button, text, needed, room.size()) + QStringLiteral(" (cut off)");
}

// Checks every cell of the model under parent, descending into the children of a row through its
// first column, so tree views are covered at every depth.
void checkCells(const QAbstractItemView* view, const QModelIndex& parent, QStringList& faults) {
    const QAbstractItemModel* model = view->model();
    // The view's wordWrap property decides whether cell text may wrap; a view without that
    // property reads as false.
    const bool wrap = view->property("wordWrap").toBool();
    // Each side of a cell loses the style's focus frame margin plus one pixel before the text is
    // measured.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect viewport = view->viewport()->rect();
    const bool scrollsAcross = view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                               view->horizontalScrollBar()->maximum() > 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            if (column == 0 && model->hasChildren(index))
                checkCells(view, index, faults);
            const QString text = index.data(Qt::DisplayRole).toString();
            // Rows with no valid, positive-height visual rect, such as hidden ones, are skipped,
            // as are cells covered by an index widget.
            const QRect cell = view->visualRect(index);
            if (text.isEmpty() || !cell.isValid() || cell.height() <= 0 || view->indexWidget(index))
                continue;
            const QVariant fontData = index.data(Qt::FontRole);
            // A font from the model's FontRole wins over the view's own font.
            const QFont font = fontData.isValid() ? fontData.value<QFont>() : view->font();
            const QRect room = cell.adjusted(margin, 0, -margin, 0);
            const QSize needed = laidOutSize(text, font, room.width(), wrap);
            // Only the right edge is checked against the viewport, and only when the view cannot
            // scroll sideways.
            if (exceeds(needed, room.size()))
                faults << describe(view, text, needed, room.size());
            else if (!scrollsAcross && cell.right() > viewport.right() + kSlack)
                faults << describe(view, text, needed, room.size()) + QStringLiteral(" (cut off)");
        }
    }
}

} // namespace

QStringList unfitTexts(QWidget* root) {
    QStringList faults;
    // A null or hidden root yields no faults.
    if (!root || !root->isVisible())
        return faults;
    // isVisible requires every ancestor to be shown too, so widgets on hidden pages are not
    // checked.
    const auto visible = [](const QWidget* widget) { return widget->isVisible(); };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (visible(label))
            checkLabel(label, root, faults);
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (visible(button))
            checkButton(button, root, faults);
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        if (visible(view) && view->model())
            checkCells(view, QModelIndex(), faults);
    return faults;
}
