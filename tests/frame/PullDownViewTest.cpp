/*
 * Tests a title label that opens a list of entries under itself, reports a chosen entry and folds
 * again. The fixture shows a 300 × 40 view, collects every reported choice in chosen, and reaches
 * the internal list and message label by object name. PlatformFixture's scheduler drives the timed
 * parts: the one-second "no data" message and the kFoldMs fold, which must finish before the
 * button state and list visibility change.
 */
#include "widgets/PullDownView.h"
#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace {

class PullDownViewTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        view = std::make_unique<PullDownView>();
        // The list cases rely on this geometry: the list starts at y 40 under the title, is 300
        // wide, and uses rows as tall as the 40-point title.
        view->setGeometry(0, 0, 300, 40);
        // Every selection report is appended here, so a test can check that one choice produced
        // exactly one report.
        view->setSelectedStringBlock([this](const QString& text) { chosen << text; });
        view->show();
    }

    QListWidget* list() const {
        // Returns null if the view has no child with this object name.
        return view->findChild<QListWidget*>(QStringLiteral("pullDownList"));
    }

    std::unique_ptr<PullDownView> view;
    QStringList chosen;
};

TEST_F(PullDownViewTest, theFirstTitleIsAHintAndLaterOnesAreValues) {
    view->setTitle(QStringLiteral("请选择开户银行"));
    // The first title counts as a hint and is drawn in 0.8 grey; any later title is a value and is
    // drawn black.
    EXPECT_EQ(view->titleLabel()->palette().color(QPalette::WindowText),
              QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    view->setTitle(QStringLiteral("工商银行"));
    EXPECT_EQ(view->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(view->title(), "工商银行");
}

TEST_F(PullDownViewTest, tappingTheTitleWithoutEntriesSaysSoForOneSecond) {
    auto* message = view->findChild<QLabel*>(QStringLiteral("messageLabel"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Only a release is sent, so the title must react to the release alone.
    QCoreApplication::sendEvent(view->titleLabel(), &release);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "没有数据");
    EXPECT_FALSE(view->isOpen());
    // The message stays visible through 999 ms and is gone at exactly 1000 ms.
    scheduler->advance(999);
    EXPECT_TRUE(message->isVisible());
    scheduler->advance(1);
    EXPECT_FALSE(message->isVisible());
}

TEST_F(PullDownViewTest, theListOpensAtMost150PointsHighUnderTheTitle) {
    const struct {
        const char* name;
        int entries;
        int listHeight;
    } cases[] = {{"two rows", 2, 80}, {"five rows scroll", 5, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList banks;
        for (int i = 0; i < c.entries; ++i)
            banks << QStringLiteral("银行%1").arg(i);
        view->setListData(banks);
        view->foldButtonAction();
        EXPECT_TRUE(view->isOpen());
        EXPECT_TRUE(view->isFoldButtonSelected());
        EXPECT_TRUE(list()->isVisible());
        EXPECT_EQ(list()->geometry(), QRect(0, 40, 300, c.listHeight));
        EXPECT_EQ(list()->item(0)->sizeHint().height(), 40) << "rows are as high as the title";
        // The list is closed and the fold is run to its end, so the next case starts with the same
        // view folded.
        view->foldButtonAction();
        scheduler->advance(PullDownView::kFoldMs);
    }
}

TEST_F(PullDownViewTest, choosingAnEntryMakesItTheTitleReportsItAndFolds) {
    view->setTitle(QStringLiteral("请选择开户银行"));
    view->setListData({QStringLiteral("工商银行"), QStringLiteral("农业银行")});
    view->foldButtonAction();
    view->selectRow(1);
    EXPECT_EQ(view->title(), "农业银行");
    EXPECT_EQ(chosen, QStringList({"农业银行"}));
    EXPECT_EQ(view->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(view->isOpen());
    // The fold button stays selected until the full kFoldMs has passed, and the list hides only at
    // that point.
    scheduler->advance(PullDownView::kFoldMs - 1);
    EXPECT_TRUE(view->isFoldButtonSelected()) << "the button shows folded once the list closed";
    scheduler->advance(1);
    EXPECT_FALSE(view->isFoldButtonSelected());
    EXPECT_FALSE(list()->isVisible());
}

} // namespace
