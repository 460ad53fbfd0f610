// The screen harness's check that every text on screen can be read whole.
#include "support/TextFit.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A long title that overflows the narrow boxes in the cases below on one line.
const QString kLong = QStringLiteral("禾悦妈妈 金装较大婴儿配方奶粉 2段 900g");

// Each case builds its widgets in a fresh 375×667 window, and unfitTexts must return nothing
// exactly when the case fits.
TEST(TextFitTest, NamesTextsThatCannotBeReadWhole) {
    const struct {
        const char* name;
        std::function<void(QWidget* window)> build;
        bool fits;
    } cases[] = {
        {"one line with room",
         [](QWidget* w) { (new QLabel(QStringLiteral("总积分:"), w))->setGeometry(0, 0, 200, 30); },
         true},
        {"one line too narrow",
         [](QWidget* w) { (new QLabel(kLong, w))->setGeometry(0, 0, 80, 30); }, false},
        {"wrapped with room for its lines",
         [](QWidget* w) {
             auto* label = new QLabel(kLong, w);
             label->setWordWrap(true);
             label->setGeometry(0, 0, 120, 200);
         },
         true},
        {"wrapped in a box one line high",
         [](QWidget* w) {
             auto* label = new QLabel(kLong, w);
             label->setWordWrap(true);
             // Twenty pixels is room for one line, but this text at 120 px wide wraps to several.
             label->setGeometry(0, 0, 120, 20);
         },
         false},
        {"cut off by the box around it",
         [](QWidget* w) {
             auto* box = new QWidget(w);
             // The label is set to span x 60 to 180 while its 100 px parent clips it at 100.
             box->setGeometry(0, 0, 100, 100);
             (new QLabel(QStringLiteral("会员积分"), box))->setGeometry(60, 0, 120, 30);
         },
         false},
        {"below the fold of a list that scrolls",
         [](QWidget* w) {
             auto* area = new QScrollArea(w);
             area->setGeometry(0, 0, 200, 100);
             auto* content = new QWidget;
             content->resize(200, 400);
             (new QLabel(QStringLiteral("积分码:"), content))->setGeometry(0, 300, 100, 30);
             area->setWidget(content);
         },
         true},
        {"button too narrow for its title",
         [](QWidget* w) {
             (new QPushButton(QStringLiteral("从图片读取条码"), w))->setGeometry(0, 0, 40, 30);
         },
         false},
        {"table cell squeezed to two characters",
         [](QWidget* w) {
             auto* tree = new QTreeWidget(w);
             tree->setGeometry(0, 0, 300, 200);
             tree->setColumnCount(2);
             tree->setWordWrap(true);
             // The first column is only 40 px wide, so the long title wraps while the row's size
             // hint holds it to 44 px.
             tree->setColumnWidth(0, 40);
             auto* item = new QTreeWidgetItem(tree, {kLong, QStringLiteral("+40分")});
             item->setSizeHint(0, QSize(0, 44));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->resize(375, 667);
        c.build(window.get());
        window->show();
        const QStringList faults = unfitTexts(window.get());
        // On failure, the message lists each reported text on its own line.
        EXPECT_EQ(faults.isEmpty(), c.fits) << faults.join(u'\n').toStdString();
    }
}

} // namespace
