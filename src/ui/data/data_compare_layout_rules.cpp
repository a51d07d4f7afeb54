/*
 * Computes the list's column widths, the list's height and the bulk dialog's size from the sizes
 * passed in, touching no widget. EvenDataCompareWidths starts from DataCompareBaseWidths and
 * shares out the gap or the excess. RebalanceDataCompareWidths adjusts widths already in the
 * header. Both hand what the division leaves to one column, so the total comes to the client width
 * unless that column would drop below 0.
 */
#include "ui/data/data_compare_layout_rules.h"

#include "ui/data/data_compare_cells.h"

#include <algorithm>
#include <numeric>

using namespace DataCompareCells;

namespace {

constexpr int DCLayoutMargin = 20;
constexpr int DCLayoutWideList = 1200;
constexpr int DCLayoutNarrowOwner = 100;

int DCLayoutTotal(const std::vector<int>& Widths)
{
    return std::accumulate(Widths.begin(), Widths.end(), 0);
}

// Takes Amount from each of Columns (negative: gives), never below 0.
void DCLayoutShift(std::vector<int>& Widths, std::initializer_list<int> Columns, int Amount)
{
    for (int column : Columns) {
        int& width = Widths[static_cast<size_t>(column)];
        // Because of the clamp at 0, a narrow column can lose less than Amount.
        width = std::max(width - Amount, 0);
    }
}

} // namespace

// Example for a client width of 1000: spread is 980, which is not wide, so each name gets 147 and
// each owner gets 78, truncated from 78.4. With the fixed columns' 478, the total is 928.
std::vector<int> DataCompareBaseWidths(int ClientWidth)
{
    const int spread = ClientWidth - DCLayoutMargin;
    const bool wide = spread > DCLayoutWideList;
    const int name = static_cast<int>(spread * (wide ? 0.2 : 0.15));
    const int owner = static_cast<int>(spread * (wide ? 0.1 : 0.08));
    std::vector<int> widths(ColumnCount, 0);
    widths[colType] = 43;
    widths[colSrcOwner] = owner;
    widths[colSrcName] = name;
    widths[colIdentical] = 65;
    widths[colInSource] = 95;
    widths[colDifferent] = 93;
    widths[colInTarget] = 90;
    widths[colTgtName] = name;
    widths[colTgtOwner] = owner;
    widths[colOptions] = 92;
    return widths;
}

std::vector<int> EvenDataCompareWidths(int ClientWidth)
{
    std::vector<int> widths = DataCompareBaseWidths(ClientWidth);
    const int total = DCLayoutTotal(widths);
    if (total < ClientWidth) {
        // For 1000 the gap is 72, so each name column gains 36 and the total comes to 1000. A gap
        // of 73 would leave one pixel for the target name below.
        DCLayoutShift(widths, {colSrcName, colTgtName}, -((ClientWidth - total) / 2));
    } else if (total > ClientWidth) {
        DCLayoutShift(widths, {colSrcOwner, colSrcName, colTgtName, colTgtOwner}, (total - ClientWidth) / 4);
    }
    widths[colTgtName] = std::max(widths[colTgtName] + ClientWidth - DCLayoutTotal(widths), 0);
    return widths;
}

std::vector<int> RebalanceDataCompareWidths(const std::vector<int>& Widths, int ClientWidth, int Resized)
{
    std::vector<int> widths = Widths;
    // A vector of the wrong length is returned unchanged.
    if (widths.size() != static_cast<size_t>(ColumnCount)) {
        return widths;
    }
    const int total = DCLayoutTotal(widths);
    if (total == ClientWidth) {
        return widths;
    }
    const bool narrowOwner = widths[colSrcOwner] < DCLayoutNarrowOwner || widths[colTgtOwner] < DCLayoutNarrowOwner;
    const std::vector<int> candidates = total < ClientWidth || narrowOwner
                                            ? std::vector<int>{colSrcName, colTgtName}
                                            : std::vector<int>{colSrcOwner, colSrcName, colTgtName, colTgtOwner};
    std::vector<int> takers;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(takers),
                 [Resized](int Column) { return Column != Resized; });
    // The division truncates toward zero, and a negative share (a gap) widens the takers. Example:
    // total 1050, client 1000, both owners at least 100 wide, source name resized. The three
    // takers lose 16 each, and the target owner then gives up 2 more.
    const int share = (total - ClientWidth) / static_cast<int>(takers.size());
    for (int column : takers) {
        int& width = widths[static_cast<size_t>(column)];
        width = std::max(width - share, 0);
    }
    // The pixel or two the division leaves goes to the last of them.
    int& last = widths[static_cast<size_t>(takers.back())];
    last = std::max(last + ClientWidth - DCLayoutTotal(widths), 0);
    return widths;
}

int DataCompareListHeight(int ResultsHeight, int InfoHeight, int SplitterPos, int KnownHeight)
{
    // Example: splitter 300 of a known 600 gives a ratio of 0.5. Results 800 with strip 30 share
    // 770, and 800 is not under 450, so the list gets 385. With 580 of 600, 800 is under 823, so
    // the part drops to 0.8 and the list gets 616.
    const double ratio = KnownHeight > 0 ? static_cast<double>(SplitterPos) / KnownHeight : 0.5;
    const int shared = ResultsHeight - InfoHeight;
    const double part = ResultsHeight < ResultsHeight * ratio + 50 ? 0.8 : ratio;
    // When that part would be 50 pixels or less, half the room is given instead.
    return shared * part <= 50 ? shared / 2 : static_cast<int>(part * shared);
}

QSize DataCompareBulkDialogSize(QSize Results)
{
    QSize size(800, 570);
    // Example: a panel 900 wide gives 720, which is under 800, so the width becomes 729. A panel
    // 600 high gives 540, which is under 570, so the height becomes 540.
    if (Results.width() * 0.8 < size.width()) {
        size.setWidth(static_cast<int>(Results.width() * 0.81));
    }
    if (Results.height() * 0.9 < size.height()) {
        size.setHeight(static_cast<int>(Results.height() * 0.9));
    }
    return size;
}
