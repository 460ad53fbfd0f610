#pragma once

#include "platform/Scheduler.h"
#include "widgets/VellDatePickerView.h"

#include <QPointer>
#include <QWidget>

class DateAlertView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;

// Receives the range a DateAlertView's "确定" confirmed: "yyyy-MM-dd" texts, or empty texts
// for an end the user did not choose.
class DateAlertDelegate {
public:
    virtual ~DateAlertDelegate() = default;
    virtual void didSelectedDateAlert(DateAlertView* alert, const QString& startDate,
                                      const QString& endDate) = 0;
};

// The date-range dialog of the record screens: a box over a dimmed window with a start and an
// end field, each opening its own date picker inside the box. The two pickers bound each
// other (the start no later than the chosen end, the end no earlier than the chosen start),
// so a reversed range cannot be picked. A screen keeps one dialog per range for its whole
// life; fields, texts and bounds stay between showings.
class DateAlertView final : public QWidget, public VellDatePickerViewDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateAlertView)

public:
    static constexpr int kPopInMs = 200;  // 0.6 -> 1.2
    static constexpr int kSettleMs = 150; // 1.2 -> 1.0
    static constexpr int kCloseMs = 200;  // -> 0.7, then removed
    static constexpr int kBoxWidth = 300;

    explicit DateAlertView(QWidget* parent = nullptr);
    ~DateAlertView() override;

    // The delegate outlives the dialog (it is the screen that owns it).
    void setDelegate(DateAlertDelegate* delegate) { m_delegate = delegate; }
    DateAlertDelegate* delegate() const { return m_delegate; }

    QString startDate() const { return m_startDate; }
    QString endDate() const { return m_endDate; }

    // Covers the window of view and pops the box in.
    void showInView(QWidget* view);
    // Shrinks the box away and removes the overlay; both pickers close.
    void cancelAlert();
    // Up, from showInView() until cancelAlert().
    bool isShowing() const { return m_showing; }

    void cancelAction();
    void doneAction();
    // Touching a field: its picker opens, the other one closes.
    void startFieldTouched();
    void endFieldTouched();

    // A picker's chosen date.
    void datePicker(VellDatePickerView* picker, const QString& dateText) override;

    QWidget* alertView() const { return m_alertView; }
    QLineEdit* startDateTextFiled() const { return m_startDateTextFiled; }
    QLineEdit* endDateTextFiled() const { return m_endDateTextFiled; }
    QPushButton* startDateButton() const { return m_startDateButton; }
    QPushButton* endDateButton() const { return m_endDateButton; }
    VellDatePickerView* startDatePicker() const { return m_startDatePicker; }
    VellDatePickerView* endDatePicker() const { return m_endDatePicker; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* makeField(const QString& objectName);
    QPushButton* makeToggle(const QString& objectName, QLineEdit* field);
    void openPicker(VellDatePickerView* picker);
    void closePickers();
    void pickerClosed(VellDatePickerView* picker);
    void collapsePickerArea();
    void setToggle(QPushButton* toggle, bool open);
    void placeBox();
    void scaleBox(const QList<std::pair<qreal, int>>& steps);

    DateAlertDelegate* m_delegate = nullptr;
    QWidget* m_alertView;
    QLineEdit* m_startDateTextFiled;
    QLineEdit* m_endDateTextFiled;
    QPushButton* m_startDateButton;
    QPushButton* m_endDateButton;
    QWidget* m_pickerArea;
    VellDatePickerView* m_startDatePicker;
    VellDatePickerView* m_endDatePicker;
    QPushButton* m_cancelButton;
    QPushButton* m_doneButton;
    QWidget* m_buttonBar;
    QVariantAnimation* m_scale;
    QPointer<QWidget> m_window;
    ScheduledTask m_removeTask;
    QString m_startDate;
    QString m_endDate;
    bool m_showing = false;
};
