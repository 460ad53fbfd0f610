#include "platform/UserDefaults.h"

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
} // namespace

FileUserDefaults::FileUserDefaults(const QString& filePath) {
    preparePrivateFile(filePath);
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

FileUserDefaults::~FileUserDefaults() {
    synchronize();
}

QString FileUserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/defaults.ini");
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
