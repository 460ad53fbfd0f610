#pragma once

#include <QColor>
#include <QString>

// The app's colours and sizes, in one place: screens and widgets take them from here rather
// than writing their own.
namespace Palette {

inline const QColor accent{0x26, 0xb5, 0x97};         // "26b597": bars, buttons, figures
inline const QColor accentPressed{0x1f, 0x9a, 0x80};  // a pressed accent button
inline const QColor accentDisabled{0xa0, 0xd8, 0xcc}; // an accent button that cannot be used
inline const QColor screenBackground{0xf2, 0xf2, 0xf2};
inline const QColor formBackground{0xee, 0xf1, 0xf2}; // "EEF1F2": the account forms
inline const QColor fieldBackground{0xff, 0xff, 0xff};
inline const QColor fieldBorder{0xdd, 0xdd, 0xdd};
inline const QColor separator{0xe5, 0xe5, 0xe5};
inline const QColor text{0x33, 0x33, 0x33};
inline const QColor secondaryText{0x55, 0x55, 0x55};
inline const QColor hintText{0x99, 0x99, 0x99};
inline const QColor uneditableText{0x80, 0x80, 0x80};
inline const QColor warning{0xf2, 0x3c, 0x3c}; // red: prompts, badges, deletes
inline const QColor disabledButton{0xd3, 0xd3, 0xd3};
inline const QColor editOutline{0x2c, 0x5f, 0xf5}; // "2C5FF5": the outline of a row's edit button
inline const QColor rankGreen{0x6a, 0xaf, 0x2f};   // "6AAF2F": ranks and counts of the records
inline const QColor recordRow{0xed, 0xf0, 0xf1};   // "EDF0F1": the product lines under a record

// "#rrggbb" for style sheets.
inline QString css(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

} // namespace Palette

namespace Metrics {

inline constexpr int screenWidth = 375; // the phone-sized window, in points
inline constexpr int screenHeight = 667;
inline constexpr int margin = 15;       // left and right of forms and lists
inline constexpr int fieldHeight = 44;  // fields, buttons and plain rows
inline constexpr int fieldSpacing = 10; // between the rows of a form
inline constexpr int cornerRadius = 3;
inline constexpr int fieldFontPx = 16;
inline constexpr int buttonFontPx = 17;
inline constexpr int labelFontPx = 15;
inline constexpr int smallFontPx = 13;
inline constexpr int pickerHeight = 216; // a picker panel sliding up from the bottom

} // namespace Metrics
