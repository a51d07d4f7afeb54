/*
 * Keeps the colours of a control's gradient and special border, and tells the owner through
 * Changed when one of them really changes. Every writer compares the new value with the stored one
 * and returns early when they match, so a repaint connected to Changed runs once for each value
 * that differs. Colours are compared and stored by their RGBA value: a colour given in another
 * model that names the same RGBA counts as unchanged, and a stored colour is kept in RGB form.
 * Assign, GoDark and GoLight go through the same writers, so one call may emit Changed several
 * times.
 */
#include "ui/controls/group_color.h"

#include "ui/controls/color_arithmetic.h"

#include <type_traits>

namespace {

// Two colours are the same when both are no colour or both name the same
// RGBA value, whatever colour model they were given in.
bool SameColorOfGroupColor(const QColor& A, const QColor& B)
{
    // A colour never equals no colour and two no colours are equal; the validity test comes first
    // so an invalid colour's rgba() is never compared.
    if (!A.isValid() || !B.isValid()) {
        return A.isValid() == B.isValid();
    }
    return A.rgba() == B.rgba();
}

QColor StoredColorOfGroupColor(const QColor& Value)
{
    // Only the RGBA value is kept, so every stored colour is in RGB form and a no colour stays an
    // invalid QColor.
    return Value.isValid() ? QColor::fromRgba(Value.rgba()) : QColor();
}

// The amount GoDark and GoLight pass to DarkenColor and LightenColor for each of the four gradient
// colours.
constexpr int kShadeAmountOfGroupColor = 25;

} // namespace

TGroupColor::TGroupColor(QObject* Parent)
    : QObject(Parent)
{
}

// Shared by the five colour writers: an equal value returns before any change, so setting the same
// colour twice emits Changed once.
void TGroupColor::SetColorField(QColor& Field, const QColor& Value)
{
    if (SameColorOfGroupColor(Field, Value)) {
        return;
    }
    Field = StoredColorOfGroupColor(Value);
    emit Changed();
}

void TGroupColor::SetStartColor(const QColor& Value) { SetColorField(FStartColor, Value); }
void TGroupColor::SetMidColorTo(const QColor& Value) { SetColorField(FMidColorTo, Value); }
void TGroupColor::SetMidColorFrom(const QColor& Value) { SetColorField(FMidColorFrom, Value); }
void TGroupColor::SetEndColor(const QColor& Value) { SetColorField(FEndColor, Value); }
void TGroupColor::SetBorder(const QColor& Value) { SetColorField(FBorder, Value); }

// Plain integer compare with no range check; a value outside 0..100 is stored as given.
void TGroupColor::SetMidPosition(int Value)
{
    if (FMidPosition == Value) {
        return;
    }
    FMidPosition = Value;
    emit Changed();
}

// qobject_cast yields null for a null source or one of another class, and copying from itself is
// skipped; each field goes through its writer, so Changed fires once for every field that differs.
void TGroupColor::Assign(const QObject* Source)
{
    const auto* source = qobject_cast<const TGroupColor*>(Source);
    if (source == nullptr || source == this) {
        return;
    }
    SetStartColor(source->FStartColor);
    SetMidColorTo(source->FMidColorTo);
    SetMidColorFrom(source->FMidColorFrom);
    SetEndColor(source->FEndColor);
    SetMidPosition(source->FMidPosition);
    SetBorder(source->FBorder);
}

// Works from the current values, so repeated calls compound; Changed fires only for a colour that
// DarkenColor actually alters.
void TGroupColor::GoDark()
{
    SetStartColor(DarkenColor(FStartColor, kShadeAmountOfGroupColor));
    SetMidColorTo(DarkenColor(FMidColorTo, kShadeAmountOfGroupColor));
    SetMidColorFrom(DarkenColor(FMidColorFrom, kShadeAmountOfGroupColor));
    SetEndColor(DarkenColor(FEndColor, kShadeAmountOfGroupColor));
}

// The mirror of GoDark through LightenColor; Border and MidPosition stay as they are.
void TGroupColor::GoLight()
{
    SetStartColor(LightenColor(FStartColor, kShadeAmountOfGroupColor));
    SetMidColorTo(LightenColor(FMidColorTo, kShadeAmountOfGroupColor));
    SetMidColorFrom(LightenColor(FMidColorFrom, kShadeAmountOfGroupColor));
    SetEndColor(LightenColor(FEndColor, kShadeAmountOfGroupColor));
}

TSpecialBorder::TSpecialBorder(QObject* Parent)
    : QObject(Parent)
{
}

// One writer for all ten fields: colours use the same RGBA comparison and storage as the group
// writer, the two styles and two flags use ==. if constexpr keeps the colour helpers from being
// instantiated for the non-colour types.
template <typename T>
void TSpecialBorder::SetField(T& Field, const T& Value)
{
    if constexpr (std::is_same_v<T, QColor>) {
        if (SameColorOfGroupColor(Field, Value)) {
            return;
        }
        Field = StoredColorOfGroupColor(Value);
    } else {
        if (Field == Value) {
            return;
        }
        Field = Value;
    }
    emit Changed();
}

void TSpecialBorder::SetTopLine(TSpecialBorderStyle Value) { SetField(FTopLine, Value); }
void TSpecialBorder::SetBottomLine(TSpecialBorderStyle Value) { SetField(FBottomLine, Value); }
void TSpecialBorder::SetTopEdgeColor(const QColor& Value) { SetField(FTopEdgeColor, Value); }
void TSpecialBorder::SetTopCenterColor(const QColor& Value) { SetField(FTopCenterColor, Value); }
void TSpecialBorder::SetBottomEdgeColor(const QColor& Value) { SetField(FBottomEdgeColor, Value); }
void TSpecialBorder::SetBottomCenterColor(const QColor& Value) { SetField(FBottomCenterColor, Value); }
void TSpecialBorder::SetAll(bool Value) { SetField(FAll, Value); }
void TSpecialBorder::SetAllColor(const QColor& Value) { SetField(FAllColor, Value); }
void TSpecialBorder::SetShowSides(bool Value) { SetField(FShowSides, Value); }
void TSpecialBorder::SetSidesColor(const QColor& Value) { SetField(FSidesColor, Value); }

// Same guard as TGroupColor::Assign. Fields are copied one at a time and each change emits Changed
// at once, so a slot on Changed may see a border that is only partly copied.
void TSpecialBorder::Assign(const QObject* Source)
{
    const auto* source = qobject_cast<const TSpecialBorder*>(Source);
    if (source == nullptr || source == this) {
        return;
    }
    SetBottomLine(source->FBottomLine);
    SetTopLine(source->FTopLine);
    SetTopCenterColor(source->FTopCenterColor);
    SetBottomEdgeColor(source->FBottomEdgeColor);
    SetBottomCenterColor(source->FBottomCenterColor);
    SetTopEdgeColor(source->FTopEdgeColor);
    SetAllColor(source->FAllColor);
    SetAll(source->FAll);
    SetShowSides(source->FShowSides);
    SetSidesColor(source->FSidesColor);
}
