#pragma once

#include "platform/Scheduler.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class DateWheelPicker;
class QPushButton;
class QVariantAnimation;
class VellDatePickerView;

// Receives the date a VellDatePickerView's "确定" chose, as "yyyy-MM-dd".
class VellDatePickerViewDelegate {
public:
    virtual ~VellDatePickerViewDelegate() = default;
    virtual void datePicker(VellDatePickerView* picker, const QString& dateText) = 0;
};

// The single-date picker panel of the forms: 216 points high and as wide as the view it is
// shown in, it slides up from the view's bottom edge with "取消" and "确定" above a date-only
// picker. "确定" hands the picker's date to the delegate and slides the panel away; "取消"
// only slides it away. The panel is created with its screen and reused: the first showInView()
// adds it to the view, later ones only show it again.
class VellDatePickerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VellDatePickerView)

public:
    static constexpr int kSlideMs = 300;
    static constexpr int kButtonHeight = 36;

    explicit VellDatePickerView(QWidget* parent = nullptr);
    ~VellDatePickerView() override;

    // The delegate outlives the panel (it is normally the screen that owns it); null: "确定"
    // only closes the panel.
    void setDelegate(VellDatePickerViewDelegate* delegate) { m_delegate = delegate; }
    VellDatePickerViewDelegate* delegate() const { return m_delegate; }

    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    DateWheelPicker* datePicker() const { return m_datePicker; }

    // Bounds of the picker; nullopt: none on that side (the default).
    void setMinimumDate(std::optional<QDate> date);
    void setMaximumDate(std::optional<QDate> date);

    // Slides the panel up into the bottom of view.
    void showInView(QWidget* view);
    // Slides the panel down out of its view, then hides it.
    void cancelDatePicker();
    // Up, or on its way up: from showInView() until cancelDatePicker().
    bool isShowing() const { return m_showing; }

    // "确定": the picker's date to the delegate, then the panel goes.
    void doneAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slideTo(int top);
    int shownTop() const;
    int hiddenTop() const;

    VellDatePickerViewDelegate* m_delegate = nullptr;
    QPushButton* m_cancelButton;
    QPushButton* m_doneButton;
    DateWheelPicker* m_datePicker;
    QVariantAnimation* m_slide;
    QPointer<QWidget> m_view;
    // The end of the slide under way: the panel in place, or hidden.
    ScheduledTask m_slideEnd;
    bool m_showing = false;
};
