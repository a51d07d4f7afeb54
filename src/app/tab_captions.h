#pragma once

#include <QString>

#include <vector>

// The tabs whose captions the bar shortens, by position: none while the
// tabs' display widths add up to less than three quarters of the bar's
// width; otherwise those wider than 1.25 times the average width.
std::vector<int> TabsToShorten(const std::vector<int>& DisplayWidths, int BarWidth);

// A caption of length L cut to its first n - 1 characters and "..", where n
// is 1.25 times L / 2 (both halves whole numbers).
QString ShortenedTabCaption(const QString& Caption);
