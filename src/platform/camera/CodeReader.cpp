#include "platform/camera/CodeReader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace {

// The readers' background threads. Owned by the application object, whose destruction waits
// for a decode still running, so none outlives the libraries it uses.
QThreadPool& decodePool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("CodeReader"));
    }
    return *pool;
}

} // namespace

struct CodeReader::Job {
    CameraFrame frame;
    ScanSymbology symbology = ScanSymbology::QrCode;
    CodeRecognizer::Effort effort = CodeRecognizer::Effort::Frame;
    quint64 generation = 0;
    bool picture = false;
};

// The work of one reader, done in order by at most one pool thread at a time (so a picture's
// answer never overtakes a frame taken before it).
struct CodeReader::Queue {
    Decoder decoder;
    std::atomic<quint64> generation = 0;
    std::atomic<bool> frameInFlight = false;

    std::mutex mutex;             // guards what follows
    CodeReader* reader = nullptr; // null once the reader is gone
    std::deque<Job> jobs;
    bool draining = false; // a pool thread is working through jobs
};

std::optional<RecognizedCode> CodeReader::decode(const CameraFrame& frame, ScanSymbology symbology,
                                                 CodeRecognizer::Effort effort) {
    return CodeRecognizer::recognize(frame.imageForDecoding(), symbology, effort);
}

CodeReader::CodeReader(QObject* parent)
    : CodeReader(&CodeReader::decode, parent) {}

CodeReader::CodeReader(Decoder decoder, QObject* parent)
    : QObject(parent)
    , m_queue(std::make_shared<Queue>()) {
    qRegisterMetaType<RecognizedCode>();
    m_queue->decoder = std::move(decoder);
    m_queue->reader = this;
}

CodeReader::~CodeReader() {
    // Results already posted die with this object (a QObject's pending events go with it);
    // nothing is posted after this block.
    const std::lock_guard lock(m_queue->mutex);
    m_queue->reader = nullptr;
    m_queue->jobs.clear();
    ++m_queue->generation;
}

void CodeReader::setSymbology(ScanSymbology symbology) {
    if (symbology == m_symbology)
        return;
    m_symbology = symbology;
    discardPending();
}

void CodeReader::discardPending() {
    ++m_queue->generation;
}

bool CodeReader::isDecodingFrame() const {
    return m_queue->frameInFlight.load();
}

bool CodeReader::offerFrame(const CameraFrame& frame) {
    if (frame.isNull())
        return false;
    bool idle = false;
    if (!m_queue->frameInFlight.compare_exchange_strong(idle, true)) {
        ++m_framesDropped;
        return false;
    }
    ++m_framesTaken;
    enqueue(
        Job{frame, m_symbology, CodeRecognizer::Effort::Frame, m_queue->generation.load(), false});
    return true;
}

void CodeReader::readPicture(const QImage& picture) {
    enqueue(Job{picture, m_symbology, CodeRecognizer::Effort::Picture, m_queue->generation.load(),
                true});
}

void CodeReader::enqueue(Job job) {
    bool start = false;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back(std::move(job));
        start = !std::exchange(m_queue->draining, true);
    }
    if (start)
        decodePool().start([queue = m_queue] { drain(queue); });
}

void CodeReader::drain(const std::shared_ptr<Queue>& queue) {
    for (;;) {
        Job job;
        {
            const std::lock_guard lock(queue->mutex);
            if (queue->jobs.empty()) {
                queue->draining = false;
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        std::optional<RecognizedCode> code;
        bool holdsOtherFamily = false;
        const bool current = job.generation == queue->generation.load();
        if (current) {
            code = queue->decoder(job.frame, job.symbology, job.effort);
            if (!code && job.picture) {
                const ScanSymbology other = job.symbology == ScanSymbology::BarCode
                                                ? ScanSymbology::QrCode
                                                : ScanSymbology::BarCode;
                holdsOtherFamily = queue->decoder(job.frame, other, job.effort).has_value();
            }
        }
        // Give the camera its buffer back before anything else.
        job.frame = {};
        {
            const std::lock_guard lock(queue->mutex);
            if (current && queue->reader) {
                CodeReader* reader = queue->reader;
                QMetaObject::invokeMethod(
                    reader,
                    [reader, code, generation = job.generation, picture = job.picture,
                     holdsOtherFamily] {
                        reader->deliver(code, generation, picture, holdsOtherFamily);
                    },
                    Qt::QueuedConnection);
            }
        }
        // Cleared after the report is posted, so whoever sees the slot free also finds the
        // report waiting in the event queue.
        if (!job.picture)
            queue->frameInFlight.store(false);
    }
}

void CodeReader::deliver(const std::optional<RecognizedCode>& code, quint64 generation,
                         bool picture, bool holdsOtherFamily) {
    if (generation != m_queue->generation.load())
        return;
    if (code)
        emit codeRecognized(*code);
    else if (picture)
        emit pictureWithoutCode(holdsOtherFamily);
}
