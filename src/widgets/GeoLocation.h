#pragma once

#include <QString>

// A place: the area picker fills state (province), city and district; the other fields
// belong to a located position and stay empty there.
struct GeoLocation {
    QString country;
    QString state;
    QString city;
    QString district;
    QString street;
    double latitude = 0;
    double longitude = 0;

    bool operator==(const GeoLocation&) const = default;
};
