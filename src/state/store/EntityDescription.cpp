/*
 * Maps entity objects to and from rows of text. Attributes are read and written through their
 * accessors in column order, and reply dictionaries become texts through storedText.
 */
#include "state/store/EntityDescription.h"

EntityDescription::EntityDescription(QString name, QList<AttributeDescription> attributes,
                                     Factory factory)
    : m_name(std::move(name))
    , m_attributes(std::move(attributes))
    , m_factory(std::move(factory)) {}

// Linear search on the exact name; -1 when absent.
int EntityDescription::indexOfAttribute(const QString& name) const {
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].name == name)
            return i;
    }
    return -1;
}

QList<QString> EntityDescription::valuesOf(const ManagedObject& object) const {
    QList<QString> values;
    values.reserve(m_attributes.size());
    for (const AttributeDescription& attribute : m_attributes)
        values.append(attribute.get(object));
    return values;
}

void EntityDescription::setValues(ManagedObject& object, const QList<QString>& values) const {
    // Stops at the shorter list: extra values are ignored, and attributes without a value keep
    // what they had.
    for (int i = 0; i < m_attributes.size() && i < values.size(); ++i)
        m_attributes[i].set(object, values[i]);
}

void EntityDescription::fillFromDictionary(ManagedObject& object,
                                           const QVariantMap& dataDic) const {
    for (const AttributeDescription& attribute : m_attributes) {
        // Attributes with an empty reply key are not touched, so the complete callback of
        // insertObject can set them.
        if (!attribute.replyKey.isEmpty())
            attribute.set(object, storedText(dataDic.value(attribute.replyKey)));
    }
}

QString EntityDescription::storedText(const QVariant& value) {
    // Absent and null values both become a null text, which only a predicate with a null value
    // matches.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray:
        return value.toString();
    // A list or a map, for example, becomes a null text rather than some string form of itself.
    default:
        return QString();
    }
}
