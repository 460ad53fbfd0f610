// The date-range dialog: the two pickers bounding each other, the toggles, and what "确定" and
// "取消" hand over.
#include "RecordsHarness.h"

#include <QLineEdit>

namespace {

// One handed-over pair of texts, exactly as the delegate received it.
struct Confirmed {
    QString start;
    QString end;
};

// Appends every confirmation in arrival order, so cases can count them and see that a repeated
// done adds nothing.
class RecordingDelegate final : public DateAlertDelegate {
public:
    void didSelectedDateAlert(DateAlertView*, const QString& startDate,
                              const QString& endDate) override {
        confirmed.append({startDate, endDate});
    }
    QList<Confirmed> confirmed;
};

class DateAlertViewTest : public RecordsHarness {
protected:
    // Each case starts from a dialog made on the top screen and already put up, with the harness's
    // due work run.
    void SetUp() override {
        RecordsHarness::SetUp();
        alert = new DateAlertView(topScreen());
        alert->setDelegate(&delegate);
        alert->showInView(topScreen());
        runDue();
    }

    QPushButton* doneButton() const {
        // Looked up by object name; findChild gives null if the name changes, and the cases that
        // dereference it would then crash.
        return alert->findChild<QPushButton*>(QStringLiteral("dateAlertDoneButton"));
    }

    RecordingDelegate delegate;
    DateAlertView* alert = nullptr;
};

TEST_F(DateAlertViewTest, coversTheWindowWithEmptyFields) {
    EXPECT_TRUE(alert->isVisible());
    // Once shown, the dialog is reparented into the window and covers its whole rectangle.
    EXPECT_EQ(alert->parentWidget(), topScreen()->window());
    EXPECT_EQ(alert->geometry(), topScreen()->window()->rect());
    EXPECT_EQ(alert->startDate(), "");
    EXPECT_EQ(alert->endDate(), "");
    // Read-only fields mean a text can only come from a picker.
    EXPECT_TRUE(alert->startDateTextFiled()->isReadOnly());
    EXPECT_TRUE(alert->endDateTextFiled()->isReadOnly());
    EXPECT_FALSE(alert->startDatePicker()->isShowing());
    EXPECT_FALSE(alert->endDatePicker()->isShowing());
}

TEST_F(DateAlertViewTest, touchingAFieldOpensItsPickerAndClosesTheOther) {
    tap(alert->startDateTextFiled());
    EXPECT_TRUE(alert->startDatePicker()->isShowing());
    EXPECT_FALSE(alert->endDatePicker()->isShowing());
    EXPECT_TRUE(alert->startDateButton()->isChecked());
    EXPECT_FALSE(alert->endDateButton()->isChecked());
    EXPECT_TRUE(alert->alertView()->isAncestorOf(alert->startDatePicker()))
        << "the picker opens inside the dialog";

    // While a picker is open the dialog's own done button is hidden.
    EXPECT_FALSE(doneButton()->isVisibleTo(alert)) << "the picker's own buttons stand in";

    tap(alert->endDateTextFiled());
    EXPECT_FALSE(alert->startDatePicker()->isShowing());
    EXPECT_TRUE(alert->endDatePicker()->isShowing());
    EXPECT_FALSE(alert->startDateButton()->isChecked());
    EXPECT_TRUE(alert->endDateButton()->isChecked());

    // The picker's cancel closes it, clears its toggle and brings the dialog's buttons back.
    alert->endDatePicker()->cancelButton()->click();
    EXPECT_FALSE(alert->endDateButton()->isChecked());
    EXPECT_TRUE(doneButton()->isVisibleTo(alert)) << "the box's buttons are back";
}

// A start of 2015-03-10 leaves the end picker nothing earlier; an end leaves the start picker
// nothing later. Each chosen date fills its field and closes its toggle.
TEST_F(DateAlertViewTest, theChosenDatesBoundTheOtherPicker) {
    // With true the start is picked, as the checks that follow on the start field show.
    pick(alert, true, QDate(2015, 3, 10));
    EXPECT_EQ(alert->startDate(), "2015-03-10");
    EXPECT_EQ(alert->startDateTextFiled()->text(), "2015-03-10");
    EXPECT_FALSE(alert->startDateButton()->isChecked());
    EXPECT_EQ(alert->endDatePicker()->datePicker()->minimumDate(), QDate(2015, 3, 10));

    alert->endFieldTouched();
    // Asking the end picker for the 1st is clamped up to its minimum, the chosen start of the
    // 10th.
    alert->endDatePicker()->datePicker()->setDate(QDate(2015, 3, 1));
    EXPECT_EQ(alert->endDatePicker()->datePicker()->date(), QDate(2015, 3, 10))
        << "an end before the start cannot be picked";
    alert->endDatePicker()->datePicker()->setDate(QDate(2015, 4, 2));
    // Confirming goes through the picker's own done button; runDue lets the dialog take the date
    // before it is checked.
    alert->endDatePicker()->doneButton()->click();
    runDue();
    EXPECT_EQ(alert->endDate(), "2015-04-02");
    EXPECT_EQ(alert->endDateTextFiled()->text(), "2015-04-02");
    EXPECT_FALSE(alert->endDateButton()->isChecked());
    EXPECT_EQ(alert->startDatePicker()->datePicker()->maximumDate(), QDate(2015, 4, 2));

    alert->startFieldTouched();
    alert->startDatePicker()->datePicker()->setDate(QDate(2015, 5, 1));
    // The start picker is now capped at the chosen end, so the 1st of May falls back to the 2nd of
    // April.
    EXPECT_EQ(alert->startDatePicker()->datePicker()->date(), QDate(2015, 4, 2))
        << "a start after the end cannot be picked";
}

TEST_F(DateAlertViewTest, doneHandsOverTheFieldsAsTheyAreAndCloses) {
    // Done with nothing picked still confirms, handing over two empty texts.
    alert->doneAction();
    ASSERT_EQ(delegate.confirmed.size(), 1);
    EXPECT_EQ(delegate.confirmed[0].start, "") << "no check: empty fields go as empty texts";
    EXPECT_EQ(delegate.confirmed[0].end, "");
    // isShowing drops at once, while the widget stays visible until kCloseMs has passed.
    EXPECT_FALSE(alert->isShowing());
    EXPECT_TRUE(alert->isVisible()) << "the box shrinks away first";
    advance(DateAlertView::kCloseMs);
    EXPECT_FALSE(alert->isVisible());

    alert->showInView(topScreen());
    pick(alert, true, QDate(2024, 6, 1));
    alert->doneAction();
    ASSERT_EQ(delegate.confirmed.size(), 2);
    EXPECT_EQ(delegate.confirmed[1].start, "2024-06-01");
    EXPECT_EQ(delegate.confirmed[1].end, "");
}

TEST_F(DateAlertViewTest, doneConfirmsOnceWhateverTheBoxIsDoing) {
    alert->doneAction();
    // The second done arrives while the box is shrinking and must not confirm again.
    alert->doneAction();
    EXPECT_EQ(delegate.confirmed.size(), 1) << "a second tap while the box shrinks";
    advance(DateAlertView::kCloseMs);

    // A dialog that was never put up still hands over its fields.
    DateAlertView unshown(topScreen());
    unshown.setDelegate(&delegate);
    // Setting the end text directly on a dialog that was never shown still caps the start picker
    // at that date.
    unshown.datePicker(unshown.endDatePicker(), QStringLiteral("2015-03-10"));
    unshown.doneAction();
    ASSERT_EQ(delegate.confirmed.size(), 2);
    EXPECT_EQ(delegate.confirmed[1].start, "");
    EXPECT_EQ(delegate.confirmed[1].end, "2015-03-10");
    EXPECT_EQ(unshown.startDatePicker()->datePicker()->maximumDate(), QDate(2015, 3, 10));

    unshown.startFieldTouched();
    ASSERT_TRUE(unshown.startDatePicker()->isShowing());
    // cancelAlert also closes a picker that is open on a dialog that was never shown.
    unshown.cancelAlert();
    EXPECT_FALSE(unshown.startDatePicker()->isShowing());
    EXPECT_FALSE(unshown.startDateButton()->isChecked());
}

TEST_F(DateAlertViewTest, cancelClosesBothPickersAndKeepsTheTextsForNextTime) {
    pick(alert, true, QDate(2024, 6, 1));
    tap(alert->endDateTextFiled());
    // Cancel confirms nothing and clears both toggles before the dialog closes.
    alert->cancelAction();
    EXPECT_TRUE(delegate.confirmed.isEmpty());
    EXPECT_FALSE(alert->endDatePicker()->isShowing());
    EXPECT_FALSE(alert->startDateButton()->isChecked());
    EXPECT_FALSE(alert->endDateButton()->isChecked());
    advance(DateAlertView::kCloseMs);
    EXPECT_FALSE(alert->isVisible());

    alert->showInView(topScreen());
    runDue();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->startDateTextFiled()->text(), "2024-06-01");
    // Reopening keeps the earlier texts and the bound that the start placed on the end picker.
    EXPECT_EQ(alert->endDatePicker()->datePicker()->minimumDate(), QDate(2024, 6, 1));
}

TEST_F(DateAlertViewTest, goesWithTheScreenThatMadeIt) {
    auto* screen = new BaseViewController;
    push(screen);
    QPointer<DateAlertView> shown(new DateAlertView(screen));
    shown->showInView(screen);
    ASSERT_NE(shown->parentWidget(), screen) << "shown, it lives in the window";
    pop();
    // Flushing deferred deletes carries out any deleteLater that popping caused, so the QPointer
    // shows whether the dialog died with its screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "left in the window, it would outlive its delegate";
}

} // namespace
