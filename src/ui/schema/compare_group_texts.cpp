/*
 * Builds the texts, images and gradient colours of a group header in the schema compare grid from
 * the group and its result rows, without touching any widget. The selection text from
 * GroupSelectionText is passed into GroupNameText, and the header widget reads the image,
 * select-icon and colour helpers when it fills and paints a group row.
 */
#include "ui/schema/compare_group_texts.h"

#include "model/base_object.h"
#include "project/compare_results.h"

namespace {

// A colour given as the platform's colour value: red in the low byte, blue
// in the high one.
QColor CompareGroupPlatformColor(int Value)
{
    // Example: the value 0x0000FF gives red 255, green 0 and blue 0.
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

} // namespace

QString GroupSelectionText(const std::vector<const TResult*>& Children)
{
    if (Children.empty()) {
        return QStringLiteral("No Objects");
    }
    int selected = 0;
    int differing = 0;
    for (const TResult* row : Children) {
        if (row->Selected) {
            ++selected;
        }
        // Equal rows are left out of the total the text reports, but they still add to selected
        // when selected.
        if (row->Status != osSame) {
            ++differing;
        }
    }
    if (differing == 0) {
        return {};
    }
    // Because selected includes equal rows, it can exceed differing, and any such case reads as
    // all selected. Example: 3 selected with 2 differing gives "(All 3 Selected)".
    if (selected >= differing) {
        return QStringLiteral("(All %1 Selected)").arg(selected);
    }
    if (selected == 0) {
        return QStringLiteral("(None Selected of %1)").arg(differing);
    }
    // Example: 2 selected of 5 differing gives "(2 Selected of 5)".
    return QStringLiteral("(%1 Selected of %2)").arg(selected).arg(differing);
}

QString GroupNameText(const TResultGroup& Group, int Hidden, const QString& SelectionText)
{
    if (Hidden <= 0) {
        return QStringLiteral("%1 %2 %3").arg(Group.Total).arg(Group.GroupName, SelectionText);
    }
    const QString objects = Hidden == 1 ? QStringLiteral("object") : QStringLiteral("objects");
    // Difference groups (GroupType 1) put the filtered note in brackets, and other groups add it
    // after a dash. Example: Total 10, name Tables and 1 hidden give "10 Tables - Filtered 1
    // object " followed by the selection text.
    if (Group.GroupType == 1) {
        return QStringLiteral("%1 %2 (Filtered %3 %4: %5)")
            .arg(Group.Total)
            .arg(Group.GroupName)
            .arg(Hidden)
            .arg(objects, SelectionText);
    }
    return QStringLiteral("%1 %2 - Filtered %3 %4 %5").arg(Group.Total).arg(Group.GroupName).arg(Hidden).arg(objects,
                                                                                                             SelectionText);
}

int DifferenceGroupImage(int GroupID)
{
    static constexpr int images[] = {2, 3, 1, 0, NotSupportedGroupImage};
    // GroupID indexes the table directly. For example, 0 gives image 2, 3 gives image 0, and 4
    // gives the not-supported image.
    return GroupID >= 0 && GroupID < static_cast<int>(std::size(images)) ? images[GroupID] : -1;
}

bool GroupHasSelectIcons(const TResultGroup& Group)
{
    if (Group.GroupType == 1) {
        // Difference groups 3 and 4 get no select icons. Other groups get them unless the group is
        // flagged as not supported.
        return Group.GroupID != 3 && Group.GroupID != 4;
    }
    return !Group.NotSupported;
}

TGroupPanelColors GroupPanelColors(TGroupRowState State)
{
    // The focused and hot states share their end colour, while the plain state uses its start
    // colour at both ends.
    switch (State) {
    case TGroupRowState::Focused:
        return {CompareGroupPlatformColor(16115902), CompareGroupPlatformColor(16706023),
                CompareGroupPlatformColor(16707305), CompareGroupPlatformColor(16115902)};
    case TGroupRowState::Hot:
        return {CompareGroupPlatformColor(16512483), CompareGroupPlatformColor(16708843),
                CompareGroupPlatformColor(16709873), CompareGroupPlatformColor(16115902)};
    case TGroupRowState::Plain: break;
    }
    return {CompareGroupPlatformColor(16512483), CompareGroupPlatformColor(16707051),
            CompareGroupPlatformColor(16708849), CompareGroupPlatformColor(16512483)};
}

QString GroupClipboardLine(const TResult& Row)
{
    QString line;
    // A row without a compare result gives an empty line.
    if (!Row.CResult) {
        return line;
    }
    if (const auto* source = dynamic_cast<const TBaseObject*>(Row.CResult->Source())) {
        line += QStringLiteral("Source: %1 ").arg(source->DisplayName());
    }
    // The status name is always written, so the line of a one-sided pair still carries it next to
    // the side that exists.
    line += Row.CResult->StatusName() + QLatin1Char(' ');
    if (const auto* target = dynamic_cast<const TBaseObject*>(Row.CResult->Target())) {
        line += QStringLiteral("Target: %1").arg(target->DisplayName());
    }
    return line;
}
