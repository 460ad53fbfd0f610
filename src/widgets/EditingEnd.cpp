/*
 * Attaches to a field a filter object that the field owns and that watches its focus. Focus in
 * marks the start of editing; a later focus out that is not caused by the window deactivating or
 * by a popup ends it once and runs the callback.
 */
#include "widgets/EditingEnd.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

class EditingEndFilter final : public QObject {
public:
    EditingEndFilter(QLineEdit* field, std::function<void()> ended)
        : QObject(field)
        , m_field(field)
        , m_ended(std::move(ended)) {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field)
            return false;
        // Editing begins only with focus in, so a focus out without one does not fire.
        if (event->type() == QEvent::FocusIn) {
            m_editing = true;
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_editing = false;
                if (m_ended)
                    m_ended();
            }
        }
        // Never consumes, so the field still gets every focus event.
        return false;
    }

private:
    QLineEdit* m_field;
    std::function<void()> m_ended;
    bool m_editing = false;
};

} // namespace

void whenEditingEnds(QLineEdit* field, std::function<void()> ended) {
    // Parented to the field, so the filter and the callback are deleted along with it.
    new EditingEndFilter(field, std::move(ended));
}
