/*
 * Parses an XML property list into nested QVariant values with a recursive reader over
 * QXmlStreamReader. fromData refuses blank input, then asks document() for the root. document()
 * accepts either a plist element holding exactly one value or a bare value element, then reads to
 * the end so that errors in trailing content still count. value() chooses a branch by element name
 * and recurses through array() and dict() with a depth count. Every failure is raised on the one
 * shared reader, and each level checks hasError(), so a failure anywhere gives a null QVariant for
 * the whole document.
 */
#include "state/PropertyList.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// The error state of m_xml is the only way failures travel between these methods: each caller
// checks hasError() after a call rather than a return code.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : m_xml(data) {}

    QVariant document() {
        // The first start element is either the plist wrapper or a bare root value; data with no
        // element at all fails here.
        if (!nextElement())
            return fail("no value");
        QVariant root;
        if (m_xml.name() == QLatin1String("plist")) {
            if (!nextElement())
                return fail("an empty plist element");
            // The plist element counts as one level, so its value starts at depth 1, while a bare
            // root starts at 0.
            root = value(1);
            // After the value's end element, nextElement() should meet the closing plist tag and
            // return false; a second start element fails. The check is skipped once value() has
            // failed, so its message is kept.
            if (!m_xml.hasError() && nextElement())
                return fail("more than one value in the plist element");
        } else {
            root = value(0);
        }
        // The rest must still be well-formed (and hold no second root).
        while (!m_xml.atEnd())
            m_xml.readNext();
        // This covers errors raised by this class and XML errors the drain met in trailing
        // content, such as a second top-level element; either discards the root.
        if (m_xml.hasError())
            return {};
        return root;
    }

    QString errorString() const { return m_xml.errorString(); }

private:
    // Only the first error is kept, so an outer level's failure cannot overwrite the inner
    // message. Returning a null QVariant lets callers write "return fail(...)".
    QVariant fail(const char* why) {
        if (!m_xml.hasError())
            m_xml.raiseError(QString::fromLatin1(why));
        return {};
    }

    // Moves to the next child start element and returns true; returns false at the end of
    // the current element or on an error. Text between elements may only be white space.
    bool nextElement() {
        // Comments, the document type and processing instructions are passed over; only elements
        // and text decide the result.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            // An end element means the current element has no more children; array() and dict()
            // loop until this false.
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                // White space between elements is indentation; other text, as in
                // "<array>x<string/></array>", is malformed.
                if (!m_xml.isWhitespace()) {
                    fail("text outside a value");
                    return false;
                }
                break;
            default: // comments, the document type, processing instructions
                break;
            }
        }
        // Reached at the end of the data or after an XML error the reader recorded itself.
        return false;
    }

    // readElementText() consumes through the end element and raises an error on a child element,
    // so "<string><a/></string>" fails.
    QString text() { return m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    // Reads the value whose start element the reader is on, through its end element.
    QVariant value(int depth) {
        // The check runs before any recursion. Under a plist element the root is at depth 1, so 64
        // nested levels are read and the 65th is refused; a bare root allows one more level.
        if (depth > PropertyList::kMaxDepth)
            return fail("nested too deeply");
        const auto name = m_xml.name();
        if (name == QLatin1String("string"))
            return text();
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("dict"))
            return dict(depth);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            // Trimmed first, so "<integer> 42 </integer>" gives 42; a number outside the qint64
            // range fails toLongLong() and is refused.
            const qint64 number = text().trimmed().toLongLong(&ok);
            return ok ? QVariant(number) : fail("not an integer");
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double number = text().trimmed().toDouble(&ok);
            return ok ? QVariant(number) : fail("not a real number");
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool flag = name == QLatin1String("true");
            // <true/> reads as empty text; "<true>yes</true>" is refused.
            return text().trimmed().isEmpty() ? QVariant(flag) : fail("text in a flag");
        }
        if (name == QLatin1String("date")) {
            const QDateTime date = QDateTime::fromString(text().trimmed(), Qt::ISODate);
            // A text with an offset becomes the same instant in UTC, so equal instants compare
            // equal whatever offset they were written with.
            return date.isValid() ? QVariant(date.toUTC()) : fail("not a date");
        }
        // By default fromBase64() skips characters outside the alphabet, so line-broken base64
        // decodes and no error is raised for bad characters.
        if (name == QLatin1String("data"))
            return QByteArray::fromBase64(text().toLatin1());
        return fail("not a property-list value");
    }

    QVariant array(int depth) {
        QVariantList list;
        // Each child is read through value(); on an error the partial list is dropped.
        while (nextElement()) {
            list.append(value(depth + 1));
            if (m_xml.hasError())
                return {};
        }
        // nextElement() may have stopped on an error such as stray text, so the finished list is
        // checked again.
        return m_xml.hasError() ? QVariant() : QVariant(list);
    }

    QVariant dict(int depth) {
        QVariantMap map;
        while (nextElement()) {
            // Children must alternate key and value; a value element in key position fails.
            if (m_xml.name() != QLatin1String("key"))
                return fail("a dict value without its key");
            const QString key = text();
            // A key followed directly by the closing dict tag has no value and fails.
            if (m_xml.hasError() || !nextElement())
                return fail("a dict key without its value");
            // A repeated key overwrites the earlier value, so the last one wins.
            map.insert(key, value(depth + 1));
            if (m_xml.hasError())
                return {};
        }
        return m_xml.hasError() ? QVariant() : QVariant(map);
    }

    QXmlStreamReader m_xml;
};

} // namespace

// Data holding only white space is refused without a warning; every other failure logs the
// reader's message.
QVariant PropertyList::fromData(const QByteArray& data) {
    if (data.trimmed().isEmpty())
        return {};
    Reader reader(data);
    QVariant root = reader.document();
    // Reader returns a null QVariant on every failure, while an empty array or dict is still
    // valid, so this test separates the two.
    if (!root.isValid())
        qCWarning(lcKovira) << "property list not read:" << reader.errorString();
    return root;
}

QVariant PropertyList::readFile(const QString& path) {
    QFile file(path);
    // An open failure is logged with the path and gives a null QVariant, the same as unreadable
    // content.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKovira) << "property list" << path << "not opened:" << file.errorString();
        return {};
    }
    return fromData(file.readAll());
}
