/*
 * Tests WXBaseModel, which fills Qt properties from a dictionary, describes a record and archives
 * it. ProductRecord has no attribute map, so fields are matched by property name. MappedRecord
 * maps BarCode to the key "Code" and appends `extra` to its description. The map decides whether
 * absent keys clear properties, what the description lists and what gets archived. The moc include
 * at the end is needed because these Q_OBJECT classes are declared in a .cpp file.
 */
#include "state/WXBaseModel.h"

#include <gtest/gtest.h>

namespace {

// With no attribute map, fields are matched by name and only the properties listed here can be
// set.
class ProductRecord final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant Picture MEMBER Picture)
    Q_PROPERTY(QVariant Integral MEMBER Integral)
public:
    QVariant ProName;
    QVariant Picture;
    QVariant Integral;
};

// A record that names its fields, so it describes and archives them.
class MappedRecord final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant BarCode MEMBER BarCode)
public:
    // Maps property names to dictionary keys, so BarCode is read from "Code".
    std::optional<QVariantMap> attributeMapDictionary() const override {
        return QVariantMap{{"ProName", "ProName"}, {"BarCode", "Code"}};
    }
    QString customDescription() const override { return extra; }
    QVariant ProName;
    QVariant BarCode;
    QString extra;
};

// "Colour" matches no property and must not create a dynamic property either. The lower-case
// "picture" still reaches Picture, and an integer keeps its int type.
TEST(WXBaseModel, fillsPropertiesByFieldNameAndIgnoresOthers) {
    auto record = makeRecord<ProductRecord>(
        {{"ProName", "奶粉"}, {"Colour", "red"}, {"picture", "http://x/p.png"}, {"Integral", 120}});
    EXPECT_EQ(record->ProName.toString(), "奶粉");
    EXPECT_EQ(record->Picture.toString(), "http://x/p.png")
        << "lower-case first letter reaches setPicture";
    EXPECT_EQ(record->Integral.typeId(), QMetaType::Int) << "numbers stay numbers";
    EXPECT_EQ(record->property("Colour"), QVariant());
}

// Without a map, setAttributes touches only the keys it is given, so ProName keeps its earlier
// value.
TEST(WXBaseModel, identityMapLeavesAbsentFieldsUntouched) {
    ProductRecord record;
    record.initWithDataDic({{"ProName", "a"}});
    record.setAttributes({{"Picture", "b"}});
    EXPECT_EQ(record.ProName.toString(), "a");
    EXPECT_EQ(record.Picture.toString(), "b");
}

// With a map, every mapped property is assigned, and a key missing from the dictionary leaves an
// invalid QVariant, which clears BarCode.
TEST(WXBaseModel, attributeMapSetsNamedFieldsEvenWhenAbsent) {
    MappedRecord record;
    record.initWithDataDic({{"ProName", "a"}, {"Code", "6901"}});
    EXPECT_EQ(record.BarCode.toString(), "6901");
    record.setAttributes({{"ProName", "b"}});
    EXPECT_FALSE(record.BarCode.isValid());
}

// The setter name is "set" followed by the attribute name with its first letter upper-cased.
TEST(WXBaseModel, setterNameRule) {
    EXPECT_EQ(WXBaseModel::getSetterSelWithAttibuteName("ProName"), "setProName");
    EXPECT_EQ(WXBaseModel::getSetterSelWithAttibuteName("picture"), "setPicture");
    EXPECT_EQ(WXBaseModel::getSetterSelWithAttibuteName("x"), "setX");
}

// Without a map, the description shows empty braces. With one, it lists each mapped property in
// key order, writes "nil" for an invalid value, and adds the custom text after a comma when that
// text is non-empty.
TEST(WXBaseModel, description) {
    ProductRecord plain;
    plain.initWithDataDic({{"ProName", "a"}});
    EXPECT_EQ(plain.description(), "ProductRecord:{}");

    MappedRecord mapped;
    mapped.initWithDataDic({{"ProName", "a"}});
    EXPECT_EQ(mapped.description(), "MappedRecord:{ [BarCode=nil]  [ProName=a] }");
    mapped.extra = "x";
    EXPECT_EQ(mapped.description(), "MappedRecord:{ [BarCode=nil]  [ProName=a] ,x}");
}

// Archiving round-trips the mapped properties, even when a dictionary key such as "Code" differs
// from the property name. A record without a map encodes nothing.
TEST(WXBaseModel, archivesOnlyMappedProperties) {
    MappedRecord mapped;
    mapped.initWithDataDic({{"ProName", "奶粉"}, {"Code", 6901}});
    MappedRecord restored;
    restored.initWithArchivedData(mapped.getArchivedData());
    EXPECT_EQ(restored.ProName.toString(), "奶粉");
    EXPECT_EQ(restored.BarCode.toInt(), 6901);

    ProductRecord plain;
    plain.initWithDataDic({{"ProName", "a"}});
    QVariantMap coder;
    plain.encodeWithCoder(coder);
    EXPECT_TRUE(coder.isEmpty());
}

// Both line feeds and carriage returns are removed, and a null input gives an empty, non-null
// string.
TEST(WXBaseModel, cleanString) {
    EXPECT_EQ(WXBaseModel::cleanString("a\nb\r\nc"), "abc");
    EXPECT_FALSE(WXBaseModel::cleanString(QString()).isNull());
}

} // namespace

#include "WXBaseModelTest.moc"
