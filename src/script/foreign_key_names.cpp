#include "script/foreign_key_names.h"

#include "model/base_column.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/constraint_object.h"
#include "model/foreign_key.h"
#include "script/depender.h"

#include <algorithm>
#include <numeric>

namespace {

// The name an object sorts by: named objects, keys and indexes, and
// columns have one; other objects sort first.
QString SortingName(const TBasicObject* AObject)
{
    if (dynamic_cast<const TBaseObject*>(AObject) || dynamic_cast<const TConstraintObject*>(AObject) ||
        dynamic_cast<const TBaseColumn*>(AObject)) {
        return AObject->DisplayName();
    }
    return {};
}

QString KeyNameOf(const TBasicObject* AObject, bool IsForeignKey)
{
    return IsForeignKey ? static_cast<const TForeignKey*>(AObject)->KeyName : QString();
}

} // namespace

TForeignKeyNames::TForeignKeyNames(const TBaseList& Keys)
{
    FSpans.reserve(static_cast<size_t>(Keys.Count()));
    for (int i = 0; i < Keys.Count(); ++i) {
        std::array<TSpan, NameCount> spans{};
        if (const TDependItem* item = DependItemAt(Keys, i)) {
            // A key, known to the item, needs no class test; its display
            // name is what it sorts by.
            const QString target = item->TgtIsForeignKey ? item->TgtDepend->DisplayName() : QString();
            const QString source = item->SrcIsForeignKey ? item->SrcDepend->DisplayName() : QString();
            QString targetSort = item->TgtIsForeignKey ? target : SortingName(item->TgtDepend);
            if (item->DropAction != tdNone && item->CreateAction != tdNone) {
                targetSort += QStringLiteral("zzz");
            }
            Append(spans, TargetSort, targetSort);
            Append(spans, SourceSort, item->SrcIsForeignKey ? source : SortingName(item->SrcDepend));
            Append(spans, TargetKey, KeyNameOf(item->TgtDepend, item->TgtIsForeignKey));
            Append(spans, SourceKey, KeyNameOf(item->SrcDepend, item->SrcIsForeignKey));
            Append(spans, TargetDisplay, target);
            Append(spans, SourceDisplay, source);
        }
        FSpans.push_back(spans);
    }
    FAt.resize(FSpans.size());
    std::iota(FAt.begin(), FAt.end(), size_t{0});
    FoldAsciiText();
}

void TForeignKeyNames::FoldAsciiText()
{
    const bool ascii = std::all_of(FText.cbegin(), FText.cend(), [](QChar C) { return C.unicode() < 0x80; });
    if (!ascii) {
        return;
    }
    FFolded = FText;
    QChar* const end = FFolded.data() + FFolded.size();
    for (QChar* c = FFolded.data(); c != end; ++c) {
        if (*c >= QLatin1Char('A') && *c <= QLatin1Char('Z')) {
            *c = QChar(c->unicode() + ('a' - 'A'));
        }
    }
}

void TForeignKeyNames::Append(std::array<TSpan, NameCount>& Spans, TName Which, const QString& Text)
{
    Spans[Which] = {FText.size(), Text.size()};
    FText += Text;
}

QStringView TForeignKeyNames::Name(size_t Position, TName Which) const
{
    const TSpan& span = FSpans[FAt[Position]][Which];
    return QStringView(FText).sliced(span.Start, span.Length);
}

std::vector<size_t> TForeignKeyNames::OrderBy(TName Which) const
{
    std::vector<size_t> order(FSpans.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (!FFolded.isEmpty()) {
        return OrderByFolded(Which);
    }
    std::stable_sort(order.begin(), order.end(), [this, Which](size_t A, size_t B) {
        return Name(A, Which).compare(Name(B, Which), Qt::CaseInsensitive) < 0;
    });
    return order;
}

std::vector<size_t> TForeignKeyNames::OrderByFolded(TName Which) const
{
    const QStringView folded(FFolded);
    auto foldedName = [this, Which, folded](size_t Position) {
        const TSpan& span = FSpans[FAt[Position]][Which];
        return folded.sliced(span.Start, span.Length);
    };
    // The sort compares the names' starts, packed beside the positions,
    // and reads the texts only where the starts are equal: the texts lie
    // in the order the keys were read, and a compare of two of them took
    // two reads far apart once the names outgrew the cache.
    struct TSortEntry {
        quint64 Start;
        size_t Position;
    };
    std::vector<TSortEntry> entries;
    entries.reserve(FAt.size());
    for (size_t position = 0; position < FAt.size(); ++position) {
        entries.push_back({PackedStart(foldedName(position)), position});
    }
    std::stable_sort(entries.begin(), entries.end(), [&foldedName](const TSortEntry& A, const TSortEntry& B) {
        if (A.Start != B.Start) {
            return A.Start < B.Start;
        }
        return foldedName(A.Position).compare(foldedName(B.Position), Qt::CaseSensitive) < 0;
    });
    std::vector<size_t> order;
    order.reserve(entries.size());
    for (const TSortEntry& entry : entries) {
        order.push_back(entry.Position);
    }
    return order;
}

quint64 TForeignKeyNames::PackedStart(QStringView Name)
{
    // Characters past the end count as zero, below any character, as a
    // name ends before a longer one that starts with it.
    quint64 packed = 0;
    for (qsizetype i = 0; i < PackedChars; ++i) {
        packed = (packed << 8) | (i < Name.size() ? Name[i].unicode() : 0u);
    }
    return packed;
}

void TForeignKeyNames::Reorder(const std::vector<size_t>& Order)
{
    std::vector<size_t> at;
    at.reserve(Order.size());
    for (const size_t position : Order) {
        at.push_back(FAt.at(position));
    }
    FAt = std::move(at);
}
