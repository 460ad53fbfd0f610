#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// A persistent store of property-list values (text, number, flag, date, list,
// dictionary), written to disk by synchronize().
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual QVariant value(const QString& key) const = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual void synchronize() = 0;

    QString stringValue(const QString& key) const { return value(key).toString(); }
    bool boolValue(const QString& key) const { return value(key).toBool(); }
    QVariantMap mapValue(const QString& key) const { return value(key).toMap(); }
    QVariantList listValue(const QString& key) const { return value(key).toList(); }
};

// The real store: one settings file, readable and writable by its owner only.
class FileUserDefaults final : public UserDefaults {
public:
    explicit FileUserDefaults(const QString& filePath);
    ~FileUserDefaults() override;
    Q_DISABLE_COPY_MOVE(FileUserDefaults)

    // "<app data directory>/defaults.plist"
    static QString defaultFilePath();

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void synchronize() override;

    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
