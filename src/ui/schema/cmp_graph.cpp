#include "ui/schema/cmp_graph.h"

#include <algorithm>
#include <cmath>

namespace {

// The rows in view are drawn darker by this much of the packed colour value.
constexpr quint32 kCmpGraphDarken = 65;

bool IsCmpGraphDiff(quint8 Kind)
{
    return Kind == rkAdded || Kind == rkModified || Kind == rkDeleted;
}

// Nearest integer, ties to even.
int CmpGraphRound(double Value)
{
    return static_cast<int>(std::nearbyint(Value));
}

// The colour of a row inside the editors' window.
quint32 CmpGraphInViewColor(const std::vector<TCmpRow>& Rows, const TGraphSettings& Settings,
                            const TGraphView& View, int Row, bool Dense)
{
    const int n = static_cast<int>(Rows.size());
    if (Dense) {
        // A whole window shares a few pixels: its first difference shows.
        const int last = std::min(Row + View.LinesInWindow - 1, n - 1);
        for (int r = Row; r <= last; ++r) {
            if (IsCmpGraphDiff(Rows[static_cast<size_t>(r)].Kind))
                return Settings.KindColor(Rows[static_cast<size_t>(r)].Kind) - kCmpGraphDarken;
        }
        return Settings.Scroller();
    }
    const quint32 color = Settings.KindColor(Rows[static_cast<size_t>(Row)].Kind);
    return color != Settings.GraphColor() ? color - kCmpGraphDarken : Settings.Scroller();
}

// Paints the rows as runs of one kind each, in the order equal, added,
// modified, deleted.
void AddCmpGraphRuns(const std::vector<TCmpRow>& Rows, const TGraphSettings& Settings, int Width,
                     int Height, double Scale, std::vector<TGraphBand>& Bands)
{
    const int n = static_cast<int>(Rows.size());
    const int skip = CmpGraphRound(1.0 / Scale) - 1;
    int r = 0;
    while (r < n) {
        for (const quint8 kind : {rkEqual, rkAdded, rkModified, rkDeleted}) {
            const auto matches = [&](int Row) {
                const quint8 rowKind = Rows[static_cast<size_t>(Row)].Kind;
                return kind == rkEqual ? !IsCmpGraphDiff(rowKind) : rowKind == kind;
            };
            int e = r;
            while (e < n && matches(e))
                ++e;
            if (e == r)
                continue;
            // The last rows round onto the line below the strip: keep them on it.
            const int top = std::min(CmpGraphRound(r * Scale), Height - 1);
            const int bottom = std::max(top, std::min(CmpGraphRound(e * Scale), Height - 1));
            Bands.push_back({QRect(QPoint(0, top), QPoint(Width - 1, bottom)),
                             kind == rkEqual ? Settings.GraphColor() : Settings.KindColor(kind)});
            r = e;
            // The rows sharing the run's last pixel line must not paint over it.
            if (kind != rkEqual)
                r += skip;
        }
    }
}

} // namespace

quint32 TGraphSettings::KindColor(quint8 Kind) const
{
    switch (Kind) {
    case rkEqual:
        return FGraphColor;
    case rkAdded:
        return fLeftEmpty;
    case rkModified:
        return fDifferent;
    case rkDeleted:
        return fRightEmpty;
    default:
        return 0;
    }
}

QColor QColorFromBgr(quint32 Value)
{
    return QColor(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                  static_cast<int>((Value >> 16) & 0xFF));
}

std::vector<TGraphBand> GraphBands(const std::vector<TCmpRow>& Rows, const TGraphSettings& Settings,
                                   const TGraphView& View)
{
    std::vector<TGraphBand> bands;
    const int n = static_cast<int>(Rows.size());
    if (n == 0 || View.Height <= 0 || View.Width <= 0)
        return bands;
    const double scale = static_cast<double>(View.Height) / n;
    const bool dense = scale < 1.0;
    int first = 0;
    int end = n;
    if (dense) {
        AddCmpGraphRuns(Rows, Settings, View.Width, View.Height, scale, bands);
        // Over the runs only the scroller mark is left to paint.
        first = std::clamp(View.TopRow, 0, n);
        end = std::min(n, View.TopRow + View.LinesInWindow);
    }
    const int rowHeight = CmpGraphRound(scale) + 1;
    for (int r = first; r < end; ++r) {
        const quint8 kind = Rows[static_cast<size_t>(r)].Kind;
        const bool inView = r >= View.TopRow && r < View.TopRow + View.LinesInWindow;
        const quint32 color = inView ? CmpGraphInViewColor(Rows, Settings, View, r, dense)
                                     : Settings.KindColor(kind);
        const int top = std::min(CmpGraphRound(r * scale), View.Height - 1);
        bands.push_back({QRect(0, top, View.Width, rowHeight), color});
        // With several rows per pixel the window is one band.
        if (dense && (inView || IsCmpGraphDiff(kind)))
            r += std::max(0, View.LinesInWindow - 1);
    }
    return bands;
}

int GraphRowAt(int RowCount, int Y, int Height)
{
    if (RowCount <= 0 || Height <= 0)
        return -1;
    const int row = static_cast<int>(RowCount * (static_cast<double>(Y) / Height));
    return std::clamp(row, 0, RowCount - 1);
}
