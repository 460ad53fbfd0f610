/*
 * Tests ImageLoader's memory and disk caches, its worker queue and its teardown. Downloads come
 * from a scripted fetcher that answers only when the fixture's scheduler runs due work, and a
 * recording queue notes which thread ran each job. A load either answers at once from memory or
 * answers later, after the worker reads the disk or decodes a download; settle pumps the scheduler
 * until a condition holds. Every loader made by makeLoader uses the fixture's temporary images
 * directory, so a second loader finds the first one's files as it would after a restart.
 * QtImageFetcher and ThreadImageWorkQueue are also checked on their own, against a local server
 * that never replies and on real threads.
 */
#include "frame/ImageLoader.h"
#include "frame/QtImageFetcher.h"
#include "support/PlatformFixture.h"
#include "support/ScriptedImageFetcher.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// These are the addresses the scripted fetcher serves. kMissing is never served, so a fetch of it
// fails and the load ends with a null image.
const QUrl kRed(QStringLiteral("http://127.0.0.1:8088/pictures/red.png"));
const QUrl kBlue(QStringLiteral("http://127.0.0.1:8088/pictures/blue.png"));
const QUrl kGreen(QStringLiteral("http://127.0.0.1:8088/pictures/green.png"));
const QUrl kMissing(QStringLiteral("http://127.0.0.1:8088/none.png"));

// The real worker queue, noting the thread each job ran on.
class RecordingQueue final : public ImageWorkQueue {
public:
    // Wraps each job so that the thread it runs on is recorded under the mutex before the job
    // itself runs. The job's return value, its continuation, is passed back unchanged.
    void post(Work work) override {
        m_queue.post([this, work = std::move(work)] {
            {
                std::lock_guard lock(m_mutex);
                m_threads.push_back(QThread::currentThread());
            }
            return work();
        });
    }
    // Returns a copy taken under the lock, because jobs may still be appending to the list from
    // the worker thread.
    std::vector<QThread*> threads() const {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QThread*> m_threads;
    ThreadImageWorkQueue m_queue; // last: its jobs end before the members they use
};

// A gate worker jobs wait at until the test opens it.
class Gate {
public:
    // Counts this job as waiting and wakes awaitWaiting, then blocks until open is called.
    // notify_all is used because the test and the job wait on the same condition variable for
    // different predicates.
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // The flag is set under the mutex, so a job that reaches pass only after this call sees it
    // open and does not block.
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Blocks the test until a job is waiting at the gate (no time-out: the test's own
    // time-out ends a run that never gets there).
    void awaitWaiting() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

class ImageLoaderTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Every test starts with red, blue and green served as small PNGs, and a loader with
        // default limits.
        fetcher = std::make_shared<ScriptedImageFetcher>();
        fetcher->serve(kRed, ScriptedImageFetcher::pngBytes(Qt::red));
        fetcher->serve(kBlue, ScriptedImageFetcher::pngBytes(Qt::blue));
        fetcher->serve(kGreen, ScriptedImageFetcher::pngBytes(Qt::green));
        loader = makeLoader(fetcher);
    }
    // The loader is destroyed first, so its queue stops before the fixture's scheduler and
    // temporary directory go. The shared loader is cleared so it does not outlive the test.
    void TearDown() override {
        loader.reset();
        ImageLoader::setShared(nullptr);
        PlatformFixture::TearDown();
    }

    // The queue's raw pointer is recorded before ownership moves into the loader, so a test can
    // read the thread records of the loaders it still holds.
    std::unique_ptr<ImageLoader> makeLoader(std::shared_ptr<ImageFetcher> from,
                                            ImageLoader::Limits limits = {}) {
        auto recording = std::make_unique<RecordingQueue>();
        queues.push_back(recording.get());
        return std::make_unique<ImageLoader>(std::move(from), tempPath("images"), limits,
                                             std::move(recording));
    }

    // Loads url; the image handed over, or nullopt while none has come.
    std::shared_ptr<std::optional<QImage>> load(ImageLoader& from, const QUrl& url) {
        // The result is shared so that the callback, which may run after this function returns,
        // writes into storage the test still holds. The fixture's context object is passed, and it
        // lives for the whole test.
        auto result = std::make_shared<std::optional<QImage>>();
        from.load(url, &context, [result](const QImage& image) { *result = image; });
        return result;
    }
    // Delivers the scripted downloads and the worker's results until condition holds.
    bool settle(const std::function<bool()>& condition) {
        // Nothing here advances the fake clock: each poll runs only the work already due, then
        // checks the condition, and waitFor decides how long to keep polling.
        return waitFor([&] {
            scheduler->runDue();
            return condition();
        });
    }
    std::shared_ptr<std::optional<QImage>> loadAndSettle(ImageLoader& from, const QUrl& url) {
        auto result = load(from, url);
        EXPECT_TRUE(settle([&] { return result->has_value(); })) << url.toString().toStdString();
        return result;
    }
    static QRgb pixel(const std::shared_ptr<std::optional<QImage>>& result) {
        // Yields 0 when no answer has come or the image is null, so a colour check fails rather
        // than reading a pixel that does not exist.
        return result->has_value() && !(*result)->isNull() ? (*result)->pixel(0, 0) : 0;
    }
    // Sums the sizes of the directory's plain files only, to compare against the disk limit.
    static qint64 directoryBytes(const QString& path) {
        qint64 total = 0;
        for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files))
            total += file.size();
        return total;
    }

    QObject context;
    std::shared_ptr<ScriptedImageFetcher> fetcher;
    std::vector<RecordingQueue*> queues; // owned by their loaders
    std::unique_ptr<ImageLoader> loader;
};

// The first load downloads red, the second is answered synchronously from memory, and a fresh
// loader on the same directory reads the file back without asking its own fetcher.
TEST_F(ImageLoaderTest, downloadsOnceThenServesFromMemoryAtOnceAndFromDiskAfterARestart) {
    auto first = load(*loader, kRed);
    EXPECT_FALSE(first->has_value()) << "a download answers later";
    ASSERT_TRUE(settle([&] { return first->has_value(); }));
    EXPECT_EQ(pixel(first), QColor(Qt::red).rgb());
    // diskPath gives the file a loader stores for a URL; that the file exists shows the download
    // was written.
    EXPECT_TRUE(QFile::exists(loader->diskPath(kRed)));

    auto again = load(*loader, kRed);
    ASSERT_TRUE(again->has_value()) << "from memory, at once";
    EXPECT_EQ(fetcher->requested().size(), 1u);

    auto otherFetcher = std::make_shared<ScriptedImageFetcher>();
    const auto restarted = makeLoader(otherFetcher);
    auto fromDisk = load(*restarted, kRed);
    EXPECT_FALSE(fromDisk->has_value()) << "the disk is read off the UI thread, so later";
    ASSERT_TRUE(settle([&] { return fromDisk->has_value(); }));
    EXPECT_EQ(pixel(fromDisk), QColor(Qt::red).rgb());
    EXPECT_TRUE(otherFetcher->requested().empty());

    // Counts jobs across both loaders: the first loader ran a disk lookup that missed plus a
    // decode-and-write, the memory hit ran none, and the restarted loader ran one disk read. That
    // makes three, and each must have run off the calling thread.
    size_t jobs = 0;
    for (const RecordingQueue* queue : queues) {
        for (QThread* thread : queue->threads()) {
            EXPECT_NE(thread, QThread::currentThread()) << "file work on the UI thread";
            ++jobs;
        }
    }
    EXPECT_EQ(jobs, 3u) << "a disk miss and a decode-and-write, then a disk read";
}

// Both requests are made before either settles, so the second joins the download the first
// started.
TEST_F(ImageLoaderTest, concurrentRequestsShareOneDownload) {
    auto a = load(*loader, kBlue);
    auto b = load(*loader, kBlue);
    ASSERT_TRUE(settle([&] { return a->has_value() && b->has_value(); }));
    EXPECT_EQ(fetcher->requested().size(), 1u);
    EXPECT_EQ(pixel(b), QColor(Qt::blue).rgb());
}

TEST_F(ImageLoaderTest, whatCannotBeLoadedGivesANullImage) {
    const QUrl notAPicture(QStringLiteral("http://127.0.0.1:8088/page.html"));
    fetcher->serve(notAPicture, "<html></html>");
    // requests is how much this case adds to the fetcher's count. The third case downloads again,
    // which shows a failed decode is not cached, and the last two cases are rejected without any
    // download.
    const struct {
        const char* name;
        QUrl url;
        size_t requests; // downloads this case adds
    } cases[] = {
        {"missing", kMissing, 1},
        {"not a picture", notAPicture, 1},
        {"not a picture again: nothing was cached", notAPicture, 1},
        {"empty address", QUrl(), 0},
        {"not http", QUrl(QStringLiteral("file:///etc/passwd")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = fetcher->requested().size();
        auto result = loadAndSettle(*loader, c.url);
        ASSERT_TRUE(result->has_value());
        EXPECT_TRUE((*result)->isNull());
        EXPECT_EQ(fetcher->requested().size() - before, c.requests);
    }
    // None of the failed loads left a file in the cache directory.
    EXPECT_EQ(QDir(tempPath("images")).entryList(QDir::Files), QStringList());
}

TEST_F(ImageLoaderTest, aDamagedFileInTheCacheIsDownloadedAgain) {
    // Writes a file at red's cache path that cannot be decoded as a picture. The loader must treat
    // it as a miss, download red, and overwrite the file.
    QDir().mkpath(tempPath("images"));
    QFile damaged(loader->diskPath(kRed));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG but not really");
    damaged.close();

    auto result = loadAndSettle(*loader, kRed);
    EXPECT_EQ(pixel(result), QColor(Qt::red).rgb());
    EXPECT_EQ(fetcher->requested().size(), 1u);
    EXPECT_FALSE(QImage(loader->diskPath(kRed)).isNull()) << "the download took its place";
}

// shortLived is destroyed before any answer arrives. The second load of the same URL then settles,
// which shows the download finished, yet the first callback was dropped.
TEST_F(ImageLoaderTest, nothingIsHandedToAContextThatIsGone) {
    bool called = false;
    {
        QObject shortLived;
        loader->load(kRed, &shortLived, [&](const QImage&) { called = true; });
    }
    auto sameAddress = loadAndSettle(*loader, kRed);
    EXPECT_EQ(pixel(sameAddress), QColor(Qt::red).rgb());
    EXPECT_FALSE(called);
}

TEST_F(ImageLoaderTest, aLabelShowsThePlaceholderUntilItsLatestPictureArrives) {
    QPixmap placeholder(10, 10);
    placeholder.fill(Qt::green);
    // Reads the top-left pixel of the pixmap the label currently shows.
    const auto shown = [](const QLabel& label) { return label.pixmap().toImage().pixel(0, 0); };
    QLabel label;
    loader->setImage(&label, kRed, placeholder);
    // Two setImage calls on one label: only the later address may fill it, whichever of the two
    // downloads arrives first.
    loader->setImage(&label, kBlue, placeholder);
    EXPECT_EQ(shown(label), QColor(Qt::green).rgb());
    // Both pictures arrive, in whichever order.
    ASSERT_TRUE(settle([&] {
        return !loader->cachedImage(kRed).isNull() && !loader->cachedImage(kBlue).isNull();
    }));
    EXPECT_EQ(shown(label), QColor(Qt::blue).rgb())
        << "the earlier address never replaces the later one";

    loader->setImage(&label, kMissing, placeholder);
    // Waits until the failed fetch has been answered, because only then does checking for the
    // placeholder show that a failure leaves it in place.
    loadAndSettle(*loader, kMissing); // ends with the label's load
    EXPECT_EQ(shown(label), QColor(Qt::green).rgb()) << "a failed load keeps the placeholder";
}

TEST_F(ImageLoaderTest, memoryKeepsPicturesUpToItsLimitByDecodedSize) {
    // Room for four and a half pictures: no picture is scaled down, and the fifth pushes the
    // first out.
    const qint64 pictureBytes = QImage(QSize(40, 20), QImage::Format_RGB32).sizeInBytes();
    // With 40 by 20 RGB32 pictures of 3200 bytes each, the limit is 3200 * 9 / 2 = 14400. Four
    // pictures take 12800 and a fifth would make 16000, so red, loaded first and not used since,
    // is evicted.
    loader = makeLoader(fetcher, {.memoryBytes = pictureBytes * 9 / 2});
    const QUrl yellow(QStringLiteral("http://127.0.0.1:8088/pictures/yellow.png"));
    const QUrl cyan(QStringLiteral("http://127.0.0.1:8088/pictures/cyan.png"));
    fetcher->serve(yellow, ScriptedImageFetcher::pngBytes(Qt::yellow));
    fetcher->serve(cyan, ScriptedImageFetcher::pngBytes(Qt::cyan));
    for (const QUrl& url : {kRed, kBlue, kGreen, yellow, cyan})
        EXPECT_EQ(loadAndSettle(*loader, url)->value().sizeInBytes(), pictureBytes);
    EXPECT_TRUE(loader->cachedImage(kRed).isNull()) << "the least recently used went";
    for (const QUrl& url : {kBlue, kGreen, yellow, cyan})
        EXPECT_FALSE(loader->cachedImage(url).isNull()) << url.toString().toStdString();

    // Red's file is still on disk, so the reload comes later from the worker, and the fetcher's
    // count stays at five.
    auto fromDisk = load(*loader, kRed);
    EXPECT_FALSE(fromDisk->has_value());
    ASSERT_TRUE(settle([&] { return fromDisk->has_value(); }));
    EXPECT_EQ(pixel(fromDisk), QColor(Qt::red).rgb());
    EXPECT_EQ(fetcher->requested().size(), 5u);
}

TEST_F(ImageLoaderTest, diskKeepsFilesUpToItsLimitDroppingTheLeastRecentlyUsed) {
    // all is the total size of the three PNGs. A limit one byte short means the three files cannot
    // all be kept, so one must go once green is written.
    const qint64 all = ScriptedImageFetcher::pngBytes(Qt::red).size() +
                       ScriptedImageFetcher::pngBytes(Qt::blue).size() +
                       ScriptedImageFetcher::pngBytes(Qt::green).size();
    loader = makeLoader(fetcher, {.diskBytes = all - 1});
    loadAndSettle(*loader, kRed);
    loadAndSettle(*loader, kBlue);
    // Clearing memory makes the next red load go to the disk, which counts as a use of red's file.
    loader->clearMemory();
    loadAndSettle(*loader, kRed); // read from disk: now used more recently than blue
    loadAndSettle(*loader, kGreen);

    EXPECT_TRUE(QFile::exists(loader->diskPath(kRed)));
    EXPECT_FALSE(QFile::exists(loader->diskPath(kBlue)));
    EXPECT_TRUE(QFile::exists(loader->diskPath(kGreen)));
    EXPECT_LE(directoryBytes(tempPath("images")), all - 1);
    EXPECT_EQ(fetcher->requested().size(), 3u);

    // A loader started on the full directory keeps to its own, smaller limit.
    const qint64 onlyOne = ScriptedImageFetcher::pngBytes(Qt::blue).size();
    // onlyOne is the size of blue's file. Blue was evicted above, so it is downloaded again, and
    // afterwards only blue's file remains in the directory the loader found full.
    const auto restarted = makeLoader(fetcher, {.diskBytes = onlyOne});
    loadAndSettle(*restarted, kBlue);
    EXPECT_EQ(QDir(tempPath("images")).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QFile::exists(restarted->diskPath(kBlue)));
}

TEST_F(ImageLoaderTest, aPictureLargerThanTheLimitIsScaledDownKeepingItsShape) {
    const QUrl large(QStringLiteral("http://127.0.0.1:8088/pictures/large.png"));
    fetcher->serve(large, ScriptedImageFetcher::pngBytes(Qt::red, {1000, 500}));
    loader = makeLoader(fetcher, {.memoryBytes = 1024 * 1024});
    // The assertion makes sure the 1000 by 500 picture, 500000 pixels, is over the loader's pixel
    // budget, so it must be scaled down.
    const qint64 maxPixels = loader->limits().maxDecodedPixels();
    ASSERT_LT(maxPixels, 1000 * 500);

    auto result = loadAndSettle(*loader, large);
    ASSERT_TRUE(result->has_value() && !(*result)->isNull());
    const QSize size = (*result)->size();
    // The scaled size must land between 90 and 100 percent of the pixel budget and keep the 2:1
    // shape within 0.02, so the picture is neither over-shrunk nor distorted. The cached copy must
    // be the scaled one.
    EXPECT_LE(qint64(size.width()) * size.height(), maxPixels);
    EXPECT_GT(qint64(size.width()) * size.height(), maxPixels * 9 / 10);
    EXPECT_NEAR(double(size.width()) / size.height(), 2.0, 0.02);
    EXPECT_EQ(pixel(result), QColor(Qt::red).rgb());
    EXPECT_EQ(loader->cachedImage(large).size(), size);
}

// Red and blue are loaded first so they are on disk, giving the shared loader on the same
// directory disk reads for them. Green is kept unanswered by keepQuiet, so it stays a download in
// flight.
TEST_F(ImageLoaderTest, removingTheSharedLoaderEndsItsWorkAndHandsNothingOver) {
    loadAndSettle(*loader, kRed);
    loadAndSettle(*loader, kBlue);
    fetcher->keepQuiet(kGreen);

    ImageLoader::setShared(std::make_shared<ImageLoader>(fetcher, tempPath("images")));
    int handedOver = 0;
    for (const QUrl& url : {kRed, kBlue, kGreen})
        ImageLoader::shared().load(url, &context, [&](const QImage&) { ++handedOver; });
    // The shared loader is cleared straight after the three loads, and no callback may run
    // afterwards, including for results the worker had already posted.
    ImageLoader::setShared(nullptr);

    // Whatever the worker finished was posted before the loader was gone.
    QCoreApplication::processEvents();
    // Events are processed before and after the due work, so both queued worker results and
    // scheduler-driven answers get their chance to run.
    scheduler->runDue();
    QCoreApplication::processEvents();
    EXPECT_EQ(handedOver, 0);
}

// A local server that accepts connections but never replies keeps the download truly in flight
// when the shared loader goes.
TEST_F(ImageLoaderTest, removingTheSharedLoaderEndsARealDownloadInFlight) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()));
    ImageLoader::setShared(
        std::make_shared<ImageLoader>(std::make_shared<QtImageFetcher>(), tempPath("images")));
    bool handedOver = false;
    ImageLoader::shared().load(url, &context, [&](const QImage&) { handedOver = true; });
    // A pending connection shows the request reached the server before the loader is removed.
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }))
        << "the download reached the server";

    ImageLoader::setShared(nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(handedOver);
}

// Uses the same kind of silent server to test the fetcher alone. Destroying the fetcher while its
// call is open must report neither success nor failure. The call object outlives the fetcher, and
// cancelling and destroying it must still report nothing.
TEST(QtImageFetcher, destroyedWithADownloadInFlightItReportsNothing) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto fetcher = std::make_unique<QtImageFetcher>();
    bool reported = false;
    std::unique_ptr<HttpCall> call = fetcher->get(
        QUrl(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort())),
        [&](const QByteArray&) { reported = true; }, [&](const QString&) { reported = true; });
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }));

    fetcher.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
    call->cancel(); // the call outlived its fetcher: still safe to use and to destroy
    call.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

// Four jobs record their thread and how many were running at once, and each returns a continuation
// that records its job number and the thread it runs on.
TEST(ThreadImageWorkQueue, runsJobsOneAtATimeOffTheUiThreadAndContinuesOnItInOrder) {
    std::mutex mutex;
    std::vector<QThread*> workThreads;
    int running = 0;
    int mostAtOnce = 0;
    std::vector<int> continued;
    std::vector<QThread*> continueThreads;
    {
        ThreadImageWorkQueue queue;
        for (int job = 0; job < 4; ++job) {
            queue.post([&, job]() -> std::function<void()> {
                {
                    std::lock_guard lock(mutex);
                    workThreads.push_back(QThread::currentThread());
                    mostAtOnce = std::max(mostAtOnce, ++running);
                }
                // Some real work, so overlapping jobs would show.
                QImage(600, 600, QImage::Format_ARGB32).fill(Qt::red);
                {
                    std::lock_guard lock(mutex);
                    --running;
                }
                return [&, job] {
                    continued.push_back(job);
                    continueThreads.push_back(QThread::currentThread());
                };
            });
        }
        // Waits inside the queue's scope, so all four continuations have run before the queue is
        // destroyed.
        ASSERT_TRUE(waitFor([&] { return continued.size() == 4; }));
    }
    EXPECT_EQ(continued, (std::vector<int>{0, 1, 2, 3}));
    // A peak of 1 shows the jobs never overlapped. The thread checks below show that jobs ran off
    // the test thread and that continuations came back to it.
    EXPECT_EQ(mostAtOnce, 1);
    for (QThread* thread : workThreads)
        EXPECT_NE(thread, QThread::currentThread());
    for (QThread* thread : continueThreads)
        EXPECT_EQ(thread, QThread::currentThread());
}

// The first job blocks at the gate, so the test can shut the queue down while one job is running
// and a second waits behind it.
TEST(ThreadImageWorkQueue, shuttingDownDropsWaitingJobsWaitsForTheRunningOneAndContinuesNothing) {
    Gate gate;
    std::atomic<bool> firstEnded = false;
    std::atomic<bool> secondStarted = false;
    bool continued = false;
    {
        ThreadImageWorkQueue queue;
        queue.post([&]() -> std::function<void()> {
            gate.pass();
            QImage(600, 600, QImage::Format_ARGB32).fill(Qt::red);
            firstEnded = true;
            return [&] { continued = true; };
        });
        queue.post([&]() -> std::function<void()> {
            secondStarted = true;
            return [&] { continued = true; };
        });
        // Shutting down only once the first job is at the gate guarantees that one job is running
        // and the second is still queued.
        gate.awaitWaiting();
        queue.shutDown();
        // A job posted after shutDown must not run either; it sets the same flag as the dropped
        // second job.
        queue.post([&]() -> std::function<void()> {
            secondStarted = true;
            return {};
        });
        // Opening the gate lets the running job finish. Leaving the scope then destroys the queue,
        // which must wait for that job, so firstEnded is already true below.
        gate.open();
    }
    EXPECT_TRUE(firstEnded) << "the running job ended before the queue did";
    EXPECT_FALSE(secondStarted);
    // Processing events gives any posted continuation the chance to run. None may run, not even
    // the first job's, although that job finished.
    QCoreApplication::processEvents();
    EXPECT_FALSE(continued);
}

} // namespace
