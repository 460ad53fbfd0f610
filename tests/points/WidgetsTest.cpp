/*
 * Tests the autocompletion list that drops under a text field, the SMS-code countdown on a button,
 * and records filled from name-to-value maps. AutocompletionTest places a 300×44 field at (15, 20)
 * on a 375×400 form. Each completer gets the same four-entry dictionary, and typeText imitates
 * editing by setting the text and then calling the table's change handler. The countdown tests
 * move time with the scheduler from PlatformFixture, so no real second passes.
 */
#include "screens/exchange/ExchangeSuccessModel.h"
#include "screens/points/IntegralCodeDataModel.h"
#include "screens/points/IntegralSuccessModel.h"
#include "support/PlatformFixture.h"
#include "widgets/AutocompletionTableView.h"
#include "widgets/SmsCodeCountdown.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class AutocompletionTest : public ::testing::Test {
protected:
    AutocompletionTest() {
        form.resize(375, 400);
        field = new QLineEdit(&form);
        field->setGeometry(15, 20, 300, 44);
    }

    AutocompletionTableView* completer(const QVariantMap& options) {
        // Parented to the form, so the form deletes any table a test leaves behind.
        auto* table = new AutocompletionTableView(field, &form, options);
        table->setSuggestionsDictionary({"13912345678", "18613900001", "Ab-139", "15000000000"});
        return table;
    }

    void typeText(AutocompletionTableView* table, const QString& text) {
        field->setText(text);
        // Calls the change handler directly after setting the text, so the list updates without
        // relying on a signal connection.
        table->textFieldValueChanged(field);
    }

    QWidget form;
    QLineEdit* field;
};

TEST_F(AutocompletionTest, SitsUnderTheFieldAndStartsHidden) {
    AutocompletionTableView* table = completer({{AutocompletionTableView::ACOCaseSensitive, 1}});
    EXPECT_EQ(table->parentWidget(), &form);
    // Placed right under the field: y = 20 + 44 = 64, with the field's x and width and a height of
    // 100.
    EXPECT_EQ(table->geometry(), QRect(15, 64, 300, 100));
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(table->font(), field->font());
    EXPECT_TRUE(field->inputMethodHints() & Qt::ImhNoPredictiveText);

    field->move(15, 120);
    table->refreshUIWithTextFiled(field);
    // After the field moves to y 120, refreshing puts the list at 120 + 44 = 164.
    EXPECT_EQ(table->y(), 164);
}

TEST_F(AutocompletionTest, SuggestsEveryEntryContainingTheText) {
    AutocompletionTableView* table = completer({{AutocompletionTableView::ACOCaseSensitive, 1}});
    // "139" matches the three entries containing it anywhere, including "Ab-139", while
    // "15000000000" does not.
    typeText(table, "139");
    EXPECT_FALSE(table->isHidden());
    EXPECT_EQ(table->suggestionOptions(), (QStringList{"13912345678", "18613900001", "Ab-139"}));
    EXPECT_EQ(table->count(), 3);
    EXPECT_EQ(table->item(0)->sizeHint().height(), AutocompletionTableView::kRowHeight);

    // No match hides the list but leaves the last one in place.
    typeText(table, "777");
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(table->suggestionOptions().size(), 3);

    typeText(table, "");
    EXPECT_TRUE(table->isHidden());
}

TEST_F(AutocompletionTest, CaseSensitivityFollowsTheOption) {
    const struct {
        const char* name;
        QVariantMap options;
        bool matches;
    } cases[] = {{"sensitive", {{AutocompletionTableView::ACOCaseSensitive, 1}}, false},
                 {"insensitive", {{AutocompletionTableView::ACOCaseSensitive, 0}}, true},
                 {"absent", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutocompletionTableView* table = completer(c.options);
        // With option 1, "ab-" misses "Ab-139"; with option 0 or no option the match ignores case.
        EXPECT_EQ(table->substringIsInDictionary("ab-").size(), c.matches ? 1 : 0);
        delete table;
    }
}

TEST_F(AutocompletionTest, ChosenRowFillsTheFieldAndEndingHides) {
    AutocompletionTableView* table = completer({});
    typeText(table, "186");
    ASSERT_EQ(table->count(), 1);
    // Clicking a row copies its text into the field and hides the list; ending editing hides it as
    // well.
    emit table->itemClicked(table->item(0));
    EXPECT_EQ(field->text(), "18613900001");
    EXPECT_TRUE(table->isHidden());

    typeText(table, "150");
    EXPECT_FALSE(table->isHidden());
    table->textFieldDidEndEditing(field);
    EXPECT_TRUE(table->isHidden());
}

class CountdownTest : public PlatformFixture {};

TEST_F(CountdownTest, CountsDownOnTheButtonThenOffersANewCode) {
    QPushButton button(QStringLiteral("获取验证码"));
    SmsCodeCountdown countdown(&button);
    // Starting disables the button and sets the counter to 120, while the label stays unchanged
    // until the first tick.
    countdown.start();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), "获取验证码");
    EXPECT_EQ(countdown.counter(), 120);

    QStringList titles;
    // After tick k the button shows 120 − k seconds: 119 after the first tick and 1 after the
    // 119th. The 120th tick restores the button, enables it and leaves nothing scheduled.
    for (int tick = 0; tick < 120; ++tick) {
        scheduler->advance(1000);
        titles << button.text();
    }
    EXPECT_EQ(titles.first(), "119秒");
    EXPECT_EQ(titles.at(118), "1秒");
    EXPECT_EQ(titles.last(), "重新获取");
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(countdown.isRunning());
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(CountdownTest, OutlivedButtonStopsTheTimer) {
    auto* button = new QPushButton;
    SmsCodeCountdown countdown(button);
    countdown.start();
    delete button;
    // The countdown notices the button is gone at the next tick and stops.
    scheduler->advance(1000);
    EXPECT_FALSE(countdown.isRunning());
}

TEST(Records, FieldsFilledByName) {
    const auto code = makeRecord<IntegralCodeDataModel>(
        {{"Picture", "http://k.cn/p.png"}, {"ProName", "奶粉"}, {"BarCode", "0012"}, {"Msg", "1"}});
    EXPECT_EQ(code->Picture, "http://k.cn/p.png");
    EXPECT_EQ(code->ProName, "奶粉");
    EXPECT_EQ(code->BarCode, "0012");

    // The lower-case key "proName" still fills ProName, and a number stays an int rather than
    // turning into text.
    const auto credited = makeRecord<IntegralSuccessModel>({{"proName", "米粉"}, {"NeedIdot", 20}});
    EXPECT_EQ(credited->ProName, "米粉");
    EXPECT_EQ(credited->NeedIdot.typeId(), QMetaType::Int) << "numbers stay numbers";

    const auto exchanged =
        makeRecord<ExchangeSuccessModel>({{"ProName", "湿巾"}, {"NeedIdot", "50"}});
    EXPECT_EQ(exchanged->NeedIdot, "50");
    // Even with fields set, description prints empty braces.
    EXPECT_EQ(exchanged->description(), "ExchangeSuccessModel:{}");
}

} // namespace
