#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The two kinds of area picker, each with its own data file.
enum class GeoAreaPickerStyle {
    StateAndCity = 0,         // province and city, from "city.plist"
    StateCityAndDistrict = 1, // province, city and district, from "area.plist"
};

struct GeoCity {
    QString city;
    QStringList areas; // districts; empty for a city without any, and in "city.plist"
};

struct GeoProvince {
    QString state;
    QList<GeoCity> cities; // never empty
};

// The provinces, cities and districts an area picker offers, in file order.
class GeoAreaModel {
public:
    GeoAreaModel() = default;
    explicit GeoAreaModel(QList<GeoProvince> provinces);

    // From a property list's root: an array of {"state": text, "cities": array}, whose
    // cities are texts ("city.plist") or {"city": text, "areas": array of texts}
    // ("area.plist"). Entries of another shape are left out, and so is a province left
    // without cities, so a picker never shows an empty city wheel.
    static GeoAreaModel fromPropertyList(const QVariant& root);
    // Empty when the file is missing or not a property list.
    static GeoAreaModel fromFile(const QString& path);
    // The app's data file of the style.
    static GeoAreaModel forStyle(GeoAreaPickerStyle style);
    // "city" or "area": the resource name of the style's data file (type "plist").
    static QString resourceName(GeoAreaPickerStyle style);

    const QList<GeoProvince>& provinces() const { return m_provinces; }
    bool isEmpty() const { return m_provinces.isEmpty(); }
    int cityCount() const;
    int districtCount() const;

private:
    QList<GeoProvince> m_provinces;
};
