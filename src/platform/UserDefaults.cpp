#include "platform/UserDefaults.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

// Values keep their exact types (a flag stays a flag, a number a number), as property lists
// do; an INI file would turn them into texts.
bool readBinary(QIODevice& device, QSettings::SettingsMap& map) {
    if (device.size() == 0)
        return true;
    QDataStream stream(&device);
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

QSettings::Format binaryFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("plist"), readBinary, writeBinary);
    return format;
}
} // namespace

FileUserDefaults::FileUserDefaults(const QString& filePath) {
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
    m_settings->setValue(key, value);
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
