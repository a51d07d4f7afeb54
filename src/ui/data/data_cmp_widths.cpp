/*
 * Reads and writes the comma-terminated text form of a row view's column widths, and plans those
 * widths from plain inputs with no widget involved. PlanDataCmpWidths uses stored widths unchanged
 * when their count equals the column count. Otherwise it gives fixed widths to the view's own
 * leading columns, three in the standard layout and two side by side, and splits the rest of the
 * client width among the visible data columns. The plan also says whether the last column should
 * stretch to fill the space.
 */
#include "ui/data/data_cmp_widths.h"

#include <QStringList>

#include <algorithm>

namespace {

// Fixed pixel widths of the view's own columns; the side column exists only in the standard
// layout.
constexpr int DataCmpIncWidth = 35;
constexpr int DataCmpSideWidth = 37;
constexpr int DataCmpStatusWidth = 60;
// An even share below 76 pixels counts as too narrow: every data column then gets 75 and the grid
// scrolls.
constexpr int DataCmpNarrowestShare = 76;
constexpr int DataCmpNarrowWidth = 75;
constexpr int DataCmpCaptionMargin = 24;

// The widths of the view's own columns, in order; the data columns follow.
std::vector<int> DataCmpOwnColumnWidths(bool SideBySide)
{
    if (SideBySide) {
        return {DataCmpIncWidth, DataCmpStatusWidth};
    }
    return {DataCmpIncWidth, DataCmpSideWidth, DataCmpStatusWidth};
}

} // namespace

std::vector<int> ParseDataCmpColSizes(const QString& Text)
{
    std::vector<int> widths;
    QString compact = Text;
    compact.remove(QLatin1Char(' '));
    const QStringList items = compact.split(QLatin1Char(','));
    // The text after the last "," is no item of its own.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        bool ok = false;
        const int width = items[i].toInt(&ok);
        // Reading stops at the first bad or negative item, and the widths read before it are kept;
        // for example, "35,x,60," gives only 35.
        if (!ok || width < 0) {
            break;
        }
        widths.push_back(width);
    }
    return widths;
}

QString FormatDataCmpColSizes(const std::vector<int>& Widths)
{
    QString text;
    for (const int width : Widths) {
        text += QString::number(width) + QLatin1Char(',');
    }
    return text;
}

TDataCmpWidthPlan PlanDataCmpWidths(const TDataCmpWidthInput& Input)
{
    const int columns = static_cast<int>(Input.Hidden.size());
    TDataCmpWidthPlan plan;
    // An empty list, or one whose count differs from the current columns, is planned afresh.
    // Stored widths keep AutoResize false.
    if (!Input.Stored.empty() && static_cast<int>(Input.Stored.size()) == columns) {
        plan.Widths = Input.Stored;
        return plan;
    }
    plan.Widths.assign(static_cast<std::size_t>(columns), -1);
    const std::vector<int> own = DataCmpOwnColumnWidths(Input.SideBySide);
    const int firstData = static_cast<int>(own.size());
    int dataLeft = 0;
    // The min guards a grid that has fewer columns than the view's own.
    for (int i = 0; i < std::min(columns, firstData); ++i) {
        plan.Widths[static_cast<std::size_t>(i)] = own[static_cast<std::size_t>(i)];
        if (!Input.Hidden[static_cast<std::size_t>(i)]) {
            dataLeft += own[static_cast<std::size_t>(i)];
        }
    }
    // Shares go to the data columns shown; a hidden own column ("Status"
    // under "Display only different columns") leaves its room to them.
    const int shares = columns <= firstData ? 0
                                            : static_cast<int>(std::count(Input.Hidden.begin() + firstData,
                                                                          Input.Hidden.end(), false));
    // For example, a width of 800 in the standard layout with nothing hidden leaves 132 pixels for
    // the own columns. With a 17-pixel scroll bar and 4 data columns, each share is (800-132-17)/4
    // = 162. With no data columns shown, the 60 is never used.
    int share = shares < 1 ? 60 : (Input.ClientWidth - dataLeft - Input.ScrollBarWidth) / shares;
    plan.AutoResize = share >= DataCmpNarrowestShare;
    if (!plan.AutoResize) {
        share = DataCmpNarrowWidth;
    }
    int right = dataLeft;
    for (int i = firstData; i < columns; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        // A hidden data column keeps -1, so the grid leaves its width as it is.
        if (Input.Hidden[at]) {
            continue;
        }
        int width = share;
        if (Input.AutoFit && at < Input.CaptionWidths.size()) {
            // With auto fit, a caption 150 pixels wide widens its column to 174 pixels when the
            // share is smaller.
            width = std::max(share, Input.CaptionWidths[at] + DataCmpCaptionMargin);
        }
        plan.Widths[at] = width;
        right += width;
        // Columns wider than the client area scroll instead of squeezing
        // the last one.
        if (right > Input.ClientWidth) {
            plan.AutoResize = false;
        }
    }
    return plan;
}
