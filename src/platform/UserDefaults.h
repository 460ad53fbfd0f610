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
//
// The file is read with bounds: a file over maxFileBytes, containers nested deeper than
// maxNesting, or content that is not a property list is never handed to the decoder. Such
// a file is moved aside to "<file>.broken-<yyyyMMdd-HHmmss>" and the store starts empty, so
// a damaged or crafted file costs the preferences, never the start of the app. Values the
// file could not hold (other types, deeper nesting) are refused by setValue() for the same
// reason.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    // Containers inside containers, the file's own top-level dictionary included.
    static constexpr int maxNesting = 16;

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
    // Where an unreadable file found at start went; empty when there was none.
    const QString& movedAsidePath() const { return m_movedAsidePath; }

    // Whether value is a property-list value the file can keep: texts, numbers, flags,
    // dates, bytes, and lists and dictionaries of those within the nesting bound.
    static bool isPropertyListValue(const QVariant& value);

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_movedAsidePath;
};
