/*
 * Serves image fetches from tables. get() records the URL and, unless the URL is quiet, schedules
 * a zero-delay delivery of the scripted bytes or a "Not found" failure. The returned call shares a
 * State with that delivery, so cancelling or destroying the call before runDue() suppresses it.
 */
#include "support/ScriptedImageFetcher.h"

#include "platform/Platform.h"
#include "platform/Scheduler.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <algorithm>

namespace {

// ended is set by whichever comes first, the delivery or a cancel. delivery stays 0 for a quiet
// URL.
struct State {
    bool ended = false;
    Scheduler::Id delivery = 0;
};

class ScriptedImageCall final : public HttpCall {
public:
    explicit ScriptedImageCall(std::shared_ptr<State> state)
        : m_state(std::move(state)) {}
    ~ScriptedImageCall() override { cancel(); }
    void cancel() override {
        if (m_state->ended)
            return;
        m_state->ended = true;
        Platform::scheduler().cancel(m_state->delivery);
    }
    bool isFinished() const override { return m_state->ended; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

QByteArray ScriptedImageFetcher::pngBytes(const QColor& color, const QSize& size) {
    // RGB32 has no alpha channel, and the PNG is encoded into memory through a QBuffer.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<HttpCall> ScriptedImageFetcher::get(const QUrl& url, Finished finished,
                                                    Failed failed) {
    m_requested.push_back(url);
    auto state = std::make_shared<State>();
    if (std::find(m_quiet.begin(), m_quiet.end(), url) == m_quiet.end()) {
        const auto served = m_served.find(url);
        const bool found = served != m_served.end();
        // The bytes are copied when get() runs, so serving the URL again later does not change
        // this delivery.
        const QByteArray bytes = found ? served->second : QByteArray();
        state->delivery = Platform::scheduler().after(0, [state, found, bytes, finished, failed] {
            if (state->ended)
                return;
            state->ended = true;
            if (found)
                finished(bytes);
            else
                failed(QStringLiteral("Not found"));
        });
    }
    return std::make_unique<ScriptedImageCall>(state);
}
