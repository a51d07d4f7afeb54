/*
 * Picks which tab captions the bar shortens and how. A tab is shortened only once the tabs nearly
 * fill the bar and it is much wider than the others.
 */
#include "app/tab_captions.h"

#include <algorithm>
#include <numeric>

std::vector<int> TabsToShorten(const std::vector<int>& DisplayWidths, int BarWidth)
{
    std::vector<int> shorten;
    if (DisplayWidths.empty()) {
        return shorten;
    }
    const long long total = std::accumulate(DisplayWidths.begin(), DisplayWidths.end(), 0LL);
    if (total < static_cast<long long>(BarWidth * 0.75)) {
        return shorten;
    }
    const double average = static_cast<double>(total) / static_cast<double>(DisplayWidths.size());
    // For example, widths 100, 100 and 300 on a 600 bar: 500 is at least 450, the average is 166.7
    // and the limit is 208, so only tab 2 is shortened.
    const auto limit = static_cast<long long>(average * 1.25);
    for (size_t index = 0; index < DisplayWidths.size(); ++index) {
        if (DisplayWidths[index] > limit) {
            shorten.push_back(static_cast<int>(index));
        }
    }
    return shorten;
}

QString ShortenedTabCaption(const QString& Caption)
{
    // A 10-character caption keeps 6 - 1 = 5 characters and gains "..", giving 7. An empty caption
    // becomes just "..".
    const auto keep = static_cast<qsizetype>((Caption.size() / 2) * 1.25);
    return Caption.left(std::max<qsizetype>(keep - 1, 0)) + QStringLiteral("..");
}
