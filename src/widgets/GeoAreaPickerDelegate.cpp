/*
 * Empty default bodies, so a delegate overrides only what it needs.
 */
#include "widgets/GeoAreaPickerDelegate.h"

void GeoAreaPickerDelegate::pickerArea(GeoAreaPickerView*, const QString&) {}

void GeoAreaPickerDelegate::pickerDidChaneStatus(GeoAreaPickerView*) {}
