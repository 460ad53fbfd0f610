/*
 * Builds the picker's lists of provinces, cities and districts from a decoded property list,
 * dropping any entry of the wrong shape. fromPropertyList walks the root array, using readCity and
 * texts for the nested levels. forStyle only finds the style's resource before reading it, and
 * returns an empty model when the resource is absent.
 */
#include "widgets/GeoAreaModel.h"

#include "platform/Log.h"
#include "state/AppResources.h"
#include "state/PropertyList.h"

namespace {

// Only a real string counts; a number in the file is not taken as a name, even though QVariant
// could convert it.
bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// A value that is not a list gives an empty result, and entries that are not strings are skipped:
// ["A", 3, "B"] gives ["A", "B"].
QStringList texts(const QVariant& list) {
    QStringList result;
    const QVariantList entries = list.toList();
    result.reserve(entries.size());
    for (const QVariant& entry : entries)
        if (isText(entry))
            result.append(entry.toString());
    return result;
}

// Accepts a bare name or a map with a string "city"; on false, city is left untouched and the
// caller drops the entry.
bool readCity(const QVariant& entry, GeoCity* city) {
    if (isText(entry)) {
        city->city = entry.toString();
        return true;
    }
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = entry.toMap();
    const QVariant name = map.value(QStringLiteral("city"));
    if (!isText(name))
        return false;
    city->city = name.toString();
    // A missing "areas" value, or one that is not a list, gives a city with no districts, which is
    // still kept.
    city->areas = texts(map.value(QStringLiteral("areas")));
    return true;
}

} // namespace

GeoAreaModel::GeoAreaModel(QList<GeoProvince> provinces)
    : m_provinces(std::move(provinces)) {}

GeoAreaModel GeoAreaModel::fromPropertyList(const QVariant& root) {
    QList<GeoProvince> provinces;
    const QVariantList entries = root.toList();
    provinces.reserve(entries.size());
    for (const QVariant& entry : entries) {
        // An entry that is not a map becomes an empty map, has no "state", and is skipped.
        const QVariantMap map = entry.toMap();
        const QVariant state = map.value(QStringLiteral("state"));
        if (!isText(state))
            continue;
        GeoProvince province{state.toString(), {}};
        const QVariantList cities = map.value(QStringLiteral("cities")).toList();
        province.cities.reserve(cities.size());
        for (const QVariant& cityEntry : cities) {
            GeoCity city;
            if (readCity(cityEntry, &city))
                province.cities.append(std::move(city));
        }
        // A province none of whose cities could be read is dropped.
        if (!province.cities.isEmpty())
            provinces.append(std::move(province));
    }
    return GeoAreaModel(std::move(provinces));
}

GeoAreaModel GeoAreaModel::fromFile(const QString& path) {
    return fromPropertyList(PropertyList::readFile(path));
}

QString GeoAreaModel::resourceName(GeoAreaPickerStyle style) {
    return style == GeoAreaPickerStyle::StateAndCity ? QStringLiteral("city")
                                                     : QStringLiteral("area");
}

GeoAreaModel GeoAreaModel::forStyle(GeoAreaPickerStyle style) {
    const QString path =
        AppResources::pathForResource(resourceName(style), QStringLiteral("plist"));
    if (path.isEmpty()) {
        // Callers only see an empty model (isEmpty()); the warning is the sole trace.
        qCWarning(lcKovira) << "area file missing:" << resourceName(style) + ".plist";
        return {};
    }
    return fromFile(path);
}

// Sums over all provinces: provinces with 2 and 3 cities give 5.
int GeoAreaModel::cityCount() const {
    int count = 0;
    for (const GeoProvince& province : m_provinces)
        count += int(province.cities.size());
    return count;
}

// Zero for a model read from a file whose cities are bare names.
int GeoAreaModel::districtCount() const {
    int count = 0;
    for (const GeoProvince& province : m_provinces)
        for (const GeoCity& city : province.cities)
            count += int(city.areas.size());
    return count;
}
