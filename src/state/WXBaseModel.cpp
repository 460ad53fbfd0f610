/*
 * Fills a QObject record's properties from reply dictionaries and archives them. setAttributes()
 * takes the property-to-field map from attributeMapDictionary(), or builds an identity map over
 * the dictionary's keys. It finds each property by comparing setter-style names and writes through
 * setValueOnMainThread(), which writes at once on the main thread and otherwise queues the write.
 * Archiving and restoring cover only the properties attributeMapDictionary() names, so the base
 * class archives nothing.
 */
#include "state/WXBaseModel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMetaProperty>
#include <QPointer>
#include <QThread>

WXBaseModel::WXBaseModel(QObject* parent)
    : QObject(parent) {}

void WXBaseModel::initWithDataDic(const QVariantMap& dataDic) {
    setAttributes(dataDic);
}

std::optional<QVariantMap> WXBaseModel::attributeMapDictionary() const {
    return std::nullopt;
}

QString WXBaseModel::customDescription() const {
    return {};
}

QString WXBaseModel::getSetterSelWithAttibuteName(const QString& attributeName) {
    if (attributeName.isEmpty())
        return QStringLiteral("set");
    // Only the first character is upper-cased, so "proName" and "ProName" both give "setProName".
    // This is how a field finds a property whose first letter differs in case.
    return QStringLiteral("set") + attributeName.left(1).toUpper() + attributeName.mid(1);
}

QString WXBaseModel::cleanString(const QString& text) {
    // A null text becomes an empty one; line breaks are removed everywhere, not only at the ends.
    QString cleaned = text.isNull() ? QStringLiteral("") : text;
    cleaned.remove(u'\n');
    cleaned.remove(u'\r');
    return cleaned;
}

int WXBaseModel::propertyIndexForAttribute(const QString& attributeName) const {
    const QString setter = getSetterSelWithAttibuteName(attributeName);
    const QMetaObject* meta = metaObject();
    // Starts after WXBaseModel's own properties, QObject's objectName among them, so only subclass
    // properties can be filled.
    for (int i = WXBaseModel::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // When two writable properties differ only in the case of their first letter, the one
        // declared first wins.
        if (property.isWritable() &&
            getSetterSelWithAttibuteName(QString::fromLatin1(property.name())) == setter)
            return i;
    }
    return -1;
}

void WXBaseModel::setValueOnMainThread(int propertyIndex, const QVariant& value) {
    const QMetaProperty property = metaObject()->property(propertyIndex);
    // Without an application object the current thread counts as main, so the write happens at
    // once.
    QThread* mainThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread()
                                                       : QThread::currentThread();
    if (QThread::currentThread() == mainThread) {
        property.write(this, value);
        return;
    }
    // Filling goes on without waiting; the value lands on the main thread.
    QPointer<WXBaseModel> self(this);
    // The lambda runs later in the application object's thread, so code that reads the record
    // right after filling it on a worker thread may not see the values yet. The QPointer skips the
    // write if the record is deleted first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, property, value] {
            if (self)
                property.write(self.data(), value);
        },
        Qt::QueuedConnection);
}

void WXBaseModel::setAttributes(const QVariantMap& dataDic) {
    std::optional<QVariantMap> map = attributeMapDictionary();
    const bool identity = !map.has_value();
    // Each key then names both the property and the field, so {"ProName": x} fills the property
    // ProName.
    if (identity) {
        map.emplace();
        for (auto it = dataDic.cbegin(); it != dataDic.cend(); ++it)
            map->insert(it.key(), it.key());
    }
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        const int index = propertyIndexForAttribute(it.key());
        // Fields without a matching property are ignored.
        if (index < 0)
            continue;
        const QString field = it.value().toString();
        // A mapped field missing from dataDic writes an invalid QVariant to the property.
        setValueOnMainThread(index, dataDic.value(field));
    }
}

QString WXBaseModel::description() const {
    QString attributes;
    attributes.reserve(100);
    if (const auto map = attributeMapDictionary()) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            const QVariant value = property(it.key().toLatin1().constData());
            // Only properties matched by their exact name are listed; unlike filling, the case of
            // the first letter is not folded here.
            if (metaObject()->indexOfProperty(it.key().toLatin1().constData()) < 0)
                continue;
            // An unset value shows as "nil"; each entry reads like " [ProName=abc] ".
            const QString text = value.isValid() ? value.toString() : QStringLiteral("nil");
            attributes += QStringLiteral(" [%1=%2] ").arg(it.key(), text);
        }
    }
    const QString className = QString::fromLatin1(metaObject()->className());
    const QString custom = customDescription();
    // With a custom part the text reads "Name:{ [a=1] ,extra}", otherwise "Name:{ [a=1] }".
    if (!custom.isEmpty())
        return QStringLiteral("%1:{%2,%3}").arg(className, attributes, custom);
    return QStringLiteral("%1:{%2}").arg(className, attributes);
}

void WXBaseModel::encodeWithCoder(QVariantMap& coder) const {
    const auto map = attributeMapDictionary();
    if (!map)
        return;
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        const QByteArray name = it.key().toLatin1();
        // The exact name is required, so a property that filling matches only by first-letter case
        // is not archived.
        if (metaObject()->indexOfProperty(name.constData()) < 0)
            continue;
        const QVariant value = property(name.constData());
        // Invalid values are left out of the archive; restoring then writes an invalid QVariant
        // for them.
        if (value.isValid())
            coder.insert(it.key(), value);
    }
}

void WXBaseModel::initWithCoder(const QVariantMap& coder) {
    const auto map = attributeMapDictionary();
    if (!map)
        return;
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        const int index = propertyIndexForAttribute(it.key());
        // Every mapped property that is found is written, including those missing from coder,
        // which receive an invalid QVariant.
        if (index >= 0)
            setValueOnMainThread(index, coder.value(it.key()));
    }
}

QByteArray WXBaseModel::getArchivedData() const {
    QVariantMap coder;
    encodeWithCoder(coder);
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Written with QDataStream's default version, which is also the one initWithArchivedData()
    // reads with.
    stream << coder;
    return data;
}

void WXBaseModel::initWithArchivedData(const QByteArray& data) {
    QVariantMap coder;
    QDataStream stream(data);
    stream >> coder;
    // A truncated or corrupt archive leaves the stream status not Ok, and the record is left
    // untouched.
    if (stream.status() == QDataStream::Ok)
        initWithCoder(coder);
}
