/*
 * Works out the editor's geometry from plain sizes, using no widgets. EditProjectPanelRect centres
 * the project panel, choosing its width by bands of the client width. EditHeaderLayout shrinks the
 * three header fields together and decides which labels still fit. EditConnectPageLayout places
 * the two connection panels, the gap between them and the data compare line.
 */
#include "ui/project/edit_project_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int EditLayoutNameWidth = 240;
constexpr int EditLayoutTypeWidth = 230;
constexpr int EditLayoutGroupWidth = 220;
constexpr int EditLayoutShrinkStep = 10;
// The fields stop shrinking here, so that a very narrow header clips them
// rather than making them vanish.
constexpr int EditLayoutLeastGroupWidth = 60;
// The room left over beyond the three fields' widths; EditLayoutLabelsRoom plays the same part
// when labels are added.
constexpr int EditLayoutFieldsRoom = 48;
constexpr int EditLayoutLabelsRoom = 68;

int EditLayoutRound(double Value)
{
    return static_cast<int>(std::lround(Value));
}

} // namespace

QRect EditProjectPanelRect(int BaseWidth, int BaseHeight)
{
    // The divisor is clamped to at least 1, so the first band never divides by zero.
    const double base = std::max(BaseWidth, 1);
    int width = 0;
    if (BaseWidth < 1000) {
        // Below 1000 px this is 1560 - 780²/base. For example, base 900 gives (120/900 + 1) * 780
        // = 884, base 780 gives 780, and base 300 comes out negative and is clamped to 0 below.
        width = EditLayoutRound(((base - 780) / base + 1) * 780);
    } else if (BaseWidth <= 1720) {
        // The bands are: up to 1720 at 95%, 1721 to 1920 at 90%, and above 1920 at 85%. For
        // example, 1920 gives 1728.
        width = EditLayoutRound(base * 0.95);
    } else if (BaseWidth > 1920) {
        width = EditLayoutRound(base * 0.85);
    } else {
        width = EditLayoutRound(base * 0.9);
    }
    width = std::max(width, 0);
    // The height is capped at 990 once the client is 1000 px tall or more.
    const int height = BaseHeight >= 1000 ? 990 : std::max(EditLayoutRound(BaseHeight * 0.95), 0);
    return {(BaseWidth - width) / 2, (BaseHeight - height) / 2, width, height};
}

TEditHeaderLayout EditHeaderLayout(int HeaderWidth, const TEditHeaderLabels& Labels)
{
    TEditHeaderLayout layout;
    layout.NameWidth = EditLayoutNameWidth;
    layout.TypeWidth = EditLayoutTypeWidth;
    layout.GroupWidth = EditLayoutGroupWidth;
    // All three fields shrink by 10 together until they fit with 48 px to spare, or until the
    // group field would drop below 60 (at most 16 steps). For example, a header of 700 takes two
    // steps: 708 > 700, then 678 fits, giving 220, 210 and 200.
    while (layout.NameWidth + layout.TypeWidth + layout.GroupWidth + EditLayoutFieldsRoom > HeaderWidth &&
           layout.GroupWidth - EditLayoutShrinkStep >= EditLayoutLeastGroupWidth) {
        layout.NameWidth -= EditLayoutShrinkStep;
        layout.TypeWidth -= EditLayoutShrinkStep;
        layout.GroupWidth -= EditLayoutShrinkStep;
    }
    layout.SoundWidth = layout.GroupWidth;

    // The name label's width always counts. The labels drop in this order: all three, then name
    // and group, then name only; the type label goes first.
    const int fields = layout.NameWidth + layout.TypeWidth + layout.GroupWidth + Labels.Name;
    if (fields + Labels.Type + Labels.Group + EditLayoutLabelsRoom < HeaderWidth) {
        layout.NameLabel = layout.TypeLabel = layout.GroupLabel = true;
    } else if (fields + Labels.Group + EditLayoutLabelsRoom < HeaderWidth) {
        layout.NameLabel = layout.GroupLabel = true;
    } else if (fields + EditLayoutLabelsRoom < HeaderWidth) {
        layout.NameLabel = true;
    }
    return layout;
}

TEditConnectPageLayout EditConnectPageLayout(const TEditConnectPageInput& Page)
{
    TEditConnectPageLayout layout;
    const int room = Page.PageHeight - Page.InsertHeight - Page.ButtonRowHeight;
    // Top is a quarter of the spare height, or 3 when the panel and the button row do not fit.
    layout.Top = room < 0 ? 3 : EditLayoutRound(room * 0.25);
    // Each panel takes 90% of half the page, but never less than the widest frame's minimum.
    layout.PanelWidth = std::max(EditLayoutRound(Page.PageWidth / 2.0 * 0.9), Page.FrameMinWidth);
    layout.PanelHeight = std::max(Page.InsertHeight, Page.FrameMinHeight);
    const int above = Page.PageHeight - layout.Top - Page.ButtonRowHeight;
    // The panel is shortened so that it ends above the button row, and never goes below 0.
    layout.PanelHeight = std::max(std::min(layout.PanelHeight, above), 0);
    // For example, a width of 800 gives a gap of (800 - 784) / 2 = 8, and a width of 823 gives 19.
    if (Page.PageWidth < 788) {
        layout.Gap = 4;
    } else if (Page.PageWidth >= 824) {
        layout.Gap = 40;
    } else {
        layout.Gap = (Page.PageWidth - 784) / 2;
    }
    const int belowButtons = layout.Top + layout.PanelHeight + Page.ButtonRowHeight;
    // The data compare line shows only when more than 64 px remain below the button rows.
    layout.ShowDCInfo = Page.DataCompare && Page.PageHeight - belowButtons > 64;
    layout.DCInfoTop = belowButtons + 10;
    layout.DCInfoWidth = std::min(500, Page.PageWidth - 20);
    return layout;
}
