/*
 * Checks TGroupColor and TSpecialBorder, two value holders whose setters emit Changed. Each setter
 * must emit once for a differing value and stay silent for an equal one. Assign copies field by
 * field and emits once per field that differs. It emits nothing for an equal source, itself,
 * nullptr or a holder of the other type. TSignalCounter counts emissions from the moment it is
 * made, which is why each counter is created after the setup writes.
 */
#include "ui/controls/group_color.h"

#include "ui/controls/control_test_support.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>

namespace group_color_test {

namespace {

// Sets all six values away from the defaults, so each writer case has a current value to repeat.
TGroupColor* FilledGroup(TGroupColor& Group)
{
    Group.SetStartColor(QColor(200, 219, 238));
    Group.SetMidColorTo(QColor(201, 221, 246));
    Group.SetMidColorFrom(QColor(192, 212, 237));
    Group.SetEndColor(QColor(220, 234, 250));
    Group.SetMidPosition(50);
    Group.SetBorder(QColor(155, 185, 224));
    return &Group;
}

// WriteCurrent repeats the value FilledGroup already set, while WriteNew writes a different one.
struct GroupWriterCase {
    const char* Name;
    std::function<void(TGroupColor&)> WriteCurrent;
    std::function<void(TGroupColor&)> WriteNew;
};

class GroupColorWriterTest : public ::testing::TestWithParam<GroupWriterCase> {};

TEST_P(GroupColorWriterTest, FiresChangeOnlyForANewValue)
{
    TGroupColor group;
    FilledGroup(group);
    TSignalCounter changes(&group, &TGroupColor::Changed);
    GetParam().WriteCurrent(group);
    EXPECT_EQ(changes.count(), 0) << GetParam().Name;
    GetParam().WriteNew(group);
    EXPECT_EQ(changes.count(), 1) << GetParam().Name;
}

// The MidColorFrom case writes an invalid QColor as its new value, which still counts as a change
// from a valid colour.
INSTANTIATE_TEST_SUITE_P(
    Properties, GroupColorWriterTest,
    ::testing::Values(
        GroupWriterCase{"StartColor", [](TGroupColor& G) { G.SetStartColor(QColor(200, 219, 238)); },
                        [](TGroupColor& G) { G.SetStartColor(QColor(1, 2, 3)); }},
        GroupWriterCase{"MidColorTo", [](TGroupColor& G) { G.SetMidColorTo(QColor(201, 221, 246)); },
                        [](TGroupColor& G) { G.SetMidColorTo(QColor(1, 2, 3)); }},
        GroupWriterCase{"MidColorFrom", [](TGroupColor& G) { G.SetMidColorFrom(QColor(192, 212, 237)); },
                        [](TGroupColor& G) { G.SetMidColorFrom(QColor()); }},
        GroupWriterCase{"EndColor",
                        // The same colour given in another model is the same value.
                        [](TGroupColor& G) { G.SetEndColor(QColor(220, 234, 250).toHsv()); },
                        [](TGroupColor& G) { G.SetEndColor(QColor(1, 2, 3)); }},
        GroupWriterCase{"MidPosition", [](TGroupColor& G) { G.SetMidPosition(50); },
                        [](TGroupColor& G) { G.SetMidPosition(0); }},
        GroupWriterCase{"Border", [](TGroupColor& G) { G.SetBorder(QColor(155, 185, 224)); },
                        [](TGroupColor& G) { G.SetBorder(QColor(0, 0, 0)); }}));

// The defaults are valid black colours, not invalid ones, and MidPosition is 0, which
// DrawGroupGradient paints as one band from start to end.
TEST(GroupColorTest, NewGroupIsBlackWithOneBand)
{
    const TGroupColor group;
    for (const QColor& color : {group.StartColor(), group.MidColorTo(), group.MidColorFrom(), group.EndColor(),
                                group.Border()}) {
        EXPECT_TRUE(color.isValid());
        EXPECT_EQ(color.rgb(), QColor(0, 0, 0).rgb());
    }
    EXPECT_EQ(group.MidPosition(), 0);
}

TEST(GroupColorTest, AssignCopiesEveryValueOncePerChange)
{
    TGroupColor source;
    FilledGroup(source);
    TGroupColor target;
    // The target's border already equals the source's, so only five of the six fields differ and
    // Changed fires five times.
    target.SetBorder(QColor(155, 185, 224));
    TSignalCounter changes(&target, &TGroupColor::Changed);
    target.Assign(&source);
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(target.StartColor(), source.StartColor());
    EXPECT_EQ(target.MidColorTo(), source.MidColorTo());
    EXPECT_EQ(target.MidColorFrom(), source.MidColorFrom());
    EXPECT_EQ(target.EndColor(), source.EndColor());
    EXPECT_EQ(target.MidPosition(), 50);
    EXPECT_EQ(target.Border(), source.Border());
}

TEST(GroupColorTest, AssignFromAnEqualGroupFiresNothing)
{
    TGroupColor source;
    TGroupColor target;
    FilledGroup(source);
    FilledGroup(target);
    TSignalCounter changes(&target, &TGroupColor::Changed);
    target.Assign(&source);
    // Assigning a group to itself also fires nothing.
    target.Assign(&target);
    EXPECT_EQ(changes.count(), 0);
}

TEST(GroupColorTest, ForeignSourcesChangeNothing)
{
    TGroupColor group;
    FilledGroup(group);
    TSpecialBorder border;
    border.SetAllColor(QColor(9, 9, 9));
    TSignalCounter groupChanges(&group, &TGroupColor::Changed);
    TSignalCounter borderChanges(&border, &TSpecialBorder::Changed);
    // Neither type accepts the other type or nullptr as a source: the values stay and no signal
    // fires.
    group.Assign(&border);
    group.Assign(nullptr);
    border.Assign(&group);
    border.Assign(nullptr);
    EXPECT_EQ(groupChanges.count(), 0);
    EXPECT_EQ(borderChanges.count(), 0);
    EXPECT_EQ(group.StartColor(), QColor(200, 219, 238));
    EXPECT_EQ(border.AllColor(), QColor(9, 9, 9));
}

TEST(GroupColorTest, GoDarkAndGoLightShadeTheFourColoursOnly)
{
    TGroupColor dark;
    TGroupColor light;
    FilledGroup(dark);
    FilledGroup(light);
    // GoDark lowers the lightness of the sampled gradient colours and GoLight raises it, while the
    // border and MidPosition stay as set.
    dark.GoDark();
    light.GoLight();
    for (const auto& [shaded, original] :
         {std::pair{dark.StartColor(), QColor(200, 219, 238)}, std::pair{dark.EndColor(), QColor(220, 234, 250)}}) {
        EXPECT_LT(shaded.lightness(), original.lightness());
    }
    EXPECT_GT(light.MidColorFrom().lightness(), QColor(192, 212, 237).lightness());
    EXPECT_EQ(dark.Border(), QColor(155, 185, 224));
    EXPECT_EQ(light.Border(), QColor(155, 185, 224));
    EXPECT_EQ(dark.MidPosition(), 50);
}

TEST(SpecialBorderTest, StartsWithNormalLinesAndNoFrame)
{
    const TSpecialBorder border;
    EXPECT_EQ(border.TopLine(), sbsNormal);
    EXPECT_EQ(border.BottomLine(), sbsNormal);
    EXPECT_FALSE(border.All());
    EXPECT_FALSE(border.ShowSides());
    EXPECT_EQ(border.SidesColor(), QColor(0, 0, 0));
}

TEST(SpecialBorderTest, WritersFireOnlyForNewValues)
{
    TSpecialBorder border;
    TSignalCounter changes(&border, &TSpecialBorder::Changed);
    // The first three writes repeat the defaults and are ignored; the next three each bring a new
    // value, giving 3.
    border.SetTopLine(sbsNormal);
    border.SetAll(false);
    border.SetTopEdgeColor(QColor(0, 0, 0));
    EXPECT_EQ(changes.count(), 0);
    border.SetBottomLine(sbsGradient);
    border.SetShowSides(true);
    border.SetBottomCenterColor(QColor(10, 20, 30));
    EXPECT_EQ(changes.count(), 3);
}

TEST(SpecialBorderTest, AssignCopiesAllTenValues)
{
    TSpecialBorder source;
    source.SetTopLine(sbsGradient);
    source.SetBottomLine(sbsNone);
    source.SetTopEdgeColor(QColor(1, 1, 1));
    source.SetTopCenterColor(QColor(2, 2, 2));
    source.SetBottomEdgeColor(QColor(3, 3, 3));
    source.SetBottomCenterColor(QColor(4, 4, 4));
    source.SetAll(true);
    source.SetAllColor(QColor(5, 5, 5));
    source.SetShowSides(true);
    source.SetSidesColor(QColor(6, 6, 6));
    TSpecialBorder target;
    TSignalCounter changes(&target, &TSpecialBorder::Changed);
    target.Assign(&source);
    // All ten values differ from a fresh border, so Assign fires ten times. The second Assign
    // finds everything equal and adds none.
    EXPECT_EQ(changes.count(), 10);
    EXPECT_EQ(target.TopLine(), sbsGradient);
    EXPECT_EQ(target.BottomLine(), sbsNone);
    EXPECT_EQ(target.TopEdgeColor(), QColor(1, 1, 1));
    EXPECT_EQ(target.TopCenterColor(), QColor(2, 2, 2));
    EXPECT_EQ(target.BottomEdgeColor(), QColor(3, 3, 3));
    EXPECT_EQ(target.BottomCenterColor(), QColor(4, 4, 4));
    EXPECT_TRUE(target.All());
    EXPECT_EQ(target.AllColor(), QColor(5, 5, 5));
    EXPECT_TRUE(target.ShowSides());
    EXPECT_EQ(target.SidesColor(), QColor(6, 6, 6));
    target.Assign(&source);
    EXPECT_EQ(changes.count(), 10);
}

} // namespace

}  // namespace group_color_test
