#include "frame/ImageLoader.h"
#include "support/PlatformFixture.h"
#include "support/ScriptedImageFetcher.h"

#include <QLabel>

namespace {

const QUrl kRed(QStringLiteral("http://127.0.0.1:8088/pictures/red.png"));
const QUrl kBlue(QStringLiteral("http://127.0.0.1:8088/pictures/blue.png"));

class ImageLoaderTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        fetcher = std::make_shared<ScriptedImageFetcher>();
        fetcher->serve(kRed, ScriptedImageFetcher::pngBytes(Qt::red));
        fetcher->serve(kBlue, ScriptedImageFetcher::pngBytes(Qt::blue));
        loader = std::make_unique<ImageLoader>(fetcher, tempPath("images"));
    }

    // Loads url; the image handed over, or nullopt while none has come.
    std::shared_ptr<std::optional<QImage>> load(ImageLoader& from, const QUrl& url) {
        auto result = std::make_shared<std::optional<QImage>>();
        from.load(url, &context, [result](const QImage& image) { *result = image; });
        return result;
    }

    QObject context;
    std::shared_ptr<ScriptedImageFetcher> fetcher;
    std::unique_ptr<ImageLoader> loader;
};

TEST_F(ImageLoaderTest, downloadsOnceThenServesFromMemoryAndFromDiskAfterARestart) {
    auto first = load(*loader, kRed);
    EXPECT_FALSE(first->has_value()) << "a download answers later";
    scheduler->runDue();
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->pixel(0, 0), QColor(Qt::red).rgb());

    auto again = load(*loader, kRed);
    ASSERT_TRUE(again->has_value()) << "from memory, at once";
    EXPECT_EQ(fetcher->requested().size(), 1u);

    auto otherFetcher = std::make_shared<ScriptedImageFetcher>();
    ImageLoader restarted(otherFetcher, tempPath("images"));
    auto fromDisk = load(restarted, kRed);
    ASSERT_TRUE(fromDisk->has_value());
    EXPECT_EQ((*fromDisk)->pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_TRUE(otherFetcher->requested().empty());
}

TEST_F(ImageLoaderTest, concurrentRequestsShareOneDownload) {
    auto a = load(*loader, kBlue);
    auto b = load(*loader, kBlue);
    scheduler->runDue();
    EXPECT_EQ(fetcher->requested().size(), 1u);
    ASSERT_TRUE(a->has_value() && b->has_value());
    EXPECT_EQ((*b)->pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(ImageLoaderTest, whatCannotBeLoadedGivesANullImage) {
    const QUrl notAPicture(QStringLiteral("http://127.0.0.1:8088/page.html"));
    fetcher->serve(notAPicture, "<html></html>");
    const struct {
        const char* name;
        QUrl url;
        size_t requests; // downloads this case adds
    } cases[] = {
        {"missing", QUrl(QStringLiteral("http://127.0.0.1:8088/none.png")), 1},
        {"not a picture", notAPicture, 1},
        {"not a picture again: nothing was cached", notAPicture, 1},
        {"empty address", QUrl(), 0},
        {"not http", QUrl(QStringLiteral("file:///etc/passwd")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = fetcher->requested().size();
        auto result = load(*loader, c.url);
        scheduler->runDue();
        ASSERT_TRUE(result->has_value());
        EXPECT_TRUE((*result)->isNull());
        EXPECT_EQ(fetcher->requested().size() - before, c.requests);
    }
}

TEST_F(ImageLoaderTest, nothingIsHandedToAContextThatIsGone) {
    bool called = false;
    {
        QObject shortLived;
        loader->load(kRed, &shortLived, [&](const QImage&) { called = true; });
    }
    scheduler->runDue();
    EXPECT_FALSE(called);
}

TEST_F(ImageLoaderTest, aLabelShowsThePlaceholderUntilItsLatestPictureArrives) {
    QPixmap placeholder(10, 10);
    placeholder.fill(Qt::green);
    QLabel label;
    loader->setImage(&label, kRed, placeholder);
    loader->setImage(&label, kBlue, placeholder);
    EXPECT_EQ(label.pixmap().toImage().pixel(0, 0), QColor(Qt::green).rgb());
    scheduler->runDue();
    EXPECT_EQ(label.pixmap().toImage().pixel(0, 0), QColor(Qt::blue).rgb())
        << "the earlier address never replaces the later one";

    loader->setImage(&label, QUrl(QStringLiteral("http://127.0.0.1:8088/none.png")), placeholder);
    scheduler->runDue();
    EXPECT_EQ(label.pixmap().toImage().pixel(0, 0), QColor(Qt::green).rgb())
        << "a failed load keeps the placeholder";
}

} // namespace
