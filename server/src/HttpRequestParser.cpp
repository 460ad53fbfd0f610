/*
 * Turns a connection's bytes into HttpRequest values with a staged state machine: Head reads the
 * request line and headers once a blank line has arrived, then either Body copies a Content-Length
 * body or ChunkSize, ChunkData, ChunkEnd and Trailer walk a chunked one. Unread bytes live in
 * m_buffer from m_position on, and compact cuts off consumed ones. Any error moves to Failed with
 * a status and reason and clears the buffer, after which feed ignores input. After take hands out
 * a complete request, parsing resumes at once on the bytes that followed, so pipelined requests
 * come out one by one.
 */
#include "HttpRequestParser.h"

#include <QUrl>

namespace {

// Token characters of the HTTP grammar, used for the method and header names: "GET" passes, while
// "GE T" or an empty name does not.
bool isToken(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// Splits a comma list such as "keep-alive, Upgrade" and compares each trimmed item without case,
// so "Keep-Alive" also matches.
bool hasToken(const QByteArray& list, const char* token) {
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Only the part before the first '?' is percent-decoded, e.g. "/a%20b?x=1" gives "/a b".
QString HttpRequest::path() const {
    const qsizetype question = target.indexOf('?');
    return QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
}

QUrlQuery HttpRequest::query() const {
    const qsizetype question = target.indexOf('?');
    // Everything after the first '?' is the query; with no '?' the query is empty.
    return question < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
}

HttpRequestParser::HttpRequestParser(Limits limits)
    : m_limits(limits) {}

// Bytes are appended even while the state is Complete, so a following request waits in the buffer
// until take resumes parsing.
HttpRequestParser::State HttpRequestParser::feed(const char* data, qsizetype size) {
    if (m_state == State::Failed)
        return m_state;
    m_buffer.append(data, size);
    if (m_state == State::Incomplete)
        parse();
    return m_state;
}

// The per-request fields are reset before parse runs, because parse continues from whatever stage
// is set. The next request may already be Complete when this returns, which state() then reports.
HttpRequest HttpRequestParser::take() {
    Q_ASSERT(m_state == State::Complete);
    HttpRequest request = std::move(m_request);
    m_request = HttpRequest();
    m_state = State::Incomplete;
    m_stage = Stage::Head;
    m_wantsContinue = false;
    compact();
    parse();
    return request;
}

bool HttpRequestParser::hasPartialRequest() const {
    // At Head with nothing past m_position nothing has started; any unread byte, or any later
    // stage, counts. Blank lines that Head has already skipped do not count, as m_position has
    // moved past them.
    return m_state == State::Incomplete && (m_stage != Stage::Head || m_buffer.size() > m_position);
}

// remaining is given only for a 413 by a declared length; every other failure leaves -1.
void HttpRequestParser::fail(int status, const QString& reason, qint64 remaining) {
    m_state = State::Failed;
    m_failureStatus = status;
    m_failureReason = reason;
    m_remainingAfterFailure = remaining;
    // The buffer is dropped because nothing after a failure is parsed again.
    m_buffer.clear();
    m_position = 0;
}

qsizetype HttpRequestParser::lineEnd() const {
    return m_buffer.indexOf('\n', m_position);
}

void HttpRequestParser::compact() {
    if (m_position > 0) {
        m_buffer.remove(0, m_position);
        m_position = 0;
    }
}

// Each case either sets the next stage and breaks to loop again, or returns when it needs more
// bytes or has reached Complete or Failed.
void HttpRequestParser::parse() {
    while (m_state == State::Incomplete) {
        switch (m_stage) {
        case Stage::Head: {
            // Blank lines before a request are allowed (a client's stray CRLF after a body).
            while (m_position < m_buffer.size() &&
                   (m_buffer[m_position] == '\r' || m_buffer[m_position] == '\n'))
                ++m_position;
            // Both CRLF CRLF and a bare LF LF end the head, whichever comes first; a head ending
            // in "\n\n" ends there even if a "\r\n\r\n" appears later in the body.
            const qsizetype end = m_buffer.indexOf("\r\n\r\n", m_position);
            const qsizetype bareEnd = m_buffer.indexOf("\n\n", m_position);
            qsizetype headEnd = -1;
            qsizetype bodyStart = -1;
            if (end >= 0 && (bareEnd < 0 || end < bareEnd)) {
                headEnd = end;
                bodyStart = end + 4;
            } else if (bareEnd >= 0) {
                headEnd = bareEnd;
                bodyStart = bareEnd + 2;
            }
            if (headEnd < 0) {
                // With no end found yet, the unread bytes are measured against the head limit, so
                // a head that never ends is refused once it passes maximumHeadBytes instead of
                // growing without bound.
                if (m_buffer.size() - m_position > m_limits.maximumHeadBytes)
                    fail(431, QStringLiteral("the request head is larger than the service "
                                             "accepts"));
                return;
            }
            // A head that arrived complete in a single read is still held to the limit.
            if (headEnd - m_position > m_limits.maximumHeadBytes) {
                fail(431, QStringLiteral("the request head is larger than the service accepts"));
                return;
            }
            if (!parseHead(headEnd))
                return;
            // Skips the blank line; parseHead has already chosen the next stage.
            m_position = bodyStart;
            break;
        }
        case Stage::Body: {
            // Copies what is there, up to m_bodyRemaining; bytes beyond it belong to the next
            // request and stay in the buffer. Without any length header m_bodyRemaining is 0, so
            // the request completes at once with an empty body.
            const qint64 available = m_buffer.size() - m_position;
            const qint64 taken = std::min(available, m_bodyRemaining);
            m_request.body.append(m_buffer.constData() + m_position, taken);
            m_position += taken;
            m_bodyRemaining -= taken;
            if (m_bodyRemaining > 0) {
                // Dropping the consumed bytes keeps a large body from being held twice, in the
                // buffer and in the request.
                compact();
                return;
            }
            m_state = State::Complete;
            m_wantsContinue = false;
            return;
        }
        case Stage::ChunkSize: {
            const qsizetype end = lineEnd();
            if (end < 0) {
                // A chunk size line longer than 1024 bytes with no LF yet is refused.
                if (m_buffer.size() - m_position > 1024)
                    fail(400, QStringLiteral("a chunk size line is too long"));
                return;
            }
            QByteArray line = m_buffer.mid(m_position, end - m_position).trimmed();
            m_position = end + 1;
            // Chunk extensions after ';' are ignored.
            const qsizetype extension = line.indexOf(';');
            if (extension >= 0)
                line = line.left(extension).trimmed();
            bool ok = false;
            const qint64 size = line.toLongLong(&ok, 16);
            // At most 15 hex digits keeps the size below 2^60, so the sum with the body size below
            // cannot overflow; e.g. "1a" gives 26 bytes.
            if (!ok || size < 0 || line.size() > 15) {
                fail(400, QStringLiteral("a chunk size is not a number"));
                return;
            }
            // The running body size plus this chunk is checked at the size line, so an oversized
            // chunked body is refused before its data arrives.
            if (m_request.body.size() + size > m_limits.maximumBodyBytes) {
                fail(413, QStringLiteral("the request body is larger than the service accepts"));
                return;
            }
            m_bodyRemaining = size;
            // A zero size ends the chunks; trailer lines follow until a blank line.
            m_stage = size == 0 ? Stage::Trailer : Stage::ChunkData;
            m_trailerBytes = 0;
            break;
        }
        case Stage::ChunkData: {
            const qint64 available = m_buffer.size() - m_position;
            const qint64 taken = std::min(available, m_bodyRemaining);
            m_request.body.append(m_buffer.constData() + m_position, taken);
            m_position += taken;
            m_bodyRemaining -= taken;
            if (m_bodyRemaining > 0) {
                compact();
                return;
            }
            m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd: {
            const qsizetype end = lineEnd();
            // After a chunk's data only CRLF or LF may follow; more than two bytes with no LF
            // means the data ran past its declared size.
            if (end < 0) {
                if (m_buffer.size() - m_position > 2)
                    fail(400, QStringLiteral("a chunk is longer than its size"));
                return;
            }
            if (!m_buffer.mid(m_position, end - m_position).trimmed().isEmpty()) {
                fail(400, QStringLiteral("a chunk is longer than its size"));
                return;
            }
            m_position = end + 1;
            m_stage = Stage::ChunkSize;
            break;
        }
        // Trailer lines are counted against the head limit and discarded; none of them reach the
        // request's headers.
        case Stage::Trailer: {
            const qsizetype end = lineEnd();
            if (end < 0) {
                if (m_trailerBytes + (m_buffer.size() - m_position) > m_limits.maximumHeadBytes)
                    fail(431, QStringLiteral("the request trailer is too large"));
                return;
            }
            const bool blank = m_buffer.mid(m_position, end - m_position).trimmed().isEmpty();
            m_trailerBytes += end + 1 - m_position;
            m_position = end + 1;
            if (blank) {
                m_state = State::Complete;
                m_wantsContinue = false;
                compact();
                return;
            }
            if (m_trailerBytes > m_limits.maximumHeadBytes) {
                fail(431, QStringLiteral("the request trailer is too large"));
                return;
            }
            break;
        }
        }
    }
}

bool HttpRequestParser::parseHead(qsizetype end) {
    // The head is split on LF; the request line is trimmed, and each header line has its CR
    // chopped below.
    const QList<QByteArray> lines = m_buffer.mid(m_position, end - m_position).split('\n');
    // Splitting on single spaces must give exactly three parts, so "GET  / HTTP/1.1" with two
    // spaces yields four and is refused.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()) {
        fail(400, QStringLiteral("the request line is not \"METHOD target HTTP/1.x\""));
        return false;
    }
    const QByteArray& version = requestLine[2];
    if (version == "HTTP/1.1")
        m_request.minorVersion = 1;
    else if (version == "HTTP/1.0")
        m_request.minorVersion = 0;
    else if (version.startsWith("HTTP/")) {
        // Any other HTTP version, such as HTTP/2.0, gets 505; a version without the HTTP/ prefix
        // makes the line malformed.
        fail(505, QStringLiteral("only HTTP/1.0 and HTTP/1.1 are spoken here"));
        return false;
    } else {
        fail(400, QStringLiteral("the request line is not \"METHOD target HTTP/1.x\""));
        return false;
    }
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A line folded onto the previous one (leading blank) is refused, as RFC 9112 allows.
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t') ||
            !isToken(line.left(colon))) {
            fail(400, QStringLiteral("a header line is malformed"));
            return false;
        }
        // Values are trimmed; repeated headers are all kept in order, and header() returns the
        // first.
        m_request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    const QByteArray connection = m_request.header("Connection");
    // HTTP/1.1 keeps the connection unless Connection lists close; HTTP/1.0 closes it unless
    // Connection lists keep-alive.
    m_request.keepAlive = m_request.minorVersion == 1 ? !hasToken(connection, "close")
                                                      : hasToken(connection, "keep-alive");
    const QByteArray encoding = m_request.header("Transfer-Encoding");
    const QByteArray length = m_request.header("Content-Length");
    // Transfer-Encoding together with Content-Length is refused, and only the single value
    // "chunked" is accepted, so "gzip, chunked" gets 501.
    if (!encoding.isEmpty()) {
        if (!length.isEmpty()) {
            fail(400, QStringLiteral("a request has either a length or chunks, not both"));
            return false;
        }
        if (encoding.trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(501, QStringLiteral("transfer encoding %1 is not supported")
                          .arg(QString::fromLatin1(encoding)));
            return false;
        }
        m_stage = Stage::ChunkSize;
    } else if (!length.isEmpty()) {
        bool ok = false;
        const qint64 declared = length.toLongLong(&ok);
        // Besides non-numbers and negatives, a '+' sign and comma lists are refused, so "+5" and
        // "5,5" do not pass.
        if (!ok || declared < 0 || length.contains('+') || length.contains(',')) {
            fail(400, QStringLiteral("Content-Length is not a length"));
            return false;
        }
        if (declared > m_limits.maximumBodyBytes) {
            // What is still to come is the declared length minus the body bytes already buffered,
            // never below zero: declared 5,000,000 with 1,000 bytes after the head gives
            // 4,999,000.
            const qint64 arrived = m_buffer.size() - (end + 4);
            fail(413, QStringLiteral("the request body is larger than the service accepts"),
                 std::max<qint64>(0, declared - arrived));
            return false;
        }
        m_bodyRemaining = declared;
        m_stage = Stage::Body;
    } else {
        // With neither header the body is empty.
        m_bodyRemaining = 0;
        m_stage = Stage::Body;
    }
    // 100-continue applies only while a body is still to come, chunked or with a positive length;
    // a request with no body never asks for a 100.
    m_wantsContinue =
        m_stage != Stage::Body || m_bodyRemaining > 0
            ? m_request.header("Expect").trimmed().compare("100-continue", Qt::CaseInsensitive) == 0
            : false;
    return true;
}
