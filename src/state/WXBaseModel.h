#pragma once

#include <QObject>
#include <QVariantMap>

#include <optional>

// Base of the records built from reply dictionaries. A subclass declares one property per
// reply field it keeps, named exactly like the field:
//     Q_PROPERTY(QVariant ProName MEMBER ProName)
// Values are stored as decoded, without conversion.
class WXBaseModel : public QObject {
    Q_OBJECT
public:
    explicit WXBaseModel(QObject* parent = nullptr);

    // Fills the record from a dictionary by field name.
    void initWithDataDic(const QVariantMap& dataDic);
    void setAttributes(const QVariantMap& dataDic);

    // Property name to field name; nullopt in the base class, so the identity map built from
    // the dictionary's own keys applies when filling.
    virtual std::optional<QVariantMap> attributeMapDictionary() const;
    virtual QString customDescription() const;
    QString description() const;

    // "set" + the name with its first character upper-cased, e.g. "proName" -> "setProName".
    static QString getSetterSelWithAttibuteName(const QString& attributeName);
    static QString cleanString(const QString& text);

    // Keyed archive of the properties named by attributeMapDictionary() only.
    QByteArray getArchivedData() const;
    void encodeWithCoder(QVariantMap& coder) const;
    void initWithCoder(const QVariantMap& coder);
    void initWithArchivedData(const QByteArray& data);

private:
    // The property whose setter name equals that of attributeName, or -1.
    int propertyIndexForAttribute(const QString& attributeName) const;
    void setValueOnMainThread(int propertyIndex, const QVariant& value);
};

// Creates a record of type T filled from one reply dictionary.
template <typename T> std::shared_ptr<T> makeRecord(const QVariantMap& dataDic) {
    auto record = std::make_shared<T>();
    record->initWithDataDic(dataDic);
    return record;
}
