#pragma once

#include "state/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// One text attribute of an entity: its name (also the column name), the reply key it is
// filled from (empty when it is not filled from a reply), and access to the member that
// holds it.
struct AttributeDescription {
    QString name;
    QString replyKey;
    std::function<QString(const ManagedObject&)> get;
    std::function<void(ManagedObject&, QString)> set;
};

template <typename T>
AttributeDescription textAttribute(const QString& name, const QString& replyKey,
                                   QString T::*member) {
    return {name, replyKey,
            [member](const ManagedObject& object) { return static_cast<const T&>(object).*member; },
            [member](ManagedObject& object, QString value) {
                static_cast<T&>(object).*member = std::move(value);
            }};
}

// An entity of the store: its name (also the table name), its attributes in column order
// and how to make an empty object of it.
class EntityDescription {
public:
    using Factory = std::function<ManagedObjectPtr()>;

    EntityDescription(QString name, QList<AttributeDescription> attributes, Factory factory);

    const QString& name() const { return m_name; }
    const QList<AttributeDescription>& attributes() const { return m_attributes; }
    int indexOfAttribute(const QString& name) const;
    ManagedObjectPtr newObject() const { return m_factory(); }

    // The attribute values of object, in column order.
    QList<QString> valuesOf(const ManagedObject& object) const;
    void setValues(ManagedObject& object, const QList<QString>& values) const;
    // Fills every attribute that has a reply key from dataDic; a missing key leaves the
    // attribute null.
    void fillFromDictionary(ManagedObject& object, const QVariantMap& dataDic) const;

    // A reply value as the text kept in the store: texts as they are, numbers and flags as
    // their text, anything else (absent, null, lists, dictionaries) as a null text.
    static QString storedText(const QVariant& value);

private:
    QString m_name;
    QList<AttributeDescription> m_attributes;
    Factory m_factory;
};
