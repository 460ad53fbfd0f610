// The property-list reader: what each kind of value becomes, and that anything that is not a
// whole, well-formed property list gives nothing at all.
#include "state/PropertyList.h"
#include "VariantPrinter.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts the body between the XML declaration with its DOCTYPE and a plist element, and always ends
// with "</plist>" and a newline. So plist("") gives an empty plist element, which must read as no
// value, and plist("<array/>") + "<array/>" gives a second root element after the plist.
QByteArray plist(const char* body) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)") +
           body + "</plist>\n";
}

// Decodes the literal as UTF-8 on purpose, so the expected Chinese texts are built the same way
// the reader decodes the document.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Each case pairs a document with the exact value it must give. Integers come back as qint64
// (blanks around the digits are allowed), reals as double, dates in UTC, data as the decoded
// bytes, and a repeated dictionary key keeps its last value.
TEST(PropertyListTest, valuesBecomeTheirQtTypes) {
    const struct {
        const char* name;
        QByteArray data;
        QVariant expected;
    } cases[] = {
        {"array of texts", plist("<array><string>北京市</string><string>上海市</string></array>"),
         QVariantList{text("北京市"), text("上海市")}},
        {"dictionary with a nested array",
         plist("<dict><key>state</key><string>浙江省</string><key>cities</key>"
               "<array><string>杭州市</string></array></dict>"),
         QVariantMap{{"state", text("浙江省")}, {"cities", QVariantList{text("杭州市")}}}},
        {"empty containers and texts",
         plist("<array><array/><dict/><string/><string></string></array>"),
         QVariantList{QVariantList{}, QVariantMap{}, QString(""), QString("")}},
        {"numbers and flags",
         plist("<array><integer>42</integer><integer> -7 </integer><real>1.5</real>"
               "<true/><false/></array>"),
         QVariantList{qint64(42), qint64(-7), 1.5, true, false}},
        {"dates and data",
         plist("<array><date>2026-05-20T10:00:00Z</date><data>a292aXJh</data></array>"),
         QVariantList{QDateTime(QDate(2026, 5, 20), QTime(10, 0), Qt::UTC), QByteArray("kovira")}},
        {"entities and character data",
         plist("<array><string>A &amp; B &lt;C&gt;</string><string><![CDATA[x<y]]></string>"
               "</array>"),
         QVariantList{QString("A & B <C>"), QString("x<y")}},
        {"blanks inside a text are kept", plist("<string> 杭州 市 </string>"), text(" 杭州 市 ")},
        {"comments and white space between values",
         plist("\n<!-- banks -->\n<array>\n\t<!-- first -->\n\t<string>中国银行</string>\n"
               "</array>\n<!-- end -->\n"),
         QVariantList{text("中国银行")}},
        {"a root value without the plist element",
         "<?xml version=\"1.0\"?><array><string>a</string></array>", QVariantList{"a"}},
        {"the last of two equal keys",
         plist("<dict><key>k</key><string>1</string><key>k</key>"
               "<string>2</string></dict>"),
         QVariantMap{{"k", "2"}}},
    };
    for (const auto& c : cases) {
        // All cases share one loop, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        const QVariant value = PropertyList::fromData(c.data);
        // ASSERT ends the case here, so an invalid result is reported as such and not as a
        // mismatch of printed texts.
        ASSERT_TRUE(value.isValid());
        // typedText prints the type of every nested part. For example, a 42 read as the string
        // "42" prints differently from qint64(42), so this fails where comparing the QVariants
        // would pass.
        EXPECT_EQ(typedText(value), typedText(c.expected));
    }
}

// Every case must give an invalid QVariant. This covers empty or blank input, a lone declaration,
// text that is not XML or not well-formed, elements and text the format does not allow, values
// whose text does not parse, more than one root value, and nesting past the reader's limit.
TEST(PropertyListTest, anythingButAWholePropertyListGivesNothing) {
    // Both loops run kMaxDepth + 2 times, because i goes from 0 through kMaxDepth + 1. The nesting
    // stays well-formed and only its depth is too great; with a kMaxDepth of 3 it would hold five
    // nested arrays.
    QByteArray deep;
    for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i)
        deep += "<array>";
    for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i)
        deep += "</array>";
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", ""},
        {"only blanks", " \n\t "},
        {"only the declaration", "<?xml version=\"1.0\"?>"},
        {"an empty plist element", plist("")},
        {"not XML", "{\"state\": \"北京市\"}"},
        {"not well-formed", plist("<array><string>a</array>")},
        {"cut off in the middle", plist("<array><string>a</string>").left(120)},
        {"an unknown element", plist("<array><string>a</string><city>b</city></array>")},
        {"a dictionary value without its key", plist("<dict><string>x</string></dict>")},
        {"a dictionary key without its value", plist("<dict><key>state</key></dict>")},
        {"text between values", plist("<array>北京<string>x</string></array>")},
        {"two values in the plist", plist("<array/><array/>")},
        {"an element inside a text", plist("<string><b>x</b></string>")},
        {"an integer that is not one", plist("<integer>12a</integer>")},
        {"a flag with text", plist("<true>yes</true>")},
        {"a date that is not one", plist("<date>yesterday</date>")},
        {"a second root element", plist("<array/>") + "<array/>"},
        {"nested too deeply", plist(deep.constData())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant value = PropertyList::fromData(c.data);
        // If a value is wrongly accepted, the message prints what was read.
        EXPECT_FALSE(value.isValid()) << value.toString().toStdString();
        // An invalid QVariant converts to an empty list, so this also catches a partly read list
        // that should have been dropped.
        EXPECT_TRUE(value.toList().isEmpty());
    }
}

// Uses real files in a temporary folder: one good file, then a missing path, an empty file, a
// broken file and a folder, and all but the first must give nothing.
TEST(PropertyListTest, filesMissingEmptyOrBrokenGiveNothing) {
    // QTemporaryDir deletes the folder and everything in it when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile closes when the lambda returns, so the bytes are on disk before readFile opens the
    // path it returns.
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    const QString good = write("good.plist", plist("<array><string>中国银行</string></array>"));
    EXPECT_EQ(PropertyList::readFile(good), QVariant(QVariantList{text("中国银行")}));

    // This path is never written, so the file does not exist.
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist")).isValid());
    EXPECT_FALSE(PropertyList::readFile(write("empty.plist", "")).isValid());
    EXPECT_FALSE(
        PropertyList::readFile(write("broken.plist", plist("<array><string>中国银行</array>")))
            .isValid());
    // The path exists but names the folder itself.
    EXPECT_FALSE(PropertyList::readFile(dir.path()).isValid()) << "a folder is no file";
}

} // namespace
