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

// Which group separators a panel drawn as a group shows.
enum TGroupShow { gpLeft, gpRight, gpBoth };
Q_ENUM_NS(TGroupShow)

// Where a panel's caption stands vertically.
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
Q_ENUM_NS(TVerticalAlignment)

// Where an image button puts its caption against its image.
enum TTextAlign {
    ttaTopLeft,
    ttaTop,
    ttaTopRight,
    ttaRight,
    ttaBottomRight,
    ttaBottom,
    ttaBottomLeft,
    ttaLeft,
    ttaCenter
};
Q_ENUM_NS(TTextAlign)

// Where an image button puts its image horizontally.
enum TIAlign { tiaLeft, tiaCenter, tiaRight };
Q_ENUM_NS(TIAlign)

// The side of its parent a splitter bar is attached to; the pane it resizes
// lies on that side of it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight };
Q_ENUM_NS(TAlign)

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
using ControlEnums::TGroupShow;
using enum ControlEnums::TGroupShow;
using ControlEnums::TVerticalAlignment;
using enum ControlEnums::TVerticalAlignment;
using ControlEnums::TTextAlign;
using enum ControlEnums::TTextAlign;
using ControlEnums::TIAlign;
using enum ControlEnums::TIAlign;
using ControlEnums::TAlign;
using enum ControlEnums::TAlign;
