#include "platform/UserDefaults.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>

namespace {
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the file empty and private before the first write, so the session record is
// never on disk with wider permissions (later writes keep the existing permissions).
void preparePrivateFile(const QString& filePath) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(filePath, ownerOnly);
}

// The decoder of QDataStream recurses into nested containers without limit and reserves
// whatever a count claims, so a crafted file overflows the stack or memory. This walks the
// bytes the way the decoder reads a QVariantMap (stream version 6.4) without building
// anything, and accepts them only when every value is a property-list type, no container is
// nested deeper than the bound and every count and length fits in the bytes that are left.
class PropertyListCheck {
public:
    explicit PropertyListCheck(const QByteArray& bytes)
        : m_bytes(bytes) {}

    // The whole file is one dictionary and nothing else.
    bool isTopLevelDictionary() { return dictionary(1) && m_pos == m_bytes.size(); }

private:
    static constexpr qint64 variantHeaderBytes = 4 + 1;                    // type, null flag
    static constexpr qint64 dictionaryEntryBytes = 4 + variantHeaderBytes; // key length, value
    static constexpr quint32 nullText = 0xffffffff;

    bool skip(qint64 bytes) {
        if (bytes < 0 || bytes > m_bytes.size() - m_pos)
            return false;
        m_pos += bytes;
        return true;
    }
    bool read8(quint8* value) {
        if (!skip(1))
            return false;
        *value = quint8(m_bytes[m_pos - 1]);
        return true;
    }
    bool read32(quint32* value) {
        if (!skip(4))
            return false;
        *value = qFromBigEndian<quint32>(m_bytes.constData() + m_pos - 4);
        return true;
    }
    bool count(quint32* items, qint64 minimumItemBytes) {
        return read32(items) && qint64(*items) * minimumItemBytes <= m_bytes.size() - m_pos;
    }
    // UTF-16 text; its bytes go to raw when asked.
    bool text(QByteArray* raw = nullptr) {
        quint32 length = 0;
        if (!read32(&length))
            return false;
        if (length == nullText)
            return true;
        if (length % 2 != 0 || !skip(length))
            return false;
        if (raw)
            *raw = m_bytes.mid(m_pos - length, length);
        return true;
    }
    bool bytes() {
        quint32 length = 0;
        return read32(&length) && (length == nullText || skip(length));
    }
    bool texts() {
        quint32 items = 0;
        if (!count(&items, 4))
            return false;
        for (quint32 i = 0; i < items; ++i)
            if (!text())
                return false;
        return true;
    }
    bool dateTime() {
        quint8 timeSpec = 0;
        if (!skip(8 + 4) || !read8(&timeSpec)) // day number, milliseconds
            return false;
        switch (timeSpec) {
        case Qt::LocalTime:
        case Qt::UTC:
            return true;
        case Qt::OffsetFromUTC:
            return skip(4);
        case Qt::TimeZone: {
            static const QByteArray offsetZone =
                QStringEncoder(QStringEncoder::Utf16BE).encode(QStringLiteral("OffsetFromUtc"));
            QByteArray id;
            if (!text(&id))
                return false;
            if (id != offsetZone)
                return true;
            // id, offset, name, abbreviation, territory, comment
            return text() && skip(4) && text() && text() && skip(4) && text();
        }
        default:
            return false;
        }
    }
    bool list(int depth) {
        quint32 items = 0;
        if (depth > FileUserDefaults::maxNesting || !count(&items, variantHeaderBytes))
            return false;
        for (quint32 i = 0; i < items; ++i)
            if (!variant(depth))
                return false;
        return true;
    }
    bool dictionary(int depth) {
        quint32 entries = 0;
        if (depth > FileUserDefaults::maxNesting || !count(&entries, dictionaryEntryBytes))
            return false;
        for (quint32 i = 0; i < entries; ++i)
            if (!text() || !variant(depth))
                return false;
        return true;
    }
    // A value inside a container at depth.
    bool variant(int depth) {
        quint32 type = 0;
        quint8 isNull = 0;
        if (!read32(&type) || !read8(&isNull))
            return false;
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return true;
        case QMetaType::Bool:
            return skip(1);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::QDate:
            return skip(8);
        case QMetaType::QString:
            return text();
        case QMetaType::QByteArray:
            return bytes();
        case QMetaType::QStringList:
            return texts();
        case QMetaType::QDateTime:
            return dateTime();
        case QMetaType::QVariantList:
            return list(depth + 1);
        case QMetaType::QVariantMap:
            return dictionary(depth + 1);
        default:
            return false;
        }
    }

    const QByteArray& m_bytes;
    qint64 m_pos = 0;
};

// depth: the nesting the value would have as a container.
bool fitsTheFile(const QVariant& value, int depth) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    case QMetaType::QVariantList: {
        if (depth > FileUserDefaults::maxNesting)
            return false;
        const QVariantList items = value.toList();
        return std::all_of(items.cbegin(), items.cend(),
                           [depth](const QVariant& item) { return fitsTheFile(item, depth + 1); });
    }
    case QMetaType::QVariantMap: {
        if (depth > FileUserDefaults::maxNesting)
            return false;
        const QVariantMap entries = value.toMap();
        return std::all_of(entries.cbegin(), entries.cend(),
                           [depth](const QVariant& item) { return fitsTheFile(item, depth + 1); });
    }
    default:
        return false;
    }
}

// Why the file's content cannot be read, or an empty text when it can.
QString unreadableReason(QIODevice& device, QByteArray* content) {
    if (device.size() > FileUserDefaults::maxFileBytes)
        return QStringLiteral("larger than %1 bytes").arg(FileUserDefaults::maxFileBytes);
    *content = device.read(FileUserDefaults::maxFileBytes + 1);
    if (content->size() > FileUserDefaults::maxFileBytes)
        return QStringLiteral("larger than %1 bytes").arg(FileUserDefaults::maxFileBytes);
    if (!content->isEmpty() && !PropertyListCheck(*content).isTopLevelDictionary())
        return QStringLiteral("not a property list of at most %1 levels")
            .arg(FileUserDefaults::maxNesting);
    return QString();
}

// Values keep their exact types (a flag stays a flag, a number a number), as property lists
// do; an INI file would turn them into texts.
bool readBinary(QIODevice& device, QSettings::SettingsMap& map) {
    QByteArray content;
    if (!unreadableReason(device, &content).isEmpty())
        return false;
    if (content.isEmpty())
        return true;
    QDataStream stream(content);
    stream.setVersion(QDataStream::Qt_6_4);
    QVariantMap values;
    stream >> values;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeBinary(QIODevice& device, const QSettings::SettingsMap& map) {
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << QVariantMap(map);
    return stream.status() == QDataStream::Ok;
}

// Moves an unreadable file to "<file>.broken-<yyyyMMdd-HHmmss>" and returns where it went.
// A file that cannot be moved stays, and the bounded reader refuses it every time instead.
QString setAsideIfUnreadable(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray content;
    const QString reason = unreadableReason(file, &content);
    file.close();
    if (reason.isEmpty())
        return QString();
    const QString base = filePath + QStringLiteral(".broken-") +
                         Platform::clock().localNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(filePath, target)) {
        kLog() << "Unreadable preferences (" << reason
               << ") could not be moved aside: " << filePath;
        return QString();
    }
    kLog() << "Unreadable preferences (" << reason << ") moved aside to " << target;
    return target;
}

QSettings::Format binaryFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("plist"), readBinary, writeBinary);
    return format;
}
} // namespace

FileUserDefaults::FileUserDefaults(const QString& filePath) {
    preparePrivateFile(filePath);
    m_movedAsidePath = setAsideIfUnreadable(filePath);
    if (!m_movedAsidePath.isEmpty())
        preparePrivateFile(filePath);
    m_settings = std::make_unique<QSettings>(filePath, binaryFormat());
}

FileUserDefaults::~FileUserDefaults() {
    synchronize();
}

QString FileUserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/defaults.plist");
}

QVariant FileUserDefaults::value(const QString& key) const {
    return m_settings->value(key);
}

bool FileUserDefaults::contains(const QString& key) const {
    return m_settings->contains(key);
}

void FileUserDefaults::setValue(const QString& key, const QVariant& value) {
    // A value the file cannot keep would make the whole file unreadable at the next start.
    if (!isPropertyListValue(value)) {
        kLog() << "Not a property-list value, not stored: " << key << " ("
               << value.metaType().name() << ")";
        return;
    }
    m_settings->setValue(key, value);
}

bool FileUserDefaults::isPropertyListValue(const QVariant& value) {
    return fitsTheFile(value, 2); // inside the file's top-level dictionary
}

void FileUserDefaults::remove(const QString& key) {
    m_settings->remove(key);
}

void FileUserDefaults::synchronize() {
    m_settings->sync();
    // The file holds the session record: keep it private to the user.
    const QString path = m_settings->fileName();
    if (QFile::exists(path))
        QFile::setPermissions(path, ownerOnly);
}

QString FileUserDefaults::filePath() const {
    return m_settings->fileName();
}
