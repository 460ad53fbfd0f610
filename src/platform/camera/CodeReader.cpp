#include "platform/camera/CodeReader.h"

// The worker runs only while the reader exists: the destructor waits for the thread, so the
// worker may use `this`; results are posted to the reader and vanish with it.

CodeReader::CodeReader(QObject* parent)
    : QObject(parent) {
    qRegisterMetaType<RecognizedCode>();
    m_thread.setObjectName(QStringLiteral("CodeReader"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

CodeReader::~CodeReader() {
    // Decodes still queued are abandoned; the one running finishes before the thread ends.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void CodeReader::setSymbology(ScanSymbology symbology) {
    if (symbology == m_symbology)
        return;
    m_symbology = symbology;
    discardPending();
}

void CodeReader::discardPending() {
    ++m_generation;
}

bool CodeReader::offerFrame(const QImage& frame) {
    if (frame.isNull())
        return false;
    bool idle = false;
    if (!m_frameInFlight.compare_exchange_strong(idle, true)) {
        ++m_framesDropped;
        return false;
    }
    ++m_framesTaken;
    const ScanSymbology symbology = m_symbology;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        m_worker,
        [this, frame, symbology, generation] {
            std::optional<RecognizedCode> code;
            if (!QThread::currentThread()->isInterruptionRequested())
                code = CodeRecognizer::recognize(frame, symbology);
            if (code) {
                QMetaObject::invokeMethod(
                    this,
                    [this, code = *code, generation] {
                        if (generation == m_generation)
                            emit codeRecognized(code);
                    },
                    Qt::QueuedConnection);
            }
            // The slot frees after the report is posted, so whoever sees it free also finds
            // the report waiting in the event queue.
            m_frameInFlight.store(false);
        },
        Qt::QueuedConnection);
    return true;
}

void CodeReader::readPicture(const QImage& picture) {
    const ScanSymbology symbology = m_symbology;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        m_worker,
        [this, picture, symbology, generation] {
            std::optional<RecognizedCode> code;
            if (!QThread::currentThread()->isInterruptionRequested())
                code =
                    CodeRecognizer::recognize(picture, symbology, CodeRecognizer::Effort::Picture);
            QMetaObject::invokeMethod(
                this,
                [this, code, generation] {
                    if (generation != m_generation)
                        return;
                    if (code)
                        emit codeRecognized(*code);
                    else
                        emit pictureWithoutCode();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
