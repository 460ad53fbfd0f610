#pragma once

#include <QString>

class GeoAreaPickerView;

// What the area picker tells its owner; both have empty defaults.
class GeoAreaPickerDelegate {
public:
    virtual ~GeoAreaPickerDelegate() = default;

    // The user confirmed: "省 市" (two columns) or "省 市 区" (three columns).
    virtual void pickerArea(GeoAreaPickerView* picker, const QString& areaString);
    // A wheel was turned; the picker's locate() holds the new place.
    virtual void pickerDidChaneStatus(GeoAreaPickerView* picker);
};
