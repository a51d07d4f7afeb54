#pragma once

#include <QObject>

// Enumerations shared by the colour groups and the controls that paint
// with them. Window layouts store them by name.
namespace ControlEnums {
Q_NAMESPACE

// Style of a one-pixel line along the top or bottom edge of a panel.
enum TSpecialBorderStyle { sbsNormal, sbsGradient, sbsNone };
Q_ENUM_NS(TSpecialBorderStyle)

// Where a drop-down arrow points: below the centre or at the right.
enum TDropDownStyle { ddsDown, ddsRight };
Q_ENUM_NS(TDropDownStyle)

enum TTrimmer { trNone, trEllipse };
Q_ENUM_NS(TTrimmer)

enum TFocusStyle { fsNone, fsBorder };
Q_ENUM_NS(TFocusStyle)

// Where a push button puts its image against its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)

} // namespace ControlEnums

using ControlEnums::TSpecialBorderStyle;
using enum ControlEnums::TSpecialBorderStyle;
using ControlEnums::TDropDownStyle;
using enum ControlEnums::TDropDownStyle;
using ControlEnums::TTrimmer;
using enum ControlEnums::TTrimmer;
using ControlEnums::TFocusStyle;
using enum ControlEnums::TFocusStyle;
using ControlEnums::TButtonLayout;
using enum ControlEnums::TButtonLayout;
