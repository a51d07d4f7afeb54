/*
 * Pure conversions and arithmetic behind the compare tab's stored layout: column widths, display
 * positions and alignments go to and from compact byte texts, and the width and height rules
 * compute where the grid's columns and split lie. The parsers tolerate damaged text, filling in
 * defaults so a column is never lost. EvenCompareColumnWidths always ends with widths summing
 * exactly to the client width, the test CompareWidthsFit applies before stored widths are reused.
 * ProjectCompareLayout picks the layout record these texts are kept in.
 */
#include "ui/schema/compare_layout_rules.h"

#include "project/layouts.h"
#include "project/project_list.h"
#include "project/project_list_item.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Halves go to the even neighbour, as the stored layouts were made so.
int CompareLayoutRoundEven(double Value)
{
    // Under the default rounding mode 146.5 gives 146 and 147.5 gives 148, where std::round would
    // give 147 and 148.
    return static_cast<int>(std::nearbyint(Value));
}

// Centre is tested first, so a value carrying both centre and right flags counts as C; anything
// with neither flag is L.
char CompareLayoutAlignLetter(Qt::Alignment Alignment)
{
    if (Alignment.testFlag(Qt::AlignHCenter)) {
        return 'C';
    }
    return Alignment.testFlag(Qt::AlignRight) ? 'R' : 'L';
}

} // namespace

QByteArray CompareWidthsText(const std::vector<int>& Widths)
{
    QByteArray text;
    for (int width : Widths) {
        text += QByteArray::number(width) + ',';
    }
    return text;
}

// Parts past Columns are ignored and missing widths stay 0. Example with Columns 4 and text
// "40,x,,": the parts are 40, x, empty and empty; x and the inner empty part fail toInt and become
// 10, and the final empty part stops the loop, giving 40, 10, 10, 0. An empty text gives all
// zeros.
std::vector<int> ParseCompareWidths(const QByteArray& Text, int Columns)
{
    std::vector<int> widths(static_cast<size_t>(std::max(Columns, 0)), 0);
    const QList<QByteArray> parts = Text.split(',');
    for (int c = 0; c < Columns && c < parts.size(); ++c) {
        // The text after the last comma is no width of its own.
        if (c == parts.size() - 1 && parts.at(c).isEmpty()) {
            break;
        }
        bool ok = false;
        const int width = parts.at(c).trimmed().toInt(&ok);
        widths[static_cast<size_t>(c)] = ok ? width : 10;
    }
    return widths;
}

bool CompareWidthsFit(const std::vector<int>& Widths, int ClientWidth)
{
    // Summed in long long so that many large widths cannot overflow int before the comparison.
    const long long total = std::accumulate(Widths.begin(), Widths.end(), 0LL);
    const bool anyPositive = std::any_of(Widths.begin(), Widths.end(), [](int Width) { return Width > 0; });
    return anyPositive && total == ClientWidth;
}

// Positions outside 0 to 9 are written as 0, so a column's position only survives the round trip
// when it is 0 to 9.
QByteArray CompareOrderText(const std::vector<int>& Positions)
{
    QByteArray text;
    for (int position : Positions) {
        text += position >= 0 && position <= 9 ? static_cast<char>('0' + position) : '0';
    }
    return text;
}

// Example with Columns 2: "10" gives 1, 0; "1a" reads 1, then keeps index 1 for 'a', which is
// already taken, so it falls back to 0, 1; a text of length 3 gives no value at all.
std::optional<std::vector<int>> ParseCompareOrder(const QByteArray& Text, int Columns)
{
    if (Columns <= 0 || Text.size() != Columns) {
        return std::nullopt;
    }
    std::vector<int> positions(static_cast<size_t>(Columns));
    std::vector<bool> taken(static_cast<size_t>(Columns), false);
    for (int c = 0; c < Columns; ++c) {
        const char letter = Text.at(c);
        const int position = letter >= '0' && letter <= '9' ? letter - '0' : c;
        if (position >= Columns || taken[static_cast<size_t>(position)]) {
            std::vector<int> identity(static_cast<size_t>(Columns));
            std::iota(identity.begin(), identity.end(), 0);
            return identity;
        }
        taken[static_cast<size_t>(position)] = true;
        positions[static_cast<size_t>(c)] = position;
    }
    return positions;
}

QByteArray CompareAlignText(const std::vector<Qt::Alignment>& Alignments)
{
    QByteArray text;
    for (Qt::Alignment alignment : Alignments) {
        text += CompareLayoutAlignLetter(alignment);
    }
    return text;
}

std::optional<Qt::Alignment> CompareColumnAlign(const QByteArray& Text, int Column)
{
    if (Column < 0 || Column >= Text.size()) {
        return std::nullopt;
    }
    switch (Text.at(Column)) {
    case 'L': return Qt::Alignment(Qt::AlignLeft);
    case 'C': return Qt::Alignment(Qt::AlignHCenter);
    case 'R': return Qt::Alignment(Qt::AlignRight);
    default: return std::nullopt;
    }
}

// A value with neither the centre nor the right flag, plain left included, moves to centre.
Qt::Alignment NextCompareAlign(Qt::Alignment Current)
{
    if (Current.testFlag(Qt::AlignHCenter)) {
        return Qt::AlignRight;
    }
    return Current.testFlag(Qt::AlignRight) ? Qt::AlignLeft : Qt::AlignHCenter;
}

// Example: ClientWidth 1000 gives spread 980, name 274 and owner 147; 40, 147, 274, 40, 40, 147,
// 274 total 962, so each name column gains 19, giving 40, 147, 293, 40, 40, 147, 293. With 1001
// the names are 275, the halves 18, and the pixel left over makes the last column 294.
std::vector<int> EvenCompareColumnWidths(int ClientWidth, int TypeWidth)
{
    const int spread = ClientWidth - 20;
    const int nameWidth = CompareLayoutRoundEven(spread * 0.28);
    const int ownerWidth = CompareLayoutRoundEven(spread * 0.15);
    std::vector<int> widths = {ClientWidth <= 1024 ? 40 : TypeWidth, ownerWidth, nameWidth, 40, 40, ownerWidth,
                               nameWidth};
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total < ClientWidth) {
        const int half = (ClientWidth - total) / 2;
        widths[2] += half;
        widths[6] += half;
    } else if (total > ClientWidth) {
        const int quarter = (total - ClientWidth) / 4;
        for (size_t c : {1U, 2U, 5U, 6U}) {
            widths[c] -= quarter;
        }
    }
    // What halving or quartering left over goes to the last name column:
    // widths that miss the grid by a pixel would never be applied again.
    widths[6] += ClientWidth - std::accumulate(widths.begin(), widths.end(), 0);
    return widths;
}

int CompareResultsPanelHeight(int TopHeight, int ClientHeight)
{
    // A TopHeight of 50 or more is kept; below that, a client height of 600 gives 420.
    return TopHeight > 49 ? TopHeight : CompareLayoutRoundEven(ClientHeight * 0.7);
}

bool CompareSplitHeightUsable(int SplitHeight, int MainClientHeight)
{
    // Example: a main client height of 800 accepts stored heights 31 to 599.
    return SplitHeight > 30 && SplitHeight < MainClientHeight * 0.75;
}

bool CompareGridFirstFit(const TCompareSplitMemory& Memory)
{
    return Memory.LastKnownHeight < 1 && Memory.StoredSplitHeight > 0;
}

// The 80 % fallback truncates. First fit with Available 500: a stored 300 leaves 200 below and is
// used, a stored 460 leaves 40 and gives 400. Later, a remembered 100 of 400 is a ratio of 0.25:
// Available 600 gives 150, while Available 180 gives 45, under 51, so 144.
int CompareGridHeight(int Available, const TCompareSplitMemory& Memory)
{
    const int fallback = static_cast<int>(Available * 0.8);
    if (CompareGridFirstFit(Memory)) {
        return Available - Memory.StoredSplitHeight < 51 ? fallback : Memory.StoredSplitHeight;
    }
    const double ratio = Memory.LastKnownHeight < 1
                             ? 0.5
                             : static_cast<double>(Memory.LastKnownSplitterPos) / Memory.LastKnownHeight;
    const int height = static_cast<int>(ratio * Available);
    return height < 51 ? fallback : height;
}

// Columns 1, 2, 5 and 6 share the difference by their widths, negative ones counting as 0; when
// all four are 0 each gets a quarter. The last takes the difference less what the others got, so
// nothing is lost to integer division. Example: 40, 100, 200, 40, 40, 100, 200 (720) widened to
// 780 gives shares 10, 20, 10 and 20.
std::vector<int> SpringCompareColumns(const std::vector<int>& Widths, int ClientWidth)
{
    std::vector<int> widths = Widths;
    constexpr size_t springs[] = {1, 2, 5, 6};
    // Fewer than seven columns are returned unchanged.
    if (widths.size() <= springs[3]) {
        return widths;
    }
    const long long total = std::accumulate(widths.begin(), widths.end(), 0LL);
    long long springTotal = 0;
    for (size_t c : springs) {
        springTotal += std::max(widths[c], 0);
    }
    const long long difference = ClientWidth - total;
    long long given = 0;
    for (size_t i = 0; i < std::size(springs); ++i) {
        const size_t c = springs[i];
        long long share = 0;
        if (i + 1 == std::size(springs)) {
            share = difference - given;
        } else {
            share = springTotal > 0 ? difference * std::max(widths[c], 0) / springTotal
                                    : difference / static_cast<long long>(std::size(springs));
        }
        given += share;
        widths[c] = static_cast<int>(std::max(0LL, widths[c] + share));
    }
    return widths;
}

// Each position is clamped to 0 to 9, one character per tab.
QString CompareTabsOrderText(const std::vector<int>& PositionOfTab)
{
    QString text;
    for (int position : PositionOfTab) {
        text += QChar(u'0' + static_cast<char16_t>(std::clamp(position, 0, 9)));
    }
    return text;
}

// The inverse of CompareTabsOrderText: a digit's index in Order is the tab identifier. Example:
// "201" with Count 3 finds 0 at index 1, 1 at index 2 and 2 at index 0, giving 1, 2, 0. Positions
// above 9 have no digit and keep their own number.
std::vector<int> CompareTabsByPosition(const QString& Order, int Count)
{
    std::vector<int> tabs;
    for (int position = 0; position < Count; ++position) {
        const qsizetype place = position <= 9 ? Order.indexOf(QChar(u'0' + static_cast<char16_t>(position))) : -1;
        tabs.push_back(place >= 0 ? static_cast<int>(place) : position);
    }
    return tabs;
}

// The list's layout for Item.ID is taken whenever the list, its SysLayout and a project layout all
// exist; otherwise Own is filled on the first call and reused after, so the caller must keep Own
// alive as long as the pointer is used.
TCompareLayout* ProjectCompareLayout(const TProjectListItem& Item, std::unique_ptr<TCompareLayout>& Own)
{
    TProjectList* list = Item.ProjectList();
    if (TCompareLayout* kept =
            list && list->SysLayout() ? list->SysLayout()->CompareLayoutsList()->GetProjectLayout(Item.ID) : nullptr) {
        return kept;
    }
    if (!Own) {
        Own = std::make_unique<TCompareLayout>();
    }
    return Own.get();
}
